#!/usr/bin/env bash
# The real program where Qt's platform cannot start: without a display, with
# a display nobody serves and with a platform plugin that does not exist, it
# ends with its own start-up failure line and status 101 (Qt would abort
# with 134 inside the application's constructor).
set -u
program=$1
failed=0

expect_failure() {
    local name=$1
    shift
    local err status
    err=$(env "$@" timeout 30 "$program" 2>&1 >/dev/null)
    status=$?
    if [ $status -ne 101 ]; then
        echo "FAIL: $name: exit status $status, not 101"; failed=1
    elif ! tail -n 1 <<<"$err" | grep -q '^Quelvaro: start-up failed: '; then
        echo "FAIL: $name: the last line is not the program's own:"; echo "$err"; failed=1
    else
        echo "ok: $name: $(tail -n 1 <<<"$err")"
    fi
}

expect_failure "no display" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
expect_failure "display not served" -u WAYLAND_DISPLAY DISPLAY=:987 QT_QPA_PLATFORM=xcb
expect_failure "missing platform plugin" QT_QPA_PLATFORM=no-such-platform
exit $failed
