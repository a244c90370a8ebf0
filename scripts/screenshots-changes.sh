#!/usr/bin/env bash
# Takes screenshots of the "Changes" toggle of the real program: a folder is
# scanned, changed (large files added, others deleted) and scanned again; then
# the toggle is turned on, the lists and the sunburst are shown by change, and
# the baseline picker is opened. Also prints how much
# processor time the idle window takes with the toggle on. Needs xvfb-run,
# xdotool and ImageMagick; not part of the tests.
#
# Usage: scripts/screenshots-changes.sh [OUT_DIR] [BINARY] [THEME]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screenshots}")
bin=$(realpath "${2:-$here/build/vellora}")
theme=${3:-Light}
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$out" "$bin" "$theme"
fi

prepare_home "$theme"
folder=$work/Downloads
mkdir -p "$folder/videos" "$folder/old"
head -c 30000000 /dev/zero > "$folder/videos/talk.mp4"
head -c 20000000 /dev/zero > "$folder/old/backup.tar"
for i in 1 2 3 4 5; do head -c $((i * 3000000)) /dev/zero > "$folder/doc$i.pdf"; done
launch "$folder"
sleep 1

# The folder changes: a large download arrives, the old backup goes.
head -c 80000000 /dev/zero > "$folder/videos/film.mkv"
rm -f "$folder/old/backup.tar" "$folder/doc1.pdf"
index=$XDG_DATA_HOME/vellora/history/index.json
xdotool key --window "$win" ctrl+r
for _ in $(seq 100); do
    [ "$(grep -c '"root_path"' "$index")" -ge 2 ] && break
    sleep 0.1
done
sleep 1.5
import -window root "$out/$theme-changes-off.png"

# The toggle follows the trail: its left half switches, its right half opens
# the picker. Found on the screen by the light or dark fill of the toggle is
# fragile, so the place is worked out like the path bar does for 1200 px.
toggle_x=${TOGGLE_X:-540}
date_x=${DATE_X:-640}
bar_y=66
xdotool mousemove --window "$win" "$toggle_x" "$bar_y" click 1
sleep 0.3
xdotool mousemove --window "$win" 600 400
sleep 1.5
import -window root "$out/$theme-changes-on.png"

# Idle with the toggle on, once the notifications are gone (they animate):
# processor time used over five seconds.
sleep 6
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 5
after=$(ticks)
echo "idle with the toggle on: $((after - before)) ticks of $(getconf CLK_TCK) per second, over 5 s"

# Into the grown folder by a double click, and back with Backspace.
xdotool mousemove --window "$win" 300 400 click --repeat 2 --delay 60 1
sleep 1.5
import -window root "$out/$theme-changes-inside.png"
xdotool key --window "$win" BackSpace
sleep 1

# The lists view and its Changes switch.
xdotool mousemove --window "$win" "${LISTS_X:-1075}" "$bar_y" click 1
sleep 1
import -window root "$out/$theme-changes-lists.png"
xdotool mousemove --window "$win" "${CHANGES_LIST_X:-215}" "${CHANGES_LIST_Y:-110}" click 1
sleep 1
import -window root "$out/$theme-changes-list.png"
# The sunburst by change, with an arc hovered.
xdotool mousemove --window "$win" "${SUNBURST_X:-1000}" "$bar_y" click 1
sleep 1
xdotool mousemove --window "$win" 560 330
sleep 1.5
import -window root "$out/$theme-changes-sunburst.png"
xdotool mousemove --window "$win" "${TREEMAP_X:-930}" "$bar_y" click 1
sleep 0.5

xdotool mousemove --window "$win" "$date_x" "$bar_y" click 1
sleep 1
import -window root "$out/$theme-changes-picker.png"
xdotool key --window "$win" Escape
xdotool mousemove --window "$win" 600 400 click 1
sleep 0.3
xdotool key --window "$win" ctrl+h
sleep 1
import -window root "$out/$theme-changes-history.png"

kill -TERM "$pid"
wait "$pid" || true
rm -rf "$work"
ls "$out"
