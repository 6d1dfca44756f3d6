#!/usr/bin/env bash
# Cross-compiles kestrove.exe with mingw-w64 (scripts/setup-windows.sh installs it).
#   scripts/windows-build.sh [i686|x86_64] [TARGET...]
# i686 (the default) builds into build/win32, x86_64 into build/win64; the
# target is kestrove (app/kestrove.exe) unless others are named. The resource
# script generator is compiled for this machine during the build.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-i686}
shift $(($# > 0 ? 1 : 0))
targets=("${@:-kestrove}")
case "$arch" in
    i686) build=build/win32 ;;
    x86_64) build=build/win64 ;;
    *)
        echo "windows-build: unknown architecture '$arch' (i686 or x86_64)" >&2
        exit 2
        ;;
esac
if ! command -v "$arch-w64-mingw32-g++" >/dev/null; then
    echo "windows-build: $arch-w64-mingw32-g++ is missing; run scripts/setup-windows.sh" >&2
    exit 1
fi

# The test programs of tests/windows come with KESTROVE_TESTS.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKESTROVE_TESTS=ON -DKESTROVE_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"
