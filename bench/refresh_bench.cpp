// Refreshing one folder of a large finished tree: the synthetic tree of about
// a million files (bench/gen_tree, at VELLORA_BENCH_TREE or
// /tmp/vellora-bench-tree) is scanned once; its folder whose files come
// closest to 10,000 is then scanned again and spliced in, warm, the figure
// being the whole refresh: the scan of the folder and the splice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "scanner/folder_refresh.h"

namespace {

std::string tree_path() {
    const char* env = std::getenv("VELLORA_BENCH_TREE");
    return env ? env : "/tmp/vellora-bench-tree";
}

vellora::ScanTree scan_all(const std::string& root) {
    vellora::ScanTree tree;
    vellora::ScanHandle h = vellora::start_scan(root, vellora::config_for(vellora::DriveType::SSD));
    vellora::ScanMessage m;
    while (h.receive_blocking(m))
        if (m.kind != vellora::MessageKind::ScanFinished) tree.apply(m);
    h.join();
    return tree;
}

void BM_RefreshTenThousandFiles(benchmark::State& state) {
    const std::string root = tree_path();
    vellora::ScanTree tree = scan_all(root);
    vellora::NodeIndex best = vellora::NO_NODE;
    uint64_t best_gap = ~uint64_t{0};
    for (uint64_t i = 0; i < tree.size(); ++i) {
        const vellora::NodeRef n = tree[i];
        if (!n.is_dir() || !n.has_name() || i == tree.root) continue;
        const uint64_t files = n.file_count();
        const uint64_t gap = files > 10000 ? files - 10000 : 10000 - files;
        if (gap < best_gap) {
            best_gap = gap;
            best = static_cast<vellora::NodeIndex>(i);
        }
    }
    const std::string path = tree.full_path(best, root);
    state.counters["files"] = static_cast<double>(tree[best].file_count());
    for (auto _ : state) {
        vellora::FolderRefresh refresh(best, path, vellora::config_for(vellora::DriveType::SSD));
        refresh.wait();
        refresh.apply(tree, root);
    }
}

}  // namespace

BENCHMARK(BM_RefreshTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
