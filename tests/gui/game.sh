#!/usr/bin/env bash
# The game as a player meets it, on a bare X server as in CI: the title at
# start, a game after File > New, an ant walking while an arrow is held, the
# Pause box holding the game, each dialog, and the two ways out. Run it under
# with-xvfb.sh:
#   game.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 4 "game.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR" "$@"
game=$1
sim=$2
xclose=$3
use_out "$4"

caption='Kestrove Trail Version'
picture_top=22  # the picture starts below the menu bar and the 2-pixel client edge
picture_left=2

# start_game NAME [OPTION...]: started once the window is on the screen with
# its menu bar drawn and takes the keys.
start_game() {
    start_program "$1" "$game" "${@:2}"
    wait_window "$caption"
    window=$(window_id "$caption")
    wait_mapped "$window"
    wait_focus "$window"
    wait_pixel "$1" 300 10 "#C0C0C0" "the menu bar"
}

# Pixels of Player 1's violet in the ant's row of a screenshot: to the left of
# its start, and at its start (50 pixels wide).
violet_pixels() {
    convert "$out/$1.png" -crop "570x50+$picture_left+$((picture_top + 175))" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' |
        awk '$4 > $3 + 80 && $2 > $3 + 30 { n[$1 >= 520]++ } END { print n[0] + 0, n[1] + 0 }'
}

# A menu by its title's key, then keys for an item once it is open.
menu_keys() {
    xdotool key "alt+$1"
    wait_menu
    shift
    xdotool key "$@"
}

# A menu item by mouse: the menu title, then the item below it once it is open.
choose() {
    xdotool mousemove "$1" 9 click 1
    wait_menu
    xdotool mousemove "$1" "$2" click 1
}

# A dialog or box: its window, on the screen and drawn, in a screenshot, and
# taking the keys.
box_shot() {
    wait_window "$1"
    local id
    id=$(window_id "$1")
    wait_drawn "$id" "$2" "$3" "the box '$1' drawn"
    wait_focus "$id"
}

# The playfield as the window shows it, inside the edge below the menu bar.
field="596x416+$picture_left+$picture_top"

# --- Start-up: the title screen, the same pixels the driver paints ----------
start_game main
geometry=$(window_area "$window")
[ "$geometry" = "600x440+0+0" ] || fail "the window is at $geometry, not 0,0 600x440"
echo 'paint '"$out"'/title-driver.png' | "$sim" || fail "the driver could not paint the title"
title_as_driver() {
    shot title
    local diff
    diff=$(differing_pixels "$out/title.png" "$field" "$out/title-driver.png" "596x416+0+0")
    [ "$diff" = 0 ] && return 0
    seen="the title on screen differs from the driver's in $diff pixels"
    return 1
}
wait_until "the title as the driver paints it" title_as_driver

# --- File > New: the playfield with its scoreboard, a tick later -------------
# The place of the closed menu is painted first; the game is all there once
# Player 1's violet ant stands at its start too.
new_game_shown() {
    # Square 1 of each row, and the black border around it.
    shows_pixels new-game $((picture_left + 30)) $((picture_top + 10)) "#FD0303" "Player 2's first square" \
        $((picture_left + 30)) $((picture_top + 30)) "#FD0303" "Player 1's first square" \
        $((picture_left + 20)) $((picture_top + 0)) "#000000" "the square's border" || return 1
    local left there
    read -r left there < <(violet_pixels new-game)
    [ "$there" -gt 200 ] && return 0
    seen="Player 1's ant is not at its start ($there violet pixels there)"
    return 1
}
menu_keys f n
wait_until "the playfield of a new game" new_game_shown

# --- Player 1 holds Left: the violet ant walks away from where it started ----
ant_walked() {
    shot walked
    local left there
    read -r left there < <(violet_pixels walked)
    [ "$there" -lt 20 ] && [ "$left" -gt 200 ] && return 0
    seen="$there violet pixels at its start, $left to the left of it"
    return 1
}
xdotool keydown Left
wait_until "Player 1's ant to walk away to the left of its start" ant_walked
xdotool keyup Left

# --- File > Pause holds the game until the box closes ------------------------
# Alt+F highlights New: two Downs are Pause.
menu_keys f Down Down Return
box_shot PAUSE pause-1 walked
box=$(window_area "$(window_id PAUSE)")
# The game is compared around the box. It stops at once when the box opens,
# but the menu's place is painted over again: two screenshots alike.
wait_still pause-1 "$field" "the game to stand still behind the Pause box" "$box"
# A running game moves at every 80 ms tick: seven ticks' time for a move that
# must not come.
sleep 0.6
shot pause-2
diff=$(differing_pixels "$out/pause-1.png" "$field" "$out/pause-2.png" "$field" "$box")
[ "$diff" = 0 ] || fail "the game moved while paused ($diff pixels changed)"
xdotool key Return
wait_no_window PAUSE
# Where the box stood is painted again either way: only the rest counts.
wait_changed resumed "$field" pause-2 "the game to go on after the Pause box" "$box"

# --- The three dialogs open, hold the game and close -------------------------
choose 106 29
box_shot 'Keyboard Setting' keyboard-setting resumed
xdotool key Return
wait_no_window 'Keyboard Setting'

shot before-about
choose 150 29
box_shot About about before-about
xdotool key Escape
wait_no_window About

shot before-credits
choose 150 46
box_shot Credits credits before-credits
xdotool key Return
wait_no_window Credits
rm -f "$out"/before-*.png

# --- File > Exit, confirmed: exit code 2 -------------------------------------
shot before-exit
menu_keys f x
box_shot Question exit before-exit
rm -f "$out/before-exit.png"
xdotool key Return
finish_program 2

# --- The close box: exit code 0, no question ---------------------------------
start_game close
"$xclose" "$window" || fail "xclose failed"
finish_program 0

# --- A winner announced behind an open menu ----------------------------------
# The timer runs on while a menu is open, so the computer's win comes inside
# the menu's loop: the menu closes for the box, and a click and keys meant for
# the menu while the box is up do nothing.
# FLTK's menus are windows without a name.
unnamed_windows() { xwininfo -root -children | grep -c '(has no name)'; }
menus_closed() {
    local now
    now=$(unnamed_windows)
    [ "$now" -le "$menus_before" ] && return 0
    seen="$((now - menus_before)) more unnamed windows than before the menu opened"
    return 1
}
start_game menu-winner --computer 2:hard
menu_keys f n
wait_until "the playfield of a new game" new_game_shown
menus_before=$(unnamed_windows)
xdotool mousemove 105 9 click 1
wait_menu
wait_window kestrove
wait_until "the menu to close for the winner's box" menus_closed
xdotool mousemove 300 300 click 1
xdotool key BackSpace shift+Tab
wait_focus "$(window_id kestrove)"
xdotool key Return
wait_no_window kestrove
program_alive "the game after the winner's box"
"$xclose" "$window" || fail "xclose failed"
finish_program 0

echo "game: all checks passed; screenshots in $out"
