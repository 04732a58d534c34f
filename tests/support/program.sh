# Shell helpers for the tests that drive the real program; sourced, not run.

# Prints the id of the program's window once it is mapped and visible, or
# nothing after SECONDS. Further xdotool search options (--all --pid PID)
# narrow the search.
#   win=$(program_window 20)
program_window() {
    local seconds=$1
    shift
    timeout "$seconds" xdotool search --sync --onlyvisible "$@" --name '^Quelvaro$' | head -1
}

# Waits up to SECONDS (default 10) for process PID to end; fails if it has
# not. The caller collects its status with `wait PID`.
program_gone() {
    local pid=$1 tenths=$((${2:-10} * 10)) waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt $tenths ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    ! kill -0 "$pid" 2>/dev/null
}
