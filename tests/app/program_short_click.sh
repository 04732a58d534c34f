#!/usr/bin/env bash
# The real program under a window manager: a press and release microseconds
# apart (a touchpad tap) on the face or the move button never leaves the
# window following the pointer. Each click races the window manager taking
# the pointer, so there are many of them; one in four stuck before the fix.
set -u
program=$1
fail() { echo "FAIL: $*"; kill "${pid:-}" 2>/dev/null; exit 1; }
. "$(dirname "$0")/../support/program.sh"

command -v xdotool >/dev/null || fail "xdotool is missing"
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

"$program" & pid=$!
win=$(program_window 20)
[ -n "$win" ] || fail "the window never appeared"
sleep 1

# Offsets inside the 380 x 220 window: the face above the dock, and the move
# button (third of the dock's five, centred at the bottom).
for target in "190 60" "187 186"; do
    read -r dx dy <<<"$target"
    for round in $(seq 1 12); do
        eval "$(xdotool getwindowgeometry --shell "$win")"
        x0=$X y0=$Y
        xdotool mousemove $((x0 + dx)) $((y0 + dy))
        sleep 0.3
        xdotool mousedown 1 mouseup 1
        sleep 0.1
        xdotool mousemove_relative -- 40 30
        sleep 0.3
        eval "$(xdotool getwindowgeometry --shell "$win")"
        [ "$X,$Y" = "$x0,$y0" ] || { xdotool click 1; fail "at $target, click $round: the window followed the pointer ($x0,$y0 -> $X,$Y)"; }
        sleep 0.5
    done
    echo "ok: 12 short clicks at $target leave the window in place"
done
kill $pid
wait $pid 2>/dev/null
exit 0
