#!/usr/bin/env bash
# Runs a command on a private Xvfb display that it starts on a free display
# number and always stops again. Exits with the command's status.
#   tests/gui/with-xvfb.sh COMMAND [ARG...]
# XVFB_SCREEN sets the screen (default 1024x768x24).
set -u

if [ $# -eq 0 ]; then
    echo "with-xvfb: usage: with-xvfb.sh COMMAND [ARG...]" >&2
    exit 2
fi
for tool in Xvfb xdpyinfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "with-xvfb: $tool is not installed (Debian: xvfb x11-utils; scripts/setup.sh installs them)" >&2
        exit 2
    fi
done
. "$(dirname "$0")/lib.sh" || exit 2

dir=$(mktemp -d)
# Xvfb picks the display number itself and writes it to fd 3 once it listens.
# Without -noreset it resets whenever its last client leaves, and a client
# that connects meanwhile gets "Can't open display": the tests run one
# short-lived client after another.
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
    3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!

cleanup() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

xvfb_alive() {
    kill -0 "$xvfb" 2>/dev/null && return 0
    fail "Xvfb ended: $(tail -n 3 "$dir/xvfb.log" | tr '\n' ' ')"
}

display_named() {
    xvfb_alive && [ -s "$dir/display" ] && return 0
    seen="no display number from Xvfb yet"
    return 1
}

display_answers() {
    xvfb_alive && xdpyinfo >/dev/null 2>&1 && return 0
    seen="xdpyinfo cannot open $DISPLAY"
    return 1
}

wait_until "Xvfb to name its display" display_named
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
wait_until "the display $DISPLAY to answer" display_answers

"$@"
exit $?
