#!/usr/bin/env bash
# Plays kestrove.exe under Wine on the X display in $DISPLAY (run it under
# tests/gui/with-xvfb.sh): the title screen, a game that moves, the three
# dialogs, the Pause box, File > Exit with exit code 2, and the close box and
# Alt+F4 with exit code 0. Driven with xdotool, checked on screenshots.
#   wine_play.sh LOADER EXE OUTDIR
# LOADER is the Wine loader for the program's architecture (wine or wine64);
# WINEPREFIX must be set. Screenshots and Wine's output are left in OUTDIR.
set -u

if [ $# -ne 3 ]; then
    echo "wine_play: usage: wine_play.sh LOADER EXE OUTDIR" >&2
    exit 2
fi
loader=$1
exe=$2
out=$3
: "${WINEPREFIX:?wine_play: WINEPREFIX must be set}"
res=$(cd "$(dirname "$0")/../../res" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/*.rc

export WINEDEBUG=-all
# No prompts to install Mono or Gecko: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

caption='Kestrove Trail Version'
log=/dev/null
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

fail() {
    echo "wine_play: $*" >&2
    if [ -s "$log" ]; then
        echo "--- Wine's output ($log):" >&2
        tail -n 20 "$log" >&2
    fi
    exit 1
}

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

window_exists() { xdotool search --name "^$1\$" >/dev/null 2>&1; }

# Waits up to $2 seconds (default 10) for a window of that name.
wait_window() {
    local tries=$((${2:-10} * 20))
    for _ in $(seq "$tries"); do
        window_exists "$1" && return 0
        sleep 0.05
    done
    return 1
}

wait_gone() {
    for _ in $(seq 200); do
        window_exists "$1" || return 0
        sleep 0.05
    done
    fail "the window '$1' did not close"
}

shot() { import -window root "$out/$1.png"; }

# The colours of pixels of a picture, as RRGGBB words: pixels FILE X,Y...
pixels() {
    local file=$1 format=""
    shift
    for p in "$@"; do
        format+="%[hex:p{$p}] "
    done
    convert "$file" -format "$format" info:
}

# --- The Wine prefix: made once, under the build folder -----------------------
# A virtual desktop gives the program the window frame Windows draws, and
# closes windows at once where Wine without a window manager waits.
if [ ! -f "$WINEPREFIX/.kestrove-ready" ]; then
    started=$(now)
    "$loader" wineboot --init >"$out/prefix.log" 2>&1
    "$loader" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$out/prefix.log" 2>&1
    "$loader" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f \
        >>"$out/prefix.log" 2>&1
    wineserver -w
    # Debian's Wine looks for its own fonts (Marlett for the frame buttons, MS
    # Sans Serif for the dialogs) in the wrong folder; the prefix's font folder
    # is always read.
    if [ -d /usr/share/wine/fonts ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
        ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    [ -d "$WINEPREFIX/drive_c/windows" ] || fail "wineboot made no prefix in $WINEPREFIX"
    touch "$WINEPREFIX/.kestrove-ready"
    echo "wine_play: Wine prefix made in $(since "$started") s"
fi

# Starts the program; its exit code lands in $out/NAME.rc.
start() {
    log=$out/$1.log
    ("$loader" "$exe" >"$log" 2>&1
     echo $? >"$out/$1.rc") &
    pid=$!
    local started
    started=$(now)
    # A 32-bit program that cannot start leaves `wine` exiting 0 all the
    # same: the window is the sign of life.
    wait_window "$caption" 30 ||
        fail "no window '$caption' appeared (does this machine run $(basename "$loader")'s programs?)"
    window=$(xdotool search --name "^$caption\$" | head -n 1)
    echo "wine_play: $1: the window appeared after $(since "$started") s"
}

finish() {
    for _ in $(seq 200); do
        [ -f "$out/$1.rc" ] && break
        sleep 0.05
    done
    [ -f "$out/$1.rc" ] || fail "$1: the program did not end"
    wait "$pid" 2>/dev/null
    pid=
    local rc
    rc=$(cat "$out/$1.rc")
    [ "$rc" -eq "$2" ] || fail "$1: the program ended with exit code $rc, not $2"
    echo "wine_play: $1: exit code $rc"
}

# Where the client area begins on the screen: a patch of the title picture is
# looked up near the top-left corner of the window.
find_client() {
    convert "$res/title.bmp" -crop 24x24+100+100 +repage "$out/patch.png"
    convert "$out/$1.png" -crop 80x120+90+90 +repage "$out/area.png"
    local found
    found=$(compare -metric AE -subimage-search "$out/area.png" "$out/patch.png" null: 2>&1)
    rm -f "$out/patch.png" "$out/area.png" "$out/area-1.png" "$out/area-0.png"
    [ "${found%% *}" = 0 ] || return 1
    local at=${found##*@ }
    cx=$((90 + ${at%,*} - 100))
    cy=$((90 + ${at#*,} - 100))
}

# The title screen is bitmap 109 copied to the client area pixel for pixel.
expect_title() {
    # x,y pairs in the picture, on both bands, the flames and the stone.
    # shellcheck disable=SC2054
    local points=(10,10 300,20 585,30 100,200 450,250 500,380) shifted=() p
    for p in "${points[@]}"; do
        shifted+=("$((cx + ${p%,*})),$((cy + ${p#*,}))")
    done
    local want got
    want=$(pixels "$res/title.bmp" "${points[@]}")
    got=$(pixels "$out/$1.png" "${shifted[@]}")
    [ "$want" = "$got" ] ||
        fail "$1.png: the client area is not the title picture: $got, not $want at ${points[*]}"
}

# A part of the client area, cropped from a screenshot.
client_crop() {
    convert "$out/$1.png" -crop "$3+$((cx + ${4%,*}))+$((cy + ${4#*,}))" +repage "$out/$2.png"
}

same_pictures() { compare -metric AE "$out/$1.png" "$out/$2.png" null: >/dev/null 2>&1; }

# Opens a menu item and waits for the window it opens. The first key of a
# freshly started program can be lost, so the keys are tried a few times.
choose() {
    local name=$1
    shift
    for _ in 1 2 3; do
        xdotool key --delay 120 "$@"
        wait_window "$name" 3 && return 0
        xdotool key Escape Escape
    done
    fail "'$*' opened no window '$name'"
}

total=$(now)

# --- The title screen, a game, the dialogs and File > Exit --------------------
start main
for _ in $(seq 60); do
    shot title
    find_client title && break
    sleep 0.1
done
find_client title || fail "title.png: no part of the title picture on the screen"
echo "wine_play: the client area begins at ($cx, $cy)"
expect_title title

# File > New: the playfield, and rocks that move with the ticks.
moved=
for try in $(seq 30); do
    # Keys sent before the window could take them are sent again.
    [ $((try % 10)) -eq 1 ] && xdotool key --delay 120 Escape alt+f n
    sleep 0.25
    shot game-1
    sleep 0.3
    shot game-2
    client_crop game-1 field-1 560x340 10,10
    client_crop game-2 field-2 560x340 10,10
    client_crop title field-0 560x340 10,10
    if ! same_pictures field-1 field-0 && ! same_pictures field-1 field-2; then
        moved=1
        break
    fi
done
[ -n "$moved" ] || fail "after File > New the picture did not change with the ticks"

# A dialog holds the game: nothing moves while it is open.
choose 'Keyboard Setting' alt+o Return
sleep 0.3
shot keyset
sleep 0.4
shot keyset-later
client_crop keyset held-1 560x340 10,10
client_crop keyset-later held-2 560x340 10,10
same_pictures held-1 held-2 || fail "the game moved on while Keyboard Setting was open"
xdotool key Return
wait_gone 'Keyboard Setting'

choose 'About' alt+o Right Return
sleep 0.3
shot about
xdotool key Return
wait_gone 'About'

choose 'Credits' alt+o Right Down Return
sleep 0.3
shot credits
xdotool key Return
wait_gone 'Credits'

# Pause has no mnemonic: the third item of the File menu.
choose 'PAUSE' alt+f Down Down Return
sleep 0.3
shot pause
xdotool key Return
wait_gone 'PAUSE'

# The game runs again once the box is gone.
sleep 0.3
shot resumed-1
sleep 0.4
shot resumed-2
client_crop resumed-1 field-1 560x340 10,10
client_crop resumed-2 field-2 560x340 10,10
same_pictures field-1 field-2 && fail "the game did not go on after the Pause box"

choose 'Question' alt+f x
sleep 0.3
shot exit
xdotool key Return
finish main 2
rm -f "$out"/field-*.png "$out"/held-*.png

# --- The close box: exit code 0 ----------------------------------------------
# Closes the window with an action, tried again while the window is still there.
close_with() {
    for _ in 1 2 3; do
        sleep 0.3
        "$@"
        for _ in $(seq 40); do
            window_exists "$caption" || return 0
            sleep 0.05
        done
    done
}

start closebox
# The close box sits at the right end of the title bar Wine draws.
close_with xdotool mousemove --window "$window" 586 11 click 1
shot closed
finish closebox 0

# --- Alt+F4: exit code 0 -------------------------------------------------------
start altf4
close_with xdotool key alt+F4
finish altf4 0

echo "wine_play: all checks passed in $(since "$total") s"
