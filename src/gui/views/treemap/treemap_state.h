#pragma once

// Per-tab interaction state of the treemap: what the pointer is over, the last
// click (for telling single from double clicks), the zoom into a folder and
// the hover fades. Times are seconds on the layout clock (layout_seconds).

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "gui/views/change_view.h"
#include "gui/views/hover_fades.h"
#include "layout/layout_state.h"
#include "layout/layout_types.h"

namespace vellora {

// An item of the treemap: a node (or GROUP_NODE) and the folder it was laid
// out in, which tells whose group a GROUP_NODE is.
struct TreemapItem {
    uint64_t node = 0;
    uint64_t parent = 0;
    bool operator==(const TreemapItem&) const = default;
};

// The last primary click, and the single-click action waiting for the
// double-click window to pass.
struct ClickRecord {
    std::optional<uint64_t> last_click;
    std::optional<uint64_t> last_parent;
    std::optional<TreemapItem> pending;
    std::optional<double> at;
};

// The layout rectangle growing from a clicked item to the whole area after a
// folder was entered. Inactive while `started` is absent.
struct ZoomAnimation {
    Rect from;
    Rect to;
    uint64_t previous_folder = 0;
    uint64_t new_folder = 0;
    std::optional<double> started;
};

struct TreemapViewState {
    std::optional<TreemapItem> hovered;
    // The rectangle the hovered item's layout was computed in (a group's
    // files and totals depend on it).
    Rect hovered_container;
    ClickRecord click;
    ZoomAnimation zoom;
    HoverFades hover_fades;
    // The summed change of each group drawn, by folder and area bucket: a
    // group may stand for a million files, too many to add up every frame.
    // Emptied whenever the map is laid out again and when the comparison or
    // the size mode it was summed for changes.
    struct GroupChanges {
        std::unordered_map<GroupCacheKey, ItemChange, GroupCacheKeyHash> by_group;
        const void* baseline = nullptr;
        SizeMode mode = SizeMode::DiskSize;
    };
    mutable GroupChanges group_changes;
};

}  // namespace vellora
