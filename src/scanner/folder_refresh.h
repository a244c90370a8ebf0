#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "scanner/scanner.h"
#include "tree/scan_tree.h"

namespace vellora {

// One folder of a finished tree scanned again in the background. The tree is
// not touched until `apply`, which puts the new listing in the place of the
// old one at once: the folder's totals, and those of every folder above it,
// change by the difference, and the rest of the tree (node indices, the
// hard links outside) stays as it was.
class FolderRefresh {
  public:
    FolderRefresh() = default;
    // Starts scanning `path`, the folder `node` of a tree; `config` as for
    // the tree's scan (its rules bound to the tree's root: exclude_root).
    FolderRefresh(NodeIndex node, std::string path, const ScanConfig& config);

    NodeIndex folder() const { return folder_; }
    const std::string& path() const { return path_; }
    bool valid() const { return handle_.valid() || finished_; }
    // Takes what the scan sent, waiting at most `wait`; true once it ended.
    bool poll(std::chrono::milliseconds wait);
    bool finished() const { return finished_; }
    // Waits for the end.
    void wait();
    // Entries left out by a pattern so far.
    uint64_t excluded_files() const { return excluded_files_; }

    // Splices the finished scan into `tree`, whose folder `folder()` it
    // replaces; returns the skipped entries it found below it, with their
    // paths (full_path with `root_path`). A folder that no longer exists
    // leaves the tree. Call once, after `finished()`.
    std::vector<SkippedEntry> apply(ScanTree& tree, const std::optional<std::string>& root_path);

  private:
    NodeIndex folder_ = NO_NODE;
    std::string path_;
    ScanHandle handle_;
    std::vector<ScanMessage> messages_;
    bool finished_ = false;
    uint64_t excluded_files_ = 0;
};

// Drops the entries of `skipped` that lie below `folder_path`
// and adds `found` in their place.
void replace_skipped_below(std::vector<SkippedEntry>& skipped, std::string_view folder_path,
                           std::vector<SkippedEntry> found);

}  // namespace vellora
