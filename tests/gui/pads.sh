#!/usr/bin/env bash
# A whole game played with two gamepads, on a bare X server with no devices:
# SDL's virtual pads inside the game (vpad.cpp), moved through a file of
# commands. The pads take their players, the caption says so, Player 1's pad
# walks its ant, both fire until one wins, a pad closes the winner's box, a
# pad unplugged and plugged in again plays its player again, and the driver
# plays the recording of it to the same end. Run it under with-xvfb.sh:
#   pads.sh KESTROVE KESTROVE-SIM VPAD OUTDIR
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 4 "pads.sh KESTROVE KESTROVE-SIM VPAD OUTDIR" "$@"
game=$1
sim=$2
vpad=$3
use_out "$4"

caption='Kestrove Trail Version'
picture_top=22
picture_left=2
# SDL's game controller buttons and axes.
button_a=0
button_back=4
axis_leftx=0

commands=$out/pad-commands.txt
: >"$commands"
rm -f "$commands.done"
pad() { echo "$*" >>"$commands"; }
# Until the game has taken every line so far: a press written with its
# release in one poll would never be seen.
pads_taken() {
    local want done
    want=$(wc -l <"$commands")
    done=$(cat "$commands.done" 2>/dev/null)
    [ "$done" = "$want" ] && return 0
    seen="$done of $want lines taken"
    return 1
}
wait_taken() { wait_until "the pads' commands to be taken" pads_taken; }

# The program is built with the sanitizers; the pad library is not, and is
# loaded first.
ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS} \
    KESTROVE_VPAD_COMMANDS=$commands LD_PRELOAD=$vpad \
    start_program main "$game" --record "$out/pads.txt"
wait_window "$caption"
window=$(window_id "$caption")
wait_mapped "$window"
wait_focus "$window"
wait_pixel main 300 10 "#C0C0C0" "the menu bar"

xdotool key alt+f
wait_until "File's menu" menu_shown
xdotool key n

# Pads plugged in take no player until a button is pressed: Player 1 is the
# pad that presses first.
pad plug 1
pad plug 2
pad button 2 $button_back 1
wait_window "$caption - Player 1: pad"
pad button 2 $button_back 0
wait_taken
pad button 1 $button_back 1
wait_window "$caption - Player 1: pad, Player 2: pad"
pad button 1 $button_back 0
window=$(window_id "$caption - Player 1: pad, Player 2: pad")

# Player 1's violet ant, by its pixels in its row: to the left of its start,
# and at its start.
violet_pixels() {
    convert "$out/$1.png" -crop "570x50+$picture_left+$((picture_top + 175))" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' |
        awk '$4 > $3 + 80 && $2 > $3 + 30 { n[$1 >= 520]++ } END { print n[0] + 0, n[1] + 0 }'
}
ant_walked() {
    shot walked
    local left there
    read -r left there < <(violet_pixels walked)
    [ "$there" -lt 20 ] && [ "$left" -gt 200 ] && return 0
    seen="$there violet pixels at its start, $left to the left of it"
    return 1
}
# Player 1 is pad 2: its stick pushed left walks the ant.
pad axis 2 $axis_leftx -32768
wait_until "Player 1's ant to walk away to the left of its start" ant_walked
pad axis 2 $axis_leftx 0

# Both fire until one wins. A held from before the box does not answer it; a
# new press of A on either pad does.
pad button 1 $button_a 1
pad button 2 $button_a 1
wait_window kestrove
shot winner
pad button 1 $button_a 0
pad button 2 $button_a 0
wait_taken
has_window kestrove || fail "the winner's box closed as A was let go"
pad button 1 $button_a 1
wait_no_window kestrove
pad button 1 $button_a 0
shot after-winner

# Player 2's pad goes away and comes back: the caption follows, and it plays
# Player 2 again without a press.
pad unplug 1
wait_window "$caption - Player 1: pad"
pad plug 1
wait_window "$caption - Player 1: pad, Player 2: pad"

# File > Exit, answered by a pad, ends the game.
xdotool key alt+f
wait_until "File's menu" menu_shown
xdotool key x
wait_window Question
pad button 1 $button_a 1
finish_program 2

# The driver plays the recording to the same winner.
grep -q '^new$' "$out/pads.txt" || fail "the recording has no game: $(head -c 300 "$out/pads.txt")"
state=$( { cat "$out/pads.txt"; echo dump; } | "$sim") || fail "the driver could not play pads.txt"
echo "$state" | grep -q '"gameOver":1' || fail "the driver's game has no winner: ${state:0:400}"
echo "pads: a game played with two pads, replayed by the driver to its winner"
