# Shared by the screenshot scripts (source it): a fresh home for the real
# program and a start that waits until its first scan is saved.

# prepare_home THEME [EXTRA_SETTINGS]: a new $work folder holding the home,
# settings and data folders, with settings for a 1200 × 800 window at (0, 0)
# in THEME and English; EXTRA_SETTINGS are more JSON members ("key": value, …).
prepare_home() {
    local theme=$1 extra=${2:-}
    work=$(mktemp -d)
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
           XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/vellora"
    cat > "$XDG_CONFIG_HOME/vellora/config.json" <<JSON
{ "theme": "$theme", "language": "English",${extra:+
  $extra,}
  "window_state": { "x": 0, "y": 0, "width": 1200, "height": 800,
                    "fullscreen": false, "maximized": false } }
JSON
}

# launch FOLDER [TENTHS]: starts "$bin" on FOLDER and waits (at most TENTHS
# tenths of a second, default 600) until the scan is in the history; sets
# $pid and $win.
launch() {
    local folder=$1 tenths=${2:-600}
    "$bin" "$folder" > "$work/out.log" 2>&1 &
    pid=$!
    local index=$XDG_DATA_HOME/vellora/history/index.json
    for _ in $(seq "$tenths"); do
        grep -q '"root_path"' "$index" 2>/dev/null && break
        sleep 0.1
    done
    win=$(xdotool search --sync --pid "$pid" | tail -1)
}
