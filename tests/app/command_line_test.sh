#!/usr/bin/env bash
# The game's command line, read before any window opens: so it runs here with
# no display at all.
#   command_line_test.sh KESTROVE
set -u
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
count=0

# expect NAME STATUS STDOUT-PATTERN STDERR-LINE -- ARGS...
# STDERR-LINE is the whole of standard error ('' for none); '' as STDOUT-PATTERN means none.
expect() {
    local name="$1" status="$2" out="$3" err="$4"
    shift 5
    count=$((count + 1))
    env -u DISPLAY -u WAYLAND_DISPLAY "$game" "$@" >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    local outok=1
    if [ -z "$out" ]; then [ ! -s "$work/out" ] || outok=0; else grep -Eq -- "$out" "$work/out" || outok=0; fi
    if [ "$got" != "$status" ] || [ $outok = 0 ] || [ "$(cat "$work/err")" != "$err" ]; then
        echo "FAIL $name: status $got"
        head -c 300 "$work/out" | sed 's/^/  out: /'
        head -c 300 "$work/err" | sed 's/^/  err: /'
        failures=$((failures + 1))
    fi
}

expect help 0 '^usage: kestrove \[OPTION\.\.\.\]' '' -- --help
expect help-lists-levels 0 'easy' '' -- -h
expect bad-player 2 '' "kestrove: bad --computer value '3': expected 1 or 2, optionally with :easy, :normal or :hard" \
    -- --computer 3
expect bad-level 2 '' "kestrove: bad --computer value '2:expert': expected 1 or 2, optionally with :easy, :normal or :hard" \
    -- --computer 2:expert
expect missing-player 2 '' 'kestrove: --computer needs a value (see --help)' -- --computer
expect computer-twice 2 '' 'kestrove: --computer is given twice for player 2' -- --computer 2:easy --computer 2
expect two-computers 2 '' 'kestrove: --computer may be given for one player only: the keyboard plays the other' \
    -- --computer 1:easy --computer 2
expect help-says-one-computer 0 'one player only' '' -- --help
expect bad-scale 2 '' "kestrove: bad --scale value '9': expected a whole number from 1 to 8" -- --scale 9
expect scale-not-a-number 2 '' "kestrove: bad --scale value 'two': expected a whole number from 1 to 8" \
    -- --scale two
expect unknown-option 2 '' "kestrove: unknown option '--fullscreen' (see --help)" -- --fullscreen
expect stray-word 2 '' "kestrove: unexpected word 'hard' (see --help)" -- --computer 2 hard
expect unwritable-recording 2 '' "kestrove: cannot write '$work/none/match.txt': No such file or directory" \
    -- --record "$work/none/match.txt"
expect unreadable-recording 2 '' "kestrove: cannot read '$work/none.txt'" -- --replay "$work/none.txt"
expect record-and-replay 2 '' 'kestrove: --record and --replay cannot be used together' \
    -- --record "$work/a.txt" --replay "$work/b.txt"
expect help-names-relay 0 '--relay HOST\[:PORT\]' '' -- --help
expect relay-without-role 2 '' 'kestrove: --relay needs --host, --join CODE or --watch CODE' \
    -- --relay 127.0.0.1
expect watch-without-relay 2 '' 'kestrove: --watch needs --relay HOST[:PORT]' -- --watch 7KQ2M9X
expect bad-room-code 2 '' "kestrove: bad room code 'ABC': expected 7 letters and digits" \
    -- --join ABC --relay 127.0.0.1

echo "$((count - failures)) passed, $failures failed"
[ $failures = 0 ]
