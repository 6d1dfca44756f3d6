#!/usr/bin/env bash
# Builds the game for web browsers with emscripten (scripts/setup-web.sh
# installs it): build/web/ then holds the page, index.html, with kestrove.js
# and kestrove.wasm beside it, and nothing else: it is the folder to serve,
# and nothing else is fetched at run time. The build tree is build/web-cmake,
# kept between runs.
#   scripts/web-build.sh [TARGET...]
# Other targets of the build tree (the benchmark's, the tests' probe) can be named too.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v emcmake >/dev/null || ! command -v em++ >/dev/null; then
    echo "web-build: emscripten is missing; run scripts/setup-web.sh" >&2
    exit 1
fi
# Debian's emscripten brings its system libraries prebuilt, in a frozen cache
# of its own: a first run builds none. It finds its node modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

out=build/web
tree=build/web-cmake
targets=("${@:-kestrove}")
emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKESTROVE_TESTS=ON -DKESTROVE_BENCH=ON >/dev/null 2>&1 ||
    emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/emscripten.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DKESTROVE_TESTS=ON -DKESTROVE_BENCH=ON
emmake cmake --build "$tree" -j 2 --target "${targets[@]}"
# The page, when the game itself was among the targets; whatever an older
# build left there (its build tree too) goes.
if [[ " ${targets[*]} " == *" kestrove "* ]]; then
    rm -rf "$out"
    mkdir -p "$out"
    cp -p platform/ui/web/index.html "$out/index.html"
    cp -p "$tree/app/kestrove.js" "$tree/app/kestrove.wasm" "$out/"
fi
