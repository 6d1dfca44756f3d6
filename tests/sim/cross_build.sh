#!/usr/bin/env bash
# One recording, the same output on every system: kestrove-sim built here,
# built with mingw-w64 and run under wine64, and built with emscripten and run
# under node must print the same dump, hash and message lines, byte for byte.
# The Windows and web builds are the trees the Windows and browser checks use
# (build/win64, build/web-cmake), under their locks, so a run after those
# builds only the driver's own few files.
#   cross_build.sh OUTDIR KESTROVE-SIM
# Exit 77 (skipped) only when neither mingw-w64 with Wine nor emscripten with
# node is installed; a part whose tools are missing is skipped with a note.
set -u

if [ $# -ne 2 ]; then
    echo "cross-build: usage: cross_build.sh OUTDIR KESTROVE-SIM" >&2
    exit 2
fi
out=$1
native=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
recording=$here/cross_build_recording.txt
mkdir -p "$out" "$root/build"
started=$(date +%s)

"$native" "$recording" >"$out/native.txt" || {
    echo "cross-build: the native kestrove-sim failed"
    exit 1
}
# The recording must reach what it is meant to compare: the rocks of seed 1,
# states, hashes and a winner's box.
for kind in state hash message; do
    grep -q "^{\"type\":\"$kind\"" "$out/native.txt" || {
        echo "cross-build: the native run printed no $kind line"
        exit 1
    }
done
echo "cross-build: native: $(wc -l <"$out/native.txt") lines"

ran=0
failed=0

same() {
    local name=$1
    if cmp -s "$out/native.txt" "$out/$name.txt"; then
        echo "cross-build: $name: the same $(wc -l <"$out/$name.txt") lines"
    else
        echo "cross-build: $name: the output differs from the native one"
        diff <(cut -c1-200 "$out/native.txt") <(cut -c1-200 "$out/$name.txt") | head -n 20
        failed=1
    fi
}

windows_missing=""
for tool in x86_64-w64-mingw32-g++ x86_64-w64-mingw32-windres wineserver flock; do
    command -v "$tool" >/dev/null || windows_missing="$tool is missing"
done
[ -x /usr/lib/wine/wine64 ] || windows_missing="wine64 is missing"
if [ -n "$windows_missing" ]; then
    echo "cross-build: NOTE: Windows part SKIPPED: $windows_missing (scripts/setup-windows.sh installs it)"
else
    (
        exec 9>"$root/build/.windows-check.lock"
        flock 9
        bash "$root/scripts/windows-build.sh" x86_64 kestrove-sim >"$out/build-win64.log" 2>&1 || {
            tail -n 30 "$out/build-win64.log"
            echo "cross-build: the 64-bit Windows build failed"
            exit 1
        }
        # A prefix of its own: the Windows check makes and owns build/win64/wineprefix.
        export WINEARCH=win64 WINEPREFIX=$root/build/win64/sim-wineprefix WINEDEBUG=-all
        timeout 300 /usr/lib/wine/wine64 "$root/build/win64/tools/sim/kestrove-sim.exe" \
            "$(winepath -w "$recording" 2>/dev/null || echo "Z:$recording")" \
            >"$out/windows.txt" 2>"$out/windows-stderr.txt"
        rc=$?
        wineserver -k 2>/dev/null
        [ $rc -eq 0 ] || {
            cat "$out/windows-stderr.txt"
            echo "cross-build: kestrove-sim.exe failed under wine64 ($rc)"
            exit 1
        }
    ) || failed=1
    [ -f "$out/windows.txt" ] && same windows
    ran=1
fi

web_missing=""
for tool in emcmake em++ node flock; do
    command -v "$tool" >/dev/null || web_missing="$tool is missing"
done
if [ -n "$web_missing" ]; then
    echo "cross-build: NOTE: web part SKIPPED: $web_missing (scripts/setup-web.sh installs it)"
else
    (
        exec 9>"$root/build/.web-check.lock"
        flock 9
        cd "$root" && bash scripts/web-build.sh kestrove-sim >"$out/build-web.log" 2>&1 || {
            tail -n 30 "$out/build-web.log"
            echo "cross-build: the emscripten build failed"
            exit 1
        }
        timeout 300 node "$root/build/web-cmake/tools/sim/kestrove-sim.js" "$recording" \
            >"$out/web.txt" 2>"$out/web-stderr.txt" || {
            cat "$out/web-stderr.txt"
            echo "cross-build: kestrove-sim.js failed under node"
            exit 1
        }
    ) || failed=1
    [ -f "$out/web.txt" ] && same web
    ran=1
fi

echo "cross-build: took $(($(date +%s) - started)) s"
if [ $ran -eq 0 ]; then
    echo "cross-build: SKIPPED: neither mingw-w64 with Wine nor emscripten with node is installed"
    exit 77
fi
exit $failed
