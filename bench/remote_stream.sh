#!/usr/bin/env bash
# A remote scan over a real ssh against the producer's own run: starts sshd on
# 127.0.0.1 with a throwaway host key and user key, then times, on one warm
# tree, `vellora --cli --format ncdu TREE` (the producer alone, its export
# thrown away) and `vellora --cli 127.0.0.1:TREE` with Vellora forced as the
# host's scanner (ssh, the scan on the host, the export streamed back and
# read into a tree). The goal is a remote scan within 1.3 x the producer's own
# time. Prints the median wall time of each and the ratio. Given a window
# binary (and xvfb-run), also starts the window on the remote folder RUNS
# times and times its first frame with content (a tree of more than the root,
# from VELLORA_FRAME_LOG) from the program's start; the goal is 1 s.
#
# Usage: bench/remote_stream.sh [TREE_DIR] [RUNS] [VELLORA_BINARY] [WINDOW_BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/vellora-bench-tree}
runs=${2:-5}
bin=${3:-}
window_bin=${4:+$(realpath "$4")}

if [ -z "$bin" ]; then
    build="$here/build-release"
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_BUILD_GUI=OFF >/dev/null
    cmake --build "$build" -j2 --target vellora gen_tree >/dev/null
    bin="$build/vellora"
    [ -d "$tree" ] || "$build/bench/gen_tree" "$tree"
fi
bin=$(realpath "$bin")
work=$(mktemp -d)
sshd_pid=
cleanup() {
    [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
[ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/sshd_config" <<CFG
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile none
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
PasswordAuthentication no
LogLevel ERROR
SetEnv PATH=$(dirname "$bin"):/usr/bin:/bin
CFG
cat >"$work/ssh_config" <<CFG
Host benchhost
  HostName 127.0.0.1
  Port $port
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile /dev/null
  StrictHostKeyChecking no
  LogLevel ERROR
CFG
/usr/sbin/sshd -D -f "$work/sshd_config" -E "$work/sshd.log" </dev/null >/dev/null 2>&1 &
sshd_pid=$!
for _ in $(seq 50); do
    ssh -F "$work/ssh_config" -o BatchMode=yes benchhost true 2>/dev/null && break
    sleep 0.1
done
export VELLORA_SSH_CONFIG=$work/ssh_config VELLORA_REMOTE_PRODUCER=vellora
du -s "$tree" >/dev/null  # warm the caches

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
run() {
    local name=$1
    shift
    : >"$work/$name.wall"
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e" -o "$work/t" "$@" >/dev/null 2>"$work/$name.err" ||
            { cat "$work/$name.err" >&2; exit 1; }
        cat "$work/t" >>"$work/$name.wall"
    done
    printf '%-9s wall %6.2f s\n' "$name" "$(median <"$work/$name.wall")"
}

echo "tree: $tree ($(find "$tree" | wc -l) entries), $runs runs"
run producer "$bin" --cli --format ncdu "$tree"
run remote "$bin" --cli "benchhost:$tree"
awk -v a="$(median <"$work/remote.wall")" -v b="$(median <"$work/producer.wall")" \
    'BEGIN {printf "remote/producer: %.2f (goal: 1.30 or less)\n", a / b}'

if [ -n "$window_bin" ]; then
    : >"$work/window.first"
    for r in $(seq "$runs"); do
        log=$work/frames.$r
        home=$work/home.$r
        mkdir -p "$home"
        # Xvfb starts first; the clock starts with the window's own start.
        HOME=$home XDG_CONFIG_HOME=$home/c XDG_DATA_HOME=$home/d XDG_CACHE_HOME=$home/k \
            GSETTINGS_BACKEND=memory VELLORA_FRAME_LOG=$log \
            xvfb-run -a -s "-screen 0 1300x900x24" sh -c \
            'date +%s.%N > "$1.start"; exec "$2" "benchhost:$3"' sh "$log" "$window_bin" "$tree" \
            >/dev/null 2>&1 &
        xpid=$!
        for _ in $(seq 300); do
            awk '$6 > 1 { found = 1 } END { exit !found }' "$log" 2>/dev/null && break
            sleep 0.1
        done
        awk -v s="$(cat "$log.start" 2>/dev/null || echo 0)" '$6 > 1 { printf "%.3f\n", $1 - s; exit }' \
            "$log" >>"$work/window.first"
        pkill -P "$xpid" -f "$window_bin" 2>/dev/null || true
        pkill -f "benchhost:$tree" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
    done
    printf 'window   first frame with content %.2f s after its start (median of %s; goal: 1 s)\n' \
        "$(median <"$work/window.first")" "$(wc -l <"$work/window.first")"
fi
