#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Kestrove need.
# Quick when everything is already there: it only asks apt for what is missing.
# With --art it also installs the fonts kestrove-artgen letters the pictures in.
set -euo pipefail

art=0
(($# <= 1)) || { echo "usage: scripts/setup.sh [--art]" >&2; exit 2; }
case "${1-}" in
    "") ;;
    --art) art=1 ;;
    *) echo "usage: scripts/setup.sh [--art]" >&2; exit 2 ;;
esac

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libstb-dev libfltk1.3-dev libxext-dev libsdl2-dev
    xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils desktop-file-utils openbox
    time
)
((art)) && packages+=(fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
((${#missing[@]} == 0)) && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "kestrove: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
