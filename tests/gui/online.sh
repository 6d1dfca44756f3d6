#!/usr/bin/env bash
# Two programs play an online match on this machine, through a proxy on
# 127.0.0.1 that delays every datagram 40 ms and loses 5%: the host waits and
# says so, the joiner joins, the computers play both sides to a winner, both
# windows show the same final scene and the winner's box, closing the host
# ends the match on the joiner after five seconds of silence, and both
# recordings replay to one game. Run it under with-xvfb.sh:
#   online.sh KESTROVE KESTROVE-SIM XCLOSE PROXY OUTDIR
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 5 "online.sh KESTROVE KESTROVE-SIM XCLOSE PROXY OUTDIR" "$@"
game=$1
sim=$2
proxy=$4
use_out "$5"
rm -f "$out"/*.rec

# Ports of our own for this run; only 127.0.0.1 is ever sent to.
base=$((20000 + ($$ % 20000)))
host_port=$base
proxy_port=$((base + 1))

pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill $(pgrep -P "$p") "$p" 2>/dev/null
    done
}
trap cleanup EXIT

"$proxy" "$proxy_port" "$host_port" 40 5 7 300 >"$out/proxy.log" 2>&1 &
pids+=($!)

windows_named() { xdotool search --name "$1" 2>/dev/null; }
count_named() {
    local n
    n=$(windows_named "$1" | wc -l)
    [ "$n" -ge "$2" ] && return 0
    seen="windows: $(window_names)"
    return 1
}

start_program host "$game" --host "$host_port" --computer 1:hard --record "$out/host.rec"
pids+=($pid)
host_pid=$pid
wait_until "the host's waiting caption" count_named "^Kestrove - waiting for a player: give your friend .*:$host_port\$" 1

start_program joiner "$game" --join "127.0.0.1:$proxy_port" --computer 2:easy --record "$out/joiner.rec"
pids+=($pid)
wait_until "both windows online" count_named "^Kestrove - online as" 2
host_window=$(windows_named "^Kestrove - online as Player 1 \\(violet\\) with 127\\.0\\.0\\.1:[0-9]*, [0-9]* ms")
join_window=$(windows_named "^Kestrove - online as Player 2 \\(red-brown\\) with 127\\.0\\.0\\.1:$proxy_port, [0-9]* ms")
[ -n "$host_window" ] || fail "the host's caption: $(window_names)"
[ -n "$join_window" ] || fail "the joiner's caption: $(window_names)"
xdotool windowmove "$host_window" 0 0 windowmove "$join_window" 620 0
shot playing

# A game of the hard computer against the easy one takes up to a minute or so.
gui_wait=$((gui_wait * 5))
wait_until "a winner's box on both sides" count_named '^kestrove$' 2
shot winner
# The scenes above the boxes, which open in the middle of the screen, are the same pixels.
convert "$out/winner.png" -crop 596x330+2+22 +repage "$out/host-scene.png"
convert "$out/winner.png" -crop 596x330+622+22 +repage "$out/joiner-scene.png"
differ=$(compare -metric AE "$out/host-scene.png" "$out/joiner-scene.png" null: 2>&1)
[ "$differ" = 0 ] || fail "the two final scenes differ in $differ pixels"

# The host goes away without a word (its window, under the box, takes no
# close): the joiner says so after five seconds of silence.
kill $(pgrep -P "$host_pid") 2>/dev/null
wait_until "the joiner back on the title" count_named '^Kestrove Trail Version$' 1
shot connection-lost

for side in host joiner; do
    [ -s "$out/$side.rec" ] || fail "no recording from the $side"
    { cat "$out/$side.rec"; echo hash; } | "$sim" - >"$out/$side.hash" || fail "the $side's recording did not replay"
done
cmp -s "$out/host.hash" "$out/joiner.hash" ||
    fail "the recordings replay to different games: $(cat "$out/host.hash") and $(cat "$out/joiner.hash")"
echo "online: one game on both sides, $(tail -c 40 "$out/host.hash")"
