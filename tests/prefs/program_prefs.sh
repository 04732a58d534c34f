#!/usr/bin/env bash
# The real program finds its settings file under $XDG_CONFIG_HOME: a good
# file is read silently and left as it was (nothing is written at start-up),
# a damaged one is reported in one line and the window still comes up, and
# a first run without a file says nothing and writes nothing.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../support/program.sh"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
folder=$home/id.quelvaro.timer
file=$folder/preferences.ini

# Starts the program, closes its window once it shows and prints how many
# diagnostic lines it wrote about the settings.
open_and_close() {
    local err=$home/stderr
    XDG_CONFIG_HOME=$home "$program" 2>"$err" & local pid=$!
    local win
    win=$(program_window 20)
    [ -n "$win" ] || { kill $pid; fail "the window never appeared"; }
    wmctrl -i -c "$win"
    wait $pid || fail "exit status $?"
    grep -c 'preferences:' "$err" || true
}

run_with() {
    local content=$1
    mkdir -p "$folder"
    printf '%s' "$content" > "$file"
    cp "$file" "$home/expected"
    touch -d '2001-01-01' "$file"
    open_and_close || exit 1
    cmp -s "$file" "$home/expected" || fail "the settings file changed"
    [ "$(stat -c %Y "$file")" = "$(date -d 2001-01-01 +%s)" ] || fail "the settings file was rewritten"
}

lines=$(run_with $'[General]\ntotalSec=90\nbgColor=#ABCDEF\n') || fail "$lines"
[ "$lines" = 0 ] || fail "a good file gave $lines diagnostic lines"
echo "ok: a good file is read silently and left alone"
lines=$(run_with $'[General\ntotalSec=90\n') || fail "$lines"
[ "$lines" = 1 ] || fail "a damaged file gave $lines diagnostic lines, not 1"
echo "ok: a damaged file is reported once and the window comes up"
rm -rf "$folder"
lines=$(open_and_close) || fail "$lines"
[ "$lines" = 0 ] || fail "a first run gave $lines diagnostic lines"
[ -e "$folder" ] && fail "a first run wrote to the settings folder"
echo "ok: a first run without a file says nothing and writes nothing"
