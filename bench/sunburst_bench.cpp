// The sunburst's arcs and legend rows on trees of a million files, built in
// memory through the same messages a scan sends. Three shapes:
//   flat   — every file directly in the root;
//   ten    — ten folders of 100,000 files each;
//   deep   — 100 folders × 100 folders × 100 files.
// File sizes are skewed: e^(16u) bytes for uniform u.
//
//   sunburst_bench --benchmark_filter=.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "sunburst_layout/legend_rows.h"
#include "sunburst_layout/sunburst_arcs.h"

#include "bench_rng.h"

namespace vellora {
namespace {

constexpr Rect kArea{0, 0, 1920, 1080};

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
    bench::Rng rng_;
};

const char* const kShapeNames[] = {"flat", "ten", "deep"};

const ScanTree& tree_of(int shape) {
    static std::map<int, std::unique_ptr<ScanTree>> trees;
    auto& slot = trees[shape];
    if (!slot) {
        Builder b;
        if (shape == 0) {
            b.files(0, 1000000);
        } else if (shape == 1) {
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

// Every arc of the root, as when the view is shown or the area changes.
void BM_SunburstArcs(benchmark::State& state) {
    const ScanTree& tree = tree_of(static_cast<int>(state.range(0)));
    const SunburstParams params;
    const SunburstGeometry g = sunburst_geometry(kArea, params);
    size_t arcs = 0;
    for (auto _ : state) {
        const auto out = sunburst_arcs(tree, SizeMode::DiskSize, params, 0, g);
        arcs = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::string(kShapeNames[state.range(0)]) + ", " + std::to_string(arcs) +
                   " arcs");
}
BENCHMARK(BM_SunburstArcs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The legend's rows of the root as the panel first shows them: every named,
// non-empty child collected, the first screenful put in order.
void BM_SunburstLegendFirstRows(benchmark::State& state) {
    const ScanTree& tree = tree_of(static_cast<int>(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        LegendRows legend(tree, SizeMode::DiskSize, 0);
        for (size_t i = 0; i < std::min<size_t>(legend.size(), 20); ++i) {
            benchmark::DoNotOptimize(legend.at(i));
        }
        rows = legend.size();
    }
    state.SetLabel(std::string(kShapeNames[state.range(0)]) + ", " + std::to_string(rows) +
                   " rows");
}
BENCHMARK(BM_SunburstLegendFirstRows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every row in order, as after scrolling to the end of the list.
void BM_SunburstLegendAllRows(benchmark::State& state) {
    const ScanTree& tree = tree_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LegendRows legend(tree, SizeMode::DiskSize, 0);
        if (!legend.empty()) benchmark::DoNotOptimize(legend.at(legend.size() - 1));
    }
    state.SetLabel(kShapeNames[state.range(0)]);
}
BENCHMARK(BM_SunburstLegendAllRows)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
