#!/bin/bash
# Runs the real program on a small folder inside a virtual X server (started by
# xvfb-run around this script): waits until the finished scan is in the
# history, takes a screenshot, checks it is not blank, closes the window with
# SIGTERM and checks that the settings file was written.
# Usage: smoke_test.sh /path/to/vellora   (VELLORA_SMOKE_SHOT=file keeps the screenshot)
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "smoke test: $*" >&2; [ -f "$work/out.log" ] && cat "$work/out.log" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
       XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$work/folder/sub/deeper"
for i in 1 2 3 4 5; do head -c $((i * 10000)) /dev/zero > "$work/folder/file$i.bin"; done
echo "hello" > "$work/folder/sub/notes.txt"
echo "int main() {}" > "$work/folder/sub/deeper/main.cpp"

"$bin" "$work/folder" > "$work/out.log" 2>&1 &
pid=$!

index=$XDG_DATA_HOME/vellora/history/index.json
for _ in $(seq 600); do
    grep -q "\"root_path\": \"$work/folder\"" "$index" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the scan was saved"
    sleep 0.1
done
grep -q "\"root_path\": \"$work/folder\"" "$index" 2>/dev/null || fail "the scan never reached the history"
ls "$XDG_DATA_HOME"/vellora/history/*.bin > /dev/null 2>&1 || fail "no saved scan file"

# Let the completion notification fade in before the picture is taken. On a
# loaded machine the software renderer can take a while to show the first
# frames, so look again for a few seconds before calling the window blank.
colours=0
for _ in $(seq 40); do
    sleep 0.5
    import -window root "$work/shot.png" || fail "screenshot failed"
    colours=$(convert "$work/shot.png" -format %k info:)
    [ "${colours:-0}" -gt 16 ] && break
done
[ -n "${VELLORA_SMOKE_SHOT:-}" ] && cp "$work/shot.png" "$VELLORA_SMOKE_SHOT"
[ "${colours:-0}" -gt 16 ] || fail "the screenshot is blank ($colours colours)"

[ -e "$XDG_CONFIG_HOME/vellora/config.json" ] && fail "settings written before the window closed"

# Once the notification has gone the window draws nothing until something
# happens: it must use no processor time, and still close on SIGTERM.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
idle=0
for _ in $(seq 30); do
    before=$(cpu_ticks)
    sleep 1
    [ "$(cpu_ticks)" = "$before" ] && { idle=1; break; }
done
[ "$idle" -eq 1 ] || fail "the window never went idle"
kill -TERM "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the idle window ignored SIGTERM"; }
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ -s "$XDG_CONFIG_HOME/vellora/config.json" ] || fail "settings file not written on close"
grep -q '"window_state"' "$XDG_CONFIG_HOME/vellora/config.json" || fail "settings file incomplete"
echo "smoke test passed ($colours colours)"
