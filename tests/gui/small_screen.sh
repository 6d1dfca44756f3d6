#!/usr/bin/env bash
# A screen too small for even the plain window: the window runs off it, but
# a dialog opened over it is moved onto the screen, its OK button in reach.
# Run it under with-xvfb.sh with XVFB_SCREEN=400x300x24:
#   small_screen.sh KESTROVE XCLOSE OUTDIR
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 3 "small_screen.sh KESTROVE XCLOSE OUTDIR" "$@"
game=$1
xclose=$2
use_out "$3"

caption='Kestrove Trail Version'
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')

start_program small "$game" --scale 1
wait_window "$caption"
window=$(window_id "$caption")
wait_mapped "$window"

# Option > Keyboard Setting.
xdotool mousemove --window "$window" 105 9 click 1
wait_menu
xdotool mousemove --window "$window" 105 29 click 1
wait_window 'Keyboard Setting'
dialog=$(window_id 'Keyboard Setting')
wait_mapped "$dialog"
area=$(window_area "$dialog")
shot keyboard-setting
w=${area%%x*} rest=${area#*x}
h=${rest%%+*} xy=${rest#*+}
x=${xy%+*} y=${xy#*+}
# Its OK button: 50 x 14 at 95,122 of the dialog's 242 x 143 units.
ok_x=$((x + w * 120 / 242))
ok_y=$((y + h * 129 / 143))
((x >= 0 && y >= 0 && ok_x < screen_w && ok_y < screen_h)) ||
    fail "the dialog at $area has its OK button at $ok_x,$ok_y, off the ${screen_w}x${screen_h} screen"
# A click on it closes the dialog.
xdotool mousemove "$ok_x" "$ok_y" click 1
wait_no_window 'Keyboard Setting'
"$xclose" "$window" || fail "xclose failed"
finish_program 0

echo "small_screen: all checks passed; screenshots in $out"
