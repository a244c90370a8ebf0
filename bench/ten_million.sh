#!/usr/bin/env bash
# Imports at ten million entries, and of deep and wide exports.
#
# 1. The fixture: bench/gen_export writes a synthetic tree of ENTRIES entries
#    as an ncdu-format export, and a copy of which 5 % changed.
# 2. Import: `vellora --cli EXPORT` against `ncdu -f EXPORT -o /dev/null` (ncdu
#    reading the same file to its own export), interleaved, medians of RUNS:
#    wall and user+sys seconds, peak RSS and bytes per entry, ratio to ncdu.
# 3. Deep and wide: exports nested 10,000 and 100,000 folders deep and one
#    folder of 1,000,000 files, imported by vellora; the ratio of the two deep
#    imports shows whether the time is linear in the depth (about 10).
# 4. The window at that size, headless: gui_ten_million_bench on the export
#    (idle frame, relayouts, view switches, lists, the comparison).
#
# Usage: bench/ten_million.sh [ENTRIES] [RUNS] [WORK_DIR]
#   ENTRIES defaults to 10000000 (about 8 minutes on two idle cores, the
#   exports take about 1.3 GB in WORK_DIR); 1000000 for a quick look.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
entries=${1:-10000000}
runs=${2:-3}
work=${3:-/tmp/vellora-bench-exports}
mkdir -p "$work"

build="$here/build-release-gui"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target vellora gen_export gui_ten_million_bench >/dev/null
vel="$build/vellora"
gen="$build/bench/gen_export"
command -v ncdu >/dev/null || { echo "ncdu is not installed (apt-get install ncdu)" >&2; exit 1; }

big="$work/tree-$entries.json"
changed="$work/tree-$entries-changed.json"
[ -s "$big" ] || "$gen" tree "$entries" "$big"
[ -s "$changed" ] || "$gen" tree "$entries" "$changed" 5
for spec in deep:10000 deep:100000 wide:1000000; do
    f="$work/${spec%%:*}-${spec#*:}.json"
    [ -s "$f" ] || "$gen" "${spec%%:*}" "${spec#*:}" "$f"
done

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print 0; else print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# measure NAME COMMAND...: appends "wall user sys maxrss_kb" of one run.
measure() {
    local name=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -a -o "$out/$name" "$@" >/dev/null 2>&1 || echo "$name failed" >&2
}
# row NAME ENTRIES [FLOOR_NAME]
row() {
    local f="$out/$1" n=$2 fw=0
    [ -n "${3:-}" ] && fw=$(awk '{print $1}' "$out/$3" | median)
    awk -v t="$1" -v n="$n" -v fw="$fw" \
        -v w="$(awk '{print $1}' "$f" | median)" -v u="$(awk '{print $2 + $3}' "$f" | median)" \
        -v m="$(awk '{print $4}' "$f" | median)" \
        'BEGIN { printf "%-16s %8.2f %8.2f %9.1f %8.1f %8s\n", t, w, u, m/1024, m*1024/n,
                 (fw > 0 ? sprintf("%.2f", w/fw) : "") }'
}
header() { printf "%-16s %8s %8s %9s %8s %8s\n" what wall_s cpu_s peak_MB B/entry ratio; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$big" >/dev/null  # the file in the page cache for both readers
for _ in $(seq "$runs"); do
    measure ncdu ncdu -f "$big" -o /dev/null
    measure vellora "$vel" --cli "$big"
done
printf "\n== import of %s entries (%s), %d interleaved runs ==\n" "$entries" "$(du -h "$big" | cut -f1)" "$runs"
header
row ncdu "$entries"
row vellora "$entries" ncdu

for _ in $(seq "$runs"); do
    for name in deep-10000 deep-100000 wide-1000000; do measure "$name" "$vel" --cli "$work/$name.json"; done
done
printf "\n== deep and wide exports (vellora --cli), %d interleaved runs ==\n" "$runs"
header
row deep-10000 20001
row deep-100000 200001 deep-10000
row wide-1000000 1000001
echo "(deep-100000's ratio is to deep-10000: about 10 when the import is linear in the depth)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

printf "\n== the window at %s entries, headless ==\n" "$entries"
VELLORA_10M_EXPORT="$big" VELLORA_10M_CHANGED="$changed" "$build/bench/gui_ten_million_bench" \
    --benchmark_min_time=0.2 2>/dev/null
echo "budgets: idle frame < 2 ms; relayout, navigation and view switch < 50 ms (a pair is two);"
echo "list builds < 400 ms; comparison < 3 s."
