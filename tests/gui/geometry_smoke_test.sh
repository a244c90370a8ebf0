#!/bin/bash
# Starts the real program inside a virtual X server (xvfb-run around this
# script, screen 1280x900) with settings that once kept it from ever opening:
# a stored window far larger than the screen and far off it, then a FIFO in
# place of the settings file. Each time the window must appear on the screen
# and close on SIGTERM with status 0 (under LeakSanitizer: without leaks); the
# stored settings are rewritten so that they open again, the FIFO is left as is.
# Usage: geometry_smoke_test.sh /path/to/vellora [keep_libraries_loaded.so]
# The library, when given, is preloaded into the program so that LeakSanitizer
# can tell the GL driver's own memory from leaks (see its source).
set -u
bin=$1
keep=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "geometry smoke test: $*" >&2; [ -f "$work/out.log" ] && cat "$work/out.log" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
       XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
config=$XDG_CONFIG_HOME/vellora/config.json
mkdir -p "$HOME" "$(dirname "$config")"
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

# Prints "x y width height" of the program's window once it is mapped.
window_geometry() {
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
        id=$(xwininfo -root -tree 2>/dev/null | awk '/"Vellora"/ {print $1; exit}')
        if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
            xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                                     /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
            return
        fi
        sleep 0.1
    done
    fail "the window never appeared"
}

run_once() {
    local expect=${1:-file}
    # The preloaded library comes before a sanitizer runtime; that is fine here.
    LD_PRELOAD=$keep ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 \
        "$bin" > "$work/out.log" 2>&1 &
    pid=$!
    read -r x y w h < <(window_geometry)
    [ "$w" -le "$screen_w" ] && [ "$h" -le "$screen_h" ] || fail "window ${w}x$h exceeds the screen"
    [ $((x + w)) -gt 0 ] && [ "$x" -lt "$screen_w" ] && [ $((y + h)) -gt 0 ] && [ "$y" -lt "$screen_h" ] \
        || fail "window at $x,$y (${w}x$h) is off the screen"
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
    if [ "$expect" = fifo ]; then
        [ -p "$config" ] || fail "the FIFO in place of the settings file was replaced"
    else
        [ -f "$config" ] && [ ! -p "$config" ] || fail "settings file not written on close"
    fi
}

number() { sed -n '/window_state/,$p' "$config" | grep "\"$1\":" | head -n 1 | sed 's/.*: *\([-0-9.e]*\).*/\1/'; }

cat > "$config" <<'JSON'
{"window_state": {"x": -1e9, "y": 1e9, "width": 40000, "height": 32767,
                  "fullscreen": false, "maximized": false}}
JSON
run_once
awk -v w="$(number width)" -v h="$(number height)" -v sw="$screen_w" -v sh="$screen_h" \
    'BEGIN { exit !(w <= sw && h <= sh) }' || fail "stored size not clamped: $(cat "$config")"
awk -v x="$(number x)" -v y="$(number y)" -v sw="$screen_w" -v sh="$screen_h" \
    'BEGIN { exit !(x > -sw && x < sw && y > -sh && y < sh) }' || fail "stored position not clamped"

rm -f "$config"
mkfifo "$config"
# A FIFO means "keep no settings": the window opens with defaults, on the
# screen, and leaves the FIFO as it was.
run_once fifo
echo "geometry smoke test passed"
