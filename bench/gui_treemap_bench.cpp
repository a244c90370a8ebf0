// Cost of the treemap on a tree of a million files, headless (the toolkit
// draws into its lists, nothing reaches a GPU): an idle frame with every
// layout cached, a fresh layout of the root folder, and a frame with ten
// folders expanded in place.
//
//   gui_treemap_bench --benchmark_filter=Treemap
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench_trees.h"
#include "gui_headless.h"

namespace vellora {
namespace {

void BM_TreemapIdleFrame(benchmark::State& state) {
    bench::HeadlessView h(bench::thousand_folders_tree());
    for (int i = 0; i < 3; ++i) h.frame();
    for (auto _ : state) h.frame();
    state.counters["items"] = static_cast<double>(h.tab().view.layout.layout.size());
}
BENCHMARK(BM_TreemapIdleFrame)->Unit(benchmark::kMillisecond);

// Everything recomputed: the root's 11,000 children grouped, ordered and placed.
void BM_TreemapRelayoutRoot(benchmark::State& state) {
    bench::HeadlessView h(bench::thousand_folders_tree());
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
    bench::HeadlessView h(bench::thousand_folders_tree());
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
