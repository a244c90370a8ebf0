#pragma once
// Trees of a million files for the benchmarks, built in memory through the
// same messages a scan sends. Three shapes:
//   flat   — every file directly in the root (the worst case for the root);
//   ten    — ten folders of 100,000 files each (the worst case for expanding);
//   deep   — 100 folders × 100 folders × 100 files.
// File sizes are skewed: e^(16u) bytes for uniform u, so about one file in
// eight is 1 MiB or more and is never merged into the group.
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "tree/scan_tree.h"

#include "bench_rng.h"

namespace vellora::bench {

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
inline const char* const kShapeNames[] = {"flat", "ten", "deep"};

// Built once per shape and kept for the whole program.
inline const ScanTree& tree_of(int shape) {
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

inline constexpr uint64_t kFolders = 1000;
inline constexpr uint64_t kFilesPerFolder = 990;
inline constexpr uint64_t kRootFiles = 10000;  // 1000 × 990 + 10000 = 1,000,000 files

inline uint64_t spread_file_size(uint64_t i) {
    return 100 + (i * 2654435761u % 100000) * (1 + i % 97);
}

// A thousand folders of 990 files and 10,000 loose files in the root. With
// `earlier`, the tree that a comparison sets against it: there every 40th
// file had another size, every 80th did not exist yet, and each folder held
// twelve files that are gone now.
inline ScanTree thousand_folders_tree(bool earlier = false) {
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
            add_file(folder, "file" + std::to_string(i) + ".dat", spread_file_size(file_no) * (1 + f % 13));
        }
        if (earlier) {
            for (uint64_t i = 0; i < 12; ++i) {
                const uint64_t size = spread_file_size(i + f) * 3;
                tree.apply(ScanMessage::file_scanned(1, id++, folder, size, size, std::nullopt,
                                                     "gone" + std::to_string(i) + ".dat"));
            }
        }
        tree.apply(ScanMessage::dir_finished(1, folder, kFilesPerFolder));
    }
    for (uint64_t i = 0; i < kRootFiles; ++i) {
        add_file(0, "loose" + std::to_string(i) + ".txt", spread_file_size(file_no));
    }
    tree.apply(ScanMessage::dir_finished(1, 0, kFolders + kRootFiles));
    return tree;
}

}  // namespace vellora::bench
