#!/usr/bin/env bash
# Installs what building and testing the Windows program needs: the 32-bit
# mingw-w64 compiler, Wine with its 32-bit half and its fonts, and the X tools
# of the Wine check. The 64-bit compiler and wine64 are for machines that
# cannot execute 32-bit code (tests/windows/run.sh). Quick when all is there.
set -euo pipefail

packages=(
    g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
    g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
    wine wine32 wine64 fonts-wine
    xvfb xauth xdotool x11-utils imagemagick file
)

# wine32 is an i386 package; its architecture has to be known to dpkg first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo dpkg --add-architecture i386
fi
exec bash "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
