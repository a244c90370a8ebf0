// The Types and Ages views and the search by name over a tree of a million
// files of mixed kinds and ages: a thousand folders of a thousand files,
// names with one of 40 extensions (some without one, some compound or
// versioned, in mixed case), modification times spread over twenty years,
// sizes skewed as in bench_trees.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include "ages/age_stats.h"
#include "find/name_search.h"
#include "types/type_stats.h"

#include "bench_rng.h"

namespace vellora {
namespace {

using bench::Rng;

constexpr int64_t kNow = 1781524800;  // 2026-06-15
constexpr int64_t kYear = 365 * 86400;

const ScanTree& kinds_tree() {
    static const ScanTree tree = [] {
        static constexpr std::array<const char*, 40> kSuffixes = {
            ".mp4", ".MKV", ".jpg", ".JPG", ".png", ".pdf", ".txt", ".tar.gz", ".zip", ".iso",
            ".qcow2", ".c", ".h", ".cpp", ".py", ".js", ".o", ".pyc", ".so.6", ".so",
            ".log", ".log.1", ".sqlite", ".cache", ".tmp", "", "", ".mp3", ".flac", ".svg",
            ".json", ".xml", ".md", ".html", ".css", ".a", ".class", ".deb", ".gz", ".bak"};
        ScanTree t;
        t.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "root"));
        Rng rng;
        uint64_t id = 1;
        for (int d = 0; d < 1000; ++d) {
            const uint64_t dir = id++;
            t.apply(ScanMessage::dir_started(1, dir, 0, "dir" + std::to_string(d)));
            for (int f = 0; f < 1000; ++f) {
                const auto size = static_cast<uint64_t>(std::exp(rng.unit() * 16.0));
                const auto mtime = kNow - static_cast<int64_t>(rng.unit() * 20.0 * kYear);
                const char* suffix = kSuffixes[rng.next() % kSuffixes.size()];
                const std::string stem = f % 97 == 0 ? "Makefile" : "file" + std::to_string(id);
                t.apply(ScanMessage::file_scanned(1, id++, dir, size, (size + 4095) / 4096 * 4096,
                                                  Timestamp{mtime, 0}, stem + suffix));
            }
        }
        return t;
    }();
    return tree;
}

void BM_TypeRows(benchmark::State& state) {
    const ScanTree& tree = kinds_tree();
    size_t rows = 0;
    for (auto _ : state) {
        const TypeRows r = build_type_rows(tree, 0, SizeMode::DiskSize);
        rows = r.categories.size();
        benchmark::DoNotOptimize(r.total_bytes);
    }
    state.SetLabel(std::to_string(rows) + " categories");
}
BENCHMARK(BM_TypeRows)->Unit(benchmark::kMillisecond);

void BM_TypeList(benchmark::State& state) {
    const ScanTree& tree = kinds_tree();
    // A whole category (about a tenth of the files) and one extension.
    const TypeKey key = state.range(0) == 0 ? TypeKey{TypeCategory::Source, std::nullopt}
                                            : TypeKey{TypeCategory::Images, std::string("jpg")};
    size_t rows = 0;
    for (auto _ : state) {
        const auto list = build_type_list(tree, 0, key, SizeMode::DiskSize);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetLabel(std::to_string(rows) + " files");
}
BENCHMARK(BM_TypeList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same from rows built for the folder, as the window lists a kind: each
// file's extension is read from the rows' index.
void BM_TypeListFromRows(benchmark::State& state) {
    const ScanTree& tree = kinds_tree();
    TypeRowsBuilder builder(tree, 0, SizeMode::DiskSize, true);
    builder.step(tree, SIZE_MAX);
    const TypeRows rows = std::move(builder).finish();
    const TypeKey key = state.range(0) == 0 ? TypeKey{TypeCategory::Source, std::nullopt}
                                            : TypeKey{TypeCategory::Images, std::string("jpg")};
    size_t rows_listed = 0;
    for (auto _ : state) {
        const auto list = build_type_list(tree, 0, key, SizeMode::DiskSize, nullptr, &rows.index);
        rows_listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.SetLabel(std::to_string(rows_listed) + " files");
}
BENCHMARK(BM_TypeListFromRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AgeStats(benchmark::State& state) {
    const ScanTree& tree = kinds_tree();
    for (auto _ : state) {
        const AgeStats s = build_age_stats(tree, 0, SizeMode::DiskSize, nullptr, kNow);
        benchmark::DoNotOptimize(s.p99);
    }
}
BENCHMARK(BM_AgeStats)->Unit(benchmark::kMillisecond);

void BM_AgeList(benchmark::State& state) {
    const ScanTree& tree = kinds_tree();
    const AgeSelection bar{AgeSelection::Kind::Year, 2020};
    for (auto _ : state) {
        const auto list = build_age_list(tree, 0, bar, SizeMode::DiskSize, nullptr, kNow);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_AgeList)->Unit(benchmark::kMillisecond);

// The search as the window runs it: steps of 20,000 entries, one per frame.
// "first screen" is the time until the first step that found 40 matches;
// the whole search to its count and full ranking.
constexpr size_t kStep = 20000;

void BM_FindFirstScreen(benchmark::State& state) {
    const ScanTree& tree = kinds_tree();
    const char* const text = state.range(0) == 0 ? "makefile" : "*.log*";
    for (auto _ : state) {
        NameSearch search(tree, 0, text, SizeMode::DiskSize);
        while (!search.step(tree, kStep) && search.ranked().size() < 40) {
        }
        benchmark::DoNotOptimize(search.count());
    }
    state.SetLabel(text);
}
BENCHMARK(BM_FindFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindWhole(benchmark::State& state) {
    const ScanTree& tree = kinds_tree();
    const char* const text = state.range(0) == 0 ? "makefile" : state.range(0) == 1 ? "*.log*" : "e";
    size_t count = 0, steps = 0;
    double longest_ms = 0;  // the most one step (one frame) took
    double count_ms = 0;    // until every entry was seen: the full count
    for (auto _ : state) {
        NameSearch search(tree, 0, text, SizeMode::DiskSize);
        steps = 0;
        const auto start = std::chrono::steady_clock::now();
        for (bool done = false; !done; ++steps) {
            const auto t0 = std::chrono::steady_clock::now();
            const bool counted = search.counted();
            done = search.step(tree, kStep);
            const auto t1 = std::chrono::steady_clock::now();
            longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (!counted && search.counted())
                count_ms = std::chrono::duration<double, std::milli>(t1 - start).count();
        }
        count = search.count();
        benchmark::DoNotOptimize(search.ranked().data());
    }
    state.counters["longest_step_ms"] = longest_ms;
    state.counters["count_ms"] = count_ms;
    state.SetLabel(std::string(text) + ", " + std::to_string(count) + " matches, " +
                   std::to_string(steps) + " steps");
}
BENCHMARK(BM_FindWhole)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
