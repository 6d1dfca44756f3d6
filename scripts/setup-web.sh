#!/usr/bin/env bash
# Installs what building and testing the browser version needs: Debian's
# emscripten (clang, binaryen and node come with it), headless Chromium, and
# the WebSocket client that Debian's python3 drives it with over the DevTools
# protocol; then npm, and the page's linter (ESLint) at the versions of
# package-lock.json. Quick when all is there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(emscripten chromium python3-websocket python3)
bash "$here/apt-install-missing.sh" "${packages[@]}"

# A node from elsewhere may bring its own npm: Debian's is asked for only
# when there is none.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    bash "$here/apt-install-missing.sh" nodejs npm
fi
cd "$here/.."
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
