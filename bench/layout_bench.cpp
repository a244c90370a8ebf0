// Treemap layout on trees of a million files (shapes in bench_trees.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "layout/layout_animation.h"
#include "filters/filters.h"
#include "layout/layout_state.h"

#include "bench_trees.h"

namespace vellora {
namespace {

constexpr Rect kArea{0, 0, 1920, 1080};

using namespace vellora::bench;

void label(benchmark::State& state, const LayoutState& st) {
    state.SetLabel(std::string(kShapeNames[state.range(0)]) + ", " +
                   std::to_string(st.layout.size()) + " rects");
}

// A fresh layout of the root, as after entering or leaving a folder.
void BM_RelayoutRootFresh(benchmark::State& state) {
    const LayoutSource src{tree_of(static_cast<int>(state.range(0)))};
    LayoutState st;
    for (auto _ : state) {
        st.arrangement.reset();
        relayout_current(src, st, kArea, 0.0);
        benchmark::DoNotOptimize(st.layout.data());
    }
    label(state, st);
}
BENCHMARK(BM_RelayoutRootFresh)->DenseRange(kFlat, kDeep)->Unit(benchmark::kMillisecond);

// Resizing the window: the recorded rows are replayed.
void BM_RelayoutRootResize(benchmark::State& state) {
    const LayoutSource src{tree_of(static_cast<int>(state.range(0)))};
    LayoutState st;
    relayout_current(src, st, kArea, 0.0);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        relayout_current(src, st, Rect{0, 0, wide ? 1900.0f : 1920.0f, 1080}, 0.0);
        benchmark::DoNotOptimize(st.layout.data());
    }
    label(state, st);
}
BENCHMARK(BM_RelayoutRootResize)->DenseRange(kFlat, kDeep)->Unit(benchmark::kMillisecond);

// The layout work of a frame with nothing to recompute: the relayout check,
// each item's animated place, and the root's grouping the group item reads.
void BM_IdleFrame(benchmark::State& state) {
    const LayoutSource src{tree_of(static_cast<int>(state.range(0)))};
    LayoutState st;
    relayout_current(src, st, kArea, 0.0);
    const float area = kArea.width() * kArea.height();
    double now = 1.0;
    for (auto _ : state) {
        now += 0.016;
        if (needs_relayout(st, kArea, now)) relayout_current(src, st, kArea, now);
        for (const auto& item : st.layout) {
            benchmark::DoNotOptimize(animated_rect(st, item.node, item.rect, now));
        }
        benchmark::DoNotOptimize(grouped_children(src, st, st.current, area));
        prune_move_transitions(st, now);
    }
    label(state, st);
}
BENCHMARK(BM_IdleFrame)->DenseRange(kFlat, kDeep)->Unit(benchmark::kMillisecond);

// The ten largest top-level folders drawn expanded, with their inner
// rectangles as the view computes them (below a 22 px header, 2 px padding).
void expanded_frame(benchmark::State& state, bool after_toggle) {
    const LayoutSource src{tree_of(static_cast<int>(state.range(0)))};
    LayoutState st;
    relayout_current(src, st, kArea, 0.0);
    for (const auto& item : st.layout) {
        if (st.expanded_folders.size() < 10 && item.node != GROUP_NODE &&
            src.tree.get(item.node).is_dir()) {
            st.expanded_folders.insert(item.node);
        }
    }
    size_t nested = 0;
    double now = 1.0;
    for (auto _ : state) {
        now += 0.016;
        if (after_toggle) force_relayout(st);  // what toggling a folder does
        if (needs_relayout(st, kArea, now)) relayout_current(src, st, kArea, now);
        nested = 0;
        for (const auto& item : st.layout) {
            const Rect r = animated_rect(st, item.node, item.rect, now);
            if (!st.expanded_folders.contains(item.node)) continue;
            const Rect inner{r.min_x + 2, r.min_y + 23, r.max_x - 2, r.max_y - 2};
            nested += nested_layout(src, st, item.node, inner).size();
        }
    }
    state.SetLabel(std::string(kShapeNames[state.range(0)]) + ", " +
                   std::to_string(st.expanded_folders.size()) + " expanded, " +
                   std::to_string(nested) + " nested rects");
}

void BM_TenExpandedAfterToggle(benchmark::State& state) {
    expanded_frame(state, true);
}
BENCHMARK(BM_TenExpandedAfterToggle)->Arg(kTen)->Arg(kDeep)->Unit(benchmark::kMillisecond);

void BM_TenExpandedSteady(benchmark::State& state) {
    expanded_frame(state, false);
}
BENCHMARK(BM_TenExpandedSteady)->Arg(kTen)->Arg(kDeep)->Unit(benchmark::kMillisecond);

// A relayout while scanning the flat tree: no arrangement, items grow.
void BM_RelayoutWhileScanning(benchmark::State& state) {
    const LayoutSource src{tree_of(static_cast<int>(state.range(0)))};
    LayoutState st;
    st.scanning = true;
    for (auto _ : state) {
        relayout_current(src, st, kArea, 0.0);
        for (const auto& item : st.layout) {
            benchmark::DoNotOptimize(grow_rect(st, item.node, item.rect, 0.25));
        }
    }
    label(state, st);
}
BENCHMARK(BM_RelayoutWhileScanning)->Arg(kFlat)->Unit(benchmark::kMillisecond);

// A relayout of the flat root after a filter change, with an include and an
// exclude pattern active: 0 — "*.DAT" and "f1*" (pieces between stars),
// 1 — "f*.d?t" and "*9?.dat" (byte by byte).
void BM_RelayoutWithFilters(benchmark::State& state) {
    static constexpr const char* kPatterns[][2] = {{"*.DAT", "f1*"}, {"f*.d?t", "*9?.dat"}};
    const char* const* patterns = kPatterns[state.range(0)];
    FileFilters filters;
    const LayoutSource src{tree_of(kFlat), SizeMode::DiskSize, &filters};
    LayoutState st;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;  // a changed pattern each time, as typed
        filters.apply(FilterKind::Include, patterns[0]);
        filters.apply(FilterKind::Exclude, flip ? patterns[1] : std::string(patterns[1]) + "*");
        invalidate_layout(st, 0.0);
        relayout_current(src, st, kArea, 0.0);
        benchmark::DoNotOptimize(st.layout.data());
    }
    state.SetLabel(std::string("flat, ") + patterns[0] + " / " + patterns[1] + ", " +
                   std::to_string(st.layout.size()) + " rects");
}
BENCHMARK(BM_RelayoutWithFilters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The matching alone: both patterns over the names of the flat root.
void BM_FilterNames(benchmark::State& state) {
    static constexpr const char* kPatterns[][2] = {{"*.DAT", "f1*"}, {"f*.d?t", "*9?.dat"}};
    const char* const* patterns = kPatterns[state.range(0)];
    FileFilters filters;
    filters.apply(FilterKind::Include, patterns[0]);
    filters.apply(FilterKind::Exclude, patterns[1]);
    const ScanTree& tree = tree_of(kFlat);
    size_t passed = 0;
    for (auto _ : state) {
        passed = 0;
        for (const NodeIndex c : tree.get(0).children()) passed += filters.passes(tree.get(c));
        benchmark::DoNotOptimize(passed);
    }
    state.SetLabel(std::to_string(passed) + " of 1000000 pass");
}
BENCHMARK(BM_FilterNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Filtered layouts of every shape, against the relayout budget of 20 ms.
// After a pattern change: every name is matched again and summed into its
// folders (prepare), then the shown folder is laid out afresh. The include
// pattern passes about one file in ten, the exclude one a ninth of those.
void BM_FilteredRelayoutAfterPatternChange(benchmark::State& state) {
    const ScanTree& tree = tree_of(static_cast<int>(state.range(0)));
    FileFilters filters;
    const LayoutSource src{tree, SizeMode::DiskSize, &filters};
    LayoutState st;
    uint64_t version = 0;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        filters.apply(FilterKind::Include, flip ? "*7.DAT" : "*7.dat");
        filters.apply(FilterKind::Exclude, "f9*");
        filters.prepare(tree, ++version);
        invalidate_layout(st, 0.0);
        relayout_current(src, st, kArea, 0.0);
        benchmark::DoNotOptimize(st.layout.data());
    }
    label(state, st);
}
BENCHMARK(BM_FilteredRelayoutAfterPatternChange)
    ->DenseRange(kFlat, kDeep)
    ->Unit(benchmark::kMillisecond);

// Entering a folder under prepared filters: a fresh layout of each of the
// root's folders in turn (the flat root, which has none, is laid out again).
void BM_FilteredRelayoutAfterNavigation(benchmark::State& state) {
    const ScanTree& tree = tree_of(static_cast<int>(state.range(0)));
    FileFilters filters;
    filters.apply(FilterKind::Include, "*7.dat");
    filters.prepare(tree, 1);
    const LayoutSource src{tree, SizeMode::DiskSize, &filters};
    std::vector<uint64_t> folders;
    for (const NodeIndex c : tree.get(0).children()) {
        if (tree.get(c).is_dir()) folders.push_back(c);
    }
    if (folders.empty()) folders.push_back(0);
    LayoutState st;
    size_t next = 0;
    for (auto _ : state) {
        st.current = folders[next++ % folders.size()];
        st.arrangement.reset();
        force_relayout(st);
        relayout_current(src, st, kArea, 0.0);
        benchmark::DoNotOptimize(st.layout.data());
    }
    label(state, st);
}
BENCHMARK(BM_FilteredRelayoutAfterNavigation)
    ->DenseRange(kFlat, kDeep)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
