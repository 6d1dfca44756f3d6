#!/usr/bin/env bash
# The game on a high-resolution screen: --scale 2 enlarges the window, its
# picture pixel for pixel (in play, the squares that changed), its menus and
# dialogs; a desktop at 192 dpi (Xft.dpi) gives the same without the option,
# fitted to the screen; --scale 1 keeps the plain window there, whose changed
# squares in play add up to the picture too. Run it under
# with-xvfb.sh with a screen of at least 1200 x 880 (XVFB_SCREEN=1600x1200x24):
#   scale.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR
set -u

if [ $# -ne 4 ]; then
    echo "scale: usage: scale.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR" >&2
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
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
((screen_w >= 1200 && screen_h >= 880)) ||
    fail "the screen is ${screen_w}x${screen_h}; run with XVFB_SCREEN=1600x1200x24"

# Runs COMMAND until it succeeds, for up to KESTROVE_GUI_WAIT seconds (60).
poll() {
    local what=$1
    shift
    local deadline=$((SECONDS + ${KESTROVE_GUI_WAIT:-60}))
    until "$@"; do
        ((SECONDS < deadline)) || fail "gave up waiting for $what"
        sleep 0.05
    done
}

window_open() { xdotool search --name "^$1\$" >/dev/null 2>&1; }
window_gone() { ! window_open "$1"; }
window_id() { xdotool search --name "^$1\$" | head -n 1; }

# "X,Y WxH" of a window.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}'
}
size() { geometry "$1" | cut -d' ' -f2; }

# Starts the game with these options and waits for its window.
start_game() {
    local name=$1
    shift
    log=$out/$name.log
    "$game" "$@" >"$log" 2>&1 &
    pid=$!
    poll "the game's window" window_open "$caption"
    window=$(window_id "$caption")
}

finish_game() {
    "$xclose" "$window" || fail "xclose failed"
    poll "the game to end" eval '! kill -0 "$pid" 2>/dev/null'
    wait "$pid"
    local rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "the game ended with exit code $rc, not 0"
}

snap() { import -window "$window" "$out/$1.png"; }

# The picture inside the client edge below the menu bar at scale N, and the
# same area of the driver's picture enlarged N times.
field() { echo "$((596 * $1))x$((416 * $1))+$((2 * $1))+$((22 * $1))"; }
driver_field() { echo "$((596 * $1))x$((416 * $1))+0+0"; }

# Differing pixels between the window's picture and the driver's title
# enlarged N times; the window is snapped into NAME.png.
title_difference() {
    snap "$2"
    differing_pixels "$out/$2.png" "$(field "$1")" "$out/title-driver-$1x.png" "$(driver_field "$1")"
}
title_shown() { [ "$(title_difference "$1" "$2")" = 0 ]; }
expect_title() {
    poll "the title at scale $1" title_shown "$1" "$2"
}

# FLTK's menus are windows of their own, with no name.
unnamed_windows() { xwininfo -root -children | grep -c '(has no name)'; }
menu_open() { [ "$(unnamed_windows)" -gt "$menus_before" ]; }
menus_before=0

# A menu item by mouse at the scale's coordinates: the title at (X, 9), then
# the item at (X, Y), both in the plain window's pixels.
choose() {
    local n=$1 x=$2 y=$3
    menus_before=$(unnamed_windows)
    xdotool mousemove --window "$window" $((x * n)) $((9 * n)) click 1
    poll "the menu under ($((x * n)), $((9 * n))) to open" menu_open
    xdotool mousemove --window "$window" $((x * n)) $((y * n)) click 1
}

# In play only the squares that changed are sent. Both players fire until one
# wins; the game then stands still, and the window at scale N must show what a
# whole new paint of it shows (unmapped and mapped again, it is all exposed).
expect_changes_add_up() {
    local n=$1
    xdotool keydown Return keydown u
    poll "a winner" window_open kestrove
    xdotool keyup u keyup Return
    xdotool key Return
    poll "the winner's box to close" window_gone kestrove
    settled() {
        snap "over-$n-1"
        snap "over-$n-2"
        [ "$(differing_pixels "$out/over-$n-1.png" "$(field "$n")" "$out/over-$n-2.png" "$(field "$n")")" = 0 ]
    }
    poll "the last picture to stand" settled
    xdotool windowunmap --sync "$window"
    xdotool windowmap --sync "$window"
    repainted() {
        snap "over-$n-repainted"
        [ "$(differing_pixels "$out/over-$n-1.png" "$(field "$n")" "$out/over-$n-repainted.png" "$(field "$n")")" = 0 ]
    }
    poll "a whole repaint at scale $n to show what the changed squares built up" repainted
}

# --- ImageMagick's -scale 200% repeats each pixel: nearest neighbour ---------
convert \( xc:'#112233' xc:'#445566' xc:'#778899' +append \) \
    \( xc:'#AABBCC' xc:'#DDEEFF' xc:'#102030' +append \) -append \
    -scale 200% -depth 8 txt:- >"$out/scale-check.txt"
