#!/usr/bin/env bash
# The window's memory while it scans a large tree, next to the command line's:
# VmHWM (peak resident memory) of the real window under Xvfb, idle on the
# welcome screen and then 3 s after the scan of TREE is saved, and the peak
# of `vellora --cli` on the same tree. Prints bytes per node for both and
# their ratio. Needs xvfb-run and xdotool; not part of the tests.
#
# Usage: bench/window_memory.sh TREE [BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=$(realpath "$1")
bin=$(realpath "${2:-$here/build/vellora}")
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$tree" "$bin"
fi

hwm_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
nodes=$(find "$tree" -type f -o -type d | wc -l)

prepare_home Light
"$bin" > "$work/idle.log" 2>&1 &
idle_pid=$!
xdotool search --sync --pid "$idle_pid" > /dev/null
sleep 3
idle=$(hwm_kb "$idle_pid")
kill "$idle_pid"; wait "$idle_pid" 2>/dev/null || true
rm -rf "$work"

prepare_home Light
launch "$tree" 1200
sleep 3
peak=$(hwm_kb "$pid")
kill "$pid"; wait "$pid" 2>/dev/null || true
rm -rf "$work"

cli=$( { /usr/bin/time -f "%M" "$bin" --cli "$tree" > /dev/null; } 2>&1 | tail -1)
awk -v n="$nodes" -v idle="$idle" -v peak="$peak" -v cli="$cli" 'BEGIN {
    w = (peak - idle) * 1024 / n; c = cli * 1024 / n
    printf "nodes %d\nwindow: idle %.1f MB, peak %.1f MB, %.1f B/node above idle\n", n, idle / 1024, peak / 1024, w
    printf "cli: peak %.1f MB, %.1f B/node\nratio window / cli: %.2f\n", cli / 1024, c, w / c }'
