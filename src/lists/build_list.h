#pragma once

// The ranked folder and file lists: every folder (or every file) anywhere
// below a folder, largest first. Toolkit-free, so it is tested and measured
// without a display.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora {

// Changes lists what changed since an earlier scan; its rows come from the
// comparison (build_change_list). Types and Ages sum the files by kind and by
// age (src/types, src/ages). build_list gives no rows for these three.
enum class ListKind : uint8_t {
    Folders = 0, Files = 1, Changes = 2, Types = 3, Ages = 4, Duplicates = 5, Reclaimable = 6
};

// At most this many rows are kept, the largest ones.
inline constexpr size_t kMaxListRows = 1000;

// One listed node, copied out of the tree when the list was built.
struct ListRow {
    std::string name;
    uint64_t node = 0;
    uint64_t size = 0;  // in the size mode the list was built with
    bool is_dir = false;
    std::string path;  // full path, with the tab's root path
    bool unreadable = false;  // could not be read (its reason is the node's)
    bool operator==(const ListRow&) const = default;
};

// The folders (or files) below `current`, not `current` itself, whose size in
// `mode` is not zero or that could not be read: largest first; equal sizes keep the depth-first
// pre-order of the walk (a node before its children, children in stored
// order). Removed nodes are skipped with everything below them. Only the
// first kMaxListRows are kept.
std::vector<ListRow> build_list(const ScanTree& tree, const std::optional<std::string>& root_path,
                                uint64_t current, ListKind kind, SizeMode mode,
                                const FileFilter* filter = nullptr);

// A row's share of `total`, the shown folder's size: from 0 to 1. A hard link
// whose file another link carries adds nothing to the folders above it, so
// its share is 0 whatever its own size.
double list_share(const ScanTree& tree, const ListRow& row, double total);

}  // namespace vellora
