// Cost of showing what changed since an earlier scan, headless, on a tree of
// a million files compared with a copy of which about 5 % differs (2.5 % of
// the files resized, 1.25 % new, as many deleted): switching the changes on
// or off (which lays the map out again), an idle treemap frame and an idle
// sunburst frame with them on, and building the Changes list of the root.
//
//   gui_changes_bench --benchmark_filter=Changes
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "compare/compare.h"
#include "bench_trees.h"
#include "gui_headless.h"
#include "gui/views/sunburst/sunburst_view.h"

namespace vellora {
namespace {

// One tab compared with its earlier scan, changes on.
bench::HeadlessView& shared() {
    static bench::HeadlessView h(bench::thousand_folders_tree(false), [](Tab& tab) {
        auto baseline = std::make_shared<ChangesBaseline>();
        baseline->entry_id = "earlier";
        baseline->tree = bench::thousand_folders_tree(true);
        tab.changes.comparison = compare_trees(tab.tree, baseline->tree);
        tab.changes.baseline = std::move(baseline);
        tab.changes.enabled = true;
    });
    return h;
}

// The toggle flips and the frame lays the map out again, as the toggle asks.
void BM_ChangesToggleRelayoutFrame(benchmark::State& state) {
    bench::HeadlessView& h = shared();
    h.tab().view.view_mode = ViewMode::Treemap;
    for (auto _ : state) {
        h.tab().changes.enabled = !h.tab().changes.enabled;
        force_relayout(h.tab().view.layout);
        h.frame();
    }
    h.tab().changes.enabled = true;
    state.counters["items"] = static_cast<double>(h.tab().view.layout.layout.size());
}
BENCHMARK(BM_ChangesToggleRelayoutFrame)->Unit(benchmark::kMillisecond);

// The same with every layout cache dropped, as after a change of the tree:
// the root's 11,000 children grouped, ordered and placed again.
void BM_ChangesToggleFullRelayoutFrame(benchmark::State& state) {
    bench::HeadlessView& h = shared();
    h.tab().view.view_mode = ViewMode::Treemap;
    double now = 1e6;
    for (auto _ : state) {
        h.tab().changes.enabled = !h.tab().changes.enabled;
        invalidate_layout(h.tab().view.layout, now += 1);
        h.frame();
    }
    h.tab().changes.enabled = true;
}
BENCHMARK(BM_ChangesToggleFullRelayoutFrame)->Unit(benchmark::kMillisecond);

// An idle frame with changes on, and off for comparison.
void BM_ChangesIdleTreemapFrame(benchmark::State& state) {
    bench::HeadlessView& h = shared();
    h.tab().view.view_mode = ViewMode::Treemap;
    h.tab().changes.enabled = state.range(0) != 0;
    for (int i = 0; i < 3; ++i) h.frame();
    for (auto _ : state) h.frame();
    h.tab().changes.enabled = true;
}
BENCHMARK(BM_ChangesIdleTreemapFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ChangesIdleSunburstFrame(benchmark::State& state) {
    bench::HeadlessView& h = shared();
    h.tab().view.view_mode = ViewMode::Sunburst;
    h.tab().changes.enabled = true;
    force_relayout(h.tab().view.layout);
    for (int i = 0; i < 3; ++i) h.frame();
    for (auto _ : state) h.frame();
    state.counters["arcs"] = static_cast<double>(sunburst_state(h.tab()).arcs.size());
    h.tab().view.view_mode = ViewMode::Treemap;
}
BENCHMARK(BM_ChangesIdleSunburstFrame)->Unit(benchmark::kMillisecond);

// The 1,000 largest changes below the root, among a million files.
void BM_ChangesListBuild(benchmark::State& state) {
    bench::HeadlessView& h = shared();
    const auto changes = active_changes(h.tab().changes);
    size_t rows = 0;
    for (auto _ : state) {
        const auto list = build_change_list(changes->comparison, h.tab().tree, changes->baseline,
                                            0, h.tab().view.size_mode, 1000);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ChangesListBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
