#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite in
# stages, each with its own build folder, and prints how long each took:
#  1. a normal build (no benchmarks) and every test, the windowed smoke tests
#     under Xvfb included;
#  2. AddressSanitizer + UndefinedBehaviorSanitizer: the test programs (no
#     benchmarks), every test but the windowed smoke tests, then the one
#     windowed test labelled lsan (the real window's start and exit under
#     LeakSanitizer);
#  3. ThreadSanitizer: the scanner tests, the only multi-threaded core;
#  4. as root, the Debian packages: lintian, then each installed into a fresh
#     Debian 12 and run there (scripts/check-deb.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

durations=()
stage() {  # NAME COMMAND...: runs one stage and records its duration
    local name=$1 start=$SECONDS
    shift
    echo "== $name =="
    "$@"
    local took=$((SECONDS - start))
    durations+=("$(printf '%3dm %02ds  %s' $((took / 60)) $((took % 60)) "$name")")
    echo "-- $name: $((took / 60))m $((took % 60))s"
}
summary() {
    echo "== Stage durations =="
    printf '%s\n' "${durations[@]}"
    echo "$(printf '%3dm %02ds' $((SECONDS / 60)) $((SECONDS % 60)))  total"
}

stage "Install dependencies" "$here/scripts/install-deps.sh"

# The compiler cache stays where it was (tests move HOME below); paths are
# hashed relative to the checkout, so another clone of it hits the same cache.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1

# Tests must never touch the user's own settings or history.
scratch=$(mktemp -d)
# The durations are printed however the run ends.
trap 'rm -rf "$scratch"; summary' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

normal() {
    "$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_BUILD_BENCH=OFF
    (cd "$here/build" && ctest -j"$jobs" --output-on-failure)
}

asan() {
    "$here/scripts/build.sh" "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELLORA_SANITIZE=address,undefined -DVELLORA_BUILD_BENCH=OFF
    local env=(ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp")
    (cd "$here/build-asan" && env "${env[@]}" ctest -j"$jobs" --output-on-failure -LE smoke)
    (cd "$here/build-asan" && env "${env[@]}" ctest --output-on-failure -L lsan)
}

tsan() {
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$here" -B "$here/build-tsan" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELLORA_SANITIZE=thread -DVELLORA_BUILD_GUI=OFF -DVELLORA_BUILD_BENCH=OFF >/dev/null
    cmake --build "$here/build-tsan" -j"$jobs" --target vellora_scanner_tests vellora
    (cd "$here/build-tsan" && TSAN_OPTIONS="halt_on_error=1 suppressions=$here/tests/tsan.supp" ctest -j"$jobs" --output-on-failure)
}

packages() {
    if [ "$(id -u)" -eq 0 ]; then
        "$here/scripts/check-deb.sh" "$here/build"
    else
        echo "skipped: lintian and installing into a fresh Debian 12 need root (debootstrap, chroot)"
    fi
}

stage "Build and test (RelWithDebInfo)" normal
stage "AddressSanitizer + UndefinedBehaviorSanitizer" asan
stage "Scanner tests with ThreadSanitizer" tsan
stage "Debian packages: lintian and a fresh Debian 12" packages
