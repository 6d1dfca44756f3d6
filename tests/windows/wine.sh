# Shared by the scripts that run a Windows program under Wine (wine_play.sh,
# probe_play.sh): their arguments, Wine's environment, the prefix, and Wine's
# windows. Source it after tests/gui/lib.sh with the script's arguments,
# LOADER EXE OUTDIR: it sets `loader` (wine or wine64), `exe` and `out`.
# WINEPREFIX must be set.

need_args 3 "$me.sh LOADER EXE OUTDIR" "$@"
loader=$1
exe=$2
use_out "$3"
: "${WINEPREFIX:?$me: WINEPREFIX must be set}"
export WINEDEBUG=-all
# No prompts to install Mono or Gecko: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Makes the Wine prefix once, under the build folder. A virtual desktop gives
# the programs the window frame Windows draws, and closes windows at once
# where Wine without a window manager waits. A prefix whose making was cut
# short is made again; a prefix made elsewhere is left alone.
make_prefix() {
    [ -f "$WINEPREFIX/.kestrove-ready" ] && return 0
    if [ -e "$WINEPREFIX" ] && [ ! -f "$WINEPREFIX/.kestrove-making" ]; then
        fail "$WINEPREFIX is not a prefix these tests made; remove it or name another WINEPREFIX"
    fi
    local started
    started=$(now_us)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    touch "$WINEPREFIX/.kestrove-making"
    {
        "$loader" wineboot --init &&
            "$loader" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
            "$loader" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f &&
            wineserver -w
    } >"$out/prefix.log" 2>&1 || fail "wineboot could not make the prefix in $WINEPREFIX (see $out/prefix.log)"
    [ -d "$WINEPREFIX/drive_c/windows" ] || fail "wineboot made no prefix in $WINEPREFIX"
    # Debian's Wine looks for its own fonts (Marlett for the frame buttons, MS
    # Sans Serif for the dialogs) in the wrong folder; the prefix's font folder
    # is always read.
    if [ -d /usr/share/wine/fonts ]; then
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    mv "$WINEPREFIX/.kestrove-making" "$WINEPREFIX/.kestrove-ready"
    local took=$(($(now_us) - started))
    echo "$me: Wine prefix made in $((took / 1000000)).$((took / 100000 % 10)) s"
}

# Wine draws the caption of the active window, the one that takes the keys,
# in this colour, and of the others in grey.
active_caption="#3296FA"

is_active() {
    local area w x y
    area=$(window_area "$1")
    w=${area%%x*}
    x=${area#*+}
    y=${x#*+}
    x=${x%+*}
    # The middle of the caption, above its text.
    shows_pixels .active $((x + w / 2)) $((y + 4)) "$active_caption" "the caption"
}

# wait_active WINDOW-ID: waits until the window is active.
wait_active() { wait_until "window $1 to be active (its caption $active_caption)" is_active "$1"; }

# Clicks the close box at the right end of the title bar Wine draws.
close_box() { xdotool mousemove --window "$1" "$(($(window_area "$1" | cut -dx -f1) - 14))" 11 click 1; }

make_prefix
