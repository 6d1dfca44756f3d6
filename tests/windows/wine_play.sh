#!/usr/bin/env bash
# Plays kestrove.exe under Wine on the X display in $DISPLAY (run it under
# tests/gui/with-xvfb.sh): the title screen, a game that moves, the three
# dialogs, the Pause box, File > Exit with exit code 2, and the close box and
# Alt+F4 with exit code 0. Driven with xdotool, checked on screenshots.
#   wine_play.sh LOADER EXE OUTDIR
# LOADER is the Wine loader for the program's architecture (wine or wine64);
# WINEPREFIX must be set. Screenshots and Wine's output are left in OUTDIR.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../gui/lib.sh" || exit 2
. "$here/wine.sh" "$@" || exit 2
res=$(cd "$here/../../res" && pwd)

caption='Kestrove Trail Version'
total=$(now_us)

seconds_since() { awk -v us=$(($(now_us) - $1)) 'BEGIN { printf "%.1f", us / 1e6 }'; }

# Starts the program and waits until its window takes the keys.
start() {
    local started
    started=$(now_us)
    start_program "$1" "$loader" "$exe"
    # A 32-bit program that cannot start leaves `wine` exiting 0 all the
    # same: the window is the sign of life.
    wait_until "a window named '$caption', the sign that $(basename "$loader") runs programs here" \
        has_window "$caption"
    window=$(window_id "$caption")
    wait_mapped "$window"
    wait_active "$window"
    echo "wine_play: $1: the window appeared after $(seconds_since "$started") s"
}

finish() {
    local name=$program
    finish_program "$1"
    echo "wine_play: $name: exit code $1"
}

# Where the client area begins on the screen: a patch of the title picture is
# looked up near the top-left corner of the window.
find_client() {
    convert "$res/title.bmp" -crop 24x24+100+100 +repage "$out/patch.png"
    convert "$out/$1.png" -crop 80x120+90+90 +repage "$out/area.png"
    local found
    found=$(compare -metric AE -subimage-search "$out/area.png" "$out/patch.png" null: 2>&1)
    rm -f "$out/patch.png" "$out/area.png" "$out/area-1.png" "$out/area-0.png"
    [ "${found%% *}" = 0 ] || return 1
    local at=${found##*@ }
    cx=$((90 + ${at%,*} - 100))
    cy=$((90 + ${at#*,} - 100))
}

title_shown() {
    shot title
    find_client title && return 0
    seen="no part of the title picture near the window's top-left corner"
    return 1
}

# The title screen is bitmap 109 copied to the client area pixel for pixel.
expect_title() {
    # x,y pairs in the picture, on both bands, the flames and the stone.
    # shellcheck disable=SC2054
    local points=(10,10 300,20 585,30 100,200 450,250 500,380) shifted=() p
    for p in "${points[@]}"; do
        shifted+=("$((cx + ${p%,*})),$((cy + ${p#*,}))")
    done
    local want got
    want=$(pixels "$res/title.bmp" "${points[@]}")
    got=$(pixels "$out/$1.png" "${shifted[@]}")
    [ "$want" = "$got" ] ||
        fail "$1.png: the client area is not the title picture: $got, not $want at ${points[*]}"
}

# A menu by Alt and its title's key, then keys for an item once it is open.
menu_keys() {
    xdotool key "alt+$1"
    wait_menu
    shift
    xdotool key "$@"
}

# A dialog or box of the program: taking the keys, drawn, in a screenshot;
# `box` is where it stands.
box_shot() {
    wait_window "$1"
    local id
    id=$(window_id "$1")
    wait_mapped "$id"
    wait_active "$id"
    box=$(window_area "$id")
    wait_drawn "$id" "$2" "$3" "the box '$1' drawn"
}

# --- The title screen, a game, the dialogs and File > Exit --------------------
start main
wait_until "the title picture in the client area" title_shown
echo "wine_play: the client area begins at ($cx, $cy)"
expect_title title

# File > New: the playfield, and rocks that move with the ticks.
field="560x340+$((cx + 10))+$((cy + 10))"
menu_keys f n
wait_changed game-1 "$field" title "the playfield after File > New"
wait_changed game-2 "$field" game-1 "the picture to change with the ticks"

# A dialog holds the game: nothing moves around it while it is open.
menu_keys o Return
box_shot 'Keyboard Setting' keyset game-2
wait_still keyset "$field" "the game to stand still while Keyboard Setting is open" "$box"
# A running game moves at every 80 ms tick: five ticks' time for a move that
# must not come.
sleep 0.4
shot keyset-later
diff=$(differing_pixels "$out/keyset.png" "$field" "$out/keyset-later.png" "$field" "$box")
[ "$diff" = 0 ] || fail "the game moved on while Keyboard Setting was open ($diff pixels changed)"
xdotool key Return
wait_no_window 'Keyboard Setting'

menu_keys o Right Return
box_shot About about keyset-later
xdotool key Return
wait_no_window About

menu_keys o Right Down Return
box_shot Credits credits about
xdotool key Return
wait_no_window Credits

# Pause has no mnemonic: the third item of the File menu.
menu_keys f Down Down Return
box_shot PAUSE pause credits
wait_still pause "$field" "the game to stand still behind the Pause box" "$box"
xdotool key Return
wait_no_window PAUSE
# The game runs again once the box is gone; where it stood is painted again
# either way, so only the rest counts.
wait_changed resumed "$field" pause "the game to go on after the Pause box" "$box"

menu_keys f x
box_shot Question exit resumed
xdotool key Return
finish 2

# --- The close box and Alt+F4: exit code 0 ---------------------------------------
start closebox
close_box "$window"
wait_no_window "$caption"
shot closed
finish 0

start altf4
xdotool key alt+F4
finish 0

echo "wine_play: all checks passed in $(seconds_since "$total") s"
