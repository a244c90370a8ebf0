/*
 * Paints the sunburst from the arcs held in the tab's sunburst state. draw_rings works out each
 * arc's fill once per frame, brightens the hovered subtree that highlighted_range finds, and draws
 * the other arcs first and that subtree last, shifted outward by glow. Each sector is a triangle
 * strip built by hand plus an outline, and the labels and warning signs of a pass go on top of
 * that pass's sectors. draw_centre paints the disc and lays out its lines through centre_stack,
 * which drops lines until the stack fits the disc.
 */
#include "gui/views/basket_mark.h"
#include "gui/views/copies_mark.h"
#include "gui/views/sunburst/sunburst_draw.h"

#include <algorithm>
#include <cmath>

#include "gui/drawing/palette.h"
#include "gui/drawing/text_fit.h"
#include "gui/drawing/unreadable_mark.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/base/ui_language.h"
#include "gui/views/change_view.h"
#include "gui/views/file_colour.h"
#include "text/number_format.h"
#include "gui/views/sunburst/sunburst_view.h"

namespace vellora {
namespace {

// Light and dark label text; label_on chooses between the two.
constexpr Colour kLabel = Colour::hex(0xf8fafc);
constexpr Colour kDarkLabel = Colour::hex(0x0f172a);
constexpr Colour kDisc = Colour::hex(0x32323c);
constexpr Colour kDiscHovered = Colour::hex(0x464650);
constexpr Colour kDiscOutline = Colour::hex(0x50505a);
constexpr Colour kArrow = Colour::hex(0x9696a0);
constexpr Colour kArrowHovered = Colour::hex(0xc8c8d2);
constexpr Colour kCentreName = Colour::hex(0x94a3b8);
constexpr Colour kCentreSize = Colour::hex(0x64748b);
constexpr Colour kUnreadableArc = Colour::hex(0x9f1239);
constexpr Colour kWarningSign = Colour::hex(0xfb7185);
// Radial shift, in px, of the highlighted subtree at full glow.
constexpr float kPushOut = 8;
// Arcs whose span is at or below this angle, in radians, get no label.
constexpr float kLabelMinSpan = 0.15f;
// Rings this many px thick or thinner get no label.
constexpr float kLabelMinRing = 20;

// Moves a channel the fraction f of the way toward 255: lift(100, 0.25) = 100 + 0.25·155 = 138.75,
// cut to 138 by the cast.
uint8_t lift(uint8_t c, float f) {
    return static_cast<uint8_t>(std::clamp(c + f * (255.0f - c), 0.0f, 255.0f));
}

// Multiplies each colour channel by f and keeps alpha: at 0.7 a channel of 200 becomes 140.
Colour scaled(Colour c, float f) {
    auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
    return Colour{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// The usual arc colours are all mid-tones that carry light text; the change
// colours of the light theme are pale at their faint end and need dark text.
Colour label_on(const Tab& tab, Colour fill) {
    // Without changes shown, the fills are the usual mid-tones, so the light label is always used.
    if (!active_changes(tab.changes)) return kLabel;
    // Weighted luminance from 0 to 1: a fill of (255, 255, 200) gives about 0.98, which is over
    // 0.6, so the text is dark.
    const double luminance = (0.299 * fill.r + 0.587 * fill.g + 0.114 * fill.b) / 255;
    return luminance > 0.6 ? kDarkLabel : kLabel;
}

// In the basket, or (else) new since the earlier scan, or (else) with a copy
// elsewhere.
std::optional<Colour> arc_outline(const Tab& tab, const SunburstArc& arc) {
    if (const auto mark = basket_mark(tab, arc.node))
        return basket_mark_colour(palette_or_dark(), *mark);
    const auto changes = active_changes(tab.changes);
    // An arc whose node has no counterpart in the baseline (NO_NODE) counts as new since the
    // earlier scan.
    if (changes && changes->comparison.baseline_of(arc.node) == NO_NODE)
        return palette_or_dark().changes.new_outline;
    if (has_copies(tab, arc.node)) return kCopyOutline;
    return std::nullopt;
}

// An annular sector as one triangle strip, then its outline: outer arc, inner
// arc and the two radial edges.
void draw_sector(ImDrawList* draw, ImVec2 c, float inner, float outer, float start, float span,
                 Colour fill, std::optional<Colour> outline = std::nullopt) {
    // About one segment per 4 px of outer arc length, clamped to 8..128 so the 129-point arrays
    // below always hold the n + 1 points: an outer radius of 200 px and a span of 0.5 give
    // ceil(25) = 25 segments.
    const int n = std::clamp(static_cast<int>(std::ceil(outer * span / 4)), 8, 128);
    ImVec2 in[129];
    ImVec2 out[129];
    for (int i = 0; i <= n; ++i) {
        const float a = start + span * static_cast<float>(i) / static_cast<float>(n);
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        in[i] = ImVec2(c.x + ca * inner, c.y + sa * inner);
        out[i] = ImVec2(c.x + ca * outer, c.y + sa * outer);
    }
    const ImU32 col = fill.im();
    // The fill samples the font atlas's white pixel, so the untextured triangles take the plain
    // vertex colour.
    const ImVec2 uv = draw->_Data->TexUvWhitePixel;
    // n quads of two triangles each need 6 indices apiece, and every one of the n + 1 angles gives
    // an outer and an inner vertex.
    draw->PrimReserve(n * 6, (n + 1) * 2);
    // Indices are written relative to the first vertex added here.
    const auto base = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
    for (int i = 0; i <= n; ++i) {
        draw->PrimWriteVtx(out[i], uv, col);
        draw->PrimWriteVtx(in[i], uv, col);
    }
    for (int i = 0; i < n; ++i) {
        // Vertex 2i is outer point i and 2i + 1 is inner point i, so the two triangles are (outer
        // i, inner i, outer i+1) and (inner i, inner i+1, outer i+1).
        const auto o0 = static_cast<ImDrawIdx>(base + 2 * i);
        draw->PrimWriteIdx(o0);
        draw->PrimWriteIdx(static_cast<ImDrawIdx>(o0 + 1));
        draw->PrimWriteIdx(static_cast<ImDrawIdx>(o0 + 2));
        draw->PrimWriteIdx(static_cast<ImDrawIdx>(o0 + 1));
        draw->PrimWriteIdx(static_cast<ImDrawIdx>(o0 + 3));
        draw->PrimWriteIdx(static_cast<ImDrawIdx>(o0 + 2));
    }
    // The outline as one closed path: along the outer circle, back along the
    // inner one.
    for (int i = 0; i <= n; ++i) draw->PathLineTo(out[i]);
    // Walking the inner circle backwards makes one closed loop; ImDrawFlags_Closed then draws the
    // second radial edge.
    for (int i = n; i >= 0; --i) draw->PathLineTo(in[i]);
    // With no marked outline the edge is the fill darkened to 70 % at 1 px; a marked outline is
    // drawn 2 px wide.
    draw->PathStroke(outline.value_or(scaled(fill, 0.7f)).im(), ImDrawFlags_Closed,
                     outline ? 2.0f : 1.0f);
}

void draw_label(ImDrawList* draw, const Tab& tab, const SunburstArc& arc, ImVec2 c, float push,
                Colour fill) {
    const float ring = arc.outer_radius - arc.inner_radius;
    // Labels appear only on sectors wider than kLabelMinSpan and thicker than kLabelMinRing, and
    // only for a node still in the tree.
    if (arc.span() <= kLabelMinSpan || ring <= kLabelMinRing || !node_alive(tab.tree, arc.node)) {
        return;
    }
    // Allows about one character per 7 px of ring thickness, with at least 4: a 50 px ring allows
    // floor(50 / 7) = 7.
    const size_t budget = std::max<size_t>(4, static_cast<size_t>(std::floor(ring / 7)));
    const std::string name = truncate_end(tab.tree[arc.node].name(), budget);
    if (name.empty()) return;
    const float m = arc.middle_angle();
    // Mid-radius of the ring plus the push, so a highlighted label moves out with its sector.
    const float r = push + (arc.inner_radius + arc.outer_radius) / 2;
    const float size = 10;
    const ImVec2 at(c.x + std::cos(m) * r, c.y + std::sin(m) * r);
    // Centred on that point and rounded to whole pixels.
    draw_text(draw, size,
              ImVec2(std::round(at.x - text_width(size, name) / 2), std::round(at.y - size / 2)),
              label_on(tab, fill), name);
}

// The warning sign of an entry that could not be read, in the middle of its
// arc when the arc has room for it.
void draw_unreadable_sign(ImDrawList* draw, const Tab& tab, const SunburstArc& arc, ImVec2 c,
                          float push) {
    if (!node_alive(tab.tree, arc.node) || !unreadable(tab.tree[arc.node])) return;
    const float ring = arc.outer_radius - arc.inner_radius;
    const float r = push + (arc.inner_radius + arc.outer_radius) / 2;
    // The sign fits within the ring's thickness less 4 px and within the arc length at mid-radius
    // less 2, up to 12 px: a ring of 30, r of 100 and span of 0.08 give min(12, 26, 6) = 6; below
    // 6 px it is left out.
    const float size = std::min({12.0f, ring - 4, r * arc.span() - 2});
    if (size < 6) return;
    // Near the inner edge, clear of the name in the ring's middle.
    const float at = ring > 3 * size ? push + arc.inner_radius + size / 2 + 3 : r;
    // Placed along the arc's middle angle at the radius chosen above.
    const float m = arc.middle_angle();
    draw_warning_sign(draw, ImVec2(c.x + std::cos(m) * at, c.y + std::sin(m) * at), size,
                      kWarningSign, Colour::hex(0x1f0a10));
}

// Text centred on a point, both ways.
void text_at(ImDrawList* draw, float size, float x, float y, Colour colour, std::string_view text) {
    draw_text(draw, size,
              ImVec2(std::round(x - text_width(size, text) / 2), std::round(y - size / 2)), colour,
              text);
}

}  // namespace

// Opaque colour from the layout's RGB triple.
Colour to_colour(ArcRgb rgb) {
    return Colour{rgb.r, rgb.g, rgb.b, 255};
}

Colour arc_fill(const Tab& tab, const SunburstArc& arc) {
    // Precedence: the unreadable red (only while no changes are shown); then, with changes, the
    // change colour; else a reclaim colour if reclaim_colour gives one; else the usual colour.
    const auto changes = active_changes(tab.changes);
    // What could not be read has no category or hue of its own: a dark
    // warning red, the same whatever its depth.
    if (!changes && node_alive(tab.tree, arc.node) && unreadable(tab.tree[arc.node]))
        return kUnreadableArc;
    std::optional<Colour> by_type;
    // Files take a colour by type when type_fill gives one; folders, and arcs whose node left the
    // tree, use the layout colour from depth and middle angle.
    if (!arc.is_dir && node_alive(tab.tree, arc.node)) by_type = type_fill(tab, tab.tree[arc.node]);
    const Colour usual =
        by_type ? *by_type : to_colour(arc_colour(arc.is_dir, arc.depth, arc.middle_angle()));
    if (!changes) {
        const auto by_tier = node_alive(tab.tree, arc.node) ? reclaim_colour(tab, arc.node, usual)
                                                             : std::nullopt;
        return by_tier.value_or(usual);
    }
    // The change is measured within the arc's parent folder, and change_fill turns its kind and
    // share into a fill, with the usual colour as a further input.
    const ItemChange change = item_change(*changes, tab.tree, arc.node, arc.parent, tab.view.size_mode);
    return change_fill(palette_or_dark().changes, change.kind, change.share, usual);
}

std::pair<size_t, size_t> highlighted_range(const std::vector<SunburstArc>& arcs,
                                            std::optional<uint64_t> hovered) {
    // No hovered node gives an empty range, so nothing is highlighted.
    if (!hovered) return {0, 0};
    for (size_t i = 0; i < arcs.size(); ++i) {
        if (arcs[i].node != *hovered) continue;
        // Arcs come depth first, so the subtree is the run of deeper arcs after i, ended by the
        // first arc at the same or a shallower depth: with depths 1, 2, 3, 2, 1 and i at 0 the
        // range is [0, 4).
        size_t end = i + 1;
        while (end < arcs.size() && arcs[end].depth > arcs[i].depth) ++end;
        return {i, end};
    }
    // A hovered node that has no arc here also gives an empty range.
    return {0, 0};
}

void draw_rings(ImDrawList* draw, const Tab& tab, const SunburstGeometry& g, float glow) {
    const std::vector<SunburstArc>& arcs = sunburst_state(tab).arcs;
    // first equals last when nothing is highlighted, so every arc is drawn in the first pass.
    const auto [first, last] = highlighted_range(arcs, sunburst_state(tab).hovered);
    const ImVec2 c(g.cx, g.cy);
    // Each arc's colour once a frame: with changes shown it asks the
    // comparison, and the sector and its label both need it.
    std::vector<Colour> fills(arcs.size());
    const float push = kPushOut * glow;
    for (size_t i = 0; i < arcs.size(); ++i) {
        const Colour base = arc_fill(tab, arcs[i]);
        if (i < first || i >= last) {
            fills[i] = base;
        } else {
            // At full glow the hovered arc moves a quarter of the way to white and its descendants
            // a tenth; glow 0 leaves them unchanged.
            const float f = (i == first ? 0.25f : 0.1f) * glow;
            fills[i] = Colour{lift(base.r, f), lift(base.g, f), lift(base.b, f), 255};
        }
    }
    // The highlighted subtree is drawn last, pushed out, over the others.
    const auto draw_arcs = [&](bool highlighted) {
        const float out = highlighted ? push : 0;
        for (size_t i = 0; i < arcs.size(); ++i) {
            // Each pass draws only its own arcs: first the normal ones, then the highlighted
            // range.
            if ((i >= first && i < last) != highlighted) continue;
            const SunburstArc& a = arcs[i];
            draw_sector(draw, c, a.inner_radius + out, a.outer_radius + out, a.start_angle,
                        a.span(), fills[i], arc_outline(tab, a));
        }
        // Labels and signs come after all sectors of the pass, so no later sector of that pass
        // covers them.
        for (size_t i = 0; i < arcs.size(); ++i) {
            if ((i >= first && i < last) != highlighted) continue;
            draw_label(draw, tab, arcs[i], c, out, fills[i]);
            draw_unreadable_sign(draw, tab, arcs[i], c, out);
        }
    };
    // Order matters: the second pass paints over the first.
    draw_arcs(false);
    draw_arcs(true);
}

void draw_centre(ImDrawList* draw, const Tab& tab, const SunburstGeometry& g, bool hovered) {
    const float r0 = g.centre_radius;
    const bool can_go_back = can_go_up(tab);
    const ImVec2 c(g.cx, g.cy);
    // About one segment per 2 px of radius, held to 24..96.
    const int segments = std::clamp(static_cast<int>(r0 / 2), 24, 96);
    // Lighter on hover only when there is a folder to go back to.
    draw->AddCircleFilled(c, r0, (hovered && can_go_back ? kDiscHovered : kDisc).im(), segments);
    draw->AddCircle(c, r0, kDiscOutline.im(), segments, 1.0f);
    // The shown folder may be missing from the tree; then only the disc and the arrow are drawn.
    const bool has_folder = tab.tree.contains(tab.current);
    const CentreStack stack = centre_stack(r0, can_go_back, has_folder);
    // The first line starts half the stack's height above the centre, which centres the stack
    // vertically.
    float y = c.y - stack.height / 2;
    if (stack.arrow > 0) {
        const float half_w = stack.arrow * 0.3f;
        // Tip on the right, base on the left, 0.6 of its height wide.
        draw->AddTriangleFilled(ImVec2(c.x + half_w, y + stack.arrow / 2), ImVec2(c.x - half_w, y),
                                ImVec2(c.x - half_w, y + stack.arrow),
                                (hovered ? kArrowHovered : kArrow).im());
        y += stack.arrow + kCentreGap;
    }
    if (!has_folder) return;
    const NodeRef folder = tab.tree[tab.current];
    if (stack.name) {
        // About one character per 5 px of radius: r0 = 40 allows 8.
        const std::string name =
            truncate_end(folder.name(), static_cast<size_t>(std::floor(r0 / 5)));
        // text_at centres on y, so each line's centre sits half its size below the running top.
        text_at(draw, kCentreNameSize, c.x, y + kCentreNameSize / 2, kCentreName, name);
        y += kCentreNameSize + kCentreGap;
    }
    if (stack.size) {
        text_at(draw, kCentreSizeSize, c.x, y + kCentreSizeSize / 2, kCentreSize,
                format_size(size_in_mode(folder, tab.view.size_mode), tr()));
        y += kCentreSizeSize + kCentreGap;
    }
    if (stack.hint) {
        text_at(draw, kCentreHintSize, c.x, y + kCentreHintSize / 2, kCentreSize,
                tr().sunburst_click_to_go_back);
    }
}

CentreStack centre_stack(float r0, bool can_go_back, bool has_folder) {
    CentreStack s;
    // Arrow height is 0.4·r0 held to 6..18 px (r0 = 30 gives 12), and 0 when there is no way back.
    s.arrow = can_go_back ? std::clamp(0.4f * r0, 6.0f, 18.0f) : 0;
    // Each line also needs a big enough disc: the name above 30 px, the size above 50, and the
    // hint above 60 with a way back.
    s.name = has_folder && r0 > 30;
    s.size = has_folder && r0 > 50;
    s.hint = has_folder && can_go_back && r0 > 60;
    auto height = [&] {
        float h = 0;
        int parts = 0;
        auto add = [&](bool on, float v) {
            if (!on) return;
            h += v;
            ++parts;
        };
        add(s.arrow > 0, s.arrow);
        add(s.name, kCentreNameSize);
        add(s.size, kCentreSizeSize);
        add(s.hint, kCentreHintSize);
        // Gaps are counted only between the parts that are on.
        return h + kCentreGap * static_cast<float>(std::max(parts - 1, 0));
    };
    // The stack keeps within the middle of the disc, where lines are widest:
    // the hint goes first, then the size, then the arrow shrinks.
    const float room = 1.4f * r0;
    // Each test measures again after the previous removal; the arrow is never cut below 6 px.
    if (height() > room) s.hint = false;
    if (height() > room) s.size = false;
    if (height() > room && s.arrow > 0) s.arrow = std::max(6.0f, s.arrow - (height() - room));
    s.height = height();
    return s;
}

}  // namespace vellora
