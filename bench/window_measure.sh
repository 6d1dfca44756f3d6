#!/usr/bin/env bash
# Start-up, memory and CPU of the real window, each measured on the game
# process alone:
#   first frame  time from the game's exec to the moment the whole first
#                picture has been written to the X server: the writes to the
#                X socket are traced, from the first one of 64 KiB or more
#                until they add up to the picture (the client area below the
#                menu bar and inside its edge, 4 bytes a pixel at depth 24). A run of its own,
#                after one start that is not counted (see below). perf trace
#                reads the calls from kernel trace points without stopping
#                the game; strace, the fallback where perf cannot trace,
#                stops it at every traced call, which adds tens of
#                milliseconds on a loaded machine, so the script says which
#                one it used.
#   peak memory  the game's VmHWM from /proc/PID/status, read while the
#                File > Exit confirmation is open, just before it exits; and
#                GNU time's maximum resident size of the game, at its exit.
#   CPU          the game's utime + stime from /proc/PID/stat over 30 s of a
#                game with both players holding keys, divided by the wall
#                time that really passed; and the same of the X server that
#                shows the window (the one listening for DISPLAY), which
#                copies every frame to the screen, and the two together.
# With --scale N the game runs with --scale N. An enlarged picture goes to a
# local server through shared memory, never down the socket: its first frame
# is then not measured. The screen must hold the enlarged window
# (XVFB_SCREEN=1600x1200x24 for 2).
# Needs perf (Debian: linux-perf) or strace, GNU time (/usr/bin/time) and bc
# (Debian: time bc), besides Xvfb, xdotool, xwininfo and ImageMagick of the GUI
# tests, whose helpers (tests/gui/lib.sh) it waits with. Run it under
# tests/gui/with-xvfb.sh:
#   bench/window_measure.sh [--scale N] BUILD-DIR [RUNS]
# With RUNS > 1 it repeats both runs and ends with the medians.
set -u
. "$(dirname "$0")/../tests/gui/lib.sh" || exit 2

