#!/usr/bin/env bash
# The Windows program plays online against the Linux one on this machine:
# builds kestrove.exe (32-bit where this machine runs 32-bit code, else the
# 64-bit build of the same sources) and plays a match under Wine against the
# Linux program through the proxy on 127.0.0.1 (wine_online.sh).
#   online.sh KESTROVE KESTROVE-SIM PROXY OUTDIR
# Exit 77 (skipped) only when mingw-w64 or Wine is not installed.
set -u

if [ $# -ne 4 ]; then
    echo "windows-online: usage: online.sh KESTROVE KESTROVE-SIM PROXY OUTDIR" >&2
    exit 2
fi
out=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$out"
started=$(date +%s)

skip() {
    echo "windows-online: SKIPPED: $* (scripts/setup-windows.sh installs it)"
    exit 77
}
for tool in wineserver Xvfb xdotool xwininfo import convert compare flock; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done

if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    arch=i686 loader=/usr/lib/wine/wine build=$root/build/win32
    export WINEARCH=win32
else
    arch=x86_64 loader=/usr/lib/wine/wine64 build=$root/build/win64
    export WINEARCH=win64
fi
[ -x "$loader" ] || skip "$(basename "$loader") is missing"
command -v "$arch-w64-mingw32-g++" >/dev/null || skip "$arch-w64-mingw32-g++ is missing"
export WINEPREFIX=$build/wineprefix

# One Windows check at a time: they share the build folders and Wine prefixes.
mkdir -p "$root/build"
exec 9>"$root/build/.windows-check.lock"
flock 9

echo "windows-online: building the $arch program"
bash "$root/scripts/windows-build.sh" "$arch" kestrove >"$out/build-output.txt" 2>&1 || {
    tail -n 30 "$out/build-output.txt"
    echo "windows-online: the build failed"
    exit 1
}
echo "windows-online: build done after $(($(date +%s) - started)) s"

XVFB_SCREEN=${XVFB_SCREEN:-1280x800x24} bash "$root/tests/gui/with-xvfb.sh" \
    bash "$here/wine_online.sh" "$loader" "$build/app/kestrove.exe" "$1" "$2" "$3" "$out"
rc=$?
wineserver -k 2>/dev/null
echo "windows-online: took $(($(date +%s) - started)) s"
exit $rc
