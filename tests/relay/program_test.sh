#!/usr/bin/env bash
# kestrove-relay as a program: its help and its one-line errors, serving a
# page, a room opened over UDP in its log, and a clean stop on SIGTERM.
#   program_test.sh RELAY
set -u
relay=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pid=
failures=0
passes=0
check() {
    if eval "$2"; then
        passes=$((passes + 1))
    else
        echo "FAIL $1"
        failures=$((failures + 1))
    fi
}

"$relay" --help >"$work/help" 2>&1
check help '[ $? = 0 ] && grep -q -- "--port N" "$work/help" && grep -q -- "--web DIR" "$work/help"'
# Bad use: exit 2 and one line on standard error.
while IFS='|' read -r name args; do
    # shellcheck disable=SC2086
    "$relay" $args >"$work/out" 2>"$work/err"
    status=$?
    check "bad-use $name" '[ $status = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] &&
        grep -q "^kestrove-relay: " "$work/err" && [ ! -s "$work/out" ]'
done <<'CASES'
unknown option|--colour
missing value|--port
port zero|--port 0
port too big|--port 65536
port not a number|--port 12ab
rate zero|--rate 0
queue smaller than the kept feed|--feed-retention 100000 --send-queue 50000
stray argument|extra
CASES

mkdir "$work/web"
echo '<!doctype html><title>Kestrove</title>' >"$work/web/index.html"
# A free port: a few tries, each reading the relay's first line.
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    "$relay" --port "$port" --bind 127.0.0.1 --web "$work/web" >"$work/log" 2>"$work/err" &
    pid=$!
    for _ in $(seq 50); do
        grep -q listening "$work/log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q listening "$work/log" && break
    wait "$pid" 2>/dev/null
    pid=
done
check listening '[ -n "$pid" ]'

fetch() {
    exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&3
    timeout 5 cat <&3
    exec 3<&-
}
page=$(fetch /index.html)
check index '[[ "$page" == "HTTP/1.1 200 OK"* ]] && [[ "$page" == *"<title>Kestrove</title>"* ]]'
check traversal '[[ "$(fetch /../../etc/passwd)" == "HTTP/1.1 404"* ]]'

# A Host request over UDP: "Kr", version 1, type 1, the game's version, zeros to 64 bytes.
{ printf 'Kr\001\001\001\000\000\000'; head -c 56 /dev/zero; } >"$work/host"
exec 4<>"/dev/udp/127.0.0.1/$port"
cat "$work/host" >&4
for _ in $(seq 50); do
    grep -q "opened by udp 127.0.0.1:" "$work/log" && break
    sleep 0.1
done
exec 4<&-
check room-logged 'grep -Eq "^[0-9T:-]+Z room [0-9A-HJKMNP-TV-Z]{7} opened by udp 127.0.0.1:[0-9]+$" "$work/log"'

kill -TERM "$pid"
wait "$pid"
status=$?
pid=
check sigterm-exit-0 '[ $status = 0 ] && grep -q "stopping on SIGTERM" "$work/log"'
check no-errors '[ ! -s "$work/err" ]'

echo "$passes passed, $failures failed"
[ $failures = 0 ]
