#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vellora need.
# Does nothing when everything is already present.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    libtbb-dev libconcurrentqueue-dev libcli11-dev nlohmann-json3-dev libfmt-dev uuid-dev libglib2.0-dev zlib1g-dev libzstd-dev libxxhash-dev
    libimgui-dev libglfw3-dev libx11-dev libfreetype-dev libgl-dev
    libgtk-3-dev librsvg2-dev libcairo2-dev
    fonts-dejavu-core fonts-wqy-microhei libfontconfig-dev libfribidi-dev xvfb xauth x11-apps x11-utils imagemagick xdotool
    librsvg2-bin help2man dpkg-dev desktop-file-utils appstream
    ncdu gdu debootstrap btrfs-progs zstd bash fish zsh strace
    openssh-client openssh-server libxml2-utils polkitd
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update -q
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
