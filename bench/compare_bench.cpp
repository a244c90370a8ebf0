// Comparing two scans of a million-file tree (shapes in bench_trees.h): the
// second scan has 5 % of its files changed (a third grown or shrunk, a third
// gone, a third joined by a new file beside them). Besides the time, the
// counters give the bytes the comparison needs beyond the two trees, per
// node of the current tree: what it keeps (`kept_B/node`) and the highest
// allocation during the call (`peak_B/node`, which includes what it keeps).
//
// Run: build/bench/compare_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "compare/compare.h"

#include "bench_trees.h"

// Every allocation of the program is counted, so the transient peak of one
// call can be read: usable sizes, as the allocator hands them out.
namespace {
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void* counted(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const size_t live = g_live += malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void uncounted(void* p) {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(size_t n) {
    return counted(n);
}
void* operator new[](size_t n) {
    return counted(n);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
    uncounted(p);
}

namespace vellora {
namespace {

using namespace vellora::bench;

// A later scan of `before`: the same folders and files, a share of the files
// changed, through the messages a scan sends. Every folder lists its entries
// in another order, as the workers of a real scan deliver them.
ScanTree changed_scan(const ScanTree& before, double share) {
    ScanTree after;
    Rng rng, order;
    rng.s = 0x2545F4914F6CDD1DULL;
    std::vector<NodeIndex> kids;
    uint64_t next = 0;
    const auto copy = [&](auto&& self, NodeIndex node, uint64_t parent) -> void {
        const NodeRef n = before.get(node);
        const uint64_t id = next++;
        if (n.is_dir()) {
            after.apply(ScanMessage::dir_started(1, id, parent, std::string(n.name())));
            kids.assign(n.children().begin(), n.children().end());
            for (size_t i = kids.size(); i > 1; --i) std::swap(kids[i - 1], kids[order.next() % i]);
            const std::vector<NodeIndex> shuffled = kids;
            for (const NodeIndex c : shuffled) self(self, c, id);
            return;
        }
        uint64_t size = n.size();
        if (rng.unit() < share) {
            const double what = rng.unit();
            if (what < 1.0 / 3) {
                size = size / 2 + static_cast<uint64_t>(rng.unit() * static_cast<double>(size));
            } else if (what < 2.0 / 3) {
                --next;  // gone
                return;
            } else {
                const uint64_t added = next++;
                after.apply(ScanMessage::file_scanned(1, added, parent, 4096, 4096, std::nullopt,
                                                      "new" + std::to_string(added) + ".dat"));
            }
        }
        after.apply(ScanMessage::file_scanned(1, id, parent, size, (size + 4095) / 4096 * 4096,
                                              std::nullopt, std::string(n.name())));
    };
    copy(copy, static_cast<NodeIndex>(before.root), NO_PARENT);
    return after;
}

const ScanTree& later_of(int shape) {
    static std::map<int, std::unique_ptr<ScanTree>> trees;
    auto& slot = trees[shape];
    if (!slot) slot = std::make_unique<ScanTree>(changed_scan(tree_of(shape), 0.05));
    return *slot;
}

void BM_CompareTrees(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const ScanTree& baseline = tree_of(shape);
    const ScanTree& current = later_of(shape);
    size_t kept = 0, peak = 0;
    for (auto _ : state) {
        const size_t before = g_live.load();
        g_peak = before;
        TreeComparison cmp = compare_trees(current, baseline);
        peak = std::max(peak, g_peak.load() - before);
        kept = cmp.memory_bytes();
        benchmark::DoNotOptimize(cmp);
    }
    const double nodes = static_cast<double>(current.size());
    state.counters["kept_B/node"] = static_cast<double>(kept) / nodes;
    state.counters["peak_B/node"] = static_cast<double>(peak) / nodes;
    state.SetLabel(std::string(kShapeNames[shape]) + ", " + std::to_string(current.size()) +
                   " nodes now, " + std::to_string(baseline.size()) + " then");
}
BENCHMARK(BM_CompareTrees)->Arg(kDeep)->Arg(kTen)->Arg(kFlat)->Unit(benchmark::kMillisecond);

// The change list of the root, as the lists view and the command line ask it.
void BM_ChangeList(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const ScanTree& baseline = tree_of(shape);
    const ScanTree& current = later_of(shape);
    const TreeComparison cmp = compare_trees(current, baseline);
    for (auto _ : state) {
        auto rows = build_change_list(cmp, current, baseline, current.root, SizeMode::DiskSize,
                                      1000);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel(kShapeNames[shape]);
}
BENCHMARK(BM_ChangeList)->Arg(kDeep)->Arg(kFlat)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
