#!/usr/bin/env bash
# Installs what building and testing the browser version needs: Debian's
# emscripten (clang, binaryen and node come with it), headless Chromium, and
# the WebSocket client that Debian's python3 drives it with over the DevTools
# protocol. Quick when all is there.
set -euo pipefail

packages=(emscripten chromium python3-websocket python3)

exec bash "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
