#!/bin/sh
# Builds every fuzz/*_fuzz.cpp as a libFuzzer program (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each one for SECONDS (default 60),
# starting from small valid files the target writes itself.
#
# Usage: fuzz/run.sh [SECONDS] [NAME...]     e.g. fuzz/run.sh 300 saved_scan_fuzz
#
# Everything goes to fuzz/build: objects, programs, corpus/<name>/ (grows
# between runs) and artifacts/ (inputs that crashed, hung or ran out of
# memory; each one belongs in fuzz/regressions/<name>/, which the tests read).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
secs=${1:-60}
[ $# -gt 0 ] && shift
build=$here/build
cxx=${CXX_FUZZ:-clang++}
jobs=${JOBS:-2}

flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=undefined -I$root/src -I/usr/include/concurrentqueue
       -DVELLORA_VERSION=\"fuzz\""
libs="-lfmt -luuid -ltbb -lpthread"

mkdir -p "$build/obj" "$build/corpus" "$build/artifacts"

# The core sources the readers need, instrumented for coverage. An object is
# rebuilt when its source or any header is newer.
objects=""
todo=""
newest_header=$(find "$root/src" -name '*.h' -newer "$build/obj" 2>/dev/null | head -n 1 || true)
for src in "$root"/src/tree/*.cpp "$root"/src/history/*.cpp "$root"/src/scanner/*.cpp \
           "$root"/src/settings/*.cpp "$root"/src/i18n/*.cpp "$root"/src/text/*.cpp \
           "$root"/src/ncdu/*.cpp; do
    [ -f "$src" ] || continue
    rel=${src#"$root"/src/}
    obj=$build/obj/$(echo "$rel" | tr / _ | sed 's/\.cpp$/.o/')
    objects="$objects $obj"
    if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$newest_header" ]; then
        todo="$todo $src $obj"
    fi
done
if [ -n "$todo" ]; then
    # shellcheck disable=SC2086
    printf '%s %s\n' $todo | CXX="$cxx" FLAGS="$flags" xargs -n 2 -P "$jobs" sh -c \
        'echo "compiling $0"; $CXX $FLAGS -fsanitize=fuzzer-no-link -c "$0" -o "$1"'
fi
touch "$build/obj"

targets=""
if [ $# -gt 0 ]; then
    for name in "$@"; do targets="$targets $here/$name.cpp"; done
else
    targets=$(ls "$here"/*_fuzz.cpp)
fi

for src in $targets; do
    name=$(basename "$src" .cpp)
    echo "linking $name"
    # shellcheck disable=SC2086
    $cxx $flags -fsanitize=fuzzer "$src" $objects $libs -o "$build/$name"
done

for src in $targets; do
    name=$(basename "$src" .cpp)
    corpus=$build/corpus/$name
    mkdir -p "$corpus"
    # Targets that know how to write seed files do so here; -runs=0 makes this
    # a no-op run for the others.
    VELLORA_FUZZ_SEEDS=$corpus "$build/$name" -runs=0 >/dev/null 2>&1 || true
    [ -n "$(ls -A "$corpus")" ] || printf '{}' >"$corpus/empty.json"
    # Inputs that once crashed a target stay in its corpus (and in the tests).
    [ -d "$here/regressions/$name" ] && cp "$here/regressions/$name"/* "$corpus"/
    echo "fuzzing $name for $secs s"
    "$build/$name" "$corpus" -max_total_time="$secs" -timeout=10 -rss_limit_mb=1024 \
        -malloc_limit_mb=256 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" 2>"$build/$name.log" || {
        echo "$name found a problem: see $build/$name.log and $build/artifacts/"
        tail -n 40 "$build/$name.log"
        exit 1
    }
    tail -n 12 "$build/$name.log"
done
