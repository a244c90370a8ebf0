#pragma once

// How much of a folder each kind of file takes: one row per category and,
// within it, one per extension; and every file of one kind, largest first.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"
#include "types/file_types.h"
#include "types/file_walk.h"

namespace vellora {

// Files of one extension (or of a whole category) below a folder.
struct TypeTotals {
    uint64_t count = 0;
    uint64_t bytes = 0;          // in the size mode the rows were built with
    NodeIndex largest = NO_NODE;  // the largest file (the first met of equal ones)
    uint64_t largest_bytes = 0;
    bool operator==(const TypeTotals&) const = default;
};

struct ExtensionRow {
    std::string extension;  // as file_extension gives it; empty: no extension
    TypeTotals totals;
};

struct CategoryRow {
    TypeCategory category = TypeCategory::Other;
    TypeTotals totals;
    std::vector<ExtensionRow> extensions;  // largest first
};

// The extension of each file the rows counted, by node index, so that a list
// of one kind reads it instead of taking every name apart again: 2 bytes a
// node while the rows are kept.
struct ExtensionIndex {
    static constexpr uint16_t kNone = 0xFFFF;
    std::vector<uint16_t> slot_of_node;      // kNone: not counted
    std::vector<std::string> extension;      // by slot
    std::vector<TypeCategory> category;      // by slot
    // Made for a tree of this many nodes (and no more extensions than slots).
    bool fits(const ScanTree& tree) const { return !extension.empty() && slot_of_node.size() == tree.size(); }
};

struct TypeRows {
    std::vector<CategoryRow> categories;  // those with files, largest first
    uint64_t total_bytes = 0;              // of every counted file
    uint64_t total_count = 0;
    ExtensionIndex index;
};

// Ranks larger totals first, then more files, then by name: the order of
// the rows everywhere.
TypeRows build_type_rows(const ScanTree& tree, uint64_t current, SizeMode mode,
                         const FileFilter* filter = nullptr);

// The same in steps of about `budget` entries, for a window that spreads the
// work over frames. The tree must not change between steps.
class TypeRowsBuilder {
  public:
    // `keep_index`: the rows carry their ExtensionIndex, for lists of one
    // kind to come.
    TypeRowsBuilder(const ScanTree& tree, uint64_t current, SizeMode mode, bool keep_index = false);
    // True once every file was counted.
    bool step(const ScanTree& tree, size_t budget, const FileFilter* filter = nullptr);
    bool done() const { return walk_.done(); }
    TypeRows finish() &&;

  private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    FileWalk walk_;
    SizeMode mode_;
    // Extensions found, in the order first met; the map gives their slot.
    std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> slot_of_;
    std::vector<ExtensionRow> found_;
    std::vector<uint16_t> slot_of_node_;  // emptied when the slots run out
    std::string ext_;
    std::string last_ext_;
    size_t last_slot_ = SIZE_MAX;
    uint64_t total_bytes_ = 0;
    uint64_t total_count_ = 0;
};

// A kind of file: a category, or one extension of it.
struct TypeKey {
    TypeCategory category = TypeCategory::Other;
    std::optional<std::string> extension;  // absent: the whole category
    bool operator==(const TypeKey&) const = default;
};

bool type_matches(const TypeKey& key, std::string_view name);

// Every counted file of that kind below `current`, largest first (equal sizes
// in the order of the walk). Nodes only: a list of a common kind over a large
// tree has millions of rows, which the window draws as they come into view.
// `index`, when given, is that of rows built for this very tree, folder and
// filters.
std::vector<NodeIndex> build_type_list(const ScanTree& tree, uint64_t current, const TypeKey& key,
                                       SizeMode mode, const FileFilter* filter = nullptr,
                                       const ExtensionIndex* index = nullptr);

// The include pattern that shows only files of one extension ("*.tar.gz"),
// or nullopt for the files without one, which no pattern selects.
std::optional<std::string> include_pattern_of(std::string_view extension);

}  // namespace vellora
