#pragma once

// Files and folders stored more than once below a scanned folder.
//
// Files are narrowed in stages, each reading as little as it can: equal
// sizes (files under a minimum size left out), then equal hashes of the
// first 4 KiB, then equal 128-bit hashes of the rest (XXH3). The links of a
// file with several (same device and inode) are one file. Copies whose data
// the filesystem already shares (reflinks, reported as shared extents) are
// marked and not counted as waste. A folder whose whole content (names,
// files and folders below) equals another's forms a group of folders; the
// files inside such folders are then not listed again on their own.
//
// The tree must not change while a search runs: the caller cancels the
// search before it changes the tree.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "duplicates/file_hash.h"
#include "tree/scan_tree.h"

namespace vellora {

struct DuplicateOptions {
    // Files shorter than this are not looked at (zero-byte files never are).
    uint64_t min_size = 4096;
    // Reads in flight: several on a solid-state drive, one stream on a
    // rotating disk, as the scanner decides.
    DriveType drive = DriveType::SSD;
    // The hash cache file; none is read or written when absent.
    std::optional<std::string> cache_file;
    bool folders = true;
};

enum class DuplicateStage : uint8_t { Sizes = 0, Heads = 1, Contents = 2, Folders = 3, Done = 4 };

// Shared with the thread that runs a search: it writes, anyone reads.
struct DuplicateProgress {
    std::atomic<DuplicateStage> stage{DuplicateStage::Sizes};
    std::atomic<uint64_t> files_done{0};
    std::atomic<uint64_t> files_total{0};
    std::atomic<uint64_t> bytes_done{0};
    std::atomic<uint64_t> bytes_total{0};
    std::atomic<bool> cancel{false};
};

struct DuplicateCopy {
    NodeIndex node = NO_NODE;
    // Its data is shared on disk with another copy of the group.
    bool shares_space = false;
    // The file as it was read (files only): what removing it checks again.
    FileStamp stamp;
};

struct DuplicateGroup {
    bool folders = false;
    // The length of each copy, or each folder's total length.
    uint64_t size = 0;
    // What removing all copies but one would free: size × (copies − 1), less
    // the copies that already share their data.
    uint64_t wasted = 0;
    std::vector<DuplicateCopy> copies;  // by path
};

struct DuplicateStats {
    uint64_t files_considered = 0;   // files at least the minimum size, each inode once
    uint64_t after_sizes = 0;        // files sharing their size with another
    uint64_t after_heads = 0;        // files sharing size and first block with another
    uint64_t bytes_left = 0;         // what those files hold past their first block
    uint64_t head_bytes_read = 0;
    uint64_t tail_bytes_read = 0;
    uint64_t cache_hits = 0;
    uint64_t unreadable = 0;         // files that could not be read
    uint64_t changed = 0;            // files that changed since the scan
    uint64_t peak_candidate_bytes = 0;  // the stages' records at their largest
};

struct DuplicateResult {
    std::vector<DuplicateGroup> groups;  // most wasted bytes first
    DuplicateStats stats;
    bool cancelled = false;
};

// Searches the files below `root` (a folder of `tree`, usually its root),
// whose absolute path is `root_path`. Reads the disk; runs on the calling
// thread, with its own readers. Cancelled searches return what they had.
DuplicateResult find_duplicates(const ScanTree& tree, NodeIndex root, const std::string& root_path,
                                const DuplicateOptions& options,
                                DuplicateProgress* progress = nullptr);

}  // namespace vellora
