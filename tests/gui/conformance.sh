# The X driver of the conformance scenario (tests/conformance/scenario.txt):
# it performs the steps with xdotool and reads what the probe printed. Sourced
# by probe_scenario.sh, which sets what a backend differs in (see there),
# may define on_probe_start NAME (run once the window of `start NAME` takes
# the keys) and calls run_scenario FILE.

# A failure names the step it came from.
eval "scenario_$(declare -f fail)"
scenario_at=
fail() { scenario_fail "${scenario_at:+$scenario_at: }$*"; }

# The scenario's key names as xdotool has them.
xkey() {
    local key=$1 alt=
    if [[ "$key" == alt+* ]]; then
        alt=alt+
        key=${key#alt+}
    fi
    case "$key" in
        Enter) key=Return ;;
        Alt) key=alt ;;
    esac
    echo "$alt$key"
}

# How often the probe printed LINE (the whole line), in all or since the
# mark. A Windows program ends its lines with CR LF.
printed_lines() {
    local from=1
    [ "$1" = since ] && from=$((mark + 1))
    tail -n "+$from" "$log" 2>/dev/null | tr -d '\r' | grep -cxF -- "$2"
}

# N ("+N": since the mark) and the line of a see or count step.
count_args() {
    want=${1%% *}
    text=${1#* }
    scope=all
    if [[ "$want" == +* ]]; then
        scope=since
        want=${want#+}
    fi
    [[ "$want" =~ ^[0-9]+$ ]] || fail "not a count: $want"
}

printed_enough() {
    local n
    n=$(printed_lines "$1" "$2")
    [ "$n" -ge "$3" ] && return 0
    program_alive "'$2' in its output"
    seen="$n such lines"
    return 1
}

mark=0
# The menu or box waited for last, for a picture of it.
shown=

run_step() {
    local step=$1 args=$2 keys=() k caption
    case "$step" in
        start)
            start_probe "$args"
            mark=0
            ! declare -F on_probe_start >/dev/null || on_probe_start "$args"
            ;;
        press)
            for k in $args; do keys+=("$(xkey "$k")"); done
            xdotool key "${keys[@]}"
            ;;
        down | repeat) xdotool keydown "$(xkey "$args")" ;;
        up) xdotool keyup "$(xkey "$args")" ;;
        sync) keys_handled ;;
        mark) mark=$(wc -l <"$log") ;;
        see)
            count_args "$args"
            wait_until "'$text' printed $want times${scope/all/}" printed_enough "$scope" "$text" "$want"
            ;;
        count)
            count_args "$args"
            local n
            n=$(printed_lines "$scope" "$text")
            [ "$n" = "$want" ] || fail "'$text' printed $n times, not $want"
            ;;
        menu)
            wait_menu
            shown=$menu
            ;;
        box)
            caption=$args
            [ "$caption" = - ] && caption=$program_name
            box_ready "$caption"
            shown=$box
            ;;
        shot) wait_drawn "$shown" "$args" main "$args drawn" ;;
        timers)
            local rearm steady
            wait_for '^timer-check'
            read -r rearm steady < <(sed -n 's/^timer-check \([0-9]*\) \([0-9]*\).*$/\1 \2/p' "$log")
            [ "$rearm" -eq 0 ] || fail "a timer re-armed every 50 ms ticked $rearm times at 200 ms"
            { [ "$steady" -ge 3 ] && [ "$steady" -le 7 ]; } ||
                fail "a 200 ms timer ticked $steady times in a second, not about 5"
            ;;
        close) close_box "$window" ;;
        exit) finish_program "$args" ;;
        *) fail "no such step: $step" ;;
    esac
}

# run_scenario FILE: every step of FILE meant for $backend.
run_scenario() {
    local file=$1 number=0 line
    while IFS= read -r line <&3; do
        number=$((number + 1))
        [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
        if [[ "$line" =~ ^\[([a-z0-9 ]+)\]\ +(.*)$ ]]; then
            [[ " ${BASH_REMATCH[1]} " == *" $backend "* ]] || continue
            line=${BASH_REMATCH[2]}
        fi
        scenario_at="$(basename "$file"):$number: $line"
        local step=${line%% *} args=
        [ "$step" != "$line" ] && args=${line#* }
        run_step "$step" "$args"
    done 3<"$file"
    scenario_at=
}
