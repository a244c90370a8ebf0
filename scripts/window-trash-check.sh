#!/usr/bin/env bash
# Drives the real window under Xvfb the way a careful user cleans up through
# the lists: moves the largest folder to the trash from its row's menu, rests
# the pointer where the row was, takes screenshots, then presses "Undo" on the
# notification. Also measures the window's processor time from /proc/PID/stat
# while idle and while a notification is shown. Needs xvfb-run, xdotool and
# ImageMagick; not part of the tests.
#
# Usage: scripts/window-trash-check.sh [OUT_DIR] [BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screenshots}")
bin=$(realpath "${2:-$here/build/vellora}")
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$out" "$bin"
fi

# Processor time of $pid in clock ticks (user + system).
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# share SECONDS: the share of one core used over the next SECONDS, in percent.
share() {
    local a b hz
    hz=$(getconf CLK_TCK)
    a=$(ticks); sleep "$1"; b=$(ticks)
    awk -v a="$a" -v b="$b" -v s="$1" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / s }'
}

prepare_home dark
tree=$work/tree
mkdir -p "$tree/largest/inner" "$tree/middle" "$tree/small"
head -c 30000000 /dev/zero > "$tree/largest/inner/big.bin"
head -c 10000000 /dev/zero > "$tree/middle/m.bin"
head -c 1000000 /dev/zero > "$tree/small/s.bin"
launch "$tree"
sleep 6  # the scan's notification has gone
echo "idle: $(share 5) % of a core"

xdotool mousemove --window "$win" 1076 66 click 1   # the lists
sleep 1
row=(400 167)                                        # the first (largest) folder's row
xdotool mousemove --window "$win" "${row[@]}" click 3
sleep 0.7
import -window root "$out/trash-menu.png"
xdotool mousemove --window "$win" $((row[0] + 90)) $((row[1] + 208)) click 1
sleep 0.3
xdotool mousemove --window "$win" "${row[@]}"        # rest where the row was
sleep 1.5
import -window root "$out/trash-after.png"
echo "with a notification: $(share 5) % of a core"
kill -0 "$pid" && echo "window alive after resting on the row"
ls "$XDG_DATA_HOME/Trash/files/" | sed 's/^/in the trash: /'
[ -e "$tree/largest" ] && echo "largest still on disk" || echo "largest gone from disk"

xdotool mousemove --window "$win" 1145 731 click 1   # Undo on the notification, above the status bar
sleep 1
import -window root "$out/trash-undone.png"
[ -e "$tree/largest/inner/big.bin" ] && echo "largest back on disk" || echo "largest NOT back"
sleep 8
echo "idle again: $(share 5) % of a core"
kill "$pid"
wait "$pid" 2>/dev/null || true
