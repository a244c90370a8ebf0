#!/usr/bin/env bash
# Takes screenshots of the real program's cleanup suggestions and exclude
# list, in the light and the dark theme: the lists' Reclaimable switch on a
# folder of known candidates, the treemap coloured by cleanup tier, and the
# exclude list opened from the header's language menu. Needs xvfb-run, xdotool and
# ImageMagick; not part of the test suite.
#
# Usage: scripts/reclaim-screenshots.sh [OUT_DIR] [BINARY]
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

# A folder with a candidate of every tier and a look-alike of none.
fixture=$(mktemp -d)
mkdir -p "$fixture"/web/node_modules/lib "$fixture"/rust/target/debug \
         "$fixture"/docs/build "$fixture"/cmake/build "$fixture"/pkgcache
echo '{}' > "$fixture/web/package.json"
head -c 3000000 /dev/urandom > "$fixture/web/node_modules/lib/index.js"
echo '[package]' > "$fixture/rust/Cargo.toml"
head -c 1200000 /dev/urandom > "$fixture/rust/target/debug/app"
head -c 5000000 /dev/urandom > "$fixture/docs/build/report.odt"
head -c 600000 /dev/urandom > "$fixture/cmake/build/CMakeCache.txt"
head -c 800000 /dev/urandom > "$fixture/pkgcache/a.deb"

click_at() {
    xdotool mousemove --window "$win" "$1" "$2" && sleep 0.3
    xdotool click 1 && sleep 0.5
}

for theme in Dark Light; do
    prepare_home "$theme"
    printf 'tool\tpkg-cache\t%s/pkgcache\t-\tpkgtool clean\n' "$fixture" \
        > "$XDG_CONFIG_HOME/vellora/reclaimable-rules.tsv"
    launch "$fixture" 300
    sleep 1
    # The lists ("Pyramid"), then their sixth switch, "Reclaimable".
    click_at 1076 66
    click_at 470 110
    xdotool mousemove --window "$win" 600 700
    sleep 1
    import -window root "$out/$theme-reclaimable.png"
    # The header's language menu, then its last entry, below the languages.
    click_at 1140 22
    import -window root "$out/$theme-app-menu.png"
    click_at 1080 $((22 + 16 + 4 + 4 + 9 * 32 + 9 + 16))
    xdotool type --delay 80 '*.iso'
    xdotool key Return && sleep 0.5
    xdotool type --delay 80 '[abc'
    xdotool key Return && sleep 0.8
    import -window root "$out/$theme-excludes.png"
    xdotool key Escape && sleep 0.5
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
done
rm -rf "$fixture"
echo "screenshots in $out"
