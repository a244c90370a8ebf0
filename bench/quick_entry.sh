#!/usr/bin/env bash
# How long a double click into a folder takes to be drawn in the real window:
# a tree of about 150,000 entries (one folder "big" of 150 folders of 1,000
# files, a few small ones beside it) is scanned in the window under Xvfb
# (software rendering); the pointer double-clicks inside "big" ROUNDS times,
# going back to the root with Backspace between rounds. The window logs each
# presented frame (VELLORA_FRAME_LOG); a round's figure is the time from the
# first press to the first frame that shows the new folder.
#
# Usage: bench/quick_entry.sh [BINARY] [ROUNDS] [TREE_DIR]
# Needs xvfb-run and xdotool; run it on an idle machine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$here/build/vellora}")
rounds=${2:-10}
tree=${3:-/tmp/vellora-quick-entry-tree}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$bin" "$rounds" "$tree"
fi
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"

if [ ! -e "$tree/.complete" ]; then
    rm -rf "$tree"
    for d in $(seq -w 0 149); do
        mkdir -p "$tree/big/d$d"
        (cd "$tree/big/d$d" && printf 'x' | tee $(seq -f "f%04g" 0 999) > /dev/null)
    done
    mkdir -p "$tree/small"
    printf 'x' > "$tree/small/s"
    touch "$tree/.complete"
fi

prepare_home dark
log=$work/frames.log
export VELLORA_FRAME_LOG=$log
launch "$tree"
sleep 4  # the scan's notification has gone and the window is idle
times=()
for _ in $(seq "$rounds"); do
    root=$(tail -1 "$log" | cut -d' ' -f2)
    lines=$(wc -l < "$log")
    start=$(date +%s.%N)
    echo "click $start" >> "$log"
    xdotool mousemove --window "$win" 600 450 click --repeat 2 --delay 60 1
    sleep 1.5
    shown=$(tail -n +"$((lines + 1))" "$log" | awk -v root="$root" '$1 != "click" && $2 != root { print $1; exit }')
    if [ -z "$shown" ]; then
        echo "no frame showed another folder" >&2
    else
        times+=("$(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.0f", (b - a) * 1000 }')")
    fi
    xdotool key --window "$win" BackSpace
    sleep 1
done
kill "$pid"
[ -n "${QUICK_ENTRY_KEEP:-}" ] && cp "$log" "$QUICK_ENTRY_KEEP"
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit 1
    printf "double click to the frame showing the folder, ms: median %d, min %d, max %d (%d rounds)\n",
           v[int((NR + 1) / 2)], v[1], v[NR], NR }'
