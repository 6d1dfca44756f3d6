#!/usr/bin/env bash
# The FLTK backend on a bare X server, as in CI (no window manager): where the
# window and its picture land, keys, the menu bar, boxes and dialogs, timers,
# and the three ways out. Run it under with-xvfb.sh:
#   fltk_backend.sh PROBE XCLOSE OUTDIR
# Screenshots and the probe's output are left in OUTDIR.
set -u

if [ $# -ne 3 ]; then
    echo "fltk_backend: usage: fltk_backend.sh PROBE XCLOSE OUTDIR" >&2
    exit 2
fi
probe=$1
xclose=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
# The font libraries keep caches until the process ends.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

. "$(dirname "$0")/lib.sh"
log=/dev/null
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

# Waits until the probe has printed `count` lines matching `pattern`.
wait_for() {
    local pattern=$1 count=${2:-1}
    for _ in $(seq 200); do
        [ "$(grep -c -- "$pattern" "$log")" -ge "$count" ] && return 0
        sleep 0.05
    done
    fail "the probe never printed '$pattern' ($count times)"
}

lines() { grep -c -- "$1" "$log"; }

start_probe() {
    log=$out/$1.log
    "$probe" >"$log" 2>&1 &
    pid=$!
    wait_for '^paint'
    wait_window 'Kestrove Probe'
    window=$(xdotool search --name '^Kestrove Probe$' | head -n 1)
}

finish_probe() {
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the probe did not end"
    wait "$pid"
    local rc=$?
    pid=
    [ "$rc" -eq "$1" ] || fail "the probe ended with exit code $rc, not $1"
}

# --- The window and its picture ------------------------------------------
start_probe main
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}')
[ "$geometry" = "0,0 600x440" ] || fail "the window is at $geometry, not 0,0 600x440"

shot main
expect_pixel main 300 10 "#C0C0C0" "the menu bar"
expect_pixel main 110 130 "#FF0000" "the marker at (100, 100) of the picture, below the 20-pixel menu bar and the edge"
expect_pixel main 110 110 "#123456" "the picture above the marker"
expect_pixel main 2 22 "#123456" "the picture's top-left corner, inside the client edge"
# Windows' sunken client edge round the picture: grey and black above and to
# the left, white and light grey below and to the right.
expect_pixel main 300 20 "#808080" "the client edge's outer top line"
expect_pixel main 300 21 "#000000" "the client edge's inner top line"
expect_pixel main 0 300 "#808080" "the client edge's outer left line"
expect_pixel main 599 300 "#FFFFFF" "the client edge's outer right line"
expect_pixel main 300 438 "#DFDFDF" "the client edge's inner bottom line"
expect_pixel main 595 300 "#00FF00" "the picture's right edge, inside a window with no border"
expect_pixel main 300 437 "#123456" "the last row inside the edge, the picture's row 415"

# --- Keys -----------------------------------------------------------------
xdotool key Escape
wait_for 'keyup 27'
[ "$(lines 'keydown 27')" -eq 1 ] || fail "Escape did not come as one key-down"
kill -0 "$pid" 2>/dev/null || fail "Escape closed the window"

xdotool keydown Right
sleep 1.2
xdotool keyup Right
wait_for 'keyup 39'
[ "$(lines 'keyup 39')" -eq 1 ] || fail "a held key gave $(lines 'keyup 39') key-ups, not one"
[ "$(lines 'keydown 39')" -ge 2 ] || fail "a held key gave no repeated key-downs"

# --- The menu bar -----------------------------------------------------------
xdotool key alt+f
sleep 0.4
shot menu-file
xdotool key n
wait_for 'command 40001'

# The grayed Player menu does not open: Down and Return reach the window.
xdotool key alt+p
sleep 0.4
xdotool key Down Return
wait_for 'keydown 13'
[ "$(lines 'command 40003')" -eq 0 ] || fail "1 Player was chosen from the grayed menu"

xdotool key alt+o
sleep 0.4
xdotool key Down Return
wait_for 'command 40005'
wait_window 'Keyboard Setting'
sleep 0.3
shot keyset
xdotool key Escape
wait_for 'dialog 111 2'

# --- Dialogs and message boxes ---------------------------------------------
xdotool key b
wait_window 'About'
sleep 0.3
shot about
xdotool key Return
wait_for 'dialog 119 1'

xdotool key c
wait_window 'Credits'
sleep 0.3
shot credits
xdotool key Return
wait_for 'dialog 115 1'

# A key released while a box is open goes to the box; the window hears of it
# as the box closes, so that it does not stay down.
xdotool keydown d
wait_for 'keydown 68'
xdotool key p
wait_window 'PAUSE'
xdotool keyup d
sleep 0.3
shot pause
[ "$(lines 'keyup 68')" -eq 0 ] || fail "a key released over a message box reached the window"
xdotool key Escape
wait_for 'box 1'
[ "$(lines 'keyup 68')" -eq 1 ] || fail "a key let go during a box was not let go for the window"

xdotool key q
wait_window 'Question'
xdotool key Escape
wait_for 'box 2'

# No caption: the box shows the program's name.
xdotool key w
wait_window "$(basename "$probe")"
xdotool key Return
wait_for 'box 1' 2

xdotool key m
wait_window 'Probe'
wait_for 'timer 5' 3
xdotool key Return
wait_for 'box 1' 3

# --- Timers: re-arming restarts the period, starting twice does not double it
xdotool key t
wait_for 'timer-check'
read -r rearm steady < <(sed -n 's/^timer-check \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$log")
[ "$rearm" -eq 0 ] || fail "a timer re-armed every 50 ms ticked $rearm times at 200 ms"
[ "$steady" -ge 3 ] && [ "$steady" -le 7 ] ||
    fail "a 200 ms timer ticked $steady times in a second, not about 5"

# --- File > Exit, confirmed: exit code 2 -------------------------------------
xdotool key alt+f
sleep 0.4
xdotool key x
wait_window 'Question'
sleep 0.3
shot exit
xdotool key Return
finish_probe 2

# --- The close box and Alt+F4: exit code 0 -----------------------------------
start_probe close-box
"$xclose" "$window" || fail "xclose failed"
finish_probe 0

start_probe alt-f4
xdotool key alt+F4
finish_probe 0

echo "fltk_backend: all checks passed; screenshots in $out"
