# Shared by the GUI test scripts and bench/window_measure.sh: starting a
# program and checking how it ended, windows, menus, screenshots and pixels,
# and waiting. Source it first; a script then sets `out` (its screenshot
# folder) before it takes screenshots or starts programs.
#
# Nothing here sleeps for a fixed time: every wait polls a condition until it
# holds, for up to KESTROVE_GUI_WAIT seconds (default 60). On a machine's
# first run fontconfig builds its cache and the X server compiles its keymap,
# so a first window can take seconds to paint; a wait that runs out says what
# it waited for and what it saw last.

me=$(basename "$0" .sh)
gui_wait=${KESTROVE_GUI_WAIT:-60}
if ! [[ "$gui_wait" =~ ^[1-9][0-9]{0,4}$ ]]; then
    echo "$me: KESTROVE_GUI_WAIT must be a whole number of seconds, not '$gui_wait'" >&2
    exit 2
fi
# Native programs are built with the sanitizers; the font libraries keep
# caches until the process ends.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

log=${log:-}
pid=
program=

fail() {
    echo "$me: $*" >&2
    if [ -n "$log" ] && [ -s "$log" ]; then
        echo "--- the program's last lines ($log):" >&2
        tail -n 20 "$log" >&2
    fi
    exit 1
}

# need_args COUNT USAGE "$@": exits 2 with the usage line unless the script
# got COUNT arguments.
need_args() {
    local count=$1 usage=$2
    shift 2
    [ $# -eq "$count" ] && return 0
    echo "$me: usage: $usage" >&2
    exit 2
}

# use_out DIR: screenshots and output go to DIR, emptied of an earlier run's.
use_out() {
    out=$1
    mkdir -p "$out" || exit 2
    rm -f "$out"/*.png "$out"/*.log "$out"/*.rc
}

# --- Waiting -----------------------------------------------------------------

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# wait_until DESCRIPTION COMMAND [ARG...]
# Runs COMMAND every 50 ms until it succeeds. COMMAND may set `seen` to what
# it found instead; after KESTROVE_GUI_WAIT seconds the script fails with
# DESCRIPTION and the last `seen`. A wait of over two seconds is reported, so
# that a slow first run shows where its time went.
wait_until() {
    local what=$1 started waited
    shift
    started=$(now_us)
    seen=
    until "$@"; do
        waited=$(($(now_us) - started))
        ((waited < gui_wait * 1000000)) || fail "waited $gui_wait s for $what${seen:+; last seen: $seen}"
        sleep 0.05
    done
    waited=$(($(now_us) - started))
    if ((waited > 2000000)); then
        printf '%s: waited %d.%d s for %s\n' "$me" $((waited / 1000000)) $((waited / 100000 % 10)) "$what"
    fi
}

# --- Programs ------------------------------------------------------------------

# start_program NAME COMMAND [ARG...]
# Starts COMMAND in the background; its output goes to $out/NAME.log (which
# becomes `log`) and its exit code, once it ends, to $out/NAME.rc.
start_program() {
    program=$1
    shift
    log=$out/$program.log
    rm -f "$out/$program.rc"
    ("$@" >"$log" 2>&1
     echo $? >"$out/$program.rc") &
    pid=$!
}

# Fails at once if the program started last has ended: whatever a wait was
# waiting for will not come.
program_alive() {
    [ -n "$program" ] && [ -s "$out/$program.rc" ] &&
        fail "$program ended with exit code $(cat "$out/$program.rc") while the test waited for $1"
    return 0
}

program_ended() {
    [ -s "$out/$program.rc" ] && return 0
    seen="it is still running"
    return 1
}

# finish_program CODE: waits for the program started last to end and checks
# its exit code.
finish_program() {
    wait_until "$program to end" program_ended
    wait "$pid" 2>/dev/null
    pid=
    local rc
    rc=$(cat "$out/$program.rc")
    [ "$rc" = "$1" ] || fail "$program ended with exit code $rc, not $1"
    program=
}

# Ends the program started last, if it still runs: the process under
# start_program's subshell, then the subshell.
stop_program() {
    [ -n "$pid" ] || return 0
    kill $(pgrep -P "$pid") "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
}
trap stop_program EXIT

# wait_for PATTERN [COUNT]: waits until the program has printed COUNT
# (default 1) lines matching PATTERN.
lines() {
    local n
    n=$(grep -c -- "$1" "$log" 2>/dev/null)
    echo "${n:-0}"
}

printed() {
    local n
    n=$(lines "$1")
    [ "$n" -ge "$2" ] && return 0
    program_alive "'$1' in its output"
    seen="$n such lines"
    return 1
}

wait_for() {
    local count=${2:-1}
    wait_until "'$1' in $(basename "$log")$( ((count > 1)) && echo " ($count times)")" printed "$1" "$count"
}

# --- Windows -------------------------------------------------------------------

# The first window with exactly this name, as a decimal id.
window_id() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }

window_names() { xdotool search --name . getwindowname %@ 2>/dev/null | sort -u | paste -sd '|' -; }

has_window() {
    [ -n "$(window_id "$1")" ] && return 0
    program_alive "a window named '$1'"
    seen="windows named: $(window_names)"
    return 1
}

has_no_window() {
    [ -z "$(window_id "$1")" ] && return 0
    seen="it is still there"
    return 1
}

wait_window() { wait_until "a window named '$1'" has_window "$1"; }
wait_no_window() { wait_until "the window named '$1' to go away" has_no_window "$1"; }

# A window id from a search that found nothing would name the root window.
need_window() { [ -n "$1" ] || fail "no window to $2"; }

is_mapped() {
    need_window "$1" "wait for"
    local state
    state=$(xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p')
    [ "$state" = IsViewable ] && return 0
    seen="Map State: ${state:-no such window}"
    return 1
}

# wait_mapped WINDOW-ID: waits until the window is on the screen.
wait_mapped() { wait_until "window $1 to be mapped" is_mapped "$1"; }

has_focus() {
    need_window "$1" "give the focus to"
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$1" ] && return 0
    seen="the focus is on ${focus:-no window}"
    return 1
}

# wait_focus WINDOW-ID: waits until keys typed go to this window.
wait_focus() { wait_until "window $1 to get the keyboard focus" has_focus "$1"; }

# Where a window is on the screen, as an area WxH+X+Y.
window_area() {
    need_window "$1" "measure"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
}

# An open menu is a window without a name (FLTK puts it on the root window,
# Wine's virtual desktop in itself); the menu bar's own helpers are 1x1.
# Sets `menu` to the tallest one on the screen.
menu_shown() {
    local id
    seen="no menu window"
    for id in $(xwininfo -root -tree | awk '/\(has no name\)/ && $0 !~ / 1x1[+-]/ {
            split($0, a, /\)  /); split(a[2], s, /[x+]/); print s[2], $1 }' | sort -rn | cut -d' ' -f2); do
        menu=$id
        is_mapped "$menu" && return 0
    done
    return 1
}

# wait_menu: waits until a menu is open and sets `menu` to its window.
wait_menu() { wait_until "a menu to open" menu_shown; }

# --- Screenshots and pixels --------------------------------------------------

# shot NAME: a screenshot of the whole screen in $out/NAME.png, quickly
# compressed: the waits take many.
shot() { import -window root -quality 10 "$out/$1.png" || fail "import could not take the screenshot $1.png"; }

# The colours of pixels of a picture, as #RRGGBB words: pixels FILE X,Y...
pixels() {
    local file=$1 format="" p
    shift
    for p in "$@"; do
        format+="${format:+ }#%[hex:p{$p}]"
    done
    convert "$file" -format "$format" info:
}

# The colour of one pixel of a picture, as #RRGGBB: pixel FILE X Y
pixel() { pixels "$1" "$2,$3"; }

# expect_pixel SHOT X Y COLOUR DESCRIPTION: checks a pixel of a screenshot
# already taken.
expect_pixel() {
    local got
    got=$(pixel "$out/$1.png" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) of $1.png is $got, not $4"
}

shows_pixels() {
    local name=$1 checks=("${@:2}") points=() got i
    for ((i = 0; i < ${#checks[@]}; i += 4)); do
        points+=("${checks[i]},${checks[i + 1]}")
    done
    shot "$name"
    read -r -a got <<<"$(pixels "$out/$name.png" "${points[@]}")"
    for ((i = 0; i < ${#points[@]}; i++)); do
        if [ "${got[i]:-none}" != "${checks[4 * i + 2]}" ]; then
            seen="pixel (${points[i]/,/, }) of $name.png is ${got[i]:-none}, not ${checks[4 * i + 2]}"
            ((${#points[@]} > 1)) && seen="${checks[4 * i + 3]}: $seen"
            return 1
        fi
    done
}

# wait_pixel SHOT X Y COLOUR DESCRIPTION [X Y COLOUR DESCRIPTION...]
# Takes the screenshot SHOT until its pixels have these colours, all at once.
wait_pixel() {
    if [ $# -lt 5 ] || (($# % 4 != 1)); then
        echo "$me: usage: wait_pixel SHOT X Y COLOUR DESCRIPTION [X Y COLOUR DESCRIPTION...]" >&2
        exit 2
    fi
    local what=$5
    (($# > 5)) && what="$1.png to show its $((($# - 1) / 4)) known pixels"
    wait_until "$what" shows_pixels "$@"
}

# The rectangle of an area WxH+X+Y as ImageMagick draws it: X0,Y0 X1,Y1.
corners() {
    local w=${1%%x*} rest=${1#*x}
    local h=${rest%%+*} xy=${rest#*+}
    local x=${xy%+*} y=${xy#*+}
    echo "$x,$y $((x + w - 1)),$((y + h - 1))"
}

# differing_pixels FILE AREA FILE AREA [LEFT-OUT]
# How many pixels differ between an area of one picture and an area of
# another (WxH+X+Y each). LEFT-OUT, an area of the screen, is blacked out in
# both pictures first: a box standing over what is compared.
differing_pixels() {
    local mask=()
    [ -n "${5:-}" ] && mask=(-fill black -draw "rectangle $(corners "$5")")
    convert \( "$1" "${mask[@]}" -crop "$2" +repage \) \( "$3" "${mask[@]}" -crop "$4" +repage \) \
        -metric AE -compare -format '%[distortion]' info: 2>&1 |
        awk '/^[0-9.e+]+$/ { printf "%d\n", $1; next } { print }'
}

area_changed() {
    shot "$1"
    local n
    n=$(differing_pixels "$out/$1.png" "$2" "$out/$3.png" "$2" "${5:-}")
    [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -gt 0 ] && return 0
    seen="$1.png is as $3.png in $2 ($n pixels differ)"
    return 1
}

# wait_changed SHOT AREA REFERENCE-SHOT DESCRIPTION [LEFT-OUT]
# Takes the screenshot SHOT until the area differs from the same area of an
# earlier screenshot.
wait_changed() { wait_until "$4" area_changed "$@"; }

area_still() {
    mv "$out/$1.png" "$out/.before-$1.png"
    shot "$1"
    local n
    n=$(differing_pixels "$out/.before-$1.png" "$2" "$out/$1.png" "$2" "${4:-}")
    rm -f "$out/.before-$1.png"
    [ "$n" = 0 ] && return 0
    seen="$n pixels of $2 changed between two screenshots"
    return 1
}

# wait_still SHOT AREA DESCRIPTION [LEFT-OUT]
# Takes the screenshot SHOT until two in a row are alike in the area, the
# first of them the SHOT a wait has just taken, if there is one.
wait_still() {
    [ -f "$out/$1.png" ] || shot "$1"
    wait_until "$3" area_still "$@"
}

# wait_drawn WINDOW-ID SHOT REFERENCE-SHOT DESCRIPTION
# Takes the screenshot SHOT until the window is on the screen, has changed
# its area from the earlier screenshot and stands still there.
wait_drawn() {
    wait_mapped "$1"
    local area
    area=$(window_area "$1")
    wait_changed "$2" "$area" "$3" "$4"
    wait_still "$2" "$area" "$4"
}
