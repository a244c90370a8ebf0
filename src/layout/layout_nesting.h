#pragma once

// Where every item of the treemap lies at every depth: the top-level items,
// the children of folders opened in place and the files of opened "Other"
// groups. Drawing and hit testing both walk this, so the item under the
// pointer is always the item drawn there.

#include <cstdint>
#include <optional>
#include <vector>

#include "layout/layout_state.h"

namespace vellora {

inline constexpr float kFolderHeader = 22;
inline constexpr float kNestedPadding = 2;
inline constexpr float kExpandedFolderMin = 50;
inline constexpr float kExpandedGroupMin = 30;
// Items keep this far inside the edges of the rectangle that holds them.
inline constexpr float kContainerInset = 2;

inline bool rect_contains(const Rect& r, float x, float y) {
    return x >= r.min_x && x <= r.max_x && y >= r.min_y && y <= r.max_y;
}

inline float rect_area(const Rect& r) {
    const float w = r.width() > 0 ? r.width() : 0;
    const float h = r.height() > 0 ? r.height() : 0;
    return w * h;
}

// Where an opened folder or group shows its contents: below its header,
// inside a small padding.
inline Rect inner_rect(const Rect& r) {
    return Rect{r.min_x + kNestedPadding, r.min_y + kFolderHeader + 1, r.max_x - kNestedPadding,
                r.max_y - kNestedPadding};
}

// An item as it is shown: its laid-out rectangle, the part of it that lies
// inside its container (the frame, which is drawn and hit), the container and
// the folder it belongs to.
struct PlacedItem {
    uint64_t node = 0;    // a child, or GROUP_NODE
    uint64_t parent = 0;  // the folder laid out (whose group GROUP_NODE is)
    int depth = 0;
    Rect rect;       // as laid out (or animated, at the top level)
    Rect frame;      // `rect` kept kContainerInset inside `container`
    Rect container;  // the rectangle the enclosing layout was computed for
};

PlacedItem place_item(const LayoutItem& item, uint64_t parent, int depth, const Rect& container);

// What an opened folder or group holds, placed inside it.
struct OpenContents {
    uint64_t parent = 0;  // the folder whose children (or small files) these are
    Rect inner;           // the container of the children
    Layout layout;
};

// Whether an item is shown opened in place: a folder of the opened set whose
// frame is at least 50 × 50, or a group of a folder of the opened-group set
// whose frame is at least 30 × 30.
bool shows_open(const LayoutSource& src, const LayoutState& st, const PlacedItem& item);

// The area a folder's group was formed for: that of the rectangle its layout
// was computed in. The group's files, its tooltip and its drawing all use it.
inline float group_area(const PlacedItem& group) {
    return rect_area(group.container);
}

// The contents of an opened item; nothing for a closed one or one without
// room inside (inner sides of 4 px or less).
std::optional<OpenContents> open_contents(const LayoutSource& src, const LayoutState& st,
                                          const PlacedItem& item);

// The items under (x, y), outermost first, descending into opened folders and
// opened groups; the last one is the item drawn under the point. `layout` is
// laid out in folder `parent` inside `container`. Items outside the tree are
// skipped.
std::vector<PlacedItem> items_at(const LayoutSource& src, const LayoutState& st,
                                 const Layout& layout, uint64_t parent, const Rect& container,
                                 float x, float y);

}  // namespace vellora
