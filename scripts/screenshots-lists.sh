#!/usr/bin/env bash
# Takes screenshots of the lists and the treemap filters of the real program
# on a real folder, in the light and the dark theme: the folder list, the file
# list, an include pattern being typed, and the treemap with an include and an
# exclude chip. Needs xvfb-run, xdotool and ImageMagick; not part of the tests.
#
# Usage: scripts/screenshots-lists.sh [OUT_DIR] [BINARY] [FOLDER]   (FOLDER: /usr)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screenshots}")
bin=$(realpath "${2:-$here/build/vellora}")
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"
folder=${3:-/usr}
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$out" "$bin" "$folder"
fi

# Places in a 1200 × 800 window.
pyramid=(1076 66)
treemap=(932 66)
add=(876 66)
first_entry=(924 97)
files=(140 110)

shoot_theme() {
    local theme=$1 work pid win
    prepare_home "$theme" '"legend_size": { "width": 300, "height": 200 }'
    launch "$folder"
    sleep 3
    xdotool mousemove --window "$win" "${pyramid[@]}" click 1
    sleep 0.5
    xdotool mousemove --window "$win" 600 300
    sleep 1.5
    import -window root "$out/$theme-lists-folders.png"
    xdotool mousemove --window "$win" "${files[@]}" click 1
    sleep 0.5
    xdotool mousemove --window "$win" 600 300 click 5 click 5
    sleep 1.5
    import -window root "$out/$theme-lists-files.png"
    xdotool mousemove --window "$win" "${treemap[@]}" click 1
    sleep 1
    xdotool mousemove --window "$win" "${add[@]}" click 1
    sleep 0.7
    import -window root "$out/$theme-filter-menu.png"
    xdotool mousemove --window "$win" "${first_entry[@]}" click 1
    sleep 0.7
    xdotool type --window "$win" "*.so*"
    sleep 1
    import -window root "$out/$theme-filter-typing.png"
    xdotool key --window "$win" Return
    sleep 1
    xdotool mousemove --window "$win" "${add[@]}" click 1
    sleep 0.7
    xdotool mousemove --window "$win" "${first_entry[@]}" click 1
    sleep 0.7
    xdotool type --window "$win" "libx*"
    xdotool key --window "$win" Return
    sleep 2
    import -window root "$out/$theme-filter-chips.png"
    kill -TERM "$pid"
    wait "$pid" || true
    rm -rf "$work"
}

for theme in Light Dark; do shoot_theme "$theme"; done
ls "$out"
