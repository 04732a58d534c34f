#!/usr/bin/env bash
# The real program, driven as a user would: the sheet opened from the dock,
# the duration typed in, then the sheet closed with Escape, or the program
# ended with the sheet still open (the window manager's close, Alt+F4).
# Each way, the settings file holds the new duration afterwards.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../../support/program.sh"
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
file=$home/id.quelvaro.timer/preferences.ini

run_with() {
    local how=$1 minutes=$2
    rm -f "$file"
    XDG_CONFIG_HOME=$home "$program" 2>/dev/null & local pid=$!
    local win
    win=$(program_window 20)
    [ -n "$win" ] || { kill $pid; fail "$how: the window never appeared"; }
    xdotool windowactivate --sync "$win" 2>/dev/null
    sleep 0.5
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # Over the face, then on the dock's settings button (the last, right of centre).
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 0.4
    xdotool mousemove $((X + WIDTH / 2 + 69)) $((Y + HEIGHT - 10 - 24)) click 1
    sleep 0.5
    # The header's close button, the two tabs, then the minutes field.
    xdotool key Tab Tab Tab Tab ctrl+a $(echo "$minutes" | sed 's/./& /g')
    sleep 0.3
    [ -e "$file" ] && { kill $pid; fail "$how: saved before the sheet closed"; }
    case $how in
        escape) xdotool key Escape; sleep 0.5; kill $pid ;;
        wm-close) wmctrl -i -c "$win" ;;
        alt-f4) xdotool key --clearmodifiers alt+F4 ;;
    esac
    program_gone $pid || { kill $pid; fail "$how: still running"; }
    wait $pid 2>/dev/null
    grep -qx "totalSec=$((minutes * 60))" "$file" 2>/dev/null \
        || fail "$how: the file holds $(grep totalSec "$file" 2>/dev/null || echo nothing)"
    [ "$(grep -c = "$file")" = 11 ] || fail "$how: not all eleven settings were written"
    echo "ok: $how keeps $minutes minutes"
}

run_with escape 45
run_with wm-close 7
run_with alt-f4 12
