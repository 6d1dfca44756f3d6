#!/usr/bin/env bash
# A monkey at the game: random keys, clicks and menu picks, with a computer
# player, for a while. Whenever the game ends it must have ended as a player
# ends it (exit code 0 or 2) and printed no sanitizer report; then it starts
# again with another computer player. Run it under with-xvfb.sh:
#   monkey.sh KESTROVE SECONDS SEED OUTDIR
# The same SEED gives the same actions, though not the same game: the
# actions do not wait for the game, so the game's speed changes what they hit.
set -u
. "$(dirname "$0")/lib.sh" || exit 2
need_args 4 "monkey.sh KESTROVE SECONDS SEED OUTDIR" "$@"
game=$1
seconds=$2
RANDOM=$3
use_out "$4"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "$me: SECONDS must be a whole number" >&2; exit 2; }

caption='Kestrove Trail Version'
keys=(Left Right Up Down Return w a s d u Escape BackSpace Tab shift+Tab space F10 alt+f alt+o
      alt+h alt+p n x r p k Alt_L)
titles=(30 105 150)
items=(29 46 63 80)
levels=(easy normal hard)

sessions=0
actions=0

# Checks how the last session ended: as a player ends it, with no report.
check_end() {
    local rc
    rc=$(cat "$out/$program.rc")
    if grep -Eq 'AddressSanitizer|LeakSanitizer|runtime error:|Segmentation' "$log"; then
        fail "session $sessions: a sanitizer report (exit code $rc)"
    fi
    [ "$rc" = 0 ] || [ "$rc" = 2 ] || fail "session $sessions ended with exit code $rc"
    program=
}

start_session() {
    sessions=$((sessions + 1))
    local player=$((RANDOM % 2 + 1)) level=${levels[RANDOM % 3]}
    start_program "session-$((sessions % 2))" "$game" --computer "$player:$level"
    wait_window "$caption"
    echo "$me: session $sessions, computer $player:$level"
    # Most sessions start a game at once: the winner's box is what matters.
    ((RANDOM % 4)) && xdotool key alt+f && xdotool key n
}

ended=$((SECONDS + seconds))
start_session
budget=$((RANDOM % 300 + 100))
while ((SECONDS < ended)); do
    if [ -s "$out/$program.rc" ]; then
        wait "$pid" 2>/dev/null
        check_end
        start_session
        budget=$((RANDOM % 300 + 100))
        continue
    fi
    actions=$((actions + 1))
    budget=$((budget - 1))
    if ((budget < 0)); then
        # Time for the next session: the boxes closed, then File > Exit and
        # OK once its question is up. If that does not come, play on.
        budget=$((RANDOM % 100 + 20))
        xdotool key Escape Escape Escape mousemove 30 9 click 1
        for _ in $(seq 40); do
            menu_shown && break
            sleep 0.05
        done
        xdotool mousemove 30 80 click 1
        for _ in $(seq 40); do
            [ -n "$(window_id Question)" ] && xdotool key Return && break
            sleep 0.05
        done
        continue
    fi
    roll=$((RANDOM % 100))
    if ((roll < 45)); then
        xdotool key "${keys[RANDOM % ${#keys[@]}]}"
    elif ((roll < 55)); then
        key=${keys[RANDOM % 10]}
        xdotool keydown "$key" sleep 0.$((RANDOM % 5)) keyup "$key"
    elif ((roll < 75)); then
        xdotool mousemove $((RANDOM % 600)) $((RANDOM % 440)) click 1
    elif ((roll < 95)); then
        # A menu title, and sometimes one of its items; or a menu left open.
        xdotool mousemove "${titles[RANDOM % 3]}" 9 click 1
        if ((RANDOM % 3)); then
            xdotool sleep 0.2 mousemove "${titles[RANDOM % 3]}" "${items[RANDOM % 4]}" click 1
        fi
    else
        # Nothing for a while: the timer runs, perhaps behind an open menu.
        sleep 0.$((RANDOM % 10))
    fi
    sleep 0.0$((RANDOM % 10))
done
stop_program
echo "$me: $sessions sessions, $actions actions in $seconds s, no crash"
