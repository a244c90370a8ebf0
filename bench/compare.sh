#!/usr/bin/env bash
# Scanner comparison against the floor: a bare walker (bench/floor_walk.cpp,
# getdents64 + fstatat on the folder's descriptor, no tree) and the peers du,
# ncdu and gdu, on one synthetic tree of about a million files. All tools run
# interleaved (one run of each per round), and every figure is a median.
#
# Tables: warm cache on the whole tree; cold cache (the page cache is dropped
# before every run, when this machine allows it); warm on the tree's flat
# folder of 200,000 files. Each tool's ratio is its wall time over the floor's
# (the two-thread walker; on the cold table the best walker of any thread
# count). Peak RSS per node is printed for the whole-tree tables.
#
# A fourth table measures hard links: the flat folder linked three times
# (`cp -al`) into a folder of its own, 600,000 entries of 200,000 files. Then
# bench/ten_million.sh adds the imports at ten million entries, the deep and
# wide exports and the window at that size (headless).
#
# Usage: bench/compare.sh [--short] [TREE_DIR] [RUNS]
#   The full run takes about 15 minutes on two idle cores (the first one
#   longer: it builds and writes its fixtures). --short runs 3 rounds, skips
#   the cold table and takes the ten-million part at one million entries:
#   about 5 minutes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
short=0
if [ "${1:-}" = --short ]; then short=1; shift; fi
tree=${1:-/tmp/vellora-bench-tree}
runs=${2:-$([ $short = 1 ] && echo 3 || echo 5)}

"$here/scripts/install-deps.sh"
need=()
for p in ncdu gdu time; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
    sudo=(); [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -q "${need[@]}" >/dev/null
fi

build="$here/build-release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target vellora gen_tree floor_walk >/dev/null

if [ ! -d "$tree" ]; then
    echo "Generating $tree ..."
    "$build/bench/gen_tree" "$tree"
fi
flat="$tree/wide"
nodes=$(find "$tree" -type f -o -type d | wc -l)
flat_nodes=$(find "$flat" -type f -o -type d | wc -l)
walk="$build/bench/floor_walk"
vel="$build/vellora"

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print 0; else print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run_table NAME DIR COLD FLOOR_TOOL TOOL=COMMAND...
run_table() {
    local name=$1 dir=$2 cold=$3 floor=$4
    shift 4
    local -a tools=() cmds=()
    local spec
    for spec in "$@"; do tools+=("${spec%%=*}"); cmds+=("${spec#*=}"); done
    local i r
    for i in "${!tools[@]}"; do : >"$out/$name-${tools[$i]}"; done
    echo "[$name] load before: $(load)"
    [ "$cold" = 1 ] || du -s "$dir" >/dev/null  # warm the caches
    for r in $(seq "$runs"); do
        for i in "${!tools[@]}"; do
            if [ "$cold" = 1 ]; then sync; echo 3 >/proc/sys/vm/drop_caches; fi
            /usr/bin/time -f "%e %U %S %M" -a -o "$out/$name-${tools[$i]}" \
                bash -c "${cmds[$i]}" >/dev/null 2>&1 || true
        done
    done
    echo "[$name] load after: $(load)"
    local n=$nodes
    [ "$name" = flat ] && n=$flat_nodes
    local floor_wall
    if [ "$floor" = best ]; then
        floor_wall=$(for i in "${!tools[@]}"; do
            case ${tools[$i]} in walk*) awk '{print $1}' "$out/$name-${tools[$i]}" | median ;; esac
        done | sort -n | head -1)
    else
        floor_wall=$(awk '{print $1}' "$out/$name-$floor" | median)
    fi
    printf "\n== %s: %s, %d nodes, %d interleaved runs, %d cores ==\n" "$name" "$dir" "$n" "$runs" "$(nproc)"
    printf "%-12s %8s %8s %8s %11s %8s %12s\n" tool wall_s user_s sys_s peak_rss_MB B/node floor_ratio
    for i in "${!tools[@]}"; do
        local f="$out/$name-${tools[$i]}"
        awk -v t="${tools[$i]}" -v n="$n" -v fw="$floor_wall" \
            -v w="$(awk '{print $1}' "$f" | median)" -v u="$(awk '{print $2}' "$f" | median)" \
            -v s="$(awk '{print $3}' "$f" | median)" -v m="$(awk '{print $4}' "$f" | median)" \
            'BEGIN { printf "%-12s %8.3f %8.3f %8.3f %11.1f %8.1f %12.2f\n", t, w, u, s, m/1024, m*1024/n, (fw > 0 ? w/fw : 0) }'
    done
    echo
}

peers=("du=du -s $tree" "ncdu=ncdu -o /dev/null -x $tree" "gdu=gdu -n -p -x $tree")

run_table warm "$tree" 0 walk2 \
    "walk2=$walk $tree 2" \
    "vellora=$vel --cli $tree" "vellora-ssd=$vel --cli --ssd $tree" "vellora-hdd=$vel --cli --hdd $tree" \
    "${peers[@]}"

if [ $short = 1 ]; then
    echo "== cold: skipped (--short) =="
    echo
elif (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    run_table cold "$tree" 1 best \
        "walk2=$walk $tree 2" "walk4=$walk $tree 4" "walk10=$walk $tree 10" \
        "vellora-ssd=$vel --cli --ssd $tree" "vellora-hdd=$vel --cli --hdd $tree" \
        "${peers[@]}"
else
    echo "== cold: skipped: this machine does not allow dropping the page cache (echo 3 > /proc/sys/vm/drop_caches failed) =="
    echo
fi

run_table flat "$flat" 0 walk2 \
    "walk2=$walk $flat 2" \
    "vellora=$vel --cli $flat" "vellora-ssd=$vel --cli --ssd $flat" \
    "du=du -s $flat" "ncdu=ncdu -o /dev/null -x $flat" "gdu=gdu -n -p -x $flat"

# Hard links: the files of the flat folder linked into three sibling
# folders; the walker sees each link as a file, Vellora counts each file
# once (and with `--count-links` every link).
links="$tree-links"
if [ ! -d "$links" ]; then
    mkdir -p "$links"
    cp -al "$flat" "$links/a"
    cp -al "$flat" "$links/b"
    cp -al "$flat" "$links/c"
fi
links_nodes=$(find "$links" -type f -o -type d | wc -l)
nodes_saved=$nodes
nodes=$links_nodes
run_table links "$links" 0 walk2 \
    "walk2=$walk $links 2" \
    "vellora=$vel --cli $links" "vellora-all=$vel --cli --count-links $links" \
    "du=du -s $links" "ncdu=ncdu -o /dev/null -x $links"
nodes=$nodes_saved

echo "floor_ratio: wall time over the floor's (warm, flat and links: walk2; cold: the best walker)."
echo "Other developers may share this machine: compare the load lines before trusting a table."

if [ $short = 1 ]; then
    "$here/bench/ten_million.sh" 1000000 3
else
    "$here/bench/ten_million.sh" 10000000 3
fi
