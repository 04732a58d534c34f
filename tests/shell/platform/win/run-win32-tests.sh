#!/usr/bin/env bash
# Builds the Windows native layer and its tests with mingw-w64, compiles the
# program's resource file with windres, and runs the tests under Wine, in a
# throw-away Wine prefix, on the current X display.
# Usage: run-win32-tests.sh SOURCE_DIR WORK_DIR QT_HEADERS_DIR BUILD_DIR VERSION
set -u
src=$1
work=$2
qt_headers=$3
build_dir=$4
version=$5
cxx=$(command -v x86_64-w64-mingw32-g++-posix || true)
windres=$(command -v x86_64-w64-mingw32-windres || true)
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
wineserver=$(command -v wineserver || { [ -x /usr/lib/wine/wineserver ] && echo /usr/lib/wine/wineserver; } || true)
if [ -z "$cxx" ] || [ -z "$windres" ] || [ -z "$wine" ]; then
    echo "SKIP: mingw-w64 (g++-mingw-w64-x86-64-posix) or Wine (wine64) is not installed"
    exit 77
fi
[ -n "${DISPLAY:-}" ] || { echo "FAIL: Wine needs an X display (run under scripts/with-desktop)"; exit 1; }

mkdir -p "$work"
exe=$work/tst_nativewindow.exe
# The layer must build warning-free as Windows code.
"$cxx" -std=c++20 -O1 -Wall -Wextra -Werror -static -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 \
    -I"$src" \
    "$src/shell/platform/win/NativeWindow.cpp" "$src/tests/shell/platform/win/tst_nativewindow.cpp" \
    -o "$exe" -luser32 -lshcore -lshell32 || { echo "FAIL: cross-compile"; exit 1; }

# The layer takes the foreground without synthesizing input: a fake key press
# would reach the application in front.
"$cxx" -std=c++20 -c -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -I"$src" "$src/shell/platform/win/NativeWindow.cpp" \
    -o "$work/NativeWindow.o" || { echo "FAIL: cross-compile"; exit 1; }
if x86_64-w64-mingw32-nm -u "$work/NativeWindow.o" | grep -q '__imp_\(SendInput\|keybd_event\|mouse_event\)$'; then
    echo "FAIL: the native layer synthesizes input"
    exit 1
fi

# The program's resource, with the project's version from the generated
# header, linked into a test that reads it back as Windows does.
resource=$work/quelvaro_res.o
(cd "$src/app" && "$windres" -I"$build_dir" quelvaro.rc -O coff -o "$resource") \
    || { echo "FAIL: windres app/quelvaro.rc"; exit 1; }
resource_exe=$work/tst_resource.exe
"$cxx" -std=c++20 -O1 -Wall -Wextra -Werror -static -DUNICODE -D_UNICODE -DEXPECTED_VERSION="\"$version\"" \
    -I"$src" "$src/tests/app/win/tst_resource.cpp" "$resource" \
    -o "$resource_exe" -luser32 -lgdi32 -lversion || { echo "FAIL: cross-compile tst_resource"; exit 1; }

# The Qt half of the layer has no Windows Qt here; it must at least compile
# as Windows code against the same Qt headers.
if [ -n "$qt_headers" ] && [ -d "$qt_headers/QtGui" ]; then
    "$cxx" -std=c++20 -fsyntax-only -w -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 \
        -I"$qt_headers" -I"$qt_headers/QtCore" -I"$qt_headers/QtGui" \
        -I"$src" -I"$build_dir" "$src/shell/platform/win/WinPlatformWindow.cpp" \
        || { echo "FAIL: WinPlatformWindow.cpp does not compile for Windows"; exit 1; }
fi

prefix=$(mktemp -d)
cleanup() {
    [ -n "$wineserver" ] && WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
    rm -rf "$prefix"
}
trap cleanup EXIT
# Quiet, and without the .NET and browser engine installers a new prefix offers.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
run() {
    echo "== $(basename "$1")"
    timeout 120 "$wine" "$1" 2>&1 | grep -v '^wine: \|^Could not find Wine Gecko\|^0[0-9a-f]*:err:'
    return "${PIPESTATUS[0]}"
}
status=0
run "$exe" || status=1
run "$resource_exe" || status=1
exit "$status"
