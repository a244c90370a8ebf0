/*
 * Paints the treemap through a TreemapPainter's draw list, tab and time. Each placed item gets a
 * frame, either closed (shaded fill with label and markers) or open (dimmed body, header band,
 * then its children drawn recursively through draw_contents), plus outlines for changes, copies
 * and the basket. An item's colour starts from its node fill, is replaced by a change against the
 * baseline or else by a reclaim tier, is darkened by depth, and is then blended towards a hover
 * colour by the hover fade. Group changes are cached per parent and area bucket, and the cache is
 * dropped when the baseline or size mode changes. While a scan runs, draw_scanning_map paints the
 * flat layout with its grow animation, and draw_scanning_overlay adds a gradient, progress dots,
 * counts, the path and the elapsed time.
 */
#include "gui/views/basket_mark.h"
#include "gui/views/copies_mark.h"
#include "gui/views/treemap/treemap_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "gui/views/file_colour.h"
#include "gui/drawing/contrast.h"
#include "gui/drawing/palette.h"
#include "gui/drawing/shading.h"
#include "gui/drawing/text_fit.h"
#include "gui/drawing/unreadable_mark.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/platform/fonts.h"
#include "gui/base/ui_language.h"
#include "gui/views/change_view.h"
#include "gui/views/treemap/treemap_input.h"
#include "gui/views/treemap/treemap_view.h"
#include "layout/layout_animation.h"
#include "layout/layout_grouping.h"
#include "layout/layout_squarify.h"
#include "text/number_format.h"

