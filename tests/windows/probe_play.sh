#!/usr/bin/env bash
# The Windows backend under Wine through the probe's scenario
# (tests/gui/probe_scenario.sh). Run it under with-xvfb.sh with WINEPREFIX set:
#   probe_play.sh LOADER PROBE-EXE OUTDIR
# Screenshots and the probe's output are left in OUTDIR.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../gui/lib.sh" || exit 2
. "$here/wine.sh" "$@" || exit 2

backend=win32
launch() { start_program "$1" "$loader" "$exe"; }
window_ready() { wait_active "$1"; }
program_name=$(basename "$exe" .exe)

. "$here/../gui/probe_scenario.sh"
