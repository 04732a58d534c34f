#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it into a temporary root (never
# into the system), checks its metadata, its desktop integration and its
# dependencies, and starts the installed program to a mapped window that
# closes with status 0.
# Usage: deb_package.sh BUILD_DIR SOURCE_DIR VERSION QMLIMPORTSCANNER QT_QML_DIR
set -u
build=$1
src=$2
version=$3
scanner=$4
qt_qml=$5
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/program.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli xprop xdotool wmctrl; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/out/*.deb 2>/dev/null)
[ "$(echo "$deb" | wc -l)" -eq 1 ] && [ -f "$deb" ] || fail "expected one .deb, got: $deb"
[ "$(basename "$deb")" = "quelvaro_${version}_$(dpkg --print-architecture).deb" ] \
    || fail "package file name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = quelvaro ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | grep -q 'libqt6quick6' || fail "the Qt libraries are not among the dependencies"
echo "$depends" | grep -q 'libpulse0' || fail "libpulse, loaded when the sound starts, is not among the dependencies"

# Every QML module the view imports, directly or through another module, must
# come with the package's dependencies: no library dependency brings them.
deps_of() { echo "$1" | tr ',' '\n' | sed 's/[[:space:]]*(.*//; s/^[[:space:]]*//; s/[[:space:]]*$//'; }
"$scanner" -rootPath "$src/view" -importPath "$qt_qml" >"$work/imports.json" \
    || fail "qmlimportscanner"
# Qt's own modules only: the view's module is compiled into the program.
modules=$(grep -o '"path": *"[^"]*"' "$work/imports.json" | sed 's/.*"\([^"]*\)"$/\1/' \
    | grep "^$qt_qml/" | sort -u)
[ -n "$modules" ] || fail "no QML imports found in $src/view"
for dir in $modules; do
    pkg=$(dpkg -S "$dir/qmldir" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$pkg" ] || fail "no Debian package owns $dir/qmldir"
    deps_of "$depends" | grep -qx "$pkg" || fail "QML module $dir needs $pkg, which is not in Depends"
done
echo "ok: the QML modules' packages are dependencies"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
app=$root/usr/bin/quelvaro
desktop=$root/usr/share/applications/id.quelvaro.timer.desktop
metainfo=$root/usr/share/metainfo/id.quelvaro.timer.metainfo.xml
for f in "$app" "$desktop" "$metainfo"; do [ -f "$f" ] || fail "${f#$root} is not in the package"; done
[ -x "$app" ] || fail "/usr/bin/quelvaro is not executable"
for pair in 16x16:16x16 32x32:32x32 128x128:128x128 256x256:128x128@2x; do
    icon=$root/usr/share/icons/hicolor/${pair%%:*}/apps/id.quelvaro.timer.png
    [ -f "$icon" ] || fail "${icon#$root} is not in the package"
    cmp -s "$icon" "$src/icons/${pair#*:}.png" || fail "${icon#$root} is not icons/${pair#*:}.png"
done
# Nothing from the build machine leaks in.
unexpected=$(cd "$root" && find . -type f | grep -v '^./usr/bin/quelvaro$\|^./usr/share/\(applications\|metainfo\|icons\)/')
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"
grep -qx 'Exec=quelvaro' "$desktop" || fail "Exec= does not start the installed program"
grep -qx 'Icon=id.quelvaro.timer' "$desktop" || fail "Icon= does not name the installed icons"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || fail "no StartupWMClass"
echo "ok: desktop entry and metainfo are valid"

# The installed program, started from the unpacked tree.
"$app" & pid=$!
win=$(program_window 30 --all --pid $pid)
[ -n "$win" ] || { kill $pid 2>/dev/null; fail "the installed program showed no window"; }
class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
[ "$class" = "$wm_class" ] || { kill $pid; fail "WM_CLASS class '$class', StartupWMClass '$wm_class'"; }
echo "ok: mapped window $win, WM_CLASS class $class"
wmctrl -i -c "$win"
program_gone $pid || { kill $pid; fail "still running after the close"; }
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status"
echo "ok: the installed program closes with status 0"
