#!/usr/bin/env bash
# Takes screenshots of the real program showing names in several scripts
# (Japanese 写真 and 東京, Greek, Arabic, Hebrew, an emoji) in the treemap and
# the breadcrumb, in a theme and a language. Needs xvfb-run, xdotool and
# ImageMagick; not part of the tests.
#
# Usage: scripts/screenshots-scripts.sh [OUT_DIR] [BINARY] [THEME] [LANGUAGE] [WIDTH]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screenshots}")
bin=$(realpath "${2:-$here/build/vellora}")
theme=${3:-Light}
language=${4:-English}
width=${5:-1200}
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1500x1000x24" "$0" "$out" "$bin" "$theme" "$language" "$width"
fi

prepare_home "$theme"
sed -i "s/\"language\": \"English\"/\"language\": \"$language\"/; s/\"width\": 1200/\"width\": $width/" \
    "$XDG_CONFIG_HOME/vellora/config.json"
folder=$work/東京
mkdir -p "$folder/写真" "$folder/東京" "$folder/Φωτογραφίες" "$folder/صور" "$folder/תמונות" \
         "$folder/мои 😀 файлы"
i=1
for d in "$folder"/*/; do
    head -c $((i * 7000000)) /dev/zero > "$d/data.bin"
    i=$((i + 1))
done
head -c 996 /dev/zero > "$folder/small.txt"
launch "$folder"
sleep 2
import -window root "$out/$theme-$language-$width-scripts.png"
# Into 写真, the largest folder but one: the breadcrumb shows both names.
kill "$pid"
wait "$pid" 2>/dev/null || true
launch "$folder/写真"
sleep 2
import -window root "$out/$theme-$language-$width-breadcrumb.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
rm -rf "$work"
