#!/usr/bin/env bash
# Installs what is missing, builds Kestrove and starts it in a window; any
# arguments go to the game (bash scripts/play.sh --computer 2).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVE_TESTS=OFF >/dev/null
cmake --build build/release
if [ -z "${DISPLAY:-}" ]; then
    echo "kestrove: built build/release/app/kestrove, but there is no display to open" \
        "its window on (DISPLAY is not set); run this from a desktop session" >&2
    exit 1
fi
exec build/release/app/kestrove "$@"