namespace vellora {
namespace {

constexpr Colour kHoverOutline = Colour::hex(0x22d3ee);
constexpr Colour kFailure = Colour::hex(0xf43f5e);
constexpr Colour kHint = Colour::hex(0x64748b);
constexpr Colour kScanGroup = Colour::hex(0x84cc16);
constexpr Colour kScanBorder = Colour::hex(0x0f172a);
constexpr Colour kGroupBase{67, 20, 7, 255};
constexpr Colour kGroupHover{124, 45, 18, 255};
// The overlay pair is given as RGBA parts: alpha 191 at the top fades to 12 at the bottom, so the
// map shows through more towards the bottom.
constexpr Colour kOverlayTop{15, 23, 42, 191};
constexpr Colour kOverlayBottom{30, 41, 59, 12};

// Colour and stroke width of an item's outline at one nesting depth.
struct Border {
    Colour colour;
    float width;
};

// Deeper items get lighter outlines and thinner strokes: 1.5 px at depth 0, then 1 and 0.5, and
// 0.25 px from depth 3 on. Closed frames raise the stroke to at least 1 px.
Border depth_border(int depth) {
    switch (depth) {
        case 0:
            return {Colour::hex(0x0f172a), 1.5f};
        case 1:
            return {Colour::hex(0x3f4554), 1.0f};
        case 2:
            return {Colour::hex(0x6f737f), 0.5f};
        default:
            return {Colour::hex(0x9fa2a9), 0.25f};
    }
}

// Clamps before the cast, so an overflowing product such as 200 * 1.5 = 300 becomes 255 instead of
// wrapping, and negatives become 0.
uint8_t channel(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Multiplies each RGB channel by f and forces full opacity; f = 0.7 turns a channel of 100 into
// 70.
Colour scaled(Colour c, double f) {
    return Colour{channel(c.r * f), channel(c.g * f), channel(c.b * f), 255};
}

// Moves each channel a quarter of the way to 255: 100 becomes 100 + 155 * 0.25 = 138.75, truncated
// to 138.
Colour towards_white(Colour c) {
    auto up = [](uint8_t v) { return channel(v + (255.0 - v) * 0.25); };
    return Colour{up(c.r), up(c.g), up(c.b), 255};
}

// Linear blend from a at p = 0 to b at p = 1. (y - x) is an int, so a falling channel works too: x
// = 200, y = 100, p = 0.5 gives 150.
Colour mix(Colour a, Colour b, float p) {
    auto m = [p](uint8_t x, uint8_t y) { return channel(x + (y - x) * static_cast<double>(p)); };
    return Colour{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// Each level of nesting darkens by a tenth, but never below half of the
// colour: deep items stay tinted and their labels readable.
double depth_factor(int depth) {
    // Depth 0 gives 1.0 and depth 3 gives 0.7; from depth 5 on, the floor of 0.5 holds.
    return std::max(0.5, 1.0 - 0.1 * depth);
}

// Every group shares GROUP_NODE, so a group matches only a hovered group with the same parent. Any
// other item matches by node id alone, whatever the parent.
bool is_hovered(const Tab& tab, uint64_t node, uint64_t parent) {
    const auto& h = treemap_state(tab).hovered;
    if (!h) return false;
    return node == GROUP_NODE ? (h->node == GROUP_NODE && h->parent == parent) : h->node == node;
}

// The fade's colour progress, clamped to [0, 1], picks a point between base and hover. While some
// other item is hovered, this one is dimmed to 70 % so the hovered item stands out.
Colour hovered_fill(const Tab& tab, Colour base, Colour hover, uint64_t node, uint64_t parent,
                    double now) {
    const bool hovered = is_hovered(tab, node, parent);
    const float p =
        std::clamp(hover_progress(treemap_state(tab).hover_fades, node, hovered, now).colour, 0.f, 1.f);
    Colour fill = mix(base, hover, p);
    if (treemap_state(tab).hovered && !hovered) fill = scaled(fill, 0.7);
    return fill;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t char_count(std::string_view s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// One character per 8 px: 100 px allows 12 characters, and zero or negative widths allow none.
size_t name_budget(float width) {
    return width > 0 ? static_cast<size_t>(std::floor(0.125f * width)) : 0;
}

// Chosen by the smaller side: under 40 px gives 9, under 80 gives 10, under 150 gives 11,
// otherwise 13.
float size_font(float w, float h) {
    const float m = std::min(w, h);
    return m < 40 ? 9.f : m < 80 ? 10.f : m < 150 ? 11.f : 13.f;
}

// The long form is used only when the width less an 8 px margin exceeds 80, that is for items
// wider than 88 px.
std::string size_text(uint64_t bytes, float w) {
    return w - 8 > 80 ? format_size(bytes, tr()) : format_size_short(bytes, tr());
}

// Items of at least this many square pixels have their shadow drawn only
// around them.
constexpr float kShadowClipArea = 150.f * 150.f;

// The rectangle a hovered item pops out to, and its soft shadow.
Rect pop_out(const TreemapPainter& p, uint64_t node, bool hovered, const Rect& rect,
             const Rect& container) {
    // g is the fade's glow progress. The rect grows 2g px on each side and 4g px at top and
    // bottom, then stays 2 px inside the container. That inset applies even without glow.
    const float g = hover_progress(treemap_state(p.tab).hover_fades, node, hovered, p.now).glow;
    Rect d{rect.min_x - 2 * g, rect.min_y - 4 * g, rect.max_x + 2 * g, rect.max_y + 4 * g};
    d.min_x = std::max(d.min_x, container.min_x + 2);
    d.min_y = std::max(d.min_y, container.min_y + 2);
    d.max_x = std::min(d.max_x, container.max_x - 2);
    d.max_y = std::min(d.max_y, container.max_y - 2);
    // With no visible glow there is no shadow to draw.
    if (g <= 0.01f) return d;
    const auto layers = [&] {
        for (int i = 0; i < 20; ++i) {
            const float t = static_cast<float>(i) / 19;
            // Alpha follows a bell that peaks at t = 0.3 and is scaled by 8g, so at full glow the
            // strongest layer has alpha 8. Layers that truncate to 0 are skipped.
            const float bell = std::exp(-std::pow(2.5f * (t - 0.3f), 2.f));
            const auto a = static_cast<uint8_t>(std::clamp(bell * 8 * g, 0.f, 255.f));
            if (a == 0) continue;
            // s spreads a layer by up to 8 px sideways and 2.4 px vertically. o shifts it down by
            // up to 20g px and right by 0.15o, so the shadow falls below and a little to the
            // right. Corner rounding grows with s.
            const float s = 8 * t;
            const float o = 20 * g * t;
            p.draw->AddRectFilled(ImVec2(d.min_x - s + 0.15f * o, d.min_y - 0.3f * s + o),
                                  ImVec2(d.max_x + s + 0.15f * o, d.max_y + 0.3f * s + o),
                                  IM_COL32(0, 0, 0, a), std::round(s + 2));
        }
    };
    // The item covers the shadow but for its edges. A large item's twenty
    // layers would each fill its whole area again, which a software renderer
    // pays for by the pixel (a tenth of a second for a window-sized item), so
    // they are drawn only in the four bands around it.
    if (d.width() * d.height() < kShadowClipArea) {
        layers();
        return d;
    }
    // The farthest layer at full glow reaches 11 px right (8 + 3), 8 px left and 22.4 px down (2.4
    // + 20), all within 40.
    constexpr float kReach = 40;  // beyond the farthest layer
    // The top and bottom bands span the width plus the reach, and the side bands span only the
    // item's height. The four never overlap, so no spot gets its layers twice.
    const ImVec2 bands[4][2] = {
        {{d.min_x - kReach, d.min_y - kReach}, {d.max_x + kReach, d.min_y}},
        {{d.min_x - kReach, d.max_y}, {d.max_x + kReach, d.max_y + kReach}},
        {{d.min_x - kReach, d.min_y}, {d.min_x, d.max_y}},
        {{d.max_x, d.min_y}, {d.max_x + kReach, d.max_y}},
    };
    for (const auto& band : bands) {
        p.draw->PushClipRect(band[0], band[1], true);
        layers();
        p.draw->PopClipRect();
    }
    return d;
}

// The longest start of `text` (ending in "…" when cut) that is at most
// `width` wide at `size`; empty when not even a few characters fit.
std::string fit_width(std::string_view text, float size, float width) {
    // The whole text is tried first, then cuts from the full character count down to 4, one code
    // point at a time, each cut measured at the given size.
    if (text_width(size, text) <= width) return std::string(text);
    for (size_t n = char_count(text); n > 3; --n) {
        std::string cut = truncate_end(text, n);
        if (text_width(size, cut) <= width) return cut;
    }
    return {};
}

// The header band of an opened folder or group: its title on the left and its
// size on the right, the title shortened so that the two never meet.
void draw_header(const TreemapPainter& p, const Rect& d, Colour colour, std::string_view title,
                 uint64_t bytes) {
    // The band is kFolderHeader tall in the item's full colour, while the body below gets
    // draw_open_frame's 0.7 dimming.
    fill_shaded(p.draw, ImVec2(d.min_x, d.min_y), ImVec2(d.max_x, d.min_y + kFolderHeader), colour);
    // Headers 60 px wide or less keep the band but no text.
    if (d.width() <= 60) return;
    const LabelColours lc = label_colours(colour);
    const std::string size = format_size(bytes, tr());
    const float size_w = text_width(10, size);
    // Title room is the width less 8 px of margins, the size's width and a 6 px gap. For example,
    // 200 px wide with a 50 px size leaves 136 px for the title.
    const std::string shown = fit_width(title, 11, d.width() - 8 - size_w - 6);
    if (!shown.empty()) draw_text(p.draw, 11, ImVec2(d.min_x + 4, d.min_y + 3), lc.text, shown);
    // The size shows right-aligned whenever it fits within the margins, even when the title has
    // been dropped.
    if (size_w <= d.width() - 8) {
        draw_text(p.draw, 10, ImVec2(d.max_x - 4 - size_w, d.min_y + 3), lc.secondary, size);
    }
}

// Tiles over 40x20 get the name above the size, tiles over 20x15 get only the short size, and
// smaller tiles get nothing.
void draw_label(const TreemapPainter& p, const NodeRef& node, uint64_t bytes, const Rect& d,
                Colour fill) {
    const float w = d.width();
    const float h = d.height();
    const LabelColours lc = label_colours(fill);
    const float cx = (d.min_x + d.max_x) / 2;
    const float cy = (d.min_y + d.max_y) / 2;
    const float sf = size_font(w, h);
    if (w > 40 && h > 20) {
        // Characters allowed within 4 px margins on each side: a 100 px tile gives floor(0.125 *
        // 92) = 11.
        const size_t n = name_budget(w - 8);
        const std::string size = size_text(bytes, w);
        std::string name;
        // A full name needs room for at least 4 characters. A cut name needs 6: folders are cut at
        // the end, files keep their extension. A cut of 3 characters or fewer is dropped, and only
        // the size is centred.
        if (n >= 4 && char_count(node.name()) <= n) {
            name = std::string(node.name());
        } else if (n >= 6) {
            name = node.is_dir() ? truncate_end(node.name(), n)
                                 : truncate_keep_extension(node.name(), n);
            if (char_count(name) <= 3) name.clear();
        }
        if (name.empty()) {
            draw_text_centred(p.draw, sf, cx, cy - sf / 2, lc.secondary, size);
            return;
        }
        // The block is a 14 px name line, a 2 px gap and the sf size line, centred on cy. The size
        // line is drawn 16 px below the name's top.
        const float top = cy - (14 + 2 + sf) / 2;
        draw_text_centred(p.draw, 12, cx, top, lc.text, name);
        draw_text_centred(p.draw, sf, cx, top + 16, lc.secondary, size);
    } else if (w > 20 && h > 15) {
        draw_text_centred(p.draw, sf, cx, cy - sf / 2, lc.secondary, format_size_short(bytes, tr()));
    }
}

// The outline of an item that did not exist in the earlier scan, inside its
// border so that neighbours do not hide it; the hover outline goes over it.
void draw_new_outline(const TreemapPainter& p, const Rect& d) {
    // Tiles under 8 px either way have no room. The outline is inset 1.5 px with a 2 px stroke.
    if (d.width() < 8 || d.height() < 8) return;
    p.draw->AddRect(ImVec2(d.min_x + 1.5f, d.min_y + 1.5f), ImVec2(d.max_x - 1.5f, d.max_y - 1.5f),
                    palette_or_dark().changes.new_outline.im(), 2, 0, 2);
}

// The outline of a file or folder that has a copy elsewhere, inside the one
// of a change so that both show.
void draw_copy_outline(const TreemapPainter& p, const Rect& d) {
    // The 4 px inset on each side needs at least 12 px. A 4 px dark stroke goes first, so the 2 px
    // coloured one stands out on any fill.
    if (d.width() < 12 || d.height() < 12) return;
    const ImVec2 min(d.min_x + 4, d.min_y + 4);
    const ImVec2 max(d.max_x - 4, d.max_y - 4);
    p.draw->AddRect(min, max, IM_COL32(0, 0, 0, 150), 2, 0, 4);
    p.draw->AddRect(min, max, kCopyOutline.im(), 2, 0, 2);
}

// The basket's mark, at the tile's own border (outside the copy outline).
void draw_basket_outline(const TreemapPainter& p, uint64_t node, const Rect& d) {
    // Only nodes for which basket_mark returns a mark are outlined; it is inset 1.5 px like the
    // change outline.
    if (const auto mark = basket_mark(p.tab, node))
        draw_basket_mark(p.draw, ImVec2(d.min_x + 1.5f, d.min_y + 1.5f),
                         ImVec2(d.max_x - 1.5f, d.max_y - 1.5f), *mark, 2);
}

void draw_markers(const TreemapPainter& p, const NodeRef& node, const Rect& d) {
    // Both markers sit 12 px in from the bottom-right corner.
    const ImVec2 at(d.max_x - 12, d.max_y - 12);
    if (unreadable(node)) {
        // What could not be read is hatched, so that its small place reads
        // as unknown rather than empty, and signed.
        draw_hatching(p.draw, ImVec2(d.min_x + 1, d.min_y + 1), ImVec2(d.max_x - 1, d.max_y - 1),
                      kFailure.with_alpha(90));
        // The sign is at most 14 px and at most the width or height less 4. Below 6 px only the
        // hatching shows.
        const float sign = std::min({14.0f, d.width() - 4, d.height() - 4});
        if (sign >= 6) {
            // A dark disc 2 px wider than the sign's half-size lies behind it, so it reads on any
            // fill.
            p.draw->AddCircleFilled(at, sign / 2 + 2, IM_COL32(0, 0, 0, 110));
            draw_warning_sign(p.draw, at, sign, kFailure, Colour::hex(0xffffff));
        }
    } else if (node.is_dir() && node.status_kind() == StatusKind::Pending) {
        // A folder still pending gets a small dot instead.
        p.draw->AddCircleFilled(at, 4, kHoverOutline.im());
    }
}

}  // namespace

// Nothing when no change comparison is active or the node has left the tree. Otherwise the node's
// change relative to its parent in the current size mode.
std::optional<ItemChange> shown_change(const Tab& tab, uint64_t node, uint64_t parent) {
    const auto changes = active_changes(tab.changes);
    if (!changes || !tab.tree.contains(node)) return std::nullopt;
    return item_change(*changes, tab.tree, node, parent, tab.view.size_mode);
}

// Grouping the files and finding their change is cached per parent and area_bucket(area). The
// whole cache is cleared when the baseline pointer or the size mode differs, since either alters
// every result.
std::optional<ItemChange> shown_group_change(const Tab& tab, uint64_t parent, float area) {
    const auto changes = active_changes(tab.changes);
    if (!changes) return std::nullopt;
    auto& cache = treemap_state(tab).group_changes;
    const void* baseline = tab.changes.baseline.get();
    if (cache.baseline != baseline || cache.mode != tab.view.size_mode) {
        cache.by_group.clear();
        cache.baseline = baseline;
        cache.mode = tab.view.size_mode;
    }
    const GroupCacheKey key{parent, area_bucket(area)};
    if (const auto it = cache.by_group.find(key); it != cache.by_group.end()) return it->second;
    const std::vector<NodeIndex> files = compute_grouped_files(layout_source(tab), parent, area);
    const ItemChange change = items_change(*changes, tab.tree, files, parent, tab.view.size_mode);
    cache.by_group.emplace(key, change);
    return change;
}

namespace {

// The colours with the item's change already looked up: a frame draws an
// item and its outline from one lookup.
Colour item_colour_for(const Tab& tab, uint64_t node, const std::optional<ItemChange>& change,
                       int depth, double now) {
    // A change's colour takes precedence over a reclaim tier, and with neither the node fill
    // stands. Depth darkening follows, then the hover blend towards a quarter-whiter copy. Parent
    // 0 is passed because is_hovered ignores the parent for non-group nodes.
    const NodeRef n = tab.tree[node];
    Colour usual = node_fill(tab, n);
    if (change) {
        usual = change_fill(palette_or_dark().changes, change->kind, change->share, usual);
    } else if (const auto by_tier = reclaim_colour(tab, node, usual)) {
        usual = *by_tier;
    }
    const Colour base = scaled(usual, depth_factor(depth));
    return hovered_fill(tab, base, towards_white(base), node, 0, now);
}

// The order matches items (change, then the parent's reclaim tier, then the fixed group colours).
// Only the fixed case blends towards the separate kGroupHover instead of a whitened base; both are
// scaled by depth.
Colour group_colour_for(const Tab& tab, uint64_t parent, const std::optional<ItemChange>& change,
                        int depth, double now) {
    const double f = depth_factor(depth);
    if (change) {
        const Colour base =
            scaled(change_fill(palette_or_dark().changes, change->kind, change->share, kGroupBase), f);
        return hovered_fill(tab, base, towards_white(base), GROUP_NODE, parent, now);
    }
    // The small files grouped together lie in their folder: its tier's.
    if (const auto by_tier = reclaim_colour(tab, parent, kGroupBase)) {
        const Colour base = scaled(*by_tier, f);
        return hovered_fill(tab, base, towards_white(base), GROUP_NODE, parent, now);
    }
    return hovered_fill(tab, scaled(kGroupBase, f), scaled(kGroupHover, f), GROUP_NODE, parent,
                        now);
}

}  // namespace

// Looks up the change itself; draw_item reuses one lookup for both colour and outline instead.
Colour item_colour(const Tab& tab, uint64_t node, uint64_t parent, int depth, double now) {
    return item_colour_for(tab, node, shown_change(tab, node, parent), depth, now);
}

Colour group_colour(const Tab& tab, uint64_t parent, float area, int depth, double now) {
    return group_colour_for(tab, parent, shown_group_change(tab, parent, area), depth, now);
}

LabelColours label_colours(Colour fill) {
    // Perceived brightness with 0.299/0.587/0.114 weights. Above 0.45 the text is black, with a
    // dark grey secondary darkened to kTextContrast. Otherwise the text is white, with the soft
    // grey secondary used only if it meets the contrast, else white as well.
    const double luminance = (0.299 * fill.r + 0.587 * fill.g + 0.114 * fill.b) / 255;
    // The softer second line (the size) still reaches the reading contrast.
    if (luminance > 0.45) {
        return {Colour::hex(0x000000), darken_to_contrast(Colour::hex(0x323237), fill, kTextContrast)};
    }
    const Colour soft = Colour::hex(0xc8c8d2);
    return {Colour::hex(0xffffff),
            contrast_ratio(soft, fill) >= kTextContrast ? soft : Colour::hex(0xffffff)};
}

// True when the item is the hovered node or one of its ancestors, and a hovered group starts the
// walk from its parent folder. The walk stops at a node without a parent, at a node missing from
// the tree, or after tree.size() steps, so a cycle cannot loop forever.
bool holds_hovered(const Tab& tab, uint64_t item, uint64_t parent) {
    const auto& h = treemap_state(tab).hovered;
    if (!h) return false;
    if (item == GROUP_NODE) return h->node == GROUP_NODE && h->parent == parent;
    if (h->node == item) return true;
    uint64_t at = h->node == GROUP_NODE ? h->parent : h->node;
    for (size_t guard = 0; tab.tree.contains(at) && guard < tab.tree.size(); ++guard) {
        if (at == item) return true;
        const auto up = tab.tree[at].parent();
        if (!up) break;
        at = *up;
    }
    return false;
}

// An expanded folder or group: a dimmed fill, the depth border, the header
// band and, when hovered, the hover outline.
void draw_open_frame(const TreemapPainter& p, const Rect& d, Colour colour, const Border& border,
                     std::string_view title, uint64_t bytes, bool hovered, bool outlined) {
    // Drawn in this order: dimmed body, depth border, header, change outline, and the hover
    // outline last so nothing covers it.
    const ImVec2 dmin(d.min_x, d.min_y);
    const ImVec2 dmax(d.max_x, d.max_y);
    p.draw->AddRectFilled(dmin, dmax, scaled(colour, 0.7).im(), 2);
    p.draw->AddRect(dmin, dmax, border.colour.im(), 2, 0, border.width);
    draw_header(p, d, colour, title, bytes);
    if (outlined) draw_new_outline(p, d);
    if (hovered) p.draw->AddRect(dmin, dmax, kHoverOutline.im(), 2, 0, 2);
}

// A closed item: the shaded fill, the depth border (at least 1 px) and, when
// hovered, the hover outline.
void draw_closed_frame(const TreemapPainter& p, const Rect& d, Colour colour, const Border& border,
                       bool hovered, bool outlined) {
    const ImVec2 dmin(d.min_x, d.min_y);
    const ImVec2 dmax(d.max_x, d.max_y);
    fill_shaded(p.draw, dmin, dmax, colour);
    p.draw->AddRect(dmin, dmax, border.colour.im(), 2, 0, std::max(border.width, 1.f));
    if (outlined) draw_new_outline(p, d);
    if (hovered) p.draw->AddRect(dmin, dmax, kHoverOutline.im(), 2, 0, 2);
}

// What an opened folder or group holds, the item holding the hovered one
// last so that its glow lies on top.
void draw_contents(const TreemapPainter& p, const PlacedItem& item) {
    // If open_contents yields nothing, nothing is drawn. The first child holding the hovered item
    // is held back and drawn after its siblings, so its pop-out and shadow stay on top. Children
    // are placed one depth deeper within contents->inner.
    const auto contents = open_contents(layout_source(p.tab), p.tab.view.layout, item);
    if (!contents) return;
    const LayoutItem* last = nullptr;
    for (const LayoutItem& child : contents->layout) {
        if (!last && holds_hovered(p.tab, child.node, contents->parent)) {
            last = &child;
            continue;
        }
        draw_item(p, place_item(child, contents->parent, item.depth + 1, contents->inner));
    }
    if (last) draw_item(p, place_item(*last, contents->parent, item.depth + 1, contents->inner));
}

// Groups go to draw_group and dead nodes are skipped. The change is looked up once and serves both
// the colour and the outline.
void draw_item(const TreemapPainter& p, const PlacedItem& item) {
    if (item.node == GROUP_NODE) return draw_group(p, item);
    const Tab& tab = p.tab;
    if (!node_alive(tab.tree, item.node)) return;
    const NodeRef n = tab.tree[item.node];
    const bool hovered = is_hovered(tab, item.node, item.parent);
    const auto change = shown_change(tab, item.node, item.parent);
    const bool outlined = change && change_outlined(change->kind);
    const Colour colour = item_colour_for(tab, item.node, change, item.depth, p.now);
    const Rect d = pop_out(p, item.node, hovered, item.rect, item.container);
    const Border border = depth_border(item.depth);
    const uint64_t bytes = size_in_mode(n, tab.view.size_mode);
    // An open folder's title is cut to fit the popped-out width, and its pending dot sits at the
    // header's right. Its children are drawn last, over the frame and its outlines.
    if (shows_open(layout_source(tab), tab.view.layout, item)) {
        draw_open_frame(p, d, colour, border, truncate_end(n.name(), name_budget(d.width())), bytes,
                        hovered, outlined);
        if (has_copies(tab, item.node)) draw_copy_outline(p, d);
        draw_basket_outline(p, item.node, d);
        if (n.status_kind() == StatusKind::Pending) {
            p.draw->AddCircleFilled(ImVec2(d.max_x - 8, d.min_y + 11), 3, kHoverOutline.im());
        }
        draw_contents(p, item);
        return;
    }
    draw_closed_frame(p, d, colour, border, hovered, outlined);
    if (has_copies(tab, item.node)) draw_copy_outline(p, d);
    draw_basket_outline(p, item.node, d);
    draw_label(p, n, bytes, d, colour);
    draw_markers(p, n, d);
}

// Nothing is drawn if the layout has no group here. An open group gets a header titled with its
// file count, then its children.
void draw_group(const TreemapPainter& p, const PlacedItem& item) {
    const Tab& tab = p.tab;
    const uint64_t parent = item.parent;
    const LayoutSource src = layout_source(tab);
    const GroupedChildren g = grouped_children(src, tab.view.layout, parent, group_area(item));
    if (!g.has_group) return;
    const bool hovered = is_hovered(tab, GROUP_NODE, parent);
    const auto change = shown_group_change(tab, parent, group_area(item));
    const bool outlined = change && change_outlined(change->kind);
    const Colour colour = group_colour_for(tab, parent, change, item.depth, p.now);
    const Rect d = pop_out(p, GROUP_NODE, hovered, item.rect, item.container);
    const Border border = depth_border(item.depth);
    const Translations& t = tr();
    if (shows_open(src, tab.view.layout, item)) {
        draw_open_frame(p, d, colour, border, format_counted(t, t.other_files_count, g.group_count),
                        g.group_size, hovered, outlined);
        draw_contents(p, item);
        return;
    }
    draw_closed_frame(p, d, colour, border, hovered, outlined);
    const float w = d.width();
    const float h = d.height();
    const float cx = (d.min_x + d.max_x) / 2;
    const float cy = (d.min_y + d.max_y) / 2;
    const float sf = size_font(w, h);
    const LabelColours lc = label_colours(colour);
    const std::string size = size_text(g.group_size, w);
    if (w > 50 && h > 20) {
        // The block is an 11 px line, 2 px gap, 10 px line, 2 px gap and the sf line; the lines
        // sit at top, top + 13 and top + 25.
        const float top = cy - (11 + 2 + 10 + 2 + sf) / 2;
        draw_text_centred(p.draw, 11, cx, top, lc.text, t.other);
        draw_text_centred(p.draw, 10, cx, top + 13, lc.secondary, format_counted(t, t.count_files, g.group_count));
        draw_text_centred(p.draw, sf, cx, top + 25, lc.secondary, size);
    } else if (w > 20 && h > 15) {
        draw_text_centred(p.draw, sf, cx, cy - sf / 2, lc.secondary, size);
    }
    // Closed groups over 30x30 show a "+" hint near the bottom-right corner.
    if (w > 30 && h > 30) {
        draw_text_centred(p.draw, 10, d.max_x - 8, d.max_y - 8 - 5, kHint, "+");
    }
}

// Paints the flat layout during a scan, with no nesting, hover or outlines. Each rect is animated
// by grow_rect; rects under 1 px are skipped, as are nodes no longer in the tree. Groups get a
// fixed colour and the "other" name.
void draw_scanning_map(const TreemapPainter& p) {
    const Tab& tab = p.tab;
    const LayoutState& st = tab.view.layout;
    for (const LayoutItem& item : st.layout) {
        const Rect r = grow_rect(st, item.node, item.rect, p.now);
        if (r.width() < 1 || r.height() < 1) continue;
        const bool group = item.node == GROUP_NODE;
        if (!group && !tab.tree.contains(item.node)) continue;
        const NodeRef n = tab.tree[group ? tab.current : item.node];
        const Colour colour = group ? kScanGroup : node_fill(tab, n);
        fill_shaded(p.draw, ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y), colour);
        p.draw->AddRect(ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y), kScanBorder.im(), 2, 0,
                        1);
        // Names only on rects of at least 40x20, and a size line only for folders over 60x35.
        if (r.width() < 40 || r.height() < 20) continue;
        const LabelColours lc = label_colours(colour);
        const std::string_view name = group ? std::string_view(tr().other) : n.name();
        draw_text(p.draw, 12, ImVec2(r.min_x + 4, r.min_y + 3), lc.text,
                  truncate_end(name, name_budget(r.width())));
        if (!group && n.is_dir() && r.width() > 60 && r.height() > 35) {
            draw_text(p.draw, 10, ImVec2(r.min_x + 4, r.min_y + 17), lc.secondary,
                      format_size(size_in_mode(n, tab.view.size_mode), tr()));
        }
    }
}

void draw_scanning_overlay(const TreemapPainter& p, const Rect& area, Instant now) {
    const Tab& tab = p.tab;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    ImDrawList* draw = p.draw;
    // One gradient quad written directly as 4 vertices and 6 indices (triangles 0-1-2 and 0-2-3).
    // The first index is read from _VtxCurrentIdx before the writes. The font atlas's white pixel
    // UV keeps the texture from tinting the vertex colours.
    draw->PrimReserve(6, 4);
    const auto first = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
    draw->PrimWriteVtx(ImVec2(area.min_x, area.min_y), uv, kOverlayTop.im());
    draw->PrimWriteVtx(ImVec2(area.max_x, area.min_y), uv, kOverlayTop.im());
    draw->PrimWriteVtx(ImVec2(area.max_x, area.max_y), uv, kOverlayBottom.im());
    draw->PrimWriteVtx(ImVec2(area.min_x, area.max_y), uv, kOverlayBottom.im());
    for (const int i : {0, 1, 2, 0, 2, 3}) draw->PrimWriteIdx(static_cast<ImDrawIdx>(first + i));

    const Translations& t = tr();
    const Colour white = Colour::hex(0xffffff);
    const float cx = (area.min_x + area.max_x) / 2;
    const float y = area.min_y + 0.15f * area.height();
    // Seconds since the scan started, 0 with no start, and clamped so a negative span reads as 0.
    const double secs =
        tab.scan_started ? std::max(0.0, seconds_between(*tab.scan_started, now)) : 0;
    const auto ms = static_cast<uint64_t>(secs * 1000);
    draw_text_centred(draw, 24, cx, y, white, t.scanning_ellipsis);
    // One more dot every 400 ms, cycling through 0 to 3: at 1.3 s, 1300 / 400 = 3 dots; at 1.7 s,
    // 4 % 4 = 0 dots.
    draw_text_centred(draw, 18, cx, y + 22, white.with_alpha(217), std::string(ms / 400 % 4, '.'));
    // The file and folder counts need a root node to read from.
    if (!tab.tree.empty() && tab.tree.contains(tab.tree.root)) {
        const NodeRef root = tab.tree[tab.tree.root];
        const std::string counts = scanning_counts(t, root.file_count(), root.dir_count());
        draw_text_centred(draw, 16, cx, y + 50, white.with_alpha(204), counts);
    }
    draw_text_centred(draw, 12, cx, y + 75, white.with_alpha(153),
                      shorten_path(tab.root_path.value_or("")));
    const auto whole = static_cast<uint64_t>(secs);
    // Minutes and two-digit seconds: 125 s shows as 2:05.
    draw_text_centred(draw, 14, cx, y + 100, white.with_alpha(128),
                      fmt::format("{}:{:02}", whole / 60, whole % 60));
}

// The file count and folder count, separated by two spaces.
std::string scanning_counts(const Translations& t, uint64_t files, uint64_t folders) {
    return format_counted(t, t.count_files, files) + "  " +
           format_counted(t, t.count_folders, folders);
}

// Paths up to 60 bytes are kept whole. Longer ones keep their first 20 code points and a tail of
// about 37 bytes, moved forward to a code point start so no UTF-8 character is split. A 100-byte
// ASCII path becomes 20 + 3 + 37 = 60 characters.
std::string shorten_path(std::string_view path) {
    if (path.size() <= 60) return std::string(path);
    size_t head = 0;
    for (size_t chars = 0; head < path.size() && chars < 20; ++chars) {
        ++head;
        while (head < path.size() && (static_cast<unsigned char>(path[head]) & 0xc0) == 0x80)
            ++head;
    }
    size_t tail = path.size() - 37;
    while (tail < path.size() && (static_cast<unsigned char>(path[tail]) & 0xc0) == 0x80) ++tail;
    return std::string(path.substr(0, head)) + "..." + std::string(path.substr(tail));
}

}  // namespace vellora
