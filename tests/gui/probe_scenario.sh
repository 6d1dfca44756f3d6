# The window layer's probe (probe.cpp), which reports every message it gets,
# on one backend: where the window and its picture land, keys with their
# virtual-key codes, the menu bar, boxes and dialogs and their answers,
# timers in modal loops and re-armed timers, and the three ways out. Sourced,
# after lib.sh, by a launcher that runs the probe on its backend:
# fltk_backend.sh (FLTK on a bare X server) and tests/windows/probe_play.sh
# (the Windows backend under Wine). The launcher sets:
#   out                  the folder for screenshots and the probe's output
#   launch NAME          starts the probe with start_program NAME
#   backend              fltk or win32
#   window_ready ID      waits until a window of the probe takes the keys
#   program_name         the caption of a box given none
#   close_box ID         clicks or asks for the window's close box

start_probe() {
    launch "$1"
    wait_for '^paint'
    wait_window 'Kestrove Probe'
    window=$(window_id 'Kestrove Probe')
    wait_mapped "$window"
    window_ready "$window"
}

# A box or dialog of the probe, taking the keys; `box` is its window.
box_ready() {
    wait_window "$1"
    box=$(window_id "$1")
    wait_mapped "$box"
    window_ready "$box"
}

# The same, drawn over the picture, in a screenshot.
box_shot() {
    box_ready "$1"
    wait_drawn "$box" "$2" main "the box '$1' drawn"
}

# Every key sent so far has been handled once Z has come back up.
keys_handled() {
    local ups
    ups=$(lines 'keyup 90')
    xdotool key z
    wait_for 'keyup 90' $((ups + 1))
}

# Where the picture lands, on the screen: on FLTK inside a 2-pixel sunken
# client edge below a 20-pixel menu bar in a window with no border; under Wine in the frame Windows draws, a
# 3-pixel border and a 2-pixel client edge around a client area below a
# caption and a menu bar, the client's top-left at (5, 43). "-": no such place.
picture_pixels=()
while read -r fltk_x fltk_y win32_x win32_y colour what; do
    x=${backend}_x
    y=${backend}_y
    [ "${!x}" = - ] || picture_pixels+=("${!x}" "${!y}" "$colour" "$what")
done <<'EOF'
300 10   -   -   #C0C0C0 the menu bar
110 130  115 153 #FF0000 the marker at (100, 100) of the picture
110 110  -   -   #123456 the picture above the marker
2   22   5   43  #123456 the picture's top-left corner, the client area's
300 20   -   -   #808080 the client edge's outer top line
300 21   -   -   #000000 the client edge's inner top line
0   300  -   -   #808080 the client edge's outer left line
599 300  -   -   #FFFFFF the client edge's outer right line
300 438  -   -   #DFDFDF the client edge's inner bottom line
595 300  -   -   #00FF00 the picture's right edge, inside a window with no border
-   -    594 300 #123456 the picture's column 589, the client area's last
-   -    595 300 #E3E3E3 the frame right of the client area
300 437  300 434 #123456 the client area's last row: the picture's row 415 on FLTK, 391 on Wine
EOF

# --- The window and its picture ------------------------------------------
start_probe main
geometry=$(window_area "$window")
[ "$geometry" = "600x440+0+0" ] || fail "the window is at $geometry, not 0,0 600x440"
wait_pixel main "${picture_pixels[@]}"

# --- Keys: each with its own virtual-key code ---------------------------------
xdotool key Escape
wait_for 'keyup 27'
[ "$(lines 'keydown 27')" -eq 1 ] || fail "Escape did not come as one key-down"
{ [ -n "$(window_id 'Kestrove Probe')" ] && [ ! -e "$out/main.rc" ]; } || fail "Escape closed the window"

xdotool keydown Right
wait_until "a held key to repeat (ten key-downs)" printed 'keydown 39' 10
xdotool keyup Right
keys_handled
[ "$(lines 'keyup 39')" -eq 1 ] || fail "a held key gave $(lines 'keyup 39') key-ups, not one"

xdotool key Up Down Left Return
wait_for 'keyup 13'
for vk in 37 38 40 13; do
    [ "$(lines "keydown $vk")" -eq 1 ] || fail "no single key-down $vk"
done

# --- The menu bar, through Alt ---------------------------------------------------
xdotool key alt+f
wait_menu
wait_drawn "$menu" menu-file main "the File menu drawn"
xdotool key n
wait_for 'command 40001'

# The grayed Player menu does not open: 1 Player is never chosen.
returns=$(lines 'keydown 13')
xdotool key alt+p Down Return Escape Escape
keys_handled
[ "$(lines 'command 40003')" -eq 0 ] || fail "1 Player was chosen from the grayed menu"
# On FLTK the keys reach the window; Wine's menu bar keeps them until Escape.
if [ "$backend" = fltk ]; then
    [ "$(lines 'keydown 13')" -gt "$returns" ] || fail "Return after Alt+P did not reach the window"
fi

xdotool key alt+o
wait_menu
xdotool key Down Return
wait_for 'command 40005'
box_shot 'Keyboard Setting' keyset
xdotool key Escape
wait_for 'dialog 111 2'

# --- Dialogs and message boxes ---------------------------------------------------
xdotool key b
box_shot About about
xdotool key Return
wait_for 'dialog 119 1'

xdotool key c
box_shot Credits credits
xdotool key Return
wait_for 'dialog 115 1'

# A key released while a box is open goes to the box; the window hears of it
# as the box closes, so that it does not stay down.
xdotool keydown d
wait_for 'keydown 68'
xdotool key p
box_shot PAUSE pause
xdotool keyup d
[ "$(lines 'keyup 68')" -eq 0 ] || fail "a key released over a message box reached the window"
xdotool key Escape
wait_for 'box 1'
keys_handled
[ "$(lines 'keyup 68')" -eq 1 ] || fail "a key let go during a box came up $(lines 'keyup 68') times"

xdotool key q
box_ready Question
xdotool key Escape
wait_for 'box 2'

# No caption: the box shows the program's name.
xdotool key w
box_ready "$program_name"
xdotool key Return
wait_for 'box 1' 2

# Timers go on while a box is open.
xdotool key m
box_ready Probe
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
xdotool key alt+f
wait_menu
xdotool key x
box_shot Question exit
xdotool key Return
finish_program 2

# --- The close box and Alt+F4: exit code 0 -----------------------------------------
start_probe close-box
close_box "$window"
finish_program 0

start_probe alt-f4
xdotool key alt+F4
finish_program 0

echo "$me: all checks passed; screenshots in $out"
