#!/usr/bin/env bash
# Takes screenshots of the real program for a visual review, in the light and
# the dark theme: the results view, the language menu, the context menu, the
# rename dialog (checking that the rename reached the disk), the history
# panel, the "Clear history?" dialog and the welcome screen with recent scans.
# Needs xvfb-run, xdotool and ImageMagick; not part of the test suite.
#
# Usage: scripts/screenshots.sh [OUT_DIR] [BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screenshots}")
bin=$(realpath "${2:-$here/build/vellora}")
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$out" "$bin"
fi

shoot_theme() {
    local theme=$1 work
    work=$(mktemp -d)
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
           XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/vellora" "$work/Projects/app/src" "$work/Projects/docs"
    for i in 1 2 3 4 5 6; do head -c $((i * 300000)) /dev/zero > "$work/Projects/app/blob$i.bin"; done
    for i in 1 2 3; do head -c $((i * 120000)) /dev/zero > "$work/Projects/docs/report$i.pdf"; done
    echo "int main() {}" > "$work/Projects/app/src/main.cpp"
    cat > "$XDG_CONFIG_HOME/vellora/config.json" <<EOF
{ "theme": "$theme", "language": "English",
  "legend_size": { "width": 300, "height": 200 },
  "window_state": { "x": 0, "y": 0, "width": 1200, "height": 800,
                    "fullscreen": false, "maximized": false } }
EOF
    "$bin" "$work/Projects" > "$work/out.log" 2>&1 &
    local pid=$! index=$XDG_DATA_HOME/vellora/history/index.json
    for _ in $(seq 300); do
        grep -q '"root_path"' "$index" 2>/dev/null && break
        sleep 0.1
    done
    local win
    win=$(xdotool search --sync --pid "$pid" | tail -1)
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
    # "Rename" is the third item; type a new name and press Enter.
    xdotool mousemove --window "$win" 650 498 click 1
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

for theme in Light Dark; do shoot_theme "$theme"; done
ls "$out"
