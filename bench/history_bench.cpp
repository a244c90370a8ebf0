// Saving and loading a scan of about a million nodes through the saved scan
// format, and the memory of the loaded tree next to the scanned one.
//
// Run: build/bench/history_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "history/saved_scan.h"
#include "tree/scan_tree.h"

namespace vellora {
namespace {

// Root, 100 folders of 100 folders each, 99 files in every leaf folder:
// 1 + 100 + 10,000 + 990,000 = 1,000,101 nodes, built from scanner messages.
ScanTree build_tree() {
    // Node ids are handed out in the order the messages are applied, so the root gets 0 and every
    // folder's id is taken before any of its children's.
    ScanTree t;
    uint64_t next = 0;
    const uint64_t root = next++;
    t.apply(ScanMessage::dir_started(1, root, NO_PARENT, "bench-root"));
    for (int a = 0; a < 100; ++a) {
        const uint64_t da = next++;
        t.apply(ScanMessage::dir_started(1, da, root, "group-" + std::to_string(a)));
        for (int b = 0; b < 100; ++b) {
            const uint64_t db = next++;
            t.apply(ScanMessage::dir_started(1, db, da, "folder-" + std::to_string(b)));
            for (int f = 0; f < 99; ++f) {
                // A fixed mix of the loop indices keeps sizes repeatable between runs and within
                // 0..65535. For example, a=1, b=0, f=0 gives 7919.
                const uint64_t size = (static_cast<uint64_t>(a * 7919 + b * 104729 + f) % 65536);
                // The second size rounds up to a whole 4096-byte block: 7919 becomes 12288, and 0
                // stays 0.
                t.apply(ScanMessage::file_scanned(
                    1, next++, db, size, (size + 4095) / 4096 * 4096,
                    Timestamp{1'600'000'000 + f, static_cast<uint32_t>(b * 1000)},
                    "file-" + std::to_string(f) + ".dat"));
            }
            // The count given when closing a folder equals the children applied to it: 99 files
            // here, 100 folders for groups and root.
            t.apply(ScanMessage::dir_finished(1, db, 99));
        }
        t.apply(ScanMessage::dir_finished(1, da, 100));
    }
    t.apply(ScanMessage::dir_finished(1, root, 100));
    return t;
}

// Shared by both benchmarks through fixture(), so the million-node tree and the temporary
// directory are made once per process.
struct Fixture {
    ScanTree tree = build_tree();
    std::vector<SkippedEntry> skipped;
    std::optional<FilesystemInfo> fs =
        FilesystemInfo{2049, "ext4", 1ull << 40, 1ull << 39, 1ull << 39, 4096, "Data", "sda3"};
    std::string root_path = "/home/user/bench-root";
    std::string dir;
    std::string path;

    Fixture() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "vellora-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer. Without
        // a directory no benchmark can run, hence the abort.
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        dir = tmpl;
        path = dir + "/scan.bin";
    }
    ~Fixture() {
        // The error_code overload keeps removal failures from throwing out of the destructor at
        // exit.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    FinishedScan scan() const {
        return {root_path,
                tree,
                skipped,
                fs,
                DriveType::SSD,
                Instant{},
                Instant{} + std::chrono::seconds(12)};
    }
};

Fixture& fixture() {
    // Built on first call, outside any timed loop, so building the tree is never measured.
    static Fixture f;
    return f;
}

void BM_SaveScan(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (auto err = write_saved_scan(f.path, f.scan())) {
            state.SkipWithError(err->text().c_str());
            break;
        }
    }
    state.counters["nodes"] = static_cast<double>(f.tree.size());
    state.counters["file_MiB"] =
        static_cast<double>(std::filesystem::file_size(f.path)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_LoadScan(benchmark::State& state) {
    Fixture& f = fixture();
    // Reuses the file BM_SaveScan left behind. If none exists, it writes one; a non-empty result
    // from the write means it failed.
    if (!std::filesystem::exists(f.path) && write_saved_scan(f.path, f.scan())) {
        state.SkipWithError("could not write the scan file");
        return;
    }
    size_t loaded_bytes = 0;
    for (auto _ : state) {
        auto r = read_saved_scan(f.path);
        if (!r) {
            state.SkipWithError(r.error().text().c_str());
            break;
        }
        // Kept from the last iteration and reported next to the scanned tree's memory.
        loaded_bytes = r.value().tree.memory_bytes();
        benchmark::DoNotOptimize(r);
    }
    state.counters["scanned_tree_MiB"] =
        static_cast<double>(f.tree.memory_bytes()) / (1024.0 * 1024.0);
    state.counters["loaded_tree_MiB"] = static_cast<double>(loaded_bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
