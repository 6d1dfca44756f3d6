#!/usr/bin/env bash
# Two programs play an online match on this machine, through a proxy on
# 127.0.0.1 that delays every datagram 40 ms and loses 5%: the host waits and
# says so, the joiner joins, the computers play both sides to a winner, both
# windows show the same final scene and the winner's box, closing the host
# ends the match on the joiner after five seconds of silence, and both
# recordings replay to one game. Then two more programs meet straight on
# 127.0.0.1: the joiner's Pause box and the host's About dialog each hold
# the match, and the other side says why in a box that closes by itself when
# they close; the joiner's confirmed Exit ends its program, and the host says
# so and is back on the title. Run it under with-xvfb.sh:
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

# --- What holds one side holds both, and the other side is told why ----------
gui_wait=$((gui_wait / 5))
kill $(pgrep -P "${pids[2]}") 2>/dev/null
no_named() {
    [ -z "$(windows_named "$1")" ] && return 0
    seen="windows: $(window_names)"
    return 1
}
wait_until "the first pair's boxes gone" no_named '^kestrove$'
wait_until "the first pair's windows gone" no_named '^Kestrove Trail Version$'
port2=$((base + 2))
start_program host2 "$game" --host "$port2"
pids+=($pid)
start_program joiner2 "$game" --join "127.0.0.1:$port2"
pids+=($pid)
wait_until "the second pair online" count_named "^Kestrove - online as" 2
host_window=$(windows_named "^Kestrove - online as Player 1 ")
join_window=$(windows_named "^Kestrove - online as Player 2 ")
xdotool windowmove "$host_window" 0 0 windowmove "$join_window" 620 0

# focus_on WINDOW-ID: keys typed from now on go to this window.
focus_on() {
    xdotool windowfocus "$1"
    wait_focus "$1"
}
menu_keys() {
    xdotool key "alt+$1"
    wait_menu
    shift
    xdotool key "$@"
}
held_box_gone() { no_named '^Please wait$'; }

# The joiner pauses (Alt+F highlights New: two Downs are Pause).
focus_on "$join_window"
menu_keys f Down Down Return
wait_window PAUSE
wait_window 'Please wait'
wait_until "the host's caption to say why" count_named "the other player paused the game\$" 1
shot held-by-pause
focus_on "$(window_id PAUSE)"
xdotool key Return
wait_no_window PAUSE
wait_until "the host's box to close when the Pause box does" held_box_gone

# The host opens About: the joiner is told.
focus_on "$host_window"
xdotool mousemove 150 9 click 1
wait_menu
xdotool mousemove 150 29 click 1
wait_window About
wait_window 'Please wait'
shot held-by-dialog
focus_on "$(window_id About)"
xdotool key Escape
wait_no_window About
wait_until "the joiner's box to close when the dialog does" held_box_gone

# The joiner leaves by File > Exit, confirmed: the host says so, back on the title.
focus_on "$join_window"
menu_keys f x
wait_window Question
wait_window 'Please wait'
focus_on "$(window_id Question)"
xdotool key Return
finish_program 2
wait_until "the host's box saying the other player left" count_named '^kestrove$' 1
wait_until "the host back on the title" count_named '^Kestrove Trail Version$' 1
wait_until "the host's waiting box gone" held_box_gone
shot left
echo "online: Pause, a dialog and Exit held and ended the match on both sides"
