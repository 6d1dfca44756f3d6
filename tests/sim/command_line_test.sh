#!/usr/bin/env bash
# The driver's command line: options, seeds, script files and their errors,
# and failing reads and writes.
set -u
sim="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checks=0
failures=0

# show out|err: the start of what the last run printed there, for a failure.
show() {
    [ -s "$work/$1" ] && printf '%s\n' "$(head -c 300 "$work/$1")" | sed "s/^/  $1: /"
}

# matches FILE PATTERN: the file holds a line matching PATTERN, or is empty for ''.
matches() {
    if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -Eq -- "$2" "$1"; fi
}

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN -- ARGS...
expect() {
    local name="$1" status="$2" out="$3" err="$4"
    shift 5
    checks=$((checks + 1))
    "$sim" "$@" >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    if [ "$got" != "$status" ] || ! matches "$work/out" "$out" || ! matches "$work/err" "$err"; then
        echo "FAIL $name: status $got"
        show out
        show err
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
checks=$((checks + 1))
a=$("$sim" --seed 42 "$work/game.txt")
b=$("$sim" --seed 42 - <"$work/game.txt")
c=$("$sim" --seed 42 <"$work/game.txt")
if [ "$a" != "$b" ] || [ "$a" != "$c" ]; then
    echo "FAIL same-seed: outputs differ"
    failures=$((failures + 1))
fi

# The seed command gives the game of --seed with the same number.
checks=$((checks + 1))
a=$("$sim" --seed 5 "$work/game.txt")
b=$(printf 'seed 5\n' | cat - "$work/game.txt" | "$sim" --seed 1)
if [ "$a" != "$b" ] || [ "$a" = "$("$sim" --seed 1 "$work/game.txt")" ]; then
    echo "FAIL seed-command: outputs differ"
    failures=$((failures + 1))
fi

# A bad line ends the run with status 2 after printing what came before it.
checks=$((checks + 1))
printf 'new\ndump\nwarp 9\ndump\n' | "$sim" --seed 1 >"$work/out" 2>"$work/err"
status=$?
if [ $status != 2 ] || [ "$(wc -l <"$work/out")" != 1 ] ||
    [ "$(cat "$work/err")" != "kestrove-sim: line 3: unknown command 'warp'" ]; then
    echo "FAIL bad-line: status $status"
    failures=$((failures + 1))
fi

# fails NAME STATUS ERROR BEFORE COMMAND
# COMMAND, a shell command line run with standard input from /dev/null, exits
# with STATUS and prints the one line ERROR on standard error; its standard
# output is exactly what the script BEFORE prints: all that came before the
# failure and nothing after it.
fails() {
    local name="$1" status="$2" error="$3" before="$4" command="$5"
    checks=$((checks + 1))
    "$sim" --seed 1 "$before" >"$work/before" 2>&1 </dev/null
    (eval "$command") >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    if [ "$got" != "$status" ] || [ "$(cat "$work/err")" != "$error" ] ||
        [ "$(wc -l <"$work/err")" != 1 ] || ! cmp -s "$work/out" "$work/before"; then
        echo "FAIL $name: status $got"
        show out
        show err
        failures=$((failures + 1))
    fi
}

# script NAME FORMAT [ARGS...]: the script file $work/NAME.txt, printf's output.
script() {
    local name="$1"
    shift
    printf "$@" >"$work/$name.txt"
}

game='new\ntick 2\ndump\n'
script game "$game"
script empty ''
script device "${game}paint /dev/full\ndump\n"
script nowhere "${game}paint $work/none/scene.png\ndump\n"
script at-folder "${game}paint $work/folder\ndump\n"
mkdir "$work/pictures"
# An earlier picture of the driver (the title), which a paint may replace.
printf 'paint %s\n' "$work/previous.png" | "$sim" --seed 1
cp "$work/previous.png" "$work/pictures/scene.png"
script too-big "${game}paint $work/pictures/scene.png\ndump\n"
script long-line "${game}#%05000d\ndump\n" 0
script escapes "${game}\033[2Jwipe\\out\ndump\n"
script many "${game}dump\ndump\n"
script seed-missing "${game}seed\ndump\n"
script seed-extra "${game}seed 5 5\ndump\n"
script seed-word "${game}seed five\ndump\n"
script seed-large "${game}seed 4294967296\ndump\n"
# What a script may write over: never a file that is no picture of the driver,
# never through a symbolic link, and nothing at all from a recording.
printf 'keep me' >"$work/notes.txt"
ln -s "$work/notes.txt" "$work/link.png"
ln -s "$work/link-target.png" "$work/dangling.png"
script over-notes "${game}paint $work/notes.txt\ndump\n"
script over-link "${game}paint $work/link.png\ndump\n"
script over-dangling "${game}paint $work/dangling.png\ndump\n"
script recording "# kestrove recording, 2026-12-14 10:00:00; kestrove-sim plays it\nseed 1\n${game}paint %s\ndump\n" \
    "$work/from-recording.png"
script recording-crlf "\357\273\277# kestrove recording, 2026-12-14 10:00:00\r\nseed 1\r\n${game}paint %s\r\n" \
    "$work/pictures/scene.png"

# Without the sanitizers a memory limit stops a driver that keeps a line with
# no end; they reserve terabytes of address space, so then the input is cut
# to 256 MiB and the peak resident size is measured instead.
if { (ulimit -v 200000 && exec "$sim" --help) >/dev/null 2>&1; } 2>/dev/null; then
    endless='ulimit -v 200000; "$sim" /dev/zero'
else
    endless='head -c 256M /dev/zero | /usr/bin/time -f %M -o "$work/peak" "$sim"'
fi

fails paint-device 2 "kestrove-sim: line 4: cannot write '/dev/full': No space left on device" \
    "$work/game.txt" '"$sim" --seed 1 "$work/device.txt"'
fails paint-no-folder 2 \
    "kestrove-sim: line 4: cannot write '$work/none/scene.png': No such file or directory" \
    "$work/game.txt" '"$sim" --seed 1 "$work/nowhere.txt"'
fails paint-folder 2 "kestrove-sim: line 4: cannot write '$work/folder': Is a directory" \
    "$work/game.txt" '"$sim" --seed 1 "$work/at-folder.txt"'
# The file system fills up partway through the picture (RLIMIT_FSIZE, in KiB).
fails paint-file-too-large 2 \
    "kestrove-sim: line 4: cannot write '$work/pictures/scene.png': File too large" \
    "$work/game.txt" 'ulimit -f 64; trap "" XFSZ; "$sim" --seed 1 "$work/too-big.txt"'
fails output-full 2 'kestrove-sim: cannot write the output: No space left on device' \
    "$work/empty.txt" '"$sim" --seed 1 "$work/many.txt" >/dev/full'
fails output-closed 2 'kestrove-sim: cannot write the output: Bad file descriptor' \
    "$work/empty.txt" '"$sim" --seed 1 "$work/many.txt" >&-'
fails help-output-full 2 'kestrove-sim: cannot write the output: No space left on device' \
    "$work/empty.txt" '"$sim" --help >/dev/full'
fails input-folder 2 'kestrove-sim: cannot read the script: Is a directory' \
    "$work/empty.txt" '"$sim" --seed 1 - </'
fails script-read-error 2 'kestrove-sim: cannot read the script: Input/output error' \
    "$work/empty.txt" '"$sim" --seed 1 /proc/self/mem'
fails long-line 2 'kestrove-sim: line 4: line longer than 4096 bytes' \
    "$work/game.txt" '"$sim" --seed 1 "$work/long-line.txt"'
fails line-without-end 2 'kestrove-sim: line 1: line longer than 4096 bytes' \
    "$work/empty.txt" "$endless"
fails escaped-word 2 "kestrove-sim: line 4: unknown command '\\x1b[2Jwipe\\\\out'" \
    "$work/game.txt" '"$sim" --seed 1 "$work/escapes.txt"'
fails seed-missing 2 "kestrove-sim: line 4: 'seed' needs a number from 0 to 4294967295" \
    "$work/game.txt" '"$sim" --seed 1 "$work/seed-missing.txt"'
fails seed-extra 2 "kestrove-sim: line 4: unexpected '5' after the seed" \
    "$work/game.txt" '"$sim" --seed 1 "$work/seed-extra.txt"'
fails seed-not-decimal 2 "kestrove-sim: line 4: 'five' is not a decimal number" \
    "$work/game.txt" '"$sim" --seed 1 "$work/seed-word.txt"'
fails seed-too-large 2 "kestrove-sim: line 4: seed 4294967296 is outside 0 to 4294967295" \
    "$work/game.txt" '"$sim" --seed 1 "$work/seed-large.txt"'

fails paint-over-other-file 2 "kestrove-sim: line 4: cannot write '$work/notes.txt': it is not a picture kestrove-sim painted" \
    "$work/game.txt" '"$sim" --seed 1 "$work/over-notes.txt"'
fails paint-through-link 2 "kestrove-sim: line 4: cannot write '$work/link.png': it is a symbolic link" \
    "$work/game.txt" '"$sim" --seed 1 "$work/over-link.txt"'
fails paint-through-dangling-link 2 "kestrove-sim: line 4: cannot write '$work/dangling.png': it is a symbolic link" \
    "$work/game.txt" '"$sim" --seed 1 "$work/over-dangling.txt"'
fails recording-paints 2 "kestrove-sim: line 6: 'paint' writes a file, which a recording may not do" \
    "$work/game.txt" '"$sim" --seed 7 "$work/recording.txt"'
fails recording-paints-over-picture 2 "kestrove-sim: line 6: 'paint' writes a file, which a recording may not do" \
    "$work/game.txt" '"$sim" --seed 7 "$work/recording-crlf.txt"'
checks=$((checks + 1))
if [ "$(cat "$work/notes.txt")" != 'keep me' ] || [ ! -L "$work/link.png" ] ||
    [ -e "$work/link-target.png" ] || [ -e "$work/from-recording.png" ] ||
    [ "$(ls -A "$work" | grep -c '^\.kestrove-sim')" != 0 ]; then
    echo "FAIL refused-paints-write-nothing: $(ls -lA "$work" | tr '\n' ' ')"
    failures=$((failures + 1))
fi

# A failed paint leaves the picture that was there, and no temporary beside it.
checks=$((checks + 1))
if ! cmp -s "$work/pictures/scene.png" "$work/previous.png" ||
    [ "$(ls -A "$work/pictures")" != scene.png ]; then
    echo "FAIL paint-leaves-nothing-half-written: $(ls -A "$work/pictures" | tr '\n' ' ')"
    failures=$((failures + 1))
fi

# A paint that succeeds replaces the file whole and keeps its permissions.
checks=$((checks + 1))
chmod 640 "$work/pictures/scene.png"
printf 'paint %s\n' "$work/pictures/scene.png" | "$sim" --seed 1
if [ "$(head -c 8 "$work/pictures/scene.png" | od -An -tx1 | tr -d ' ')" != 89504e470d0a1a0a ] ||
    [ "$(stat -c %a "$work/pictures/scene.png")" != 640 ] ||
    [ "$(ls -A "$work/pictures")" != scene.png ]; then
    echo "FAIL paint-replaces-the-file: $(ls -lA "$work/pictures" | tr '\n' ' ')"
    failures=$((failures + 1))
fi

# The line with no end was given up at once, not gathered into memory.
if [ -f "$work/peak" ]; then
    checks=$((checks + 1))
    peak=$(tail -n 1 "$work/peak")
    if [ "$peak" -gt 65536 ]; then
        echo "FAIL line-without-end: peak resident size ${peak} KiB"
        failures=$((failures + 1))
    fi
fi

echo "$((checks - failures)) passed, $failures failed"
[ $failures = 0 ]
