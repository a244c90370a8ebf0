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
#include "gui_headless.h"

namespace vellora {
namespace {

constexpr uint64_t kFolders = 1000;
constexpr uint64_t kFilesPerFolder = 990;
constexpr uint64_t kRootFiles = 10000;  // 1000 × 990 + 10000 = 1,000,000 files

uint64_t file_size(uint64_t i) {
    return 100 + (i * 2654435761u % 100000) * (1 + i % 97);
}

// The tree now, or (earlier) the tree it is compared with: there every 40th
// file had another size, every 80th did not exist yet, and each folder held
// twelve files that are gone now.
ScanTree million_file_tree(bool earlier) {
    ScanTree tree;
    uint64_t id = 0;
    uint64_t file_no = 0;
    auto add_file = [&](uint64_t parent, const std::string& name, uint64_t size) {
        const uint64_t n = file_no++;
        if (earlier && n % 80 == 1) return;
        if (earlier && n % 40 == 0) size = size / 2 + 4096;
        tree.apply(ScanMessage::file_scanned(1, id++, parent, size, (size + 4095) / 4096 * 4096,
                                             std::nullopt, name));
    };
    tree.apply(ScanMessage::dir_started(1, id++, NO_PARENT, "root"));
    for (uint64_t f = 0; f < kFolders; ++f) {
        const uint64_t folder = id++;
        tree.apply(ScanMessage::dir_started(1, folder, 0, "folder" + std::to_string(f)));
        for (uint64_t i = 0; i < kFilesPerFolder; ++i) {
            add_file(folder, "file" + std::to_string(i) + ".dat", file_size(file_no) * (1 + f % 13));
        }
        if (earlier) {
            for (uint64_t i = 0; i < 12; ++i) {
                const uint64_t size = file_size(i + f) * 3;
                tree.apply(ScanMessage::file_scanned(1, id++, folder, size, size, std::nullopt,
                                                     "gone" + std::to_string(i) + ".dat"));
            }
        }
        tree.apply(ScanMessage::dir_finished(1, folder, kFilesPerFolder));
    }
    for (uint64_t i = 0; i < kRootFiles; ++i) {
        add_file(0, "loose" + std::to_string(i) + ".txt", file_size(file_no));
    }
    tree.apply(ScanMessage::dir_finished(1, 0, kFolders + kRootFiles));
    return tree;
}

// One tab compared with its earlier scan, changes on.
bench::HeadlessView& shared() {
    static bench::HeadlessView h(million_file_tree(false), [](Tab& tab) {
        auto baseline = std::make_shared<ChangesBaseline>();
        baseline->entry_id = "earlier";
        baseline->tree = million_file_tree(true);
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
    state.counters["arcs"] = static_cast<double>(h.tab().view.sunburst.arcs.size());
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
