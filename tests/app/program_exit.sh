#!/usr/bin/env bash
# The real program under a window manager: closed through the window manager
# (as the taskbar does) and with Alt+F4, it exits with status 0 both times.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }

command -v xdotool >/dev/null || fail "xdotool is missing"
command -v wmctrl >/dev/null || fail "wmctrl is missing"
wmctrl -m >/dev/null 2>&1 || fail "no window manager on $DISPLAY"

close_with() {
    local how=$1
    "$program" & local pid=$!
    local win
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quelvaro$' | head -1)
    [ -n "$win" ] || { kill $pid; fail "$how: the window never appeared"; }
    case $how in
        wm-close) wmctrl -i -c "$win" ;;
        alt-f4) xdotool windowactivate --sync "$win" 2>/dev/null; xdotool key --clearmodifiers alt+F4 ;;
    esac
    local waited=0
    while kill -0 $pid 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -0 $pid 2>/dev/null && { kill $pid; fail "$how: still running after the close"; }
    wait $pid
    local status=$?
    [ $status -eq 0 ] || fail "$how: exit status $status"
    echo "ok: $how exits with 0"
}

close_with wm-close
close_with alt-f4
