#!/usr/bin/env bash
# ncdu-format exchange on one warm tree: the whole run of `vellora --cli`
# against `vellora --cli --format ncdu` (the export streamed to a file), and
# the import of that export (`vellora --cli FILE`). Prints the median wall time
# and the peak resident memory of each, with the ratios that matter: export
# against the plain scan, import against the scan.
#
# Usage: bench/ncdu_exchange.sh [TREE_DIR] [RUNS] [VELLORA_BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/vellora-bench-tree}
runs=${2:-5}
bin=${3:-}

if [ -z "$bin" ]; then
    build="$here/build-release"
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_BUILD_GUI=OFF >/dev/null
    cmake --build "$build" -j2 --target vellora gen_tree >/dev/null
    bin="$build/vellora"
    [ -d "$tree" ] || "$build/bench/gen_tree" "$tree"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export_file="$work/export.json"
du -s "$tree" >/dev/null  # warm the caches

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# run NAME OUTPUT ARGS...: median wall seconds and peak RSS (KiB) over the runs.
run() {
    local name=$1 out=$2
    shift 2
    : >"$work/$name.wall"
    : >"$work/$name.rss"
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$work/t" "$@" >"$out" 2>/dev/null
        read -r wall rss <"$work/t"
        echo "$wall" >>"$work/$name.wall"
        echo "$rss" >>"$work/$name.rss"
    done
    printf '%-8s wall %6.2f s   peak RSS %8d KiB\n' "$name" \
        "$(median <"$work/$name.wall")" "$(median <"$work/$name.rss")"
}

echo "tree: $tree ($(find "$tree" | wc -l) entries), $runs runs"
run scan /dev/null "$bin" --cli "$tree"
run export "$export_file" "$bin" --cli --format ncdu "$tree"
echo "export file: $(du -h "$export_file" | cut -f1)"
run import /dev/null "$bin" --cli "$export_file"
ratio() { awk -v a="$(median <"$work/$1.$3")" -v b="$(median <"$work/$2.$3")" 'BEGIN {printf "%.2f", a / b}'; }
echo "export/scan: wall $(ratio export scan wall), memory $(ratio export scan rss)"
echo "import/scan: wall $(ratio import scan wall), memory $(ratio import scan rss)"
