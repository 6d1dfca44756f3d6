#!/usr/bin/env bash
# Builds the Debian package from a Release build of the game, hardened with
# Debian's build flags, and prints the package's path.
#   packaging/deb.sh [BUILD-DIR]      (default build/deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/deb}

for tool in dpkg-buildflags dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null ||
        { echo "deb.sh: $tool is missing; run scripts/setup.sh" >&2; exit 1; }
done
# Every hardening Debian offers, bindnow included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTROVE_TESTS=OFF -DKESTROVE_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$build/cpack.log"
