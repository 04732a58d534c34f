#!/usr/bin/env bash
# The real program where the sound library cannot be used: a libpulse.so.0
# without libpulse's entry points, and a file of that name that is no library
# at all, each found before the system's. The program starts, counts through
# zero and ends as usual; the sound output says once why it is silent.
#   program_sound_library.sh PROGRAM FOLDER_WITH_THE_EMPTY_LIBRARY
set -u
program=$1
empty=$2
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/program.sh"
command -v xdotool >/dev/null || fail "xdotool is missing"
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

run_with() {
    local case=$1 libdir=$2
    rm -rf "$XDG_CONFIG_HOME/id.quelvaro.timer"
    mkdir -p "$XDG_CONFIG_HOME/id.quelvaro.timer"
    # Two seconds with ticks, the alarm at zero, then counting on.
    printf '[General]\ntotalSec=2\nbeepLast=2\novertime=true\notRemind=false\n' \
        >"$XDG_CONFIG_HOME/id.quelvaro.timer/preferences.ini"
    LD_LIBRARY_PATH=$libdir "$program" 2>"$work/stderr" &
    pid=$!
    local win
    win=$(program_window 20)
    [ -n "$win" ] || { cat "$work/stderr"; fail "$case: the window never appeared"; }
    xdotool windowactivate --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers space
    sleep 4
    kill -0 "$pid" 2>/dev/null || { cat "$work/stderr"; fail "$case: the program ended"; }
    wmctrl -i -c "$win"
    program_gone "$pid" || fail "$case: still running after the close"
    wait "$pid"
    local status=$?
    pid=
    [ $status -eq 0 ] || { cat "$work/stderr"; fail "$case: exit status $status"; }
    local said
    said=$(grep -c '^audio gagal:' "$work/stderr")
    [ "$said" = 1 ] || { cat "$work/stderr"; fail "$case: the sound failure was said $said times, not once"; }
    echo "ok: $case: counted, said once: $(grep '^audio gagal:' "$work/stderr")"
}

run_with "no entry points" "$empty"
mkdir -p "$work/notalibrary"
echo "not a library" >"$work/notalibrary/libpulse.so.0"
run_with "not a library" "$work/notalibrary"
