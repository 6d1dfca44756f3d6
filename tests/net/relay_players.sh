#!/bin/sh
# Two windowless players and a late spectator through kestrove-relay on
# 127.0.0.1: all three print the same hash at every tick up to the winner's.
# usage: relay_players.sh KESTROVE-RELAY KESTROVE-RELAY-PLAYER
set -u
relay=$1
player=$2
work=$(mktemp -d)
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "relay_players: $*" >&2
    for f in "$work"/*.out "$work"/*.err "$work"/relay.log; do
        [ -s "$f" ] && { echo "== $f" >&2; tail -n 5 "$f" >&2; }
    done
    exit 1
}

# A free port: the relay says so in its first line, or fails at once.
port=""
for try in 1 2 3 4 5; do
    candidate=$(( 20000 + ($$ * 7 + try * 7919) % 30000 ))
    "$relay" --bind 127.0.0.1 --port "$candidate" --web "$work" >"$work/relay.log" 2>&1 &
    rpid=$!
    for i in $(seq 1 50); do
        grep -q listening "$work/relay.log" && break
        kill -0 "$rpid" 2>/dev/null || break
        sleep 0.1
    done
    if grep -q listening "$work/relay.log"; then
        port=$candidate
        pids="$rpid"
        break
    fi
    wait "$rpid" 2>/dev/null
done
[ -n "$port" ] || fail "the relay did not start"

timeout 240 "$player" --relay "127.0.0.1:$port" --host --computer hard --seed 4321 \
    >"$work/host.out" 2>"$work/host.err" &
hpid=$!
pids="$pids $hpid"
for i in $(seq 1 100); do
    grep -q '^code ' "$work/host.out" && break
    sleep 0.1
done
code=$(awk '/^code /{print $2}' "$work/host.out")
[ -n "$code" ] || fail "the host got no code"
# Typed loosely, as a person would: lower case, a dash.
loose=$(echo "$code" | tr 'A-Z' 'a-z' | sed 's/^\(...\)/\1-/')
timeout 240 "$player" --relay "127.0.0.1:$port" --join "$loose" --computer easy \
    >"$work/join.out" 2>"$work/join.err" &
jpid=$!
pids="$pids $jpid"
# The spectator comes once the match has run a while: it starts from the kept feed.
for i in $(seq 1 100); do
    [ "$(grep -c '^tick ' "$work/host.out")" -ge 30 ] && break
    sleep 0.1
done
timeout 240 "$player" --relay "127.0.0.1:$port" --watch "$code" \
    >"$work/watch.out" 2>"$work/watch.err" &
wpid=$!
pids="$pids $wpid"

wait "$hpid" || fail "the host failed"
wait "$jpid" || fail "the joiner failed"
wait "$wpid" || fail "the spectator failed"

grep -v '^code ' "$work/host.out" >"$work/host.ticks"
ticks=$(grep -c '^tick ' "$work/host.ticks")
[ "$ticks" -ge 50 ] || fail "only $ticks ticks"
grep -q '^final ' "$work/host.ticks" || fail "the host saw no winner"
cmp -s "$work/host.ticks" "$work/join.out" || fail "host and joiner differ"
cmp -s "$work/host.ticks" "$work/watch.out" || fail "host and spectator differ"
echo "relay_players: $ticks ticks alike on all three sides, $(grep '^final' "$work/host.ticks")"
