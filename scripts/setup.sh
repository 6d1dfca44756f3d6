#!/usr/bin/env bash
# Installs the Debian packages Kestrove needs. Quick when everything is already
# there: it only asks apt for what is missing.
#   scripts/setup.sh          building, testing, benchmarking and packaging
#   scripts/setup.sh --play   only building and playing the game
#   scripts/setup.sh --art    all of the first, and the fonts kestrove-artgen
#                             letters the pictures in
set -euo pipefail

usage() { echo "usage: scripts/setup.sh [--play | --art]" >&2; exit 2; }
(($# <= 1)) || usage
profile=${1-}
case "$profile" in
    "" | --play | --art) ;;
    *) usage ;;
esac

# The compiler, the build tools, FLTK (which brings the X11 headers), stb and
# SDL2 for gamepads and asio (online play's datagrams; header-only).
packages=(cmake ninja-build g++ libfltk1.3-dev libxext-dev libstb-dev libsdl2-dev libasio-dev
    # kestrove-relay: Boost.Asio and Boost.Beast (header-only).
    libboost-dev)
if [ "$profile" != --play ]; then
    packages+=(
        pkg-config libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils desktop-file-utils openbox time
        # The fuzzers (tests/fuzz, tests/net): clang and its libFuzzer.
        clang libclang-rt-dev
        # The Debian package: dpkg-shlibdeps and file for its Depends, and its checkers.
        dpkg-dev file lintian appstream
    )
fi
[ "$profile" = --art ] && packages+=(fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35)

exec bash "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
