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
if ! command -v Xvfb >/dev/null; then
    echo "with-xvfb: Xvfb is not installed (Debian: xvfb)" >&2
    exit 2
fi

dir=$(mktemp -d)
# Xvfb picks the display number itself and writes it to fd 3 once it listens.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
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

for _ in $(seq 200); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "with-xvfb: Xvfb did not start: $(tail -n 1 "$dir/xvfb.log")" >&2
    exit 2
fi
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY

"$@"
exit $?
