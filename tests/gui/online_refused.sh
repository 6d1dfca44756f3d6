#!/usr/bin/env bash
# Joiners a host refuses, between real programs on 127.0.0.1: a program one
# version on is told both versions in a box and is back on the title while
# the host goes on waiting; once a match is on, a third program joining is
# told the host is busy while the match goes on. Run it under with-xvfb.sh:
#   online_refused.sh KESTROVE KESTROVE-NEXT OUTDIR
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 3 "online_refused.sh KESTROVE KESTROVE-NEXT OUTDIR" "$@"
game=$1
next=$2
use_out "$3"

# A port of our own for this run; only 127.0.0.1 is ever sent to.
port=$((20000 + ($$ % 20000)))

pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill $(pgrep -P "$p") "$p" 2>/dev/null
    done
}
trap cleanup EXIT

count_named() {
    local n
    n=$(xdotool search --name "$1" 2>/dev/null | wc -l)
    [ "$n" -ge "$2" ] && return 0
    seen="windows: $(window_names)"
    return 1
}
waiting="^Kestrove - waiting for a player: give your friend .*:$port\$"

start_program host "$game" --host "$port"
pids+=($pid)
wait_until "the host's waiting caption" count_named "$waiting" 1

# --- Another version: told both, back on the title; the host still waits ---
start_program next "$next" --join "127.0.0.1:$port"
pids+=($pid)
wait_for "The other player has Kestrove [0-9.]*; this is [0-9.]*\. Both need the same version\."
line=$(grep -o "has Kestrove [0-9.]*; this is [0-9.]*" "$log")
theirs=${line#has Kestrove }
theirs=${theirs%%;*}
ours=${line##*this is }
[ "$theirs" != "$ours" ] || fail "told of two versions that are one: $line"
wait_window kestrove-next
wait_until "the newer program back on its title" count_named '^Kestrove Trail Version$' 1
count_named "$waiting" 1 || fail "the host stopped waiting: $(window_names)"
shot other-version
stop_program

# --- A host already playing: a third joiner is told so ----------------------
start_program joiner "$game" --join "127.0.0.1:$port"
pids+=($pid)
wait_until "the match on" count_named "^Kestrove - online as" 2
start_program third "$game" --join "127.0.0.1:$port"
pids+=($pid)
wait_for "The host is already playing with someone else\."
wait_window kestrove
wait_until "the third program back on its title" count_named '^Kestrove Trail Version$' 1
count_named "^Kestrove - online as" 2 || fail "the match did not go on: $(window_names)"
shot busy
echo "online_refused: another version and a busy host were told, and the host went on"
