#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers on, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The Windows check (tests/windows) skips itself if these cannot be installed.
bash scripts/setup-windows.sh ||
    echo "kestrove: mingw-w64 or Wine could not be installed; the Windows check will skip" >&2
# The browser check (tests/web) skips itself if these cannot be installed.
bash scripts/setup-web.sh ||
    echo "kestrove: emscripten, Chromium or python3-websocket could not be installed; the browser check will skip" >&2
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROVE_SANITIZE=ON \
    -DKESTROVE_BENCH=ON >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
