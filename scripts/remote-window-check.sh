#!/usr/bin/env bash
# Drives the real window through the scans another process makes, with a
# stand-in ssh on PATH that runs the remote script here (as the server's
# login shell would): the welcome screen's two buttons, "Scan a remote
# folder…" with a host picked from ~/.ssh/config and a folder typed, the
# badged tab, its context menu with the entries a server's tab refuses, and a
# tab whose server hung up mid-stream. Screenshots for a visual review.
# Needs xvfb-run, xdotool and ImageMagick; not part of the test suite.
#
# Usage: scripts/remote-window-check.sh [OUT_DIR] [BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/remote-window}")
bin=$(realpath "${2:-$here/build/vellora}")
# shellcheck source=scripts/window_session.sh
. "$here/scripts/window_session.sh"
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1200x800x24" "$0" "$out" "$bin"
fi

# A fresh home with an ssh configuration, a folder standing for the server's
# and the stand-in ssh ($1: "local" runs the script, "broken" sends part of
# an export and hangs up).
prepare() {
    prepare_home dark
    mkdir -p "$HOME/.ssh" "$work/bin" "$work/srv/web/logs" "$work/srv/web/media"
    printf 'Host *\n  ServerAliveInterval 30\nHost web1\n  HostName 127.0.0.1\nHost nas backup.lan\n' \
        > "$HOME/.ssh/config"
    if [ "$1" = local ]; then
        printf '#!/bin/sh\nwhile [ "$1" != -- ]; do shift; done\nshift 2\nexec sh -c "$1"\n' \
            > "$work/bin/ssh"
    else
        cat > "$work/bin/ssh" <<'SH'
#!/bin/sh
printf '%s' '[1,2,{},[{"name":"/srv/web"},{"name":"a.iso","asize":900000000,"dsize":900000000},[{"name":"logs"},{"name":"b","asize":300000000,"dsize":300000000}'
sleep 1
echo "Connection to web1 closed by remote host." >&2
exit 255
SH
    fi
    chmod 755 "$work/bin/ssh"
    head -c 3000000 /dev/zero > "$work/srv/web/media/video.mp4"
    head -c 800000 /dev/zero > "$work/srv/web/logs/access.log"
    for i in 1 2 3; do head -c $((i * 120000)) /dev/zero > "$work/srv/web/page$i.html"; done
    export PATH=$work/bin:$PATH VELLORA_REMOTE_PRODUCER=find
}

# Starts the program (with its arguments) and finds its window.
start() {
    "$bin" "$@" > "$work/out.log" 2>&1 &
    pid=$!
    win=$(xdotool search --sync --pid "$pid" | tail -1)
    sleep 2
}

stop() {
    kill -TERM "$pid"
    wait "$pid" || true
    rm -rf "$work"
}

# The window lies at (60, 40) of the 1200 × 800 screen; points below are the
# window's own. "Scan a remote folder…" is left of centre below the drop zone.
prepare local
start
import -window root "$out/welcome.png"
xdotool mousemove --window "$win" 445 540 && sleep 0.3
xdotool click 1 && sleep 0.8
import -window root "$out/remote-dialog.png"
# The first host offered, "web1", then the folder typed after "web1:".
xdotool mousemove --window "$win" 330 392 && sleep 0.3
xdotool click 1 && sleep 0.5
xdotool type --delay 20 "$work/srv/web"
sleep 0.5
import -window root "$out/remote-dialog-filled.png"
xdotool key Return
sleep 2
xdotool mousemove --window "$win" 300 300 && sleep 0.5
import -window root "$out/remote-tab.png"
xdotool click 3 && sleep 0.6
xdotool mousemove --window "$win" 340 470 && sleep 1.2
import -window root "$out/remote-menu.png"
grep -q "\"root_path\": \"web1:$work/srv/web\"" "$XDG_DATA_HOME/vellora/history/index.json" &&
    echo "saved in the history as web1:$work/srv/web"
stop

prepare broken
start web1:/srv/web
xdotool mousemove --window "$win" 300 300 && sleep 0.5
import -window root "$out/remote-incomplete.png"
stop
echo "screenshots in $out"
