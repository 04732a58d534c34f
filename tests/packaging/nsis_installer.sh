#!/usr/bin/env bash
# The Windows installer recipe, built here with CPack and NSIS around a
# stand-in program, installed and uninstalled silently under Wine in a
# throw-away prefix: it must install for the current user only (Wine's user
# counts as an administrator, so an all-users install would show), with a
# Start-menu entry and an uninstall entry, and leave nothing behind.
# Usage: nsis_installer.sh SOURCE_DIR WORK_DIR VERSION
set -u
src=$1
work=$2
version=$3
fail() { echo "FAIL: $*"; exit 1; }

cxx=$(command -v x86_64-w64-mingw32-g++-posix || true)
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
wineserver=$(command -v wineserver || { [ -x /usr/lib/wine/wineserver ] && echo /usr/lib/wine/wineserver; } || true)
if [ -z "$cxx" ] || [ -z "$wine" ] || ! command -v makensis >/dev/null; then
    echo "SKIP: mingw-w64, Wine (wine64) or NSIS (makensis) is not installed"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work/project" "$work/build"
echo 'int main() { return 0; }' >"$work/project/main.cpp"
"$cxx" -static "$work/project/main.cpp" -o "$work/project/quelvaro.exe" || fail "cross-compile"
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(Quelvaro VERSION $version LANGUAGES NONE)
set(CMAKE_INSTALL_BINDIR .)
install(PROGRAMS quelvaro.exe DESTINATION .)
set(CPACK_PACKAGE_NAME quelvaro)
set(CPACK_PACKAGE_VENDOR quelvaro)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quelvaro)
set(CPACK_SYSTEM_NAME win64)
include($src/packaging/windows/Installer.cmake)
# Only 64-bit Wine is here: the same script on NSIS's 64-bit stub.
string(APPEND CPACK_NSIS_DEFINES "\nTarget amd64-unicode")
include(CPack)
CMAKE
(cd "$work/build" && cmake ../project >cmake.log 2>&1) || { cat "$work/build/cmake.log"; fail "configure"; }
(cd "$work/build" && cpack -G NSIS >cpack.log 2>&1) || { cat "$work/build/cpack.log"; fail "cpack -G NSIS"; }
installer=$work/build/quelvaro-$version-win64.exe
[ -f "$installer" ] || fail "no $(basename "$installer")"
grep -q 'RequestExecutionLevel user' "$work/build/_CPack_Packages/win64/NSIS/project.nsi" \
    || fail "the installer asks for administrator rights"

prefix=$(mktemp -d)
cleanup() {
    [ -n "$wineserver" ] && WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
quiet() { timeout 120 "$@" 2>&1 | grep -v '^wine: \|^Could not find Wine Gecko\|^0[0-9a-f]*:err:'; return "${PIPESTATUS[0]}"; }
quiet "$wine" "$installer" /S || fail "the installer failed"
"$wineserver" -w

profile=$(ls -d "$prefix"/drive_c/users/*/AppData 2>/dev/null | grep -v /Public/ | head -1)
[ -n "$profile" ] || fail "no user profile in the Wine prefix"
dir=$profile/Local/Programs/Quelvaro
menu=$profile/Roaming/Microsoft/Windows/Start\ Menu/Programs/Quelvaro
[ -f "$dir/quelvaro.exe" ] || fail "not installed into %LOCALAPPDATA%\\Programs\\Quelvaro: $(find "$prefix/drive_c" -name quelvaro.exe)"
[ -f "$dir/Uninstall.exe" ] || fail "no uninstaller"
[ -f "$menu/Quelvaro.lnk" ] || fail "no Start-menu entry for the user: $(find "$prefix/drive_c" -name '*.lnk' | grep -i quelvaro)"
[ -f "$menu/Uninstall.lnk" ] || fail "no Start-menu uninstall entry"
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelvaro'
quiet "$wine" reg query "HKCU\\$key" /v DisplayName | grep -q Quelvaro || fail "no uninstall entry for the user"
quiet "$wine" reg query "HKLM\\$key" >/dev/null && fail "an uninstall entry for all users"
echo "ok: installed for the current user, with Start-menu and uninstall entries"

quiet "$wine" "C:\\users\\$(basename "$(dirname "$profile")")\\AppData\\Local\\Programs\\Quelvaro\\Uninstall.exe" /S \
    || fail "the uninstaller failed"
"$wineserver" -w
[ -e "$dir/quelvaro.exe" ] && fail "the program is still there after uninstalling"
[ -e "$menu" ] && fail "the Start-menu folder is still there after uninstalling"
quiet "$wine" reg query "HKCU\\$key" >/dev/null && fail "the uninstall entry is still there"
echo "ok: uninstalled without leftovers"
