// Treemap layout on trees of a million files, built in memory through the same
// messages a scan sends. Three shapes:
//   flat   — every file directly in the root (the worst case for the root);
//   ten    — ten folders of 100,000 files each (the worst case for expanding);
//   deep   — 100 folders × 100 folders × 100 files.
// File sizes are skewed: e^(16u) bytes for uniform u, so about one file in
// eight is 1 MiB or more and is never merged into the group.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "layout/layout_animation.h"
#include "layout/layout_state.h"

#include "bench_rng.h"

namespace vellora {
namespace {

constexpr Rect kArea{0, 0, 1920, 1080};

using vellora::bench::Rng;

class Builder {
  public:
    Builder() { tree.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "root")); }
    uint64_t dir(uint64_t parent) {
        const uint64_t id = next_++;
        tree.apply(ScanMessage::dir_started(1, id, parent, "d" + std::to_string(id)));
        return id;
    }
    void files(uint64_t parent, int count) {
        for (int i = 0; i < count; ++i) {
            const uint64_t id = next_++;
            const auto size = static_cast<uint64_t>(std::exp(rng_.unit() * 16.0));
            const uint64_t disk = (size + 4095) / 4096 * 4096;
            tree.apply(ScanMessage::file_scanned(1, id, parent, size, disk, std::nullopt,
                                                 "f" + std::to_string(id) + ".dat"));
        }
    }
    ScanTree tree;

  private:
    uint64_t next_ = 1;
    Rng rng_;
};

enum Shape { kFlat = 0, kTen = 1, kDeep = 2 };
const char* const kShapeNames[] = {"flat", "ten", "deep"};

const ScanTree& tree_of(int shape) {
    static std::map<int, std::unique_ptr<ScanTree>> trees;
    auto& slot = trees[shape];
    if (!slot) {
        Builder b;
        if (shape == kFlat) {
            b.files(0, 1000000);
        } else if (shape == kTen) {
            for (int i = 0; i < 10; ++i) b.files(b.dir(0), 100000);
        } else {
            for (int i = 0; i < 100; ++i) {
                const uint64_t d = b.dir(0);
                for (int j = 0; j < 100; ++j) b.files(b.dir(d), 100);
            }
        }
        slot = std::make_unique<ScanTree>(std::move(b.tree));
    }
    return *slot;
}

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

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
