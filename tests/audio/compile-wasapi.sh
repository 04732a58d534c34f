#!/usr/bin/env bash
# The Windows output (WASAPI) has no Windows Qt to link against here: it must
# at least compile, warning-free, as Windows code against the same Qt headers.
# Usage: compile-wasapi.sh SOURCE_DIR QT_HEADERS_DIR
set -u
src=$1
qt_headers=$2
cxx=$(command -v x86_64-w64-mingw32-g++-posix || true)
if [ -z "$cxx" ] || [ ! -d "$qt_headers/QtCore" ]; then
    echo "SKIP: mingw-w64 (g++-mingw-w64-x86-64-posix) or the Qt headers are missing"
    exit 77
fi
"$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 \
    -isystem "$qt_headers" -isystem "$qt_headers/QtCore" -I"$src/audio" -I"$src/timer" \
    "$src/audio/WasapiDriver.cpp" "$src/audio/StreamShared.cpp" "$src/audio/StreamOutput.cpp" "$src/audio/CorkPolicy.cpp" \
    "$src/timer/CueTimeline.cpp" "$src/timer/ToneMixer.cpp" || { echo "FAIL: the WASAPI output does not compile for Windows"; exit 1; }
echo "ok: the WASAPI output compiles for Windows"
