#!/usr/bin/env bash
# The main window as players and window managers meet it: boxes and dialogs
# hold everything behind them, the menu bar answers the keys of a Windows menu
# bar, keys held or let go around a box, and the decorations a window manager
# (openbox) gives the window, its boxes and its dialogs. Run it under
# with-xvfb.sh:
#   window.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 4 "window.sh KESTROVE KESTROVE-SIM XCLOSE OUTDIR" "$@"
game=$1
sim=$2
xclose=$3
use_out "$4"

caption='Kestrove Trail Version'
pid=
wm=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null' EXIT

# The picture lies inside a 2-pixel sunken edge below the 20-pixel menu bar.
field="596x416+2+22"
# One tick is 80 ms: this many seconds let a forbidden change show.
ticks_time=1

window_open() { xdotool search --name "^$1\$" >/dev/null 2>&1; }
window_gone() { ! window_open "$1"; }

# start_game NAME [OPTION...]: the game with these options, its window painted.
start_game() {
    log=$out/$1.log
    shift
    "$game" "$@" >"$log" 2>&1 &
    pid=$!
    wait_window "$caption"
    window=$(xdotool search --name "^$caption\$" | head -n 1)
    wait_until "the window to be painted" painted
}

# A picture of the game's window alone: its client area, wherever it is.
snap() { import -window "$window" "$out/$1.png"; }

# Painted: the menu bar's grey and the picture's top-left pixel have come.
painted() {
    snap painted
    [ "$(pixel "$out/painted.png" 300 10)" = "#C0C0C0" ] &&
        [ "$(pixel "$out/painted.png" 2 22)" != "#000000" ]
}

finish_game() {
    wait_until "the game to end" eval '! kill -0 "$pid" 2>/dev/null'
    wait "$pid"
    local rc=$?
    pid=
    [ "$rc" -eq "$1" ] || fail "the game ended with exit code $rc, not $1"
}

alive() { kill -0 "$pid" 2>/dev/null && window_open "$caption"; }

# The mean x of Player 1's violet in the field of a screenshot, or -1.
violet_x() {
    convert "$out/$1.png" -crop "$field" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' |
        awk '$4 > $3 + 80 && $2 > $3 + 30 { n++; sum += $1 } END { print n ? int(sum / n) : -1 }'
}

title_shown() {
    snap "$1"
    [ "$(differing_pixels "$out/$1.png" "$field" "$out/title-driver.png" "596x416+0+0")" = 0 ]
}

game_shown() {
    snap "$1"
    [ "$(pixel "$out/$1.png" 32 32)" = "#FD0303" ]
}

# FLTK's menus are windows of their own, with no name.
unnamed_windows() { xwininfo -root -children | grep -c '(has no name)'; }
menu_open() { [ "$(unnamed_windows)" -gt "$menus_before" ]; }
menus_before=0

