#!/usr/bin/env bash
# Scanner comparison on one warm synthetic tree: vellora --cli against du,
# ncdu and gdu, several runs each. Prints median wall, user and system time,
# peak resident memory, bytes per node and each tool's ratio to vellora.
#
# Usage: bench/compare.sh [TREE_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-/tmp/vellora-bench-tree}
runs=${2:-5}

"$here/scripts/install-deps.sh"
need=()
for p in ncdu gdu time; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -q "${need[@]}" >/dev/null
fi

build="$here/build-release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vellora gen_tree >/dev/null

if [ ! -d "$tree" ]; then
    echo "Generating $tree ..."
    "$build/bench/gen_tree" "$tree"
fi
nodes=$(find "$tree" -type f -o -type d | wc -l)
du -s "$tree" >/dev/null  # warm the caches

declare -A cmds=(
    [vellora]="$build/vellora --cli $tree"
    [du]="du -s $tree"
    [ncdu]="ncdu -o /dev/null -x $tree"
    [gdu]="gdu -n -p -x $tree"
)
order=(vellora du ncdu gdu)

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

declare -A wall user sys rss
for tool in "${order[@]}"; do
    : >"/tmp/vellora-bench-$tool"
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %U %S %M" -a -o "/tmp/vellora-bench-$tool" ${cmds[$tool]} >/dev/null 2>&1
    done
    wall[$tool]=$(awk '{print $1}' "/tmp/vellora-bench-$tool" | median)
    user[$tool]=$(awk '{print $2}' "/tmp/vellora-bench-$tool" | median)
    sys[$tool]=$(awk '{print $3}' "/tmp/vellora-bench-$tool" | median)
    rss[$tool]=$(awk '{print $4}' "/tmp/vellora-bench-$tool" | median)
done

printf "tree: %s, %d nodes, %d runs each, %d cores\n\n" "$tree" "$nodes" "$runs" "$(nproc)"
printf "%-8s %9s %9s %9s %11s %10s %12s %12s\n" tool wall_s user_s sys_s peak_rss_MB B/node wall_ratio rss_ratio
for tool in "${order[@]}"; do
    awk -v t="$tool" -v w="${wall[$tool]}" -v u="${user[$tool]}" -v s="${sys[$tool]}" \
        -v r="${rss[$tool]}" -v n="$nodes" -v vw="${wall[vellora]}" -v vr="${rss[vellora]}" \
        'BEGIN { printf "%-8s %9.3f %9.3f %9.3f %11.1f %10.1f %12.2f %12.2f\n", t, w, u, s, r/1024, r*1024/n, w/vw, r/vr }'
done
echo
echo "Ratios are each tool's figure divided by vellora's (above 1: vellora is faster / smaller)."
