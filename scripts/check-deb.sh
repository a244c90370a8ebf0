#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it with apt into a
# fresh minimal Debian 12 (debootstrap, nothing else installed), and runs it
# there: the command-line mode on /usr, its JSON report, and the window under
# a virtual X server. This is how we know the package's dependencies are
# complete. Needs root (debootstrap, chroot) and Debian's mirror.
#
# Usage: scripts/check-deb.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-deb.sh BUILD_DIR}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/vellora_*_amd64.deb | head -n 1)
echo "package: $deb"

root=$(mktemp -d /tmp/vellora-deb12.XXXXXX)
cleanup() {
    # The chroot's /proc must be gone before the folder is removed.
    if mountpoint -q "$root/proc"; then umount "$root/proc" || umount -l "$root/proc" || true; fi
    if mountpoint -q "$root/proc"; then
        echo "left $root in place: its /proc is still mounted" >&2
    else
        rm -rf "$root"
    fi
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
    { tail -n 20 "$root.log" >&2; exit 1; }
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/vellora.deb"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

# apt's chatter (no apt-utils, no /dev/pts in a chroot) is shown only on failure.
quiet() { "$@" >"$root/tmp/log" 2>&1 || { cat "$root/tmp/log" >&2; return 1; }; }
quiet in_root apt-get update -q
quiet in_root apt-get install -y -q /tmp/vellora.deb
echo "installed: $(in_root vellora --version)"

report=$(in_root vellora --cli /usr)
grep -q "Total size" <<<"$report" || { echo "$report" >&2; echo "no report" >&2; exit 1; }
json=$(in_root vellora --cli --format json /usr)
[ "${json:0:1}" = "{" ] || { echo "the JSON report does not start with {" >&2; exit 1; }
echo "command-line mode: ok"

# The window: it must still be running after a few seconds and leave on SIGTERM.
quiet in_root apt-get install -y -q --no-install-recommends xvfb xauth
in_root xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    vellora & pid=$!
    sleep 5
    kill -0 $pid || { echo "the window did not stay up" >&2; exit 1; }
    kill -TERM $pid
    wait $pid'
echo "window: ok"
