#!/usr/bin/env bash
# The browser check: builds the web build into build/web with emscripten
# (scripts/web-build.sh; the build tree stays for the next run) and plays it
# in headless Chromium over the DevTools protocol (play_test.py), then the
# window layer's probe, built for the page too, through the conformance
# scenario every backend plays (conformance.py), with Debian's own python3
# and its python3-websocket; or, named third, another check of the same
# folder (online_test.py) with its own arguments.
#   run.sh OUTDIR KESTROVE-SIM [CHECK.py [ARG...]]
# Exit 77 (skipped) only when emscripten, Chromium or python3-websocket is
# not installed.
set -u

if [ $# -lt 2 ]; then
    echo "web: usage: run.sh OUTDIR KESTROVE-SIM [CHECK.py [ARG...]]" >&2
    exit 2
fi
out=$1
sim=$2
check=${3:-play_test.py}
shift $(($# < 3 ? $# : 3))
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
started=$(date +%s)

skip() {
    echo "web: SKIPPED: $* (scripts/setup-web.sh installs it)"
    exit 77
}

for tool in emcmake em++ chromium flock; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import websocket' 2>/dev/null ||
    skip "python3-websocket for /usr/bin/python3 is missing"

# One check at a time on this machine: they share build/web.
mkdir -p "$root/build" "$out"
exec 9>"$root/build/.web-check.lock"
flock 9

echo "web: building build/web"
bash "$root/scripts/web-build.sh" kestrove kestrove-ui-probe >"$out/build.log" 2>&1 || {
    tail -n 30 "$out/build.log"
    echo "web: the emscripten build failed"
    exit 1
}
echo "web: build done after $(($(date +%s) - started)) s"
for f in index.html kestrove.js kestrove.wasm; do
    [ -s "$root/build/web/$f" ] || { echo "web: build/web/$f is missing"; exit 1; }
done

if [ "$check" != play_test.py ]; then
    /usr/bin/python3 "$here/$check" "$root/build/web" "$out" "$@"
    rc=$?
    echo "web: the browser check took $(($(date +%s) - started)) s"
    exit $rc
fi

# The probe's page: the game's, loading the probe instead.
site=$out/probe-site
rm -rf "$site"
mkdir -p "$site"
probe=$root/build/web-cmake/tests/web/kestrove-ui-probe
cp -p "$probe.js" "$probe.wasm" "$site/" || { echo "web: the probe's build is missing"; exit 1; }
sed 's/src="kestrove\.js"/src="kestrove-ui-probe.js"/' "$root/platform/ui/web/index.html" >"$site/index.html"
grep -q 'src="kestrove-ui-probe.js"' "$site/index.html" || { echo "web: index.html loads no kestrove.js"; exit 1; }

/usr/bin/python3 "$here/play_test.py" "$root/build/web" "$sim" "$out"
rc=$?
if [ "$rc" = 0 ]; then
    /usr/bin/python3 "$here/conformance.py" "$site" "$root/tests/conformance/scenario.txt" \
        "$out/conformance"
    rc=$?
fi
echo "web: the browser check took $(($(date +%s) - started)) s"
exit $rc
