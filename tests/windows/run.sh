#!/usr/bin/env bash
# The Windows check: builds the 32-bit kestrove.exe (build/win32), checks that
# it is a statically linked 32-bit GUI program, and plays it under Wine on a
# private X display (wine_play.sh), then the window layer's probe on the same
# backend (probe_play.sh). On a machine that cannot execute 32-bit x86 code at
# all, Wine's 32-bit half cannot either; the same sources are then built for
# 64-bit Windows (build/win64) and played under wine64.
#   run.sh OUTDIR
# Exit 77 (skipped) only when mingw-w64 or Wine is not installed.
set -u

if [ $# -ne 1 ]; then
    echo "windows: usage: run.sh OUTDIR" >&2
    exit 2
fi
out=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$out"
started=$(date +%s)

skip() {
    echo "windows: SKIPPED: $* (scripts/setup-windows.sh installs it)"
    exit 77
}

for tool in i686-w64-mingw32-g++ i686-w64-mingw32-windres wineserver Xvfb xdotool xwininfo \
    import convert compare file flock; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
[ -x /usr/lib/wine/wine ] || [ -x /usr/lib/wine/wine64 ] || skip "Wine is missing"

# One check at a time on this machine: they share build/win32, build/win64 and
# the Wine prefixes in them.
mkdir -p "$root/build"
exec 9>"$root/build/.windows-check.lock"
flock 9

echo "windows: building the 32-bit program"
bash "$root/scripts/windows-build.sh" i686 kestrove kestrove-ui-probe >"$out/build-win32.log" 2>&1 || {
    tail -n 30 "$out/build-win32.log"
    echo "windows: the 32-bit build failed"
    exit 1
}
exe32=$root/build/win32/app/kestrove.exe
kind=$(file -b "$exe32")
echo "windows: kestrove.exe: $kind"
case "$kind" in
    "PE32 executable (GUI) Intel 80386"*) ;;
    *)
        echo "windows: kestrove.exe is not a 32-bit Windows GUI program"
        exit 1
        ;;
esac
# Statically linked: no DLL beyond those every Windows has (Winsock for online play).
dlls=$(i686-w64-mingw32-objdump -p "$exe32" | sed -n 's/^\s*DLL Name: //p' | tr '[:lower:]' '[:upper:]' | sort |
    tr '\n' ' ')
echo "windows: it imports $dlls"
for dll in $dlls; do
    case "$dll" in
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | WS2_32.DLL) ;;
        *)
            echo "windows: kestrove.exe needs $dll, which Windows does not bring"
            exit 1
            ;;
    esac
done

if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    loader=/usr/lib/wine/wine
    build=$root/build/win32
    export WINEARCH=win32
    export WINEPREFIX=$root/build/win32/wineprefix
else
    echo "windows: NOTE: this machine does not execute 32-bit x86 code (the 32-bit Wine"
    echo "windows: loader fails to start), so no 32-bit Windows program can run here;"
    echo "windows: playing the 64-bit build of the same sources under wine64 instead"
    [ -x /usr/lib/wine/wine64 ] || skip "wine64 is missing"
    command -v x86_64-w64-mingw32-g++ >/dev/null || skip "x86_64-w64-mingw32-g++ is missing"
    bash "$root/scripts/windows-build.sh" x86_64 kestrove kestrove-ui-probe \
        >"$out/build-win64.log" 2>&1 || {
        tail -n 30 "$out/build-win64.log"
        echo "windows: the 64-bit build failed"
        exit 1
    }
    loader=/usr/lib/wine/wine64
    build=$root/build/win64
    echo "windows: kestrove.exe (64-bit): $(file -b "$build/app/kestrove.exe")"
    export WINEARCH=win64
    export WINEPREFIX=$root/build/win64/wineprefix
fi
echo "windows: builds done after $(($(date +%s) - started)) s"

bash "$root/tests/gui/with-xvfb.sh" bash -c '
    bash "$1/wine_play.sh" "$2" "$3/app/kestrove.exe" "$4" &&
        bash "$1/probe_play.sh" "$2" "$3/tests/windows/kestrove-ui-probe.exe" "$4/probe"' \
    _ "$here" "$loader" "$build" "$out"
rc=$?
# The prefix's server would otherwise linger for a few seconds.
wineserver -k 2>/dev/null
echo "windows: the Windows check took $(($(date +%s) - started)) s"
exit $rc
