#!/usr/bin/env bash
# The real program under a window manager: closed through the window manager
# (as the taskbar does) and with Alt+F4, it exits with status 0 both times.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/program.sh"

command -v xdotool >/dev/null || fail "xdotool is missing"
command -v wmctrl >/dev/null || fail "wmctrl is missing"
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

close_with() {
    local how=$1
    "$program" & local pid=$!
    local win
    win=$(program_window 20)
    [ -n "$win" ] || { kill $pid; fail "$how: the window never appeared"; }
    case $how in
        wm-close) wmctrl -i -c "$win" ;;
        alt-f4) xdotool windowactivate --sync "$win" 2>/dev/null; xdotool key --clearmodifiers alt+F4 ;;
    esac
    program_gone $pid || { kill $pid; fail "$how: still running after the close"; }
    wait $pid
    local status=$?
    [ $status -eq 0 ] || fail "$how: exit status $status"
    echo "ok: $how exits with 0"
}

close_with wm-close
close_with alt-f4
