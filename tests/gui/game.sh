#!/usr/bin/env bash
# The game as a player meets it, on a bare X server as in CI: the title at
# start, a game after File > New, an ant walking while an arrow is held, the
# Pause box holding the game, each dialog, and the two ways out. Run it under
# with-xvfb.sh:
#   game.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR
set -u

if [ $# -ne 4 ]; then
    echo "game: usage: game.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR" >&2
    exit 2
fi
game=$1
sim=$2
xclose=$3
out=$4
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
. "$(dirname "$0")/lib.sh"
# The font libraries keep caches until the process ends.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

caption='Kestrove Trail Version'
top=22   # the picture starts below the menu bar and the 2-pixel client edge
left=2
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

start_game() {
    log=$out/$1.log
    "$game" >"$log" 2>&1 &
    pid=$!
    wait_window "$caption"
    window=$(xdotool search --name "^$caption\$" | head -n 1)
    sleep 0.5
}

finish_game() {
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the game did not end"
    wait "$pid"
    local rc=$?
    pid=
    [ "$rc" -eq "$1" ] || fail "the game ended with exit code $rc, not $1"
}

# Pixels of Player 1's violet in an area WxH+X+Y of a screenshot.
violet_pixels() {
    convert "$out/$1.png" -crop "$2" +repage -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
        awk '$3 > $2 + 80 && $1 > $2 + 30 { n++ } END { print n + 0 }'
}

# A menu item by mouse: the menu title, then the item below it.
choose() {
    xdotool mousemove "$1" 9 click 1
    sleep 0.3
    xdotool mousemove "$1" "$2" click 1
}

# The playfield as the window shows it, inside the edge below the menu bar.
field="596x416+$left+$top"

# --- Start-up: the title screen, the same pixels the driver paints ----------
start_game main
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}')
[ "$geometry" = "0,0 600x440" ] || fail "the window is at $geometry, not 0,0 600x440"
shot title
echo 'paint '"$out"'/title-driver.png' | "$sim" || fail "the driver could not paint the title"
diff=$(differing_pixels "$out/title.png" "$field" "$out/title-driver.png" "596x416+0+0")
[ "$diff" = 0 ] || fail "the title on screen differs from the driver's in $diff pixels"

# --- File > New: the playfield with its scoreboard, a tick later -------------
xdotool key alt+f
sleep 0.3
xdotool key n
sleep 0.5
shot new-game
# Square 1 of each row, and the black border around it.
expect_pixel new-game $((left + 30)) $((top + 10)) "#FD0303" "Player 2's first square"
expect_pixel new-game $((left + 30)) $((top + 30)) "#FD0303" "Player 1's first square"
expect_pixel new-game $((left + 20)) $((top + 0)) "#000000" "the square's border"

# --- Player 1 holds Left: the violet ant walks away from where it started ----
start_area="50x50+$((left + 520))+$((top + 175))"
[ "$(violet_pixels new-game "$start_area")" -gt 200 ] || fail "Player 1's ant is not at its start"
xdotool keydown Left
sleep 1.2
xdotool keyup Left
sleep 0.2
shot walked
[ "$(violet_pixels walked "$start_area")" -lt 20 ] || fail "Player 1's ant did not walk away"
[ "$(violet_pixels walked "520x50+$left+$((top + 175))")" -gt 200 ] ||
    fail "Player 1's ant is not to the left of its start"

# --- File > Pause holds the game until the box closes ------------------------
xdotool key alt+f
sleep 0.3
xdotool key Down Down Return
wait_window PAUSE
sleep 0.3
shot pause-1
sleep 0.6
shot pause-2
diff=$(differing_pixels "$out/pause-1.png" "$field" "$out/pause-2.png" "$field")
[ "$diff" = 0 ] || fail "the game moved while paused ($diff pixels changed)"
xdotool key Return
wait_no_window PAUSE
sleep 0.6
shot resumed
diff=$(differing_pixels "$out/pause-2.png" "$field" "$out/resumed.png" "$field")
[ "$diff" != 0 ] || fail "the game did not resume after the Pause box"

# --- The three dialogs open, hold the game and close -------------------------
choose 106 29
wait_window 'Keyboard Setting'
shot keyboard-setting
xdotool key Return
wait_no_window 'Keyboard Setting'

choose 150 29
wait_window About
shot about
xdotool key Escape
wait_no_window About

choose 150 46
wait_window Credits
shot credits
xdotool key Return
wait_no_window Credits

# --- File > Exit, confirmed: exit code 2 -------------------------------------
xdotool key alt+f
sleep 0.3
xdotool key x
wait_window Question
shot exit
xdotool key Return
finish_game 2

# --- The close box: exit code 0, no question ---------------------------------
start_game close
"$xclose" "$window" || fail "xclose failed"
finish_game 0

echo "game: all checks passed; screenshots in $out"
