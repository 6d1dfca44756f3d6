#!/usr/bin/env bash
# Installs what building and testing the browser version needs: Debian's
# emscripten (clang, binaryen and node come with it), headless Chromium, and
# the WebSocket client that Debian's python3 drives it with over the DevTools
# protocol. Quick when all is there.
set -euo pipefail

packages=(emscripten chromium python3-websocket python3)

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
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
