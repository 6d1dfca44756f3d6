#!/usr/bin/env bash
# Three programs on this machine meet through kestrove-relay on 127.0.0.1: the
# host gets a room code and shows it, the joiner joins by it, a spectator
# watches by it; the computers play both sides to a winner, and all three
# windows show the same final scene under the winner's box. Run it under
# with-xvfb.sh:
#   relay.sh KESTROVE KESTROVE-SIM XCLOSE RELAY OUTDIR
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 5 "relay.sh KESTROVE KESTROVE-SIM XCLOSE RELAY OUTDIR" "$@"
game=$1
relay=$4
use_out "$5"

pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill $(pgrep -P "$p") "$p" 2>/dev/null
    done
}
trap cleanup EXIT

# A port of our own for this run; only 127.0.0.1 is ever sent to.
port=""
for try in 1 2 3 4 5; do
    candidate=$((20000 + ($$ * 7 + try * 7919) % 30000))
    start_program relay "$relay" --bind 127.0.0.1 --port "$candidate" --web "$out"
    for i in $(seq 1 50); do
        grep -q listening "$log" && break
        [ -s "$out/relay.rc" ] && break
        sleep 0.1
    done
    if grep -q listening "$log"; then
        port=$candidate
        pids+=($pid)
        break
    fi
done
[ -n "$port" ] || fail "the relay did not start: $(cat "$out/relay.log")"
relay_at=127.0.0.1:$port

windows_named() { xdotool search --name "$1" 2>/dev/null; }
count_named() {
    local n
    n=$(windows_named "$1" | wc -l)
    [ "$n" -ge "$2" ] && return 0
    seen="windows: $(window_names)"
    return 1
}

start_program host "$game" --host --relay "$relay_at" --computer 1:hard
pids+=($pid)
wait_for '^room code [0-9A-Z]\{7\}$'
code=$(sed -n 's/^room code //p' "$log")
wait_until "the host's caption with the code" count_named \
    "^Kestrove - waiting for a player: give your friend room code $code at the relay $relay_at\$" 1
shot waiting

start_program joiner "$game" --join "$(echo "$code" | tr 'A-Z' 'a-z')" --relay "$relay_at" \
    --computer 2:easy
pids+=($pid)
wait_until "both windows online" count_named "^Kestrove - online as" 2
host_window=$(windows_named "^Kestrove - online as Player 1 \\(violet\\) with room $code at the relay $relay_at, [0-9]* ms")
join_window=$(windows_named "^Kestrove - online as Player 2 \\(red-brown\\) with room $code at the relay $relay_at, [0-9]* ms")
[ -n "$host_window" ] || fail "the host's caption: $(window_names)"
[ -n "$join_window" ] || fail "the joiner's caption: $(window_names)"

start_program watcher "$game" --watch "$code" --relay "$relay_at"
pids+=($pid)
wait_until "the spectator's caption" count_named "^Kestrove - watching room $code at the relay $relay_at\$" 1
watch_window=$(windows_named "^Kestrove - watching room $code")
# Side by side above, the spectator below: the boxes open in the screen's middle, between them.
xdotool windowmove "$host_window" 0 0 windowmove "$join_window" 620 0 windowmove "$watch_window" 0 700
shot playing

gui_wait=$((gui_wait * 5))
wait_until "a winner's box on all three" count_named '^kestrove$' 3
shot winner
convert "$out/winner.png" -crop 596x330+2+22 +repage "$out/host-scene.png"
convert "$out/winner.png" -crop 596x330+622+22 +repage "$out/joiner-scene.png"
convert "$out/winner.png" -crop 596x330+2+722 +repage "$out/watcher-scene.png"
for side in joiner watcher; do
    differ=$(compare -metric AE "$out/host-scene.png" "$out/$side-scene.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "the host's and the $side's final scenes differ in $differ pixels"
done
echo "relay: room $code, one final scene in all three windows"
