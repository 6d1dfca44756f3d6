#!/usr/bin/env bash
# A driver built with a picture it cannot decode names the picture and stops
# with status 2 before running a line of the script, whether the script comes
# from a file or from standard input.
set -u
sim="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expected="kestrove-sim: cannot decode the picture res/ants.bmp (110)"

printf 'new\ntick 2\ndump\npaint %s\n' "$work/scene.png" >"$work/script.txt"
for source in file stdin; do
    if [ "$source" = file ]; then
        "$sim" --seed 1 "$work/script.txt" >"$work/out" 2>"$work/err" </dev/null
    else
        "$sim" --seed 1 <"$work/script.txt" >"$work/out" 2>"$work/err"
    fi
    status=$?
    if [ "$status" != 2 ] || [ -s "$work/out" ] || [ "$(cat "$work/err")" != "$expected" ] ||
        [ -e "$work/scene.png" ]; then
        echo "FAIL $source: status $status"
        [ -s "$work/out" ] && printf '  out: %s\n' "$(head -c 200 "$work/out")"
        [ -s "$work/err" ] && printf '  err: %s\n' "$(head -c 200 "$work/err")"
        failures=$((failures + 1))
    fi
done
echo "$((2 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
