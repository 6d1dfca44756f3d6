#!/usr/bin/env bash
# Installs what is missing, builds Kestrove and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVE_TESTS=OFF >/dev/null
cmake --build build/release
# Until the window exists, a short match plays without one.
exec build/release/tools/sim/kestrove-sim docs/demo.txt
