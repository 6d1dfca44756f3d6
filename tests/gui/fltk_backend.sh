#!/usr/bin/env bash
# The FLTK backend on a bare X server, as in CI (no window manager), through
# the probe's scenario (probe_scenario.sh). Run it under with-xvfb.sh:
#   fltk_backend.sh PROBE XCLOSE OUTDIR
# Screenshots and the probe's output are left in OUTDIR.
set -u
here=$(dirname "$0")
. "$here/lib.sh" || exit 2
need_args 3 "fltk_backend.sh PROBE XCLOSE OUTDIR" "$@"
probe=$1
xclose=$2
use_out "$3"

backend=fltk
launch() { start_program "$1" "$probe"; }
# Without a window manager FLTK gives its windows the focus itself.
window_ready() { wait_focus "$1"; }
program_name=$(basename "$probe")
# What a window manager's close box sends.
close_box() { "$xclose" "$1" || fail "xclose failed"; }

. "$here/probe_scenario.sh"
