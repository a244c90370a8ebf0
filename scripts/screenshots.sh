#!/usr/bin/env bash
# Takes screenshots of the real program for a visual review, in the light and
# the dark theme: the results view, the language menu, the context menu, the
# rename dialog (checking that the rename reached the disk), the history
# panel, the "Clear history?" dialog and the welcome screen with recent scans;
# then the sunburst of a real folder (default /usr): at rest, hovered, inside a
# folder with the way back, and with its legend moved and resized.
# Needs xvfb-run, xdotool and ImageMagick; not part of the test suite.
#
# Usage: scripts/screenshots.sh [OUT_DIR] [BINARY] [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screenshots}")
bin=$(realpath "${2:-$here/build/vellora}")
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"
real_folder=${3:-/usr}
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$out" "$bin" "$real_folder"
fi

# The window is 1200 × 800 at (0, 0): the view selector's segments sit in the
# path bar (y 66), "Treemap" at x 932, "Sunburst" at 1004, "Pyramid" at 1076.
view_x() { case $1 in Treemap) echo 932 ;; Sunburst) echo 1004 ;; Pyramid) echo 1076 ;; esac; }

# Starts the program on a folder with fresh settings and waits until the scan
# was saved; sets $pid, $win and $work.
start_on() {
    prepare_home "$1"
    launch "$2" 1200
    sleep 1
}

# Presses at one point, moves in steps with the button held, releases at the
# other; the pauses let the window see each step in its own frame.
drag_to() {
    xdotool mousemove --window "$win" "$1" "$2" && sleep 0.2
    xdotool mousedown 1 && sleep 0.2
    xdotool mousemove --window "$win" $((($1 + $3) / 2)) $((($2 + $4) / 2)) && sleep 0.2
    xdotool mousemove --window "$win" "$3" "$4" && sleep 0.2
    xdotool mouseup 1 && sleep 0.3
}

shoot_sunburst() {
    local theme=$1
    start_on "$theme" "$real_folder"
    # The pointer must rest on a control for a frame before the press counts.
    xdotool mousemove --window "$win" "$(view_x Sunburst)" 66 && sleep 0.3
    xdotool click 1 && sleep 0.3
    xdotool mousemove --window "$win" 20 790
    sleep 1
    import -window root "$out/$theme-sunburst.png"
    # The rings are centred in the results area (8, 92)-(1192, 764), at
    # (600, 428); the first ring lies between about 48 and 102 px from it.
    xdotool mousemove --window "$win" 690 428
    sleep 1
    import -window root "$out/$theme-sunburst-hover.png"
    xdotool click 1
    xdotool mousemove --window "$win" 600 428
    sleep 1
    import -window root "$out/$theme-sunburst-inside.png"
    # The legend (976, 108)-(1176, 508): moved by its header 100 px left and
    # 60 px down, then made 100 px wider and 52 px taller by its bottom-left
    # corner, now at (876, 568).
    drag_to 1076 124 976 184
    drag_to 878 566 778 618
    xdotool mousemove --window "$win" 20 790
    sleep 1
    import -window root "$out/$theme-sunburst-legend.png"
    echo "$theme: $(grep -A3 legend_size "$XDG_CONFIG_HOME/vellora/config.json" | tr -d '\n ')"
    xdotool mousemove --window "$win" "$(view_x Treemap)" 66 && sleep 0.3
    xdotool click 1
    sleep 1
    import -window root "$out/$theme-back-to-treemap.png"
    kill -TERM "$pid"
    wait "$pid" || true
    rm -rf "$work"
}

shoot_theme() {
    local theme=$1 work pid win
    prepare_home "$theme" '"legend_size": { "width": 300, "height": 200 }'
    mkdir -p "$work/Projects/app/src" "$work/Projects/docs"
    for i in 1 2 3 4 5 6; do head -c $((i * 300000)) /dev/zero > "$work/Projects/app/blob$i.bin"; done
    for i in 1 2 3; do head -c $((i * 120000)) /dev/zero > "$work/Projects/docs/report$i.pdf"; done
    echo "int main() {}" > "$work/Projects/app/src/main.cpp"
    launch "$work/Projects" 300
    sleep 2
    import -window root "$out/$theme-results.png"
    # The language menu, opened from the flag left of the theme button.
    xdotool mousemove --window "$win" 1140 22 click 1
    sleep 1
    import -window root "$out/$theme-languages.png"
    xdotool mousemove --window "$win" 600 22 click 1  # an empty part of the tab strip
    sleep 0.5
    xdotool mousemove --window "$win" 600 400 click 3
    sleep 1
    import -window root "$out/$theme-menu.png"
    # "Rename" is the fifth item, after Refresh and Exclude this folder; type a
    # new name and press Enter.
    xdotool mousemove --window "$win" 650 577 click 1
    sleep 1
    xdotool key --window "$win" BackSpace BackSpace BackSpace type --window "$win" "apps"
    sleep 2
    import -window root "$out/$theme-rename.png"
    xdotool key --window "$win" Return
    sleep 1
    [ -d "$work/Projects/apps" ] && echo "$theme: renamed through the dialog" \
        || echo "$theme: the rename did not happen" >&2
    xdotool mousemove --window "$win" 600 400 key --window "$win" ctrl+h
    sleep 1.5
    import -window root "$out/$theme-history.png"
    # "Clear History" sits centred in the panel's footer.
    xdotool mousemove --window "$win" 1000 772 click 1
    sleep 1.5
    import -window root "$out/$theme-dialog.png"
    xdotool key --window "$win" Escape
    sleep 0.5
    xdotool key --window "$win" ctrl+h
    sleep 0.5
    xdotool mousemove --window "$win" 20 400 key --window "$win" ctrl+t
    sleep 1.5
    import -window root "$out/$theme-welcome.png"
    kill -TERM "$pid"
    wait "$pid" || true
    rm -rf "$work"
}

if [ -z "${SUNBURST_ONLY:-}" ]; then
    for theme in Light Dark; do shoot_theme "$theme"; done
fi
for theme in Light Dark; do shoot_sunburst "$theme"; done
ls "$out"
