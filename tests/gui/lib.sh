# Shared by the GUI test scripts: waiting for windows, screenshots and pixels.
# A script sets `out` (its screenshot folder) and `log` (the program's output)
# before it uses these.

fail() {
    echo "$(basename "$0" .sh): $*" >&2
    if [ -n "${log:-}" ] && [ -f "$log" ]; then
        echo "--- the program's last lines ($log):" >&2
        tail -n 20 "$log" >&2
    fi
    exit 1
}

# Waits until a window with exactly this name exists.
wait_window() {
    for _ in $(seq 200); do
        xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "no window named '$1' appeared"
}

# Waits until no window with exactly this name exists.
wait_no_window() {
    for _ in $(seq 200); do
        xdotool search --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "the window named '$1' did not go away"
}

shot() { import -window root "$out/$1.png"; }

# The colour of one screen pixel of a screenshot, as #RRGGBB.
pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1
}

expect_pixel() {
    local got
    got=$(pixel "$out/$1.png" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) of $1.png is $got, not $4"
}

# How many pixels differ between an area of one image and an area of another
# (WxH+X+Y each).
differing_pixels() {
    convert "$1" -crop "$2" +repage "$out/.area-a.png"
    convert "$3" -crop "$4" +repage "$out/.area-b.png"
    compare -metric AE "$out/.area-a.png" "$out/.area-b.png" null: 2>&1 | cut -d' ' -f1
}

# Runs COMMAND until it succeeds, for up to KESTROVE_GUI_WAIT seconds (60).
#   wait_until DESCRIPTION COMMAND [ARG...]
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + ${KESTROVE_GUI_WAIT:-60}))
    until "$@"; do
        ((SECONDS < deadline)) || fail "gave up waiting for $what"
        sleep 0.05
    done
}
