#pragma once

// Plain geometry and records of the treemap layout. Nothing here knows about the
// GUI toolkit: the view converts `Rect` to and from its own types at the edge.

#include <cstdint>
#include <vector>

#include "tree/scan_tree.h"

namespace vellora {

// An axis-aligned rectangle in screen pixels, y growing downwards.
struct Rect {
    float min_x = 0;
    float min_y = 0;
    float max_x = 0;
    float max_y = 0;

    float width() const { return max_x - min_x; }
    float height() const { return max_y - min_y; }
    bool operator==(const Rect&) const = default;
};

// Stands for the merged group of small files ("Other") of the folder being laid
// out. It never indexes the node arena.
inline constexpr uint64_t GROUP_NODE = ~uint64_t{0};

// Which of a node's two sizes the view measures with.
enum class SizeMode : uint8_t { DiskSize = 0, FileSize = 1 };

inline uint64_t size_in_mode(const NodeRef& node, SizeMode mode) {
    return mode == SizeMode::FileSize ? node.size() : node.disk_size();
}

// One entry of a layout's input: a child (or the group) with its size.
struct SizedNode {
    uint64_t node = 0;
    uint64_t size = 0;
    bool operator==(const SizedNode&) const = default;
};

// One placed rectangle of a layout.
struct LayoutItem {
    Rect rect;
    uint64_t node = 0;  // child index in the arena, or GROUP_NODE
    double size = 0;    // the size the layout used, in the view's size mode
    bool operator==(const LayoutItem&) const = default;
};

using Layout = std::vector<LayoutItem>;

// The input of a layout: the children that keep their own rectangle plus, when
// some files were merged, the group entry; largest first.
struct GroupedChildren {
    std::vector<SizedNode> entries;
    bool has_group = false;
    uint64_t group_size = 0;
    uint64_t group_count = 0;
    bool operator==(const GroupedChildren&) const = default;
};

// One row of a recorded arrangement. A vertical row is a strip at the left edge
// whose members are stacked top to bottom; a horizontal one a strip at the top
// whose members sit side by side.
struct ArrangementRow {
    std::vector<uint64_t> nodes;
    bool vertical = false;
    bool operator==(const ArrangementRow&) const = default;
};

// The structure of the last freshly computed top-level layout, replayed on
// resizes so that rectangles keep their neighbours instead of reshuffling.
struct TreemapArrangement {
    std::vector<ArrangementRow> rows;
    std::vector<uint64_t> node_set;  // sorted ascending
    uint64_t fingerprint = 0;
    float area = 0;
    float aspect = 1;
};

// A top-level rectangle gliding from its old place to its new one.
struct MoveTransition {
    Rect from;
    Rect to;
    double started = 0;  // seconds on the caller's monotonic clock
};

// Decides whether a file takes part in the layout, and how large a folder
// is in what is shown: only the files below it that pass count.
class FileFilter {
  public:
    virtual ~FileFilter() = default;
    virtual bool passes(const NodeRef& file) const = 0;
    // A file's size when it passes (else 0); a folder's: the sum of the
    // files below it that pass, so a folder with none is 0 and left out.
    virtual uint64_t shown_size(const NodeRef& node, SizeMode mode) const = 0;
};

// The size a node shows in the mode, under the filter when there is one.
inline uint64_t shown_size(const NodeRef& node, SizeMode mode, const FileFilter* filter) {
    return filter != nullptr ? filter->shown_size(node, mode) : size_in_mode(node, mode);
}

// An entry that could not be read (a folder that could not be listed, a file
// that could not be examined) has no size to go by, yet must stay in sight:
// where it is smaller than this, it is laid out as if it took a hundredth of
// what its folder shows (at least one byte). Only its place grows; every
// size shown is still its own.
inline bool unreadable(const NodeRef& node) {
    return node.status_kind() == StatusKind::Failed;
}
inline uint64_t unreadable_weight(uint64_t size, uint64_t folder_total) {
    const uint64_t floor = folder_total / 100 > 0 ? folder_total / 100 : 1;
    return size < floor ? floor : size;
}

// What a node adds to its folder's total: its shown size, except for a hard
// link whose file another link carries, which adds nothing. Shares of a
// folder are taken from this, so that its children never add up to more than
// the folder itself.
inline uint64_t contributed_size(const NodeRef& node, SizeMode mode, const FileFilter* filter) {
    return node.counted_elsewhere() ? 0 : shown_size(node, mode, filter);
}

// What a layout reads besides its own state: the tree, the size in use, and the
// file filter (null lets every file through).
struct LayoutSource {
    const ScanTree& tree;
    SizeMode size_mode = SizeMode::DiskSize;
    const FileFilter* filter = nullptr;
};

}  // namespace vellora
