# The window layer's probe (probe.cpp), which reports every message it gets,
# on one backend: where the window and its picture land, then the
# conformance scenario that every backend plays (tests/conformance/
# scenario.txt, through conformance.sh): keys with their virtual-key codes,
# the menu bar, boxes and dialogs and their answers, keys around boxes, timers
# and the three ways out. Sourced, after lib.sh, by a launcher that runs the
# probe on its backend: fltk_backend.sh (FLTK on a bare X server) and
# tests/windows/probe_play.sh (the Windows backend under Wine). The launcher
# sets:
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

# --- The window and its picture, when it first opens; then the scenario -------
on_probe_start() {
    [ "$1" = main ] || return 0
    local geometry
    geometry=$(window_area "$window")
    [ "$geometry" = "600x440+0+0" ] || fail "the window is at $geometry, not 0,0 600x440"
    wait_pixel main "${picture_pixels[@]}"
}

. "$(dirname "${BASH_SOURCE[0]}")/conformance.sh"
run_scenario "$(cd "$(dirname "${BASH_SOURCE[0]}")/../conformance" && pwd)/scenario.txt"

echo "$me: all checks passed; screenshots in $out"
