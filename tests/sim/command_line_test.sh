#!/usr/bin/env bash
# The driver's command line: options, seeds, script files and their errors.
set -u
sim="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# matches FILE PATTERN: the file holds a line matching PATTERN, or is empty for ''.
matches() {
    if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -Eq -- "$2" "$1"; fi
}

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN -- ARGS...
expect() {
    local name="$1" status="$2" out="$3" err="$4"
    shift 5
    "$sim" "$@" >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    if [ "$got" != "$status" ] || ! matches "$work/out" "$out" || ! matches "$work/err" "$err"; then
        echo "FAIL $name: status $got"
        head -c 300 "$work/out" | sed 's/^/  out: /'
        head -c 300 "$work/err" | sed 's/^/  err: /'
        failures=$((failures + 1))
    fi
}

printf 'new\ntick 3\ndump\n' >"$work/game.txt"
mkdir "$work/folder"

expect help 0 '^usage: kestrove-sim' '' -- --help
expect script-file 0 '"ticks":3' '' -- --seed 7 "$work/game.txt"
expect largest-seed 0 '"ticks":3' '' -- --seed 4294967295 "$work/game.txt"
expect seed-too-large 2 '' "^kestrove-sim: bad --seed value '4294967296'" -- --seed 4294967296
expect seed-not-a-number 2 '' "^kestrove-sim: bad --seed value 'abc'" -- --seed abc
expect seed-missing 2 '' '^kestrove-sim: --seed needs a value$' -- --seed
expect unknown-option 2 '' "^kestrove-sim: unknown option '--fast'" -- --fast
expect missing-script 2 '' "^kestrove-sim: cannot read '$work/none.txt'$" -- "$work/none.txt"
expect folder-script 2 '' "^kestrove-sim: cannot read '$work/folder'" -- "$work/folder"
expect two-scripts 2 '' '^kestrove-sim: only one SCRIPT' -- "$work/game.txt" "$work/game.txt"

# The same seed gives the same game; standard input works as '-' and as no SCRIPT.
a=$("$sim" --seed 42 "$work/game.txt")
b=$("$sim" --seed 42 - <"$work/game.txt")
c=$("$sim" --seed 42 <"$work/game.txt")
if [ "$a" != "$b" ] || [ "$a" != "$c" ]; then
    echo "FAIL same-seed: outputs differ"
    failures=$((failures + 1))
fi

# A bad line ends the run with status 2 after printing what came before it.
printf 'new\ndump\nwarp 9\ndump\n' | "$sim" --seed 1 >"$work/out" 2>"$work/err"
status=$?
if [ $status != 2 ] || [ "$(wc -l <"$work/out")" != 1 ] ||
    [ "$(cat "$work/err")" != "kestrove-sim: line 3: unknown command 'warp'" ]; then
    echo "FAIL bad-line: status $status"
    failures=$((failures + 1))
fi

echo "$((13 - failures)) passed, $failures failed"
[ $failures = 0 ]
