#!/usr/bin/env bash
# The browser build against the native one (bench/web/measure.py): a busy
# tick and paint in headless Chromium and natively, the page's gzipped
# download size and its time to the title. Builds build/web (emscripten) and
# the native benchmark in build/bench first; needs what scripts/setup-web.sh
# installs.
#   bench/web_measure.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "web_measure: ROUNDS must be a positive count" >&2; exit 2; }

bash scripts/web-build.sh kestrove kestrove-web-bench >/dev/null
pages=build/web-cmake/bench/web
cp -p bench/web/bench.html "$pages/bench.html"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVE_BENCH=ON \
    -DKESTROVE_TESTS=OFF >/dev/null
cmake --build build/bench -j 2 --target kestrove-web-bench >/dev/null
/usr/bin/python3 bench/web/measure.py build/web "$pages" build/bench/bench/web/kestrove-web-bench "$rounds"
