// The ranked lists over trees of a million files (shapes in bench_trees.h):
// the whole walk below the root, the 1,000 largest kept.
#include <benchmark/benchmark.h>

#include <string>

#include "lists/build_list.h"

#include "bench_trees.h"

namespace vellora {
namespace {

using namespace vellora::bench;

void BM_BuildList(benchmark::State& state) {
    const ScanTree& tree = tree_of(static_cast<int>(state.range(0)));
    const auto kind = static_cast<ListKind>(state.range(1));
    const std::optional<std::string> root_path = "/data/root";
    size_t rows = 0;
    for (auto _ : state) {
        const auto list = build_list(tree, root_path, 0, kind, SizeMode::DiskSize);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetLabel(std::string(kShapeNames[state.range(0)]) + ", " +
                   (kind == ListKind::Files ? "files" : "folders") + ", " +
                   std::to_string(rows) + " rows");
}
BENCHMARK(BM_BuildList)
    ->Args({kFlat, 1})
    ->Args({kDeep, 1})
    ->Args({kDeep, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
