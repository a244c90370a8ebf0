// What exclude patterns cost a scan: the synthetic tree of about a million
// files (bench/gen_tree, at VELLORA_BENCH_TREE or /tmp/vellora-bench-tree)
// scanned without patterns and with 1,000 that match nothing in it (900
// names, 90 "*.ext", 10 wildcards and anchored paths), so that both scans
// do the same work but the matching. Run both several times, interleaved
// by the benchmark's repetitions, on a quiet machine:
//   scan_excludes_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fmt/format.h>
#include <string>

#include "scanner/scanner.h"

namespace {

std::string tree_path() {
    const char* env = std::getenv("VELLORA_BENCH_TREE");
    return env ? env : "/tmp/vellora-bench-tree";
}

std::shared_ptr<const vellora::ExcludeRules> thousand_patterns() {
    auto rules = std::make_shared<vellora::ExcludeRules>();
    for (int i = 0; i < 900; ++i) rules->add(fmt::format("no-such-name-{}", i));
    for (int i = 0; i < 90; ++i) rules->add(fmt::format("*.nosuchext{}", i));
    for (int i = 0; i < 5; ++i) rules->add(fmt::format("cache-*-{}-[0-9]", i));
    for (int i = 0; i < 5; ++i) rules->add(fmt::format("/d{}/**/no-such-{}/", i, i));
    return rules;
}

uint64_t scan(const std::shared_ptr<const vellora::ExcludeRules>& rules) {
    vellora::ScanConfig config = vellora::config_for(vellora::DriveType::SSD);
    config.max_backlog = 1024;
    config.excludes = rules;
    vellora::ScanTree tree;
    vellora::ScanHandle h = vellora::start_scan(tree_path(), config);
    vellora::ScanMessage m;
    while (h.receive_blocking(m))
        if (m.kind != vellora::MessageKind::ScanFinished) tree.apply(m);
    h.join();
    return tree.size();
}

void BM_ScanWithoutPatterns(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scan(nullptr));
}

void BM_ScanWithThousandPatterns(benchmark::State& state) {
    const auto rules = thousand_patterns();
    for (auto _ : state) benchmark::DoNotOptimize(scan(rules));
}

}  // namespace

BENCHMARK(BM_ScanWithoutPatterns)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ScanWithThousandPatterns)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
