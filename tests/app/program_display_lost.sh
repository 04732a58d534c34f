#!/usr/bin/env bash
# The real program loses its X server: once while it stands idle (the sound
# output never opened) and once while it counts (sound open). Each time it
# must end by itself with status 1 and one line saying why: no crash, no
# hang, none of the libraries' own complaints.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/program.sh"
command -v Xvfb >/dev/null || fail "Xvfb is missing"
command -v xdotool >/dev/null || fail "xdotool is missing"

work=$(mktemp -d)
xpid=
ppid_=
cleanup() {
    [ -n "$ppid_" ] && kill -9 "$ppid_" 2>/dev/null
    [ -n "$xpid" ] && kill -9 "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# An X server of this test's own, so that killing it leaves the test
# desktop to the other tests.
start_x() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    display=":$(head -1 "$work/display")"
}

lose_display() {
    local when=$1
    start_x
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" 2>"$work/stderr" &
    ppid_=$!
    local win
    win=$(DISPLAY=$display program_window 20)
    [ -n "$win" ] || fail "$when: the window never appeared"
    if [ "$when" = counting ]; then
        # Space starts the count, which opens the sound output.
        DISPLAY=$display xdotool windowfocus --sync "$win" key space || fail "$when: no key press"
        sleep 1.5
    fi
    kill -9 "$xpid"
    wait "$xpid" 2>/dev/null
    xpid=

    program_gone "$ppid_" 20 || fail "$when: still running 20 s after its display went"
    wait "$ppid_"
    local status=$?
    ppid_=
    [ $status -eq 1 ] || { cat "$work/stderr"; fail "$when: exit status $status, not 1"; }
    local said
    said=$(grep -c 'the display is gone' "$work/stderr")
    [ "$said" = 1 ] || { cat "$work/stderr"; fail "$when: said so $said times, not once"; }
    grep -q 'X11 connection broke' "$work/stderr" && { cat "$work/stderr"; fail "$when: Qt's own line too"; }
    echo "ok: display lost while $when: status 1, one line"
}

lose_display idle
lose_display counting
