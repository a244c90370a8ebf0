#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three
# times: a normal build (with the windowed smoke tests under Xvfb), a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (one windowed test included,
# for LeakSanitizer), and the scanner tests under ThreadSanitizer. Each build
# has its own folder. Last, as root, the Debian package is installed into a
# fresh Debian 12 and run there (scripts/check-deb.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)

# The compiler cache stays where it was (tests move HOME below); paths are
# hashed relative to the checkout, so another clone of it hits the same cache.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1

# Tests must never touch the user's own settings or history.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== Build and test (RelWithDebInfo) =="
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$here/build" && ctest -j"$jobs" --output-on-failure)

echo "== Build and test with AddressSanitizer + UndefinedBehaviorSanitizer =="
"$here/scripts/build.sh" "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLORA_SANITIZE=address,undefined -DVELLORA_BUILD_BENCH=OFF
# Of the tests under a virtual X server only those labelled lsan run here: the
# real window's start and exit under LeakSanitizer.
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" ctest -j"$jobs" --output-on-failure -LE smoke)
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" ctest --output-on-failure -L lsan)

echo "== Scanner tests with ThreadSanitizer =="
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$here" -B "$here/build-tsan" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLORA_SANITIZE=thread -DVELLORA_BUILD_GUI=OFF -DVELLORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-tsan" -j"$jobs" --target vellora_scanner_tests vellora
(cd "$here/build-tsan" && TSAN_OPTIONS="halt_on_error=1 suppressions=$here/tests/tsan.supp" ctest -j"$jobs" --output-on-failure)

echo "== The Debian package, installed into a fresh Debian 12 =="
if [ "$(id -u)" -eq 0 ]; then
    "$here/scripts/check-deb.sh" "$here/build"
else
    echo "skipped: installing into a fresh Debian 12 needs root (debootstrap, chroot)"
fi
