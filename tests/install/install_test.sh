#!/usr/bin/env bash
# cmake --install into a fresh prefix gives the program, a valid menu entry
# (with its action to play against the computer) and the icon in the hicolor
# theme.
#   install_test.sh BUILD-DIR PREFIX
set -u
build=$1
prefix=$2
rm -rf "$prefix"
failures=0
check() {
    if ! eval "$2"; then
        echo "FAIL $1"
        failures=$((failures + 1))
    fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL cmake --install"; exit 1; }

desktop=$prefix/share/applications/kestrove.desktop
icon=$prefix/share/icons/hicolor/32x32/apps/kestrove.png
check program '[ -x "$prefix/bin/kestrove" ]'
check desktop-entry '[ -f "$desktop" ] && desktop-file-validate "$desktop"'
check runs-the-program 'grep -qx "Exec=kestrove" "$desktop"'
check names-the-icon 'grep -qx "Icon=kestrove" "$desktop"'
check arcade-game 'grep -qx "Categories=Game;ArcadeGame;" "$desktop"'
# The window's WM_CLASS, so that taskbars put the window under this entry.
check window-class 'grep -qx "StartupWMClass=Kestrove" "$desktop"'
check computer-action 'grep -qx "Actions=computer;double-size;" "$desktop" && grep -qx "Exec=kestrove --computer 2" "$desktop"'
check icon '[ "$(identify -format "%m %wx%h" "$icon" 2>/dev/null)" = "PNG 32x32" ]'

echo "$((8 - failures)) passed, $failures failed"
[ $failures = 0 ]
