#!/usr/bin/env bash
# The Windows installer that scripts/package-windows makes, run under Wine in
# a throw-away prefix on the test desktop: a silent install for the current
# user only (Wine's user counts as an administrator, so an all-users install
# would show), with Start-menu and uninstall entries; the installed program
# starts; an upgrade over the running program closes it and replaces it; the
# uninstaller removes everything but the user's settings.
# Usage: nsis_installer.sh INSTALLER KIT_DIR
set -u
installer=$1
kit=$2
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/program.sh"

wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
wineserver=$(command -v wineserver || { [ -x /usr/lib/wine/wineserver ] && echo /usr/lib/wine/wineserver; } || true)
if [ ! -f "$installer" ]; then
    ls "$kit"/qt6-mingw-*.tar.xz >/dev/null 2>&1 \
        && fail "$installer is missing: scripts/package-windows makes it"
    echo "SKIP: no Qt for Windows (the kit) here, so no Windows installer"
    exit 77
fi
[ -n "$wine" ] && [ -n "$wineserver" ] || fail "Wine (wine64) is not installed"
[ -n "${DISPLAY:-}" ] || fail "needs an X display (run under scripts/with-desktop)"

prefix=$(mktemp -d)
cleanup() {
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset QT_QPA_PLATFORM XDG_CONFIG_HOME
quiet() { timeout 120 "$@" 2>&1 | grep -v '^wine: \|^Could not find Wine Gecko\|^0[0-9a-f]*:err:'; return "${PIPESTATUS[0]}"; }
quiet "$wine" wineboot -i || fail "wineboot"
"$wineserver" -w

quiet "$wine" "$installer" /S || fail "the installer failed"
"$wineserver" -w

profile=$(ls -d "$prefix"/drive_c/users/*/AppData 2>/dev/null | grep -v /Public/ | head -1)
[ -n "$profile" ] || fail "no user profile in the Wine prefix"
user=$(basename "$(dirname "$profile")")
dir=$profile/Local/Programs/Quelvaro
menu=$profile/Roaming/Microsoft/Windows/Start\ Menu/Programs/Quelvaro
settings=$profile/Roaming/id.quelvaro.timer
for f in quelvaro.exe qt.conf platforms/qwindows.dll Qt6Quick.dll Uninstall.exe; do
    [ -f "$dir/$f" ] || fail "no $f in %LOCALAPPDATA%\\Programs\\Quelvaro: $(find "$prefix/drive_c" -name quelvaro.exe)"
done
[ -f "$menu/Quelvaro.lnk" ] || fail "no Start-menu entry for the user"
[ -f "$menu/Uninstall.lnk" ] || fail "no Start-menu uninstall entry"
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelvaro'
quiet "$wine" reg query "HKCU\\$key" /v DisplayName | grep -q Quelvaro || fail "no uninstall entry for the user"
quiet "$wine" reg query "HKLM\\$key" >/dev/null && fail "an uninstall entry for all users"
echo "ok: installed for the current user, with Start-menu and uninstall entries"

# The installed program, started as the Start-menu entry starts it.
start_program() {
    "$wine" "C:\\users\\$user\\AppData\\Local\\Programs\\Quelvaro\\quelvaro.exe" >/dev/null 2>&1 &
    win=$(program_window 30)
    [ -n "$win" ] || fail "the installed program shows no window"
}
start_program
# The pin saves the settings at once: the user now has some.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 190)) $((Y + 100))
sleep 0.6
xdotool mousemove $((X + 120)) $((Y + 185)) click 1
for _ in $(seq 50); do [ -f "$settings/preferences.ini" ] && break; sleep 0.1; done
grep -q '^sticky=false' "$settings/preferences.ini" 2>/dev/null || fail "the pin saved no settings"
echo "ok: the installed program starts and saves its settings"

# An upgrade while the program runs: it is closed, the earlier install is
# uninstalled (which deletes its uninstall entry, marked here), the new one
# comes, and one uninstall entry stays.
quiet "$wine" reg add "HKCU\\$key" /v EarlierInstall /d 1 /f >/dev/null || fail "cannot mark the entry"
quiet "$wine" "$installer" /S || fail "the upgrade failed"
"$wineserver" -w
xdotool search --onlyvisible --name '^Quelvaro$' >/dev/null && fail "the running program was not closed"
quiet "$wine" reg query "HKCU\\$key" /v EarlierInstall >/dev/null \
    && fail "the upgrade did not uninstall the earlier install"
[ -f "$dir/quelvaro.exe" ] || fail "the upgrade left no program"
[ "$(quiet "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' | tr -d '\r' | grep -c 'Uninstall\\Quelvaro$')" = 1 ] \
    || fail "not one uninstall entry after the upgrade"
echo "ok: an upgrade over the running program closes and replaces it"

start_program
quiet "$wine" "C:\\users\\$user\\AppData\\Local\\Programs\\Quelvaro\\Uninstall.exe" /S \
    || fail "the uninstaller failed"
"$wineserver" -w
[ -e "$dir" ] && fail "files are left after uninstalling: $(find "$dir")"
[ -e "$menu" ] && fail "the Start-menu folder is still there after uninstalling"
quiet "$wine" reg query "HKCU\\$key" >/dev/null && fail "the uninstall entry is still there"
[ -f "$settings/preferences.ini" ] || fail "uninstalling removed the user's settings"
echo "ok: uninstalled, running or not, leaving only the user's settings"