wrong=$(awk -F'[,: ]+' 'BEGIN { split("112233 445566 778899 AABBCC DDEEFF 102030", c, " ") }
    /^[0-9]/ { want = "#" c[int($2 / 2) * 3 + int($1 / 2) + 1]; if (index($0, want) == 0) n++; seen++ }
    END { print (seen == 24) ? n + 0 : "count " seen }' "$out/scale-check.txt")
[ "$wrong" = 0 ] || fail "convert -scale 200% is not nearest neighbour ($wrong)"

echo 'paint '"$out"'/title-driver.png' | "$sim" || fail "the driver could not paint the title"
convert "$out/title-driver.png" -scale 200% "$out/title-driver-2x.png"
cp "$out/title-driver.png" "$out/title-driver-1x.png"

# --- --scale 2: the window, its edge and picture twice as large --------------
start_game scale-2 --scale 2
[ "$(geometry "$window")" = "0,0 1200x880" ] ||
    fail "at --scale 2 the window is at $(geometry "$window"), not 0,0 1200x880"
expect_title 2 title-2x
# The sunken edge, each of its lines two pixels thick: grey then black above,
# white at the right.
for y in 40 41; do expect_pixel title-2x 600 "$y" "#808080" "the edge's outer top line"; done
for y in 42 43; do expect_pixel title-2x 600 "$y" "#000000" "the edge's inner top line"; done
for x in 1198 1199; do expect_pixel title-2x "$x" 600 "#FFFFFF" "the edge's outer right line"; done

# About, from the Help menu clicked where it lies at twice the size.
choose 2 150 29
poll "About" window_open About
about_2x=$(size "$(window_id About)")
xdotool key Escape
poll "About to close" window_gone About

# File > New, clicked the same way: a game starts, its scoreboard where the
# plain window's lies, twice as far in.
choose 2 30 29
poll "File > New to start a game" eval \
    'snap new-game-2x; [ "$(pixel "$out/new-game-2x.png" 64 64)" = "#FD0303" ]'

expect_changes_add_up 2
finish_game

# --- A desktop at 192 dpi: twice the size without the option -----------------
echo 'Xft.dpi: 192' | xrdb -merge || fail "xrdb could not set Xft.dpi"
start_game dpi-192
[ "$(size "$window")" = "1200x880" ] || fail "at 192 dpi the window is $(size "$window"), not 1200x880"
expect_title 2 dpi-192
finish_game

# --- --scale 1 there: the plain window, the plain pixels ---------------------
start_game scale-1 --scale 1
[ "$(geometry "$window")" = "0,0 600x440" ] ||
    fail "at --scale 1 the window is at $(geometry "$window"), not 0,0 600x440"
expect_title 1 title-1x
choose 1 150 29
poll "About" window_open About
about_1x=$(size "$(window_id About)")
xdotool key Escape
poll "About to close" window_gone About
[ "$about_2x" = "$((${about_1x%x*} * 2))x$((${about_1x#*x} * 2))" ] ||
    fail "About is $about_2x at --scale 2 and $about_1x at --scale 1: not twice"
choose 1 30 29
poll "File > New to start a game" eval \
    'snap new-game-1x; [ "$(pixel "$out/new-game-1x.png" 32 32)" = "#FD0303" ]'
expect_changes_add_up 1
finish_game

# --- The desktop's scale fits the screen, and so does the option's -----------
# 384 dpi asks for 4; the largest that fits is 2 on a 1600 x 1200 screen.
fits=4
while ((fits > 1 && (fits * 600 > screen_w || fits * 440 > screen_h))); do ((fits--)); done
echo 'Xft.dpi: 384' | xrdb -merge || fail "xrdb could not set Xft.dpi"
start_game dpi-384
[ "$(size "$window")" = "$((fits * 600))x$((fits * 440))" ] ||
    fail "at 384 dpi on ${screen_w}x${screen_h} the window is $(size "$window"), not scale $fits"
finish_game
# --scale 3 does not fit a 1600 x 1200 screen: it is reduced, with one line saying so.
start_game scale-3 --scale 3
fits=3
while ((fits > 1 && (fits * 600 > screen_w || fits * 440 > screen_h))); do ((fits--)); done
[ "$(size "$window")" = "$((fits * 600))x$((fits * 440))" ] ||
    fail "at --scale 3 on ${screen_w}x${screen_h} the window is $(size "$window"), not scale $fits"
finish_game
if ((fits < 3)); then
    expected="kestrove: --scale 3 does not fit the ${screen_w}x${screen_h} screen; using $fits"
    # The program's own lines; a sanitizer's report of suppressions may follow.
    said=$(grep '^kestrove:' "$out/scale-3.log")
    [ "$said" = "$expected" ] || fail "--scale 3 said '$said', not '$expected'"
fi

echo "scale: all checks passed; screenshots in $out"
