#!/usr/bin/env bash
# Builds the two Debian packages from a build folder, checks them with lintian
# (scripts/check-lintian.sh), and installs each on its own with apt into a
# fresh minimal Debian 12 (debootstrap, nothing else installed), where it runs
# what the package ships: vellora-cli's command-line mode (which must pull no
# desktop library), then vellora's window under a virtual X server. This is
# how we know the dependencies are complete and the command line stays light.
#
# One debootstrapped root serves both packages: each is installed into an
# overlay above it that is thrown away afterwards. The root is kept in the
# build folder for the next run (delete BUILD_DIR/debian12-root to start over).
# The archive is the one this machine's apt already uses.
#
# Needs root (debootstrap, chroot, mount). Usage: scripts/check-deb.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-deb.sh BUILD_DIR}" && pwd)

rm -f "$build"/vellora*_amd64.deb
(cd "$build" && cpack -G DEB >/dev/null)
cli_deb=$(ls "$build"/vellora-cli_*_amd64.deb)
gui_deb=$(ls "$build"/vellora_*_amd64.deb)
echo "packages: $(basename "$cli_deb") $(basename "$gui_deb")"
"$here/scripts/check-lintian.sh" "$cli_deb" "$gui_deb"

# The archive to bootstrap from: where this machine's apt finds bookworm.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(CODENAME)' 2>/dev/null |
    awk '$2 == "bookworm" { print $1; exit }')
[ -n "$mirror" ] || { echo "no bookworm archive in this machine's apt sources (apt-get update?)" >&2; exit 1; }

base=$build/debian12-root
if [ ! -e "$base/.complete" ]; then
    rm -rf "$base"
    echo "debootstrap bookworm from $mirror"
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$build/debootstrap.log" 2>&1 ||
        { tail -n 20 "$build/debootstrap.log" >&2; exit 1; }
    touch "$base/.complete"
fi

# The overlays' writable layers live on a tmpfs of their own: an overlay's
# upper folder cannot lie on another overlay (as /tmp may in a container).
layer=$(mktemp -d /tmp/vellora-deb12.XXXXXX)
mount -t tmpfs -o size=4g tmpfs "$layer"
root=$layer/root
# Processes started in the root (the X server) may take a moment to go.
unmount() {
    mountpoint -q "$1" || return 0
    for _ in 1 2 3 4 5; do umount "$1" 2>/dev/null && return 0; sleep 1; done
    umount -l "$1"
}
cleanup() {
    for m in "$root/proc" "$root" "$layer"; do unmount "$m" || true; done
    if mountpoint -q "$layer"; then
        echo "left $layer in place: it is still mounted" >&2
    else
        rm -rf "$layer"
    fi
}
trap cleanup EXIT

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
# apt's chatter (no apt-utils, no /dev/pts in a chroot) is shown only on failure.
quiet() { "$@" >"$layer/log" 2>&1 || { cat "$layer/log" >&2; return 1; }; }
installed() { in_root dpkg-query -W -f='${Package} ${Installed-Size}\n' | sort; }

# A fresh copy of the bootstrapped system: an overlay whose changes go away.
fresh_root() {
    for m in "$root/proc" "$root"; do unmount "$m"; done
    rm -rf "$layer/upper" "$layer/work" "$layer/log" "$layer/added"
    mkdir -p "$layer/upper" "$layer/work" "$root"
    mount -t overlay overlay -o "lowerdir=$base,upperdir=$layer/upper,workdir=$layer/work" "$root"
    mount -t proc proc "$root/proc"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    quiet in_root apt-get update -q
}

# Installs the given package files (apt options first); prints what apt
# added: count and size.
install_debs() {
    local before after options=() debs=()
    for arg in "$@"; do
        case $arg in
            -*) options+=("$arg") ;;
            *) cp "$arg" "$root/tmp/"; debs+=("/tmp/$(basename "$arg")") ;;
        esac
    done
    before=$(installed)
    quiet in_root apt-get install -y -q "${options[@]}" "${debs[@]}"
    after=$(installed)
    comm -13 <(echo "$before") <(echo "$after") >"$layer/added"
    echo "$(wc -l <"$layer/added") packages, $(awk '{ kb += $2 } END { printf "%.1f MB", kb / 1024 }' "$layer/added")"
}

# The desktop's packages: toolkits, Mesa and OpenGL, X11 and Wayland, fonts (GLib is
# not one: the command line folds case with it).
desktop_re='^(libgtk|libgdk|libgl1|libglx|libgles|libglvnd|libglapi|libegl|libgbm|mesa|libdrm|libx11|libxcb|libxext|libwayland|libcairo|libpango|libharfbuzz|fonts-|libfontconfig)'
added_names() { awk '{ print $1 }' "$layer/added" | grep -vx "$1" | tr '\n' ' '; }

echo "== vellora-cli alone, without recommended packages (a server)"
fresh_root
echo "installed: $(install_debs --no-install-recommends "$cli_deb")"
desktop=$(awk '{ print $1 }' "$layer/added" | grep -E "$desktop_re" || true)
[ -z "$desktop" ] || { echo "vellora-cli pulls desktop packages:" $desktop >&2; exit 1; }
echo "dependencies: $(added_names vellora-cli)"

echo "== vellora-cli alone, as apt installs it by default"
fresh_root
echo "installed: $(install_debs "$cli_deb")"
# TBB's hwloc recommends its plugins, which bring the X11 client library;
# nothing of a toolkit, Mesa or Wayland may come.
desktop=$(awk '{ print $1 }' "$layer/added" | grep -E "$desktop_re" |
    grep -vxE 'libx11-6|libx11-data|libxcb1|libxext6' || true)
[ -z "$desktop" ] || { echo "vellora-cli pulls desktop packages:" $desktop >&2; exit 1; }
echo "dependencies: $(added_names vellora-cli)"
echo "version: $(in_root vellora --version)"
report=$(in_root vellora --cli /usr)
grep -q "Total size" <<<"$report" || { echo "$report" >&2; echo "no report" >&2; exit 1; }
json=$(in_root vellora --cli --format json /usr)
grep -q '"format_version": 2' <<<"$json" || { echo "the JSON report has no format version" >&2; exit 1; }
in_root sh -c 'vellora --cli -f ncdu /usr/share/doc | gzip | vellora --cli -f summary -' | grep -q "Total size" ||
    { echo "an export piped back in was not read" >&2; exit 1; }
in_root man -w vellora >/dev/null 2>&1 || [ -e "$root/usr/share/man/man1/vellora.1.gz" ] ||
    { echo "no man page" >&2; exit 1; }
gui=$(in_root vellora 2>&1 || true)
grep -q "is not installed (Debian: the package vellora)" <<<"$gui" ||
    { echo "$gui" >&2; echo "the missing window is not explained" >&2; exit 1; }
echo "command-line mode: ok"

echo "== vellora (with the vellora-cli it depends on)"
fresh_root
echo "installed: $(install_debs "$gui_deb" "$cli_deb")"
# The window: it must still be running after a few seconds and leave on SIGTERM.
quiet in_root apt-get install -y -q --no-install-recommends xvfb xauth
in_root xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    vellora & pid=$!
    sleep 5
    kill -0 $pid || { echo "the window did not stay up" >&2; exit 1; }
    kill -TERM $pid
    wait $pid'
echo "window: ok"