# A menu item by mouse: the title, then the item below it (in the window's own
# coordinates).
choose() {
    menus_before=$(unnamed_windows)
    xdotool mousemove --window "$window" "$1" 9 click 1
    wait_until "the menu to open" menu_open
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

file_new=29
file_pause=63

echo 'paint '"$out"'/title-driver.png' | "$sim" || fail "the driver could not paint the title"

# --- The menu keys -----------------------------------------------------------
start_game menu-keys
# F10, then Right: Option, the grayed Player skipped; Enter opens it with its
# first item highlighted, and Enter chooses that.
menus_before=$(unnamed_windows)
xdotool key F10 Right Return
wait_until "Option's menu" menu_open
xdotool key Return
wait_window 'Keyboard Setting'
xdotool key Return
wait_no_window 'Keyboard Setting'
# F10 then Escape leaves the menu bar: Return then goes to the game, not to File.
xdotool key F10 Escape Return
sleep "$ticks_time"
menu_open && fail "Escape did not leave the menu bar"
# Alt pressed and let go alone highlights File; Enter opens it with New
# highlighted; Enter chooses New.
menus_before=$(unnamed_windows)
xdotool key alt
xdotool key Return
wait_until "File's menu" menu_open
xdotool key Return
wait_until "File > New to start a game" game_shown menu-keys-new
# Alt+F opens File with New highlighted: Down twice is Pause.
menus_before=$(unnamed_windows)
xdotool key alt+f
wait_until "File's menu" menu_open
xdotool key Down Down Return
wait_window PAUSE
xdotool key Return
wait_no_window PAUSE
menus_before=$(unnamed_windows)
xdotool key alt+f
wait_until "File's menu" menu_open
xdotool key x
wait_window Question
xdotool key Return
finish_game 2

# --- Behind a box: no menu, no close ------------------------------------------
start_game behind
choose 30 "$file_pause"
wait_window PAUSE
# File > New behind the box must not start a game; the close box must not
# close the window under the box.
xdotool mousemove 30 9 click 1 mousemove 30 "$file_new" click 1
"$xclose" "$window" || fail "xclose failed"
xdotool key Return
wait_no_window PAUSE
sleep "$ticks_time"
alive || fail "the window closed behind the Pause box"
title_shown behind-title || fail "File > New went through behind the Pause box"

# In a game, behind a dialog: closing is refused and the game goes on after it.
xdotool key alt+f Return
wait_until "the game to start" game_shown behind-game
choose 150 29
wait_window About
"$xclose" "$window" || fail "xclose failed"
xdotool key Escape
wait_no_window About
snap behind-about-1
wait_until "the game to go on after About" eval \
    'snap behind-about-2; [ "$(differing_pixels "$out/behind-about-1.png" "$field" "$out/behind-about-2.png" "$field")" != 0 ]'
alive || fail "the window closed behind the About dialog"

# --- Keys held or let go around a box -----------------------------------------
# Let go during Pause: the ant stands after the box.
xdotool keydown Left
choose 30 "$file_pause"
wait_window PAUSE
xdotool keyup Left
xdotool key Return
wait_no_window PAUSE
snap released-1
sleep "$ticks_time"
snap released-2
[ "$(violet_x released-1)" = "$(violet_x released-2)" ] ||
    fail "Player 1's ant walked on after Left was let go during Pause"
# Held through Pause: it walks on.
xdotool keydown Left
choose 30 "$file_pause"
wait_window PAUSE
xdotool key Return
wait_no_window PAUSE
snap held-1
start_x=$(violet_x held-1)
wait_until "Player 1's ant to walk on" eval 'snap held-2; [ "$(violet_x held-2)" -lt "$start_x" ]'
xdotool keyup Left

# Player 1 holds Enter to fire when the winner is found: the box stays until
# a press that begins while it is open.
xdotool key alt+f Return
wait_until "a new game" game_shown winner-start
xdotool keydown Return keydown u
wait_window kestrove
sleep "$ticks_time"
window_open kestrove || fail "the winner's box closed while Enter was held"
xdotool keyup u keyup Return
xdotool key Return
wait_no_window kestrove
"$xclose" "$window"
finish_game 0

# --- A recording played back ----------------------------------------------------
# The window plays it at the game's own speed and holds its last scene, which
# is the driver's picture after the same script; the players' keys do nothing.
replay_shown() {
    snap "$1"
    [ "$(differing_pixels "$out/$1.png" "$field" "$out/$1-driver.png" "596x416+0+0")" = 0 ]
}
replay() {  # NAME SCRIPT [winner]: with "winner", the winner's box is answered
    printf '%b' "$2" >"$out/$1.txt"
    printf '%bpaint %s\n' "$2" "$out/$1-driver.png" | "$sim" >/dev/null ||
        fail "the driver could not play $1.txt"
    # The caption says it is a replay, and of which file.
    local own=$caption
    caption="$own - replay of $out/$1.txt"
    start_game "$1" --replay "$out/$1.txt"
    caption=$own
    if [ "${3-}" = winner ]; then
        wait_window kestrove
        xdotool key Return
        wait_no_window kestrove
    fi
    xdotool keydown Right
    wait_until "the last scene of $1.txt" replay_shown "$1"
    xdotool keyup Right
    "$xclose" "$window"
    finish_game 0
}
replay replay-game 'seed 5\nnew\ndown 37\ndown 85\ntick 12\nup 37\nup 85\ntick 9\n'
replay replay-title 'seed 9\nnew\ndown 40\ntick 8\nreset\n'
replay replay-winner 'seed 3\nnew\ndown 85\ntick 200\nnew\ndown 38\ntick 5\n' winner

# --- A game recorded in the window: the driver plays the same game ------------
# The menus and boxes draw text, and the text library draws random numbers of
# its own; the rocks must come all the same from the seed the recording holds.
start_game recorded --record "$out/recorded.txt"
menus_before=$(unnamed_windows)
xdotool key alt+f
wait_until "File's menu" menu_open
xdotool key Return
wait_until "a new game" game_shown recorded-start
xdotool keydown u
wait_window kestrove
xdotool keyup u
xdotool key Return
wait_no_window kestrove
snap recorded-end
"$xclose" "$window"
finish_game 0
# A recording paints nothing: its first line, which says it is one, is left out.
{ sed 1d "$out/recorded.txt"; echo "paint $out/recorded-driver.png"; } | "$sim" >"$out/recorded.json" ||
    fail "the driver could not play the recording"
grep -q '"The Winner is Player 2"' "$out/recorded.json" ||
    fail "the driver's game of the recording has no winner: $(head -c 200 "$out/recorded.json")"
diff=$(differing_pixels "$out/recorded-end.png" "$field" "$out/recorded-driver.png" "596x416+0+0")
[ "$diff" = 0 ] || fail "the recorded game's last scene differs from the driver's in $diff pixels"

# --- Under a window manager ----------------------------------------------------
openbox >"$out/openbox.log" 2>&1 &
wm=$!
wait_until "openbox to manage the screen" eval \
    'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

# Move and close only: no minimise, maximise or sizing function offered.
offers_move_and_close_only() {
    local id
    id=$(xdotool search --name "^$1\$" | head -n 1)
    xprop -id "$id" _MOTIF_WM_HINTS | grep -q '= 0x3, 0x24, 0x1a, 0x0, 0x0$' ||
        fail "$1: $(xprop -id "$id" _MOTIF_WM_HINTS)"
    xprop -id "$id" WM_CLASS | grep -q '= "kestrove", "Kestrove"$' ||
        fail "$1: $(xprop -id "$id" WM_CLASS)"
    ! xprop -id "$id" _NET_WM_ALLOWED_ACTIONS | grep -Eq 'RESIZE|MAXIMIZE' ||
        fail "$1 can be resized or maximised: $(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)"
}

start_game managed
frame=$(xwininfo -id "$window" -tree | sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p')
geometry=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}')
[ "$geometry" = "0,0 600x440" ] || fail "the decorated window is at $geometry, not 0,0 600x440"
offers_move_and_close_only "$caption"
shot managed-main

boxed() {  # NAME: the box or dialog is open; check it and take its picture
    wait_window "$1"
    offers_move_and_close_only "$1"
    shot "managed-$2"
}
choose 30 "$file_pause"
boxed PAUSE pause
xdotool key Return
wait_no_window PAUSE
choose 30 46
boxed Question reset
xdotool key Escape
wait_no_window Question
choose 106 29
boxed 'Keyboard Setting' keyboard-setting
xdotool key Return
wait_no_window 'Keyboard Setting'
choose 150 29
boxed About about
xdotool key Return
wait_no_window About
choose 150 46
boxed Credits credits
xdotool key Return
wait_no_window Credits
choose 30 80
boxed Question exit
xdotool key Return
finish_game 2

echo "window: all checks passed; screenshots in $out"
