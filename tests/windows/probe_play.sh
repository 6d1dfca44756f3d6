#!/usr/bin/env bash
# The Windows backend under Wine with the GUI tests' probe (tests/gui/probe.cpp),
# which reports every message it gets: where its picture lands, key codes, the
# menu bar, boxes and dialogs and their answers, timers in modal loops and
# re-armed timers, and File > Exit. Run under with-xvfb.sh after wine_play.sh
# has made the prefix:
#   probe_play.sh LOADER PROBE OUTDIR
set -u

if [ $# -ne 3 ]; then
    echo "probe_play: usage: probe_play.sh LOADER PROBE OUTDIR" >&2
    exit 2
fi
loader=$1
probe=$2
out=$3
: "${WINEPREFIX:?probe_play: WINEPREFIX must be set}"
mkdir -p "$out"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

log=$out/probe.log
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

fail() {
    echo "probe_play: $*" >&2
    echo "--- the probe's last lines ($log):" >&2
    tail -n 20 "$log" >&2
    exit 1
}

lines() { grep -c -- "$1" "$log"; }

# Waits until the probe has printed `count` lines matching `pattern`.
wait_for() {
    local pattern=$1 count=${2:-1}
    for _ in $(seq 200); do
        [ "$(lines "$pattern")" -ge "$count" ] && return 0
        sleep 0.05
    done
    fail "the probe never printed '$pattern' ($count times)"
}

wait_window() {
    for _ in $(seq 200); do
        xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "no window named '$1' appeared"
}

pixel() {
    convert "$out/$1.png" -format "#%[hex:p{$2,$3}]" info:
}

expect_pixel() {
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) of $1.png is $got, not $4"
}

("$loader" "$probe" >"$log" 2>&1
 echo "exit $?" >>"$log") &
pid=$!
wait_for '^paint'
wait_window 'Kestrove Probe'

# --- The frame and its picture ------------------------------------------------
window=$(xdotool search --name '^Kestrove Probe$' | head -n 1)
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}')
[ "$geometry" = "0,0 600x440" ] || fail "the window is at $geometry, not 0,0 600x440"

import -window root "$out/probe.png"
# Wine's frame: a 3-pixel border and a 2-pixel client edge around a client
# area below a caption and a menu bar, the client's top-left at (5, 43).
expect_pixel probe 115 153 "#FF0000" "the marker at (100, 100) of the picture"
expect_pixel probe 5 43 "#123456" "the picture's top-left corner at the client area's"
expect_pixel probe 594 300 "#123456" "the picture's column 589, the client area's last"
expect_pixel probe 595 300 "#E3E3E3" "the frame right of the client area"
expect_pixel probe 300 434 "#123456" "the picture's row 391, the client area's last"

# --- Keys: each with its own virtual-key code ----------------------------------
xdotool key Escape
wait_for 'keyup 27'
[ "$(lines 'keydown 27')" -eq 1 ] || fail "Escape did not come as one key-down"

xdotool keydown Right
sleep 1.2
xdotool keyup Right
wait_for 'keyup 39'
[ "$(lines 'keyup 39')" -eq 1 ] || fail "a held key gave $(lines 'keyup 39') key-ups, not one"
[ "$(lines 'keydown 39')" -ge 2 ] || fail "a held key gave no repeated key-downs"

xdotool key Up Down Left Return
wait_for 'keyup 13'
for vk in 37 38 40 13; do
    [ "$(lines "keydown $vk")" -eq 1 ] || fail "no single key-down $vk"
done

# --- The menu bar, through Alt -------------------------------------------------
xdotool key --delay 120 alt+f n
wait_for 'command 40001'

# The grayed Player menu cannot be opened: 1 Player is never chosen.
xdotool key --delay 120 alt+p Down Return Escape Escape
sleep 0.5
[ "$(lines 'command 40003')" -eq 0 ] || fail "1 Player was chosen from the grayed menu"

xdotool key --delay 120 alt+o Return
wait_for 'command 40005'
wait_window 'Keyboard Setting'
xdotool key Escape
wait_for 'dialog 111 2'

# --- Dialogs and message boxes ---------------------------------------------------
xdotool key b
wait_window 'About'
xdotool key Return
wait_for 'dialog 119 1'

xdotool key c
wait_window 'Credits'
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
wait_window "$(basename "$probe" .exe)"
xdotool key Return
wait_for 'box 1' 2

# Timers go on while a box is open.
xdotool key m
wait_window 'Probe'
wait_for 'timer 5' 3
xdotool key Return
wait_for 'box 1' 3

# --- Timers: re-arming restarts the period, starting twice does not double it
xdotool key t
wait_for 'timer-check'
read -r rearm steady < <(sed -n 's/^timer-check \([0-9]*\) \([0-9]*\).*$/\1 \2/p' "$log")
[ "$rearm" -eq 0 ] || fail "a timer re-armed every 50 ms ticked $rearm times at 200 ms"
{ [ "$steady" -ge 3 ] && [ "$steady" -le 7 ]; } ||
    fail "a 200 ms timer ticked $steady times in a second, not about 5"

# --- File > Exit, confirmed: exit code 2 -------------------------------------------
xdotool key --delay 120 alt+f x
wait_window 'Question'
xdotool key Return
wait_for '^exit'
pid=
grep -q '^exit 2' "$log" || fail "the probe ended with '$(grep '^exit' "$log")', not exit 2"
echo "probe_play: the backend's checks passed"
