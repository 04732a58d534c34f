#!/usr/bin/env bash
# The Windows sound path (the WASAPI device and everything of audio/ that the
# Windows program builds) must compile, warning-free, as Windows code against
# the same Qt headers, also where no Windows Qt is at hand to link against.
# Usage: compile-wasapi.sh SOURCE_DIR QT_HEADERS_DIR
set -u
src=$1
qt_headers=$2
cxx=$(command -v x86_64-w64-mingw32-g++-posix || true)
if [ -z "$cxx" ] || [ ! -d "$qt_headers/QtCore" ]; then
    echo "SKIP: mingw-w64 (g++-mingw-w64-x86-64-posix) or the Qt headers are missing"
    exit 77
fi
sources=()
for f in "$src"/audio/*.cpp "$src"/audio/platform/win/*.cpp; do
    sources+=("$f")
done
"$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 \
    -isystem "$qt_headers" -isystem "$qt_headers/QtCore" -I"$src" \
    "${sources[@]}" || { echo "FAIL: the Windows sound path does not compile for Windows"; exit 1; }
echo "ok: the Windows sound path compiles for Windows (${#sources[@]} files)"
