#!/usr/bin/env bash
# Drives the real window under Xvfb the way a user empties a basket: in the
# lists, Ctrl+clicks two rows, looks at the panel, moves them to the trash and
# takes screenshots right after the click and when it is done; then puts a
# folder of many files in the basket, deletes it permanently (confirming),
# and takes a screenshot while the removal runs. Also measures the window's
# processor time while idle with a basket shown. Needs xvfb-run, xdotool and
# ImageMagick; not part of the tests.
#
# Usage: scripts/window-basket-check.sh [OUT_DIR] [BINARY]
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

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
share() {
    local a b hz
    hz=$(getconf CLK_TCK)
    a=$(ticks); sleep "$1"; b=$(ticks)
    awk -v a="$a" -v b="$b" -v s="$1" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / s }'
}
ctrl_click() {
    xdotool mousemove --window "$win" "$1" "$2" keydown ctrl click 1 keyup ctrl
    sleep 0.5
}

prepare_home dark
tree=$work/tree
mkdir -p "$tree/videos" "$tree/downloads" "$tree/many"
head -c 40000000 /dev/zero > "$tree/videos/film.mkv"
head -c 20000000 /dev/zero > "$tree/downloads/image.iso"
# Many small files: their permanent removal takes long enough to be seen.
(cd "$tree/many" && for d in $(seq 1 40); do
    mkdir "d$d" && (cd "d$d" && seq 1 1500 | xargs touch && head -c 2000000 /dev/zero > big)
done)
launch "$tree"
sleep 6

xdotool mousemove --window "$win" 1076 66 click 1   # the lists
sleep 1
ctrl_click 400 257                                   # videos (the second row)
ctrl_click 400 347                                   # downloads
sleep 0.5
import -window root "$out/basket-chosen.png"
echo "idle with the basket shown: $(share 4) % of a core"

xdotool mousemove --window "$win" 950 215 click 1    # Move to trash
import -window root "$out/basket-trash-during.png"
sleep 1.5
import -window root "$out/basket-trash-after.png"
ls "$XDG_DATA_HOME/Trash/files/" | sed 's/^/in the trash: /'
for f in "$XDG_DATA_HOME"/Trash/info/*.trashinfo; do sed 's/^/  /' "$f"; done

sleep 4
ctrl_click 400 167                                   # many (the largest row)
xdotool mousemove --window "$win" 1110 215 click 1   # Delete permanently
sleep 0.7
import -window root "$out/basket-confirm.png"
# The dialog's confirm button (as basket-confirm.png shows it in English).
xdotool mousemove --window "$win" "${CONFIRM_X:-591}" "${CONFIRM_Y:-446}" click 1
sleep 0.3
import -window root "$out/basket-delete-during.png"
for _ in $(seq 100); do [ -e "$tree/many" ] || break; sleep 0.2; done
sleep 0.5
import -window root "$out/basket-delete-after.png"
[ -e "$tree/many" ] && echo "many still on disk" || echo "many gone from disk"
echo "idle again: $(share 4) % of a core"
kill "$pid"
wait "$pid" 2>/dev/null || true
