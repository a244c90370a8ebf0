#!/usr/bin/env bash
# The duplicate finder against jdupes and rdfind, Debian's well-known
# duplicate finders, on one tree of 200,000 files (bench/gen_duplicates.cpp:
# lengths from 4 to 12 KiB, 5 % copies and 5 % near twins that share their
# length and first 4 KiB), page cache warm. All tools run interleaved, one run
# of each per round; every figure is a median of wall time and peak RSS.
#
# Vellora runs as `vellora --cli -f duplicates` (scan included, as the peers
# walk the tree too), with a fresh hash cache each run (`no cache`: every file
# read) and with the cache of the run before (`cache`), in the mode the drive
# detection chooses and forced to --ssd (several reads in flight). jdupes runs
# as `jdupes -r -q` (its own hashing and byte comparison), rdfind as
# `rdfind -dryrun true -makeresultsfile false` (sizes, first and last bytes,
# SHA-1). Then bench/dup_stats prints the bytes each stage read against what
# the stages left, and the stages' memory per file considered.
#
# jdupes and rdfind are installed here, for this benchmark only.
# Usage: bench/duplicates.sh [TREE_DIR] [ROUNDS] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/vellora-dup-bench}
runs=${2:-5}
build=${3:-$here/build}

need=()
for p in jdupes rdfind time bc; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -q "${need[@]}" >/dev/null
fi
cmake --build "$build" -j2 --target vellora gen_duplicates dup_stats >/dev/null
if [ ! -d "$tree" ]; then
    echo "Generating $tree ..."
    "$build/bench/gen_duplicates" "$tree" 200000 5
fi
vel="$build/vellora"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Warm: every byte in the page cache before the first timed run.
find "$tree" -type f -print0 | xargs -0 cat >/dev/null

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print 0; else print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
keep_cache="$out/kept-cache"
mkdir -p "$keep_cache"
XDG_CACHE_HOME="$keep_cache" "$vel" --cli -f duplicates "$tree" >/dev/null 2>&1
tools=(
    "vellora-no-cache|env XDG_CACHE_HOME=$out/fresh $vel --cli -f duplicates $tree"
    "vellora-no-cache-ssd|env XDG_CACHE_HOME=$out/fresh $vel --cli --ssd -f duplicates $tree"
    "vellora-cache|env XDG_CACHE_HOME=$keep_cache $vel --cli -f duplicates $tree"
    "jdupes|jdupes -r -q $tree"
    "rdfind|rdfind -dryrun true -makeresultsfile false $tree"
)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= runs; round++)); do
    for t in "${tools[@]}"; do
        name=${t%%|*}
        cmd=${t#*|}
        rm -rf "$out/fresh"
        (cd "$out" && /usr/bin/time -f "%e %M" -o "$out/$name.$round" $cmd >/dev/null 2>&1) || true
    done
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-22s %10s %12s %8s\n" tool "wall s" "peak RSS MB" "vs best peer"
best=$(for p in jdupes rdfind; do cat "$out/$p".* | cut -d' ' -f1 | median; done | sort -n | head -1)
for t in "${tools[@]}"; do
    name=${t%%|*}
    wall=$(cat "$out/$name".* | cut -d' ' -f1 | median)
    rss=$(cat "$out/$name".* | cut -d' ' -f2 | median)
    printf "%-22s %10.2f %12.1f %8.2f\n" "$name" "$wall" "$(echo "$rss / 1024" | bc -l)" "$(echo "$wall / $best" | bc -l)"
done
echo
echo "Vellora's groups: $(XDG_CACHE_HOME=$out/fresh "$vel" --cli -f duplicates "$tree" 2>/dev/null | cut -f1 | sort -u | wc -l)," \
     "jdupes' sets: $(jdupes -r -q "$tree" | awk 'BEGIN{n=0; s=0} NF==0{if(s)n++; s=0; next} {s=1} END{if(s)n++; print n}')"
echo
"$build/bench/dup_stats" "$tree"
