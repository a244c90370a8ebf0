// The sunburst's arcs and legend rows on the three million-file trees of
// bench_trees.h.
//
//   sunburst_bench --benchmark_filter=.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "sunburst_layout/legend_rows.h"
#include "sunburst_layout/sunburst_arcs.h"

#include "bench_trees.h"

namespace vellora {
namespace {

constexpr Rect kArea{0, 0, 1920, 1080};

using bench::kShapeNames;
using bench::tree_of;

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