usage() {
    echo "window_measure: usage: window_measure.sh [--scale N] BUILD-DIR [RUNS]" >&2
    exit 2
}
scale=
if [ "${1-}" = --scale ]; then
    [ $# -ge 2 ] || usage
    scale=$2
    shift 2
    [[ "$scale" =~ ^[1-8]$ ]] || { echo "window_measure: --scale takes 1 to 8, not '$scale'" >&2; exit 2; }
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    usage
fi
game=$1/app/kestrove
runs=${2:-1}
game_args=()
[ -n "$scale" ] && game_args=(--scale "$scale")
[ -x "$game" ] || { echo "window_measure: no game at $game" >&2; exit 2; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "window_measure: RUNS must be a positive count" >&2; exit 2; }
for tool in /usr/bin/time bc xdotool xwininfo pgrep; do
    command -v "$tool" >/dev/null ||
        { echo "window_measure: $tool is missing (Debian: time bc xdotool x11-utils procps)" >&2; exit 2; }
done
if perf trace -e write --event sched:sched_process_exec -- true >/dev/null 2>&1; then
    tracer_kind=perf
elif command -v strace >/dev/null; then
    tracer_kind=strace
else
    echo "window_measure: neither perf trace nor strace can trace the game (Debian: linux-perf or strace)" >&2
    exit 2
fi
[ -n "${DISPLAY:-}" ] || { echo "window_measure: no DISPLAY; run it under tests/gui/with-xvfb.sh" >&2; exit 2; }

# The X server of DISPLAY: the process holding its listening socket.
server_pid() {
    local number=${DISPLAY#*:}
    number=${number%%.*}
    local inode pid fd
    inode=$(awk -v path="/tmp/.X11-unix/X$number" '$NF == path || $NF == "@" path { print $7; exit }' \
        /proc/net/unix)
    [ -n "$inode" ] || return 1
    for pid in $(pgrep -x 'Xvfb|Xorg|X'); do
        for fd in /proc/"$pid"/fd/*; do
            if [ "$(readlink "$fd" 2>/dev/null)" = "socket:[$inode]" ]; then
                echo "$pid"
                return 0
            fi
        done
    done
    return 1
}
server=$(server_pid) ||
    { echo "window_measure: the X server of $DISPLAY was not found among this machine's processes" >&2; exit 2; }
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h }')
if [ -n "$scale" ] && ((600 * scale > screen_w || 440 * scale > screen_h)); then
    echo "window_measure: the screen (${screen_w}x${screen_h}) does not hold the window at scale $scale;" \
        "run it with XVFB_SCREEN=$((600 * scale))x$((440 * scale))x24 or larger" >&2
    exit 2
fi

caption='Kestrove Trail Version'
menu_bar=$((20 * ${scale:-1}))  # the picture starts below the menu bar
edge=$((2 * ${scale:-1}))       # and inside the sunken client edge
bytes_per_pixel=4               # a depth-24 picture travels as 32-bit pixels
play_seconds=30
keys=(Left Up Return a s u)

work=$(mktemp -d)
out=$work
pid=
tracer=
cleanup() {
    for key in "${keys[@]}"; do xdotool keyup "$key" 2>/dev/null; done
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$tracer" ] && kill "$tracer" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

process_gone() {
    kill -0 "$1" 2>/dev/null || return 0
    seen="it still runs"
    return 1
}

# Width and height of the game's client area.
client_size() {
    xwininfo -id "$(xdotool search --name "^$caption\$" | head -n 1)" |
        awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }'
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

# Starts the game under the tracer, its trace going to $work/raw.txt, and
# returns once its first picture is out; sets tracer and pid.
trace_game() {
    local raw=$work/raw.txt
    rm -f "$raw"
    if [ "$tracer_kind" = perf ]; then
        perf trace -e write,writev,sendmsg --event sched:sched_process_exec -o "$raw" \
            -- "$game" "${game_args[@]}" >"$work/first.log" 2>&1 &
    else
        strace -f -ttt --seccomp-bpf -e trace=execve,write,writev,sendmsg -s 0 -o "$raw" \
            "$game" "${game_args[@]}" >"$work/first.log" 2>&1 &
    fi
    tracer=$!
    # Nothing may ask the X server anything while the game starts: wait until
    # the game has written a whole picture of the size it opens its window
    # with (the kernel counts the bytes; the trace may still be buffered).
    wait_until "the game to write its first picture" first_picture_written
}

# Sets pid to the game under the tracer once it has written as many bytes as
# its first picture holds.
first_picture_written() {
    # An enlarged picture goes through shared memory, not the socket: the
    # window on the screen is the sign then.
    if [ -n "$scale" ] && [ "$scale" != 1 ]; then
        pid=$(pgrep -P "$tracer" -x kestrove)
        [ -n "$pid" ] && xdotool search --name "^$caption\$" >/dev/null 2>&1 && return 0
        seen="no window yet"
        return 1
    fi
    pid=$(pgrep -P "$tracer" -x kestrove)
    local written
    written=$(awk '/^wchar:/ { print $2 }' "/proc/$pid/io" 2>/dev/null)
    [ -n "$written" ] && [ "$written" -ge $(((600 - 2 * edge) * (440 - menu_bar - 2 * edge) * bytes_per_pixel)) ] && return 0
    seen="the game has written ${written:-no} bytes"
    return 1
}

# Writes one line per event of the finished trace to $1: "exec SECONDS" for
# the game's start, "write SECONDS FD BYTES" for each completed write.
trace_events() {
    local out=$1 raw=$work/raw.txt
    if [ "$tracer_kind" = perf ]; then
        # TIME ( DURATION ms): COMM/PID call(fd: N, ...) = RESULT, in ms;
        # a write is complete at its start plus its duration.
        awk '/sched:sched_process_exec\(/ { printf "exec %.6f\n", $1 / 1000; next }
             / (write|writev|sendmsg)\(fd: / && $NF ~ /^[0-9]+$/ {
                 d = $0; sub(/^[^(]*\( */, "", d); sub(/ ms\).*$/, "", d)
                 fd = $0; sub(/^.*\((fd: )/, "", fd); sub(/,.*$/, "", fd)
                 printf "write %.6f %s %s\n", ($1 + d) / 1000, fd, $NF
             }' "$raw" >"$out"
    else
        # PID SECONDS call(fd, ...) = RESULT, at the call's start.
        awk '$3 ~ /^execve\(/ && $NF == 0 { print "exec", $2; next }
             $3 ~ /^(write|writev|sendmsg)\(/ && $NF ~ /^[0-9]+$/ {
                 fd = $3; sub(/^[a-z]+\(/, "", fd); sub(/,.*$/, "", fd)
                 print "write", $2, fd, $NF
             }' "$raw" >"$out"
    fi
}

# Sets frame: milliseconds from the game's start to its first whole picture
# on the X server, or "-" when it did not go down the socket.
first_frame() {
    local events=$work/events.txt
    trace_game
    [ -n "$pid" ] || fail "the game's process was not found under $tracer_kind"
    read -r width height < <(client_size)
    [ -n "${height:-}" ] || fail "the game's window did not appear"
    kill "$pid"
    wait "$tracer" 2>/dev/null
    tracer=
    pid=
    trace_events "$events"
    local need=$(((width - 2 * edge) * (height - menu_bar - 2 * edge) * bytes_per_pixel))
    # Only the socket the first large write went to counts.
    frame=$(awk -v need="$need" '
        $1 == "exec" && start == "" { start = $2 }
        $1 == "write" && start != "" {
            if (sock == "" && $4 >= 65536) sock = $3
            if (sock != "" && $3 == sock) {
                sent += $4
                if (sent >= need) { printf "%.1f\n", ($2 - start) * 1000; exit }
            }
        }' "$events")
    if [ -z "$frame" ]; then
        [ -n "$scale" ] && [ "$scale" != 1 ] || fail "no whole picture was written to the X server"
        frame=-
    fi
}

# Sets hwm and max (peak resident kB: VmHWM, time's maximum), cpu and
# server_cpu (% of one core over a game with keys held, of the game and of
# the X server).
play() {
    /usr/bin/time -f '%M' -o "$work/time.txt" "$game" "${game_args[@]}" >"$work/play.log" 2>&1 &
    local timer=$!
    wait_window "$caption"
    pid=$(pgrep -P "$timer" -x kestrove)
    [ -n "$pid" ] || fail "the game's process was not found"
    local window
    window=$(window_id "$caption")
    wait_mapped "$window"
    wait_focus "$window"
    xdotool key alt+f
    wait_menu
    xdotool key n
    # A game is on once the scoreboard's first squares are.
    local s=${scale:-1}
    wait_pixel new-game $((30 * s)) $((menu_bar + 10 * s)) "#FD0303" "Player 2's first square" \
        $((30 * s)) $((menu_bar + 30 * s)) "#FD0303" "Player 1's first square"
    for key in "${keys[@]}"; do xdotool keydown "$key"; done
    local t0 c0 s0 t1 c1 s1
    t0=$(now)
    c0=$(ticks "$pid")
    s0=$(ticks "$server")
    sleep "$play_seconds"
    c1=$(ticks "$pid")
    s1=$(ticks "$server")
    t1=$(now)
    # The winner's box is captioned with the program's name: a game that
    # ended early idled through part of the measurement.
    if xdotool search --name '^kestrove$' >/dev/null 2>&1; then
        echo "window_measure: a player won during the measurement; the CPU figure is low" >&2
        xdotool key Return
        wait_no_window kestrove
    fi
    for key in "${keys[@]}"; do xdotool keyup "$key"; done
    xdotool key alt+f
    wait_menu
    xdotool key x
    wait_window Question
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    xdotool key Return
    wait_until "the game to end" process_gone "$pid"
    wait "$timer" 2>/dev/null
    pid=
    max=$(tail -n 1 "$work/time.txt")
    cpu=$(echo "scale=3; ($c1 - $c0) * 100 / $(getconf CLK_TCK) / ($t1 - $t0)" | bc)
    server_cpu=$(echo "scale=3; ($s1 - $s0) * 100 / $(getconf CLK_TCK) / ($t1 - $t0)" | bc)
    both_cpu=$(echo "scale=3; $cpu + $server_cpu" | bc)
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The first start on a new X server also waits for the server to load fonts
# for the first time; a desktop's server has long done so. It is not counted.
first_frame
frames=()
hwms=()
maxes=()
cpus=()
server_cpus=()
both_cpus=()
echo "scale ${scale:-as the desktop asks}; X server $server ($(ps -o comm= -p "$server")), screen ${screen_w}x${screen_h}"
for run in $(seq "$runs"); do
    first_frame
    play
    [ "$frame" != - ] && frames+=("$frame")
    hwms+=("$hwm")
    maxes+=("$max")
    cpus+=("$cpu")
    server_cpus+=("$server_cpu")
    both_cpus+=("$both_cpu")
    echo "run $run: first frame $([ "$frame" = - ] && echo "not measured (shared memory)" || echo "$frame ms (under $tracer_kind)")," \
        "peak memory $hwm kB (VmHWM; time says $max kB), CPU $cpu % of one core over ${play_seconds} s" \
        "+ X server $server_cpu % = $both_cpu %"
done
if [ "$runs" -gt 1 ]; then
    echo "median of $runs: first frame $( ((${#frames[@]})) && echo "$(median "${frames[@]}") ms" || echo "not measured")," \
        "peak memory $(median "${hwms[@]}") kB (time: $(median "${maxes[@]}") kB)," \
        "CPU $(median "${cpus[@]}") % of one core + X server $(median "${server_cpus[@]}") %" \
        "= $(median "${both_cpus[@]}") %"
fi
