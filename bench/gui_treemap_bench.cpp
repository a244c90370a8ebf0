// Cost of the treemap on a tree of a million files, headless (the toolkit
// draws into its lists, nothing reaches a GPU): an idle frame with every
// layout cached, a fresh layout of the root folder, and a frame with ten
// folders expanded in place.
//
//   gui_treemap_bench --benchmark_filter=Treemap
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "gui_headless.h"

namespace vellora {
namespace {

constexpr uint64_t kFolders = 1000;
constexpr uint64_t kFilesPerFolder = 990;
constexpr uint64_t kRootFiles = 10000;  // 1000 × 990 + 10000 = 1,000,000 files

// Sizes spread over five orders of magnitude, as in a real home folder.
uint64_t file_size(uint64_t i) {
    return 100 + (i * 2654435761u % 100000) * (1 + i % 97);
}

ScanTree million_file_tree() {
    ScanTree tree;
    uint64_t id = 0;
    tree.apply(ScanMessage::dir_started(1, id++, NO_PARENT, "root"));
    for (uint64_t f = 0; f < kFolders; ++f) {
        const uint64_t folder = id++;
        tree.apply(ScanMessage::dir_started(1, folder, 0, "folder" + std::to_string(f)));
        for (uint64_t i = 0; i < kFilesPerFolder; ++i) {
            const uint64_t size = file_size(id) * (1 + f % 13);
            tree.apply(ScanMessage::file_scanned(1, id++, folder, size, (size + 4095) / 4096 * 4096,
                                                 std::nullopt,
                                                 "file" + std::to_string(i) + ".dat"));
        }
        tree.apply(ScanMessage::dir_finished(1, folder, kFilesPerFolder));
    }
    for (uint64_t i = 0; i < kRootFiles; ++i) {
        const uint64_t size = file_size(id);
        tree.apply(ScanMessage::file_scanned(1, id++, 0, size, (size + 4095) / 4096 * 4096,
                                             std::nullopt, "loose" + std::to_string(i) + ".txt"));
    }
    tree.apply(ScanMessage::dir_finished(1, 0, kFolders + kRootFiles));
    return tree;
}

void BM_TreemapIdleFrame(benchmark::State& state) {
    bench::HeadlessView h(million_file_tree());
    for (int i = 0; i < 3; ++i) h.frame();
    for (auto _ : state) h.frame();
    state.counters["items"] = static_cast<double>(h.tab().view.layout.layout.size());
}
BENCHMARK(BM_TreemapIdleFrame)->Unit(benchmark::kMillisecond);

// Everything recomputed: the root's 11,000 children grouped, ordered and placed.
void BM_TreemapRelayoutRoot(benchmark::State& state) {
    bench::HeadlessView h(million_file_tree());
    const LayoutSource src{h.tab().tree, h.tab().view.size_mode, nullptr};
    LayoutState& st = h.tab().view.layout;
    double now = layout_seconds(h.now());
    for (auto _ : state) {
        invalidate_layout(st, now);
        relayout_current(src, st, bench::HeadlessView::kArea, now);
        now += 1;
    }
    state.counters["items"] = static_cast<double>(st.layout.size());
}
BENCHMARK(BM_TreemapRelayoutRoot)->Unit(benchmark::kMillisecond);

// The ten largest top-level folders expanded, each drawing its own children.
void BM_TreemapTenExpandedFrame(benchmark::State& state) {
    bench::HeadlessView h(million_file_tree());
    LayoutState& st = h.tab().view.layout;
    for (const LayoutItem& item : st.layout) {
        if (item.node != GROUP_NODE && h.tab().tree[item.node].is_dir()) {
            st.expanded_folders.insert(item.node);
        }
        if (st.expanded_folders.size() == 10) break;
    }
    force_relayout(st);
    for (int i = 0; i < 3; ++i) h.frame();
    for (auto _ : state) h.frame();
    state.counters["expanded"] = static_cast<double>(st.expanded_folders.size());
}
BENCHMARK(BM_TreemapTenExpandedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
