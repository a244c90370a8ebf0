#pragma once

// Hand-made trees for the comparison tests, built through the messages a scan
// sends. Names are given as their bytes on disk: one that is not UTF-8 is
// stored repaired, with its bytes beside it, as the scanner does.

#include <cstdint>
#include <string>

#include "tree/scan_tree.h"
#include "tree/utf8.h"

namespace vellora::test {

class ChangeTree {
  public:
    explicit ChangeTree(std::string root = "root") {
        tree.apply(ScanMessage::dir_started(1, 0, NO_PARENT, std::move(root)));
    }
    uint64_t dir(uint64_t parent, std::string_view raw) {
        return add(ScanMessage::dir_started(1, next_, parent, {}), raw);
    }
    // A file whose size on disk equals its apparent size unless given.
    uint64_t file(uint64_t parent, std::string_view raw, uint64_t size, int64_t disk = -1) {
        const uint64_t d = disk < 0 ? size : static_cast<uint64_t>(disk);
        return add(ScanMessage::file_scanned(1, next_, parent, size, d, std::nullopt, {}), raw);
    }
    // A folder that could not be opened: it holds nothing.
    uint64_t failed_dir(uint64_t parent, std::string_view raw) {
        const uint64_t id = dir(parent, raw);
        tree.apply(ScanMessage::entry_failed(1, id, parent, std::string(raw),
                                             "Permission denied (os error 13)"));
        return id;
    }
    uint64_t skipped_dir(uint64_t parent, std::string_view raw) {
        return add(ScanMessage::dir_skipped(1, next_, parent, {},
                                            SkipReason{SkipReason::Kind::DifferentFilesystem, {}}),
                   raw);
    }

    ScanTree tree;

  private:
    uint64_t add(ScanMessage m, std::string_view raw) {
        m.name = lossy_utf8(raw);
        if (m.name != raw) m.raw_name = std::string(raw);
        tree.apply(m);
        return next_++;
    }
    uint64_t next_ = 1;
};

// The same tree as a saved scan reads it back: names are text only.
inline ScanTree as_saved(const ScanTree& tree) {
    ScanTree out;
    for (size_t i = 0; i < tree.size(); ++i) out.push_node(tree.node_data(i));
    out.root = tree.root;
    return out;
}

}  // namespace vellora::test
