#!/usr/bin/env bash
# kestrove.exe under Wine hosts a match and the Linux program joins it
# through a proxy on 127.0.0.1 that delays every datagram 30 ms and loses 3%.
# The Linux side's Pause box holds the match and the Windows side says why
# until it closes. The computers play both sides to a winner: the winner's box shows on both,
# both recordings replay to one game, and when the Linux program goes away
# the Windows one says so and is back on the title. Run it under with-xvfb.sh:
#   wine_online.sh LOADER EXE KESTROVE KESTROVE-SIM PROXY OUTDIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../gui/lib.sh" || exit 2
need_args 6 "wine_online.sh LOADER EXE KESTROVE KESTROVE-SIM PROXY OUTDIR" "$@"
game=$3
sim=$4
proxy=$5
. "$here/wine.sh" "$1" "$2" "$6" || exit 2
rm -f "$out"/*.rec "$out"/*.hash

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

"$proxy" "$proxy_port" "$host_port" 30 3 11 300 >"$out/proxy.log" 2>&1 &
pids+=($!)

count_named() {
    local n
    n=$(xdotool search --name "$1" 2>/dev/null | wc -l)
    [ "$n" -ge "$2" ] && return 0
    program_alive "$3"
    seen="windows: $(window_names)"
    return 1
}

# Wine takes a path with a drive letter; Z: is the whole file system.
start_program windows "$loader" "$exe" --host "$host_port" --computer 1:hard --record "Z:$out/windows.rec"
pids+=($pid)
windows_log=$log
wait_until "the Windows host's waiting caption" \
    count_named "^Kestrove - waiting for a player: give your friend .*:$host_port\$" 1 "its caption"

start_program linux "$game" --join "127.0.0.1:$proxy_port" --computer 2:easy --record "$out/linux.rec"
pids+=($pid)
wait_until "both sides online" count_named "^Kestrove - online as" 2 "both online"
[ -n "$(window_id "Kestrove - online as Player 1 \\(violet\\) with 127\\.0\\.0\\.1:[0-9]*, [0-9]* ms")" ] ||
    fail "the Windows host's caption: $(window_names)"
[ -n "$(window_id "Kestrove - online as Player 2 \\(red-brown\\) with 127\\.0\\.0\\.1:$proxy_port, [0-9]* ms")" ] ||
    fail "the Linux joiner's caption: $(window_names)"
# The Linux window beside Wine's desktop, for the screenshots.
xdotool windowmove "$(window_id "Kestrove - online as Player 2 .*")" 810 0
shot playing

# The Linux side pauses: the Windows side says why in a box of its own, which
# goes by itself when the Pause box does. FLTK's menus are unnamed windows
# straight on the root, apart from Wine's, which live in its desktop.
fltk_menus() {
    local id n=0
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ && /\(has no name\)/ && $0 !~ / 1x1[+-]/ {print $1}'); do
        [ "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Map State: //p')" = IsViewable ] && n=$((n + 1))
    done
    echo "$n"
}
menu_opened() {
    [ "$(fltk_menus)" -gt "$menus_before" ] && return 0
    seen="no menu of the Linux program open"
    return 1
}
linux_window=$(window_id "Kestrove - online as Player 2 .*")
xdotool windowfocus "$linux_window"
wait_focus "$linux_window"
menus_before=$(fltk_menus)
xdotool key alt+f
wait_until "the Linux program's File menu" menu_opened
# Alt+F highlights New: two Downs are Pause.
xdotool key Down Down Return
wait_window PAUSE
wait_window 'Please wait'
shot held
pause_box=$(window_id PAUSE)
xdotool windowfocus "$pause_box"
wait_focus "$pause_box"
xdotool key Return
wait_no_window PAUSE
wait_no_window 'Please wait'

# A game of the hard computer against the easy one takes up to a minute or so.
gui_wait=$((gui_wait * 5))
wait_until "a winner's box on both sides" count_named '^kestrove$' 2 "the winner's box"
shot winner

for side in windows linux; do
    [ -s "$out/$side.rec" ] || fail "no recording from the $side program"
    { tr -d '\r' <"$out/$side.rec"; echo hash; } | "$sim" - >"$out/$side.hash" ||
        fail "the $side program's recording did not replay"
done
cmp -s "$out/windows.hash" "$out/linux.hash" ||
    fail "the recordings replay to different games: $(cat "$out/windows.hash") and $(cat "$out/linux.hash")"
grep -q '^tick' "$out/windows.rec" || fail "the Windows recording holds no tick"

# The Linux program goes away without a word: the Windows one says so after
# five seconds of silence and is back on the title.
kill $(pgrep -P "${pids[2]}") 2>/dev/null
program=windows
log=$windows_log
gui_wait=$((gui_wait / 5))
wait_until "the Windows program back on the title" count_named '^Kestrove Trail Version$' 1 "the title"
shot connection-lost
echo "wine_online: one game on both sides, $(tail -c 40 "$out/windows.hash")"
