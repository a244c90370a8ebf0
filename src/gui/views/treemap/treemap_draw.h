#pragma once

// Painting of the treemap: item colours, rectangles with their labels, the
// pop-out and glow of a hovered item, expanded folders and groups, and the
// simpler growing map drawn while a scan runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "gui/drawing/colour.h"
#include "gui/views/change_view.h"
#include "gui/tabs/tab.h"
#include "i18n/i18n.h"
#include "layout/layout_nesting.h"

namespace vellora {

struct TreemapPainter {
    ImDrawList* draw = nullptr;
    const Tab& tab;
    double now = 0;  // layout clock
};

inline ImVec2 to_im(float x, float y) {
    return ImVec2(x, y);
}

// The fill of a node lying in folder `parent` at `depth`, with its hover
// animation and dimming applied. While the tab shows changes the fill tells
// the node's change instead of its file category (the layout stays as it is).
Colour item_colour(const Tab& tab, uint64_t node, uint64_t parent, int depth, double now);
// The fill of the group of `parent` at `depth`, formed for `area` square
// pixels; with changes shown, by the summed change of its files.
Colour group_colour(const Tab& tab, uint64_t parent, float area, int depth, double now);

// The change a node lying in `parent` shows; absent while the tab shows none.
std::optional<ItemChange> shown_change(const Tab& tab, uint64_t node, uint64_t parent);
// The summed change of the group of `parent` formed for `area` square pixels.
std::optional<ItemChange> shown_group_change(const Tab& tab, uint64_t parent, float area);

// Dark label text on light fills, light text on dark ones.
struct LabelColours {
    Colour text;
    Colour secondary;
};
LabelColours label_colours(Colour fill);

// Draws one item and, for an expanded folder or group, what it holds.
// Where it lies comes from the same placement the hit test walks.
void draw_item(const TreemapPainter& p, const PlacedItem& item);
void draw_group(const TreemapPainter& p, const PlacedItem& item);

// Whether `item` (laid out in folder `parent`) is, or holds, the hovered item:
// such an item is drawn last so that its glow lies on top.
bool holds_hovered(const Tab& tab, uint64_t item, uint64_t parent);

// The top-level map while a scan runs, and the progress overlay above it.
void draw_scanning_map(const TreemapPainter& p);
void draw_scanning_overlay(const TreemapPainter& p, const Rect& area, Instant now);

// The counts of the scanning overlay, each with the word the language uses
// after it: "772 178 files  5 310 folders", "772 178 Dateien  5 310 Ordner".
std::string scanning_counts(const Translations& t, uint64_t files, uint64_t folders);
// A long path as its first 20 characters, "..." and its last 37 bytes.
std::string shorten_path(std::string_view path);

}  // namespace vellora
