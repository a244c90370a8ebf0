/*
 * Draws the Reclaimable list: reclaim_lines turns the tab's reclaim candidates into tier headers
 * and rows for the current folder, and draw_reclaimable caches those lines in the tab's
 * ReclaimListState, rebuilding them only when the marks' generation, the shown folder or the tree
 * version changes. Each frame it draws the bar, then a child scroll area in which only lines
 * overlapping the view are drawn while the rest just advance a running offset. Row events are
 * gathered during drawing and applied after the child ends: copying a tool's command, opening the
 * context menu, or navigating.
 */
#include "gui/views/lists/reclaim_view.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "gui/base/ui_language.h"
#include "gui/drawing/reclaim_colour.h"
#include "gui/drawing/widgets.h"
#include "gui/file_actions/context_menu.h"
#include "gui/views/file_colour.h"
#include "gui/views/lists/lists_row.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/node_tooltip.h"
#include "i18n/i18n.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {

namespace {

constexpr float kBarHeight = 36;

// Walks parent links up from `node`, itself included, and is true once `folder` is met; it gives
// false at the root, where parent() is empty, or at an index the tree no longer contains.
bool within(const ScanTree& tree, uint64_t node, uint64_t folder) {
    std::optional<uint64_t> at = node;
    while (at && tree.contains(*at)) {
        if (*at == folder) return true;
        at = tree[*at].parent();
    }
    return false;
}

// Converts the timestamp's seconds to local calendar time; "?" when localtime_r fails, otherwise
// the translated date from format_date.
std::string date_of(const Timestamp& when, const Translations& t) {
    const auto time = static_cast<time_t>(when.secs);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return "?";
    return format_date(local, t);
}

// A small outlined button; true when clicked.
bool small_button(AppState& app, const char* id, ImVec2 min, const char* label) {
    const ThemePalette& p = app.palette;
    // Width is the label's width rounded up plus 10 px on each side, so a 57.3 px label gives a 78
    // px button; height is a fixed 26 px.
    const float w = std::ceil(text_width(13, label)) + 20;
    const HitResult hit = hit_area(id, min, ImVec2(w, 26));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, ImVec2(min.x + w, min.y + 26), (hit.hovered ? p.bg_hover : p.bg_base).im(), 6);
    draw->AddRect(min, ImVec2(min.x + w, min.y + 26), p.border.im(), 6);
    text_at(draw, 13, min.x + 10, min.y + 13, p.text, label);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return hit.clicked;
}

// What one candidate row reported: the pointer event, whether the row is tool-managed (such rows
// get no context menu later), and the candidate whose copy button was clicked, which points into
// marks.candidates() and is used before draw_reclaimable returns.
struct LineEvent {
    std::optional<RowEvent> row;
    bool tool = false;
    const ReclaimCandidate* copy_command = nullptr;
};

// Skipped when off screen; the right-hand total is the tier's byte sum that reclaim_lines stored
// in the header line.
void draw_header(const RowContext& cx, const ReclaimLine& line, size_t index) {
    const ThemePalette& p = cx.app.palette;
    const RowBox box = row_box(index, kReclaimHeaderHeight);
    if (!ImGui::IsRectVisible(box.card_min, box.card_max)) return;
    const Translations& t = tr();
    const float y = box.card_min.y + 14;
    const Colour colour = tier_colour(p.reclaim, line.tier);
    cx.draw->AddCircleFilled(ImVec2(box.card_min.x + 10, y), 6, colour.im());
    text_at(cx.draw, 16, box.card_min.x + 24, y, p.text, tier_label(t, line.tier));
    text_right_at(cx.draw, 15, box.card_max.x - 12, y, p.text_secondary,
                  fill(t.reclaim_summary, format_size(line.bytes, t)));
    cx.draw->AddLine(ImVec2(box.card_min.x, box.card_max.y - 2),
                     ImVec2(box.card_max.x, box.card_max.y - 2), p.divider.im());
}

std::optional<LineEvent> draw_candidate(const RowContext& cx, const ReclaimCandidate& c,
                                        size_t index) {
    const ThemePalette& p = cx.app.palette;
    const Translations& t = tr();
    const RowBox box = row_box(index, kReclaimRowHeight);
    const bool tool = c.rule->tier == ReclaimTier::Tool;
    // A candidate whose node is gone draws nothing and reports no event.
    const bool live = node_alive(cx.tab.tree, c.node);
    LineEvent out;
    out.tool = tool;
    if (ImGui::IsRectVisible(box.card_min, box.card_max) && live) {
        ImDrawList* draw = cx.draw;
        // Hover colour waits until settle_factor reaches 1, so rows passing under the pointer
        // while scrolling do not light up.
        const Colour fill_colour = box.hovered && cx.settle >= 1 ? p.bg_hover : p.bg_raised;
        draw->AddRectFilled(box.card_min, box.card_max, fill_colour.im(), 6);
        draw->AddRect(box.card_min, box.card_max, p.border.im(), 6);
        // A 5 px tier-coloured stripe on the left edge, rounded only on its left corners to follow
        // the card.
        draw->AddRectFilled(box.card_min, ImVec2(box.card_min.x + 5, box.card_max.y),
                            tier_colour(p.reclaim, c.rule->tier).im(), 6,
                            ImDrawFlags_RoundCornersLeft);
        const float x = box.card_min.x + 16;
        const float y = box.card_min.y + 13;
        const NodeRef n = cx.tab.tree[c.node];
        text_at(draw, 15, x, y, p.text, lossy_utf8(n.name()));
        text_right_at(draw, 15, box.card_max.x - 12, y, p.accent, format_size(c.frees, t));
        text_at(draw, 12, x, y + 19, p.text_muted,
                lossy_utf8(cx.tab.tree.full_path(c.node, cx.tab.root_path)));
        std::string facts = fill(t.reclaim_rule, c.rule->name) + "  ·  " +
                            fill(t.reclaim_marker, c.marker);
        if (c.newest) facts += "  ·  " + fill(t.reclaim_newest, date_of(*c.newest, t));
        text_at(draw, 12, x, y + 37, p.text_secondary, facts);
        if (tool) {
            text_at(draw, 12, x, y + 55, p.text, fill(t.reclaim_clean_with, c.rule->command));
            // The row index keeps each row's "##copy_command" id distinct.
            ImGui::PushID(static_cast<int>(index));
            // Uses the same width formula as small_button so the button ends 12 px from the card's
            // right edge; it sits 32 px above the bottom.
            const ImVec2 at(box.card_max.x - 12 - (std::ceil(text_width(13, t.reclaim_copy_command)) + 20),
                            box.card_max.y - 32);
            if (small_button(cx.app, "##copy_command", at, t.reclaim_copy_command))
                out.copy_command = &c;
            ImGui::PopID();
        }
    }
    if (!live) return std::nullopt;
    // A copy click returns at once without a pointer event, so the same click neither navigates
    // nor opens a menu.
    if (out.copy_command) return out;
    out.row = row_pointer_event(cx, box, c.node, true);
    // The tooltip is held back while scrolling settles and while a context menu is open.
    if (cx.settle >= 1 && box.hovered && !cx.menu_open) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        show_node_tooltip(cx.app, cx.tab, c.node, cx.area);
    }
    // Only rows that produced a pointer event are returned.
    if (!out.row) return std::nullopt;
    return out;
}

// The bar above the lines: the search's state and, on the right, the switch
// that colours the treemap and the sunburst by tier (also in the status bar,
// which a narrow window cuts short). True when the switch was clicked.
bool draw_bar(AppState& app, const Tab& tab, const Rect& area) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    const ReclaimMarks& marks = *tab.view.reclaim;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float x = area.min_x + 12;
    const float middle = area.min_y + 14;
    // While the search runs the bar says so; after it, a non-empty rules warning takes the left
    // side instead.
    if (marks.running()) {
        text_at(draw, 14, x, middle, p.text_secondary, t.reclaim_finding);
    } else if (!marks.warning().empty()) {
        text_at(draw, 13, x, middle, p.warning, fill(t.reclaim_rules_warning, marks.warning()));
    }
    const bool on = tab.view.colour_by_reclaim;
    // The switch is the label's width plus 36 px for the dot and padding, 22 px high and centred
    // on the bar's middle line.
    const float w = text_width(13, t.reclaim_colour) + 36;
    const ImVec2 min(area.max_x - 12 - w, middle - 11);
    const ImVec2 max(area.max_x - 12, middle + 11);
    ImGui::SetCursorScreenPos(min);
    const bool clicked = ImGui::InvisibleButton("##reclaim_colour_switch", ImVec2(w, 22));
    const bool hovered = ImGui::IsItemHovered();
    // On: a filled pill and a filled dot; off: a ring only; hover adds an outline, the hand cursor
    // and a hint.
    if (on) draw->AddRectFilled(min, max, p.accent.with_alpha(56).im(), 11);
    if (hovered) {
        draw->AddRect(min, max, p.border.im(), 11);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        item_tooltip(t.reclaim_colour_hint);
    }
    const Colour ink = on ? p.text : p.text_secondary;
    const ImVec2 dot(min.x + 14, middle);
    if (on) {
        draw->AddCircleFilled(dot, 5, ink.im());
    } else {
        draw->AddCircle(dot, 5, ink.im(), 0, 1.5f);
    }
    text_at(draw, 13, min.x + 26, middle, ink, t.reclaim_colour);
    return clicked;
}

}  // namespace

// For each tier in the order Safe, Review, Tool, one pass over the candidates keeps those alive
// and either at or below `folder` or holding it, in the candidates' own order. E.g. Safe
// candidates /a/b (10 bytes) and /a/b/c (5 bytes) with folder /a/b give header(Safe, 15), row(0,
// 10), row(1, 5).
std::vector<ReclaimLine> reclaim_lines(const ScanTree& tree,
                                       const std::vector<ReclaimCandidate>& candidates,
                                       uint64_t folder) {
    std::vector<ReclaimLine> out;
    for (const ReclaimTier tier : {ReclaimTier::Safe, ReclaimTier::Review, ReclaimTier::Tool}) {
        const size_t header = out.size();
        uint64_t total = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const ReclaimCandidate& c = candidates[i];
            if (c.rule->tier != tier || !node_alive(tree, c.node)) continue;
            if (!within(tree, c.node, folder) && !within(tree, folder, c.node)) continue;
            // The header goes in only with the tier's first kept candidate, so a tier with none
            // gets no header; its bytes are patched after the pass.
            if (out.size() == header) out.push_back({tier, std::nullopt, 0});
            out.push_back({tier, i, c.frees});
            total += c.frees;
        }
        if (out.size() > header) out[header].bytes = total;
    }
    return out;
}

std::optional<ContentAction> draw_reclaimable(AppState& app, Tab& tab, const Rect& area,
                                              Instant now) {
    // The menu is drawn first so its open state can hold back row tooltips; the dereference below
    // relies on tab.view.reclaim being set by then.
    const bool menu_open = show_context_menu(app);
    keep_reclaim_marks(app, tab);
    const ReclaimMarks& marks = *tab.view.reclaim;
    ReclaimListState& st = lists_state(tab).reclaim;
    // The lines are rebuilt when any of the three keys they were built for has changed.
    if (st.generation != marks.generation() || st.folder != tab.current ||
        st.tree_version != tab.tree_version) {
        st.lines = reclaim_lines(tab.tree, marks.candidates(), tab.current);
        st.generation = marks.generation();
        st.folder = tab.current;
        st.tree_version = tab.tree_version;
    }
    if (draw_bar(app, tab, area)) {
        // The frame request lets the treemap and sunburst pick up the new colouring.
        tab.view.colour_by_reclaim = !tab.view.colour_by_reclaim;
        app.frame_requested = true;
    }
    const float top = area.min_y + kBarHeight;
    // No room is left below the bar.
    if (top >= area.max_y) return std::nullopt;
    if (st.lines.empty()) {
        // The "none found" text appears only after a finished search; while it runs the bar
        // already says it is searching.
        if (marks.found() && !marks.running())
            draw_text_centred(ImGui::GetWindowDrawList(), 16, (area.min_x + area.max_x) / 2,
                              (top + area.max_y) / 2 - 8, app.palette.text_muted, tr().reclaim_none);
        return std::nullopt;
    }

    ImGui::SetCursorScreenPos(ImVec2(area.min_x, top));
    // No padding, 4 px between lines and a transparent background, so line positions equal the
    // summed heights plus spacing.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 4));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::BeginChild("##reclaim_lines", ImVec2(area.width(), area.max_y - top), false);
    const float settle = settle_factor(app.last_scroll_at, now);
    const RowContext cx{app, tab, ImGui::GetWindowDrawList(), 1.0f, settle, menu_open, area};
    // Only the lines in view are drawn; the others are only added up.
    std::vector<LineEvent> events;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float scroll = ImGui::GetScrollY();
    const float view_h = area.max_y - top;
    float y = 0;
    for (size_t i = 0; i < st.lines.size(); ++i) {
        const ReclaimLine& line = st.lines[i];
        const float h = line.candidate ? kReclaimRowHeight : kReclaimHeaderHeight;
        // A line is drawn when its span [y, y+h] meets [scroll, scroll+view_h]. With 84 px rows, 4
        // px spacing, scroll 500 and a 300 px view, the row at y=440 is drawn (524 ≥ 500) and the
        // one at y=880 is not (880 > 800).
        if (y + h >= scroll && y <= scroll + view_h) {
            ImGui::SetCursorPosY(y);
            if (!line.candidate) {
                draw_header(cx, line, i);
            } else if (auto e = draw_candidate(cx, marks.candidates()[*line.candidate], i)) {
                events.push_back(*e);
            }
        }
        y += h + spacing;
    }
    // The dummy at the summed height gives the child its full content size, so the scrollbar
    // covers lines that were never drawn.
    ImGui::SetCursorPosY(y);
    ImGui::Dummy(ImVec2(1, 1));
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);

    std::optional<ContentAction> action;
    // Events are applied only after the child and style pushes are closed.
    for (const LineEvent& e : events) {
        if (e.copy_command) {
            const std::string& command = e.copy_command->rule->command;
            // The clipboard service may be absent; the toast appears either way.
            if (app.services.set_clipboard_text) app.services.set_clipboard_text(command);
            add_toast(app.toasts, fill(tr().reclaim_command_copied, command), ToastKind::Success,
                      now);
            continue;
        }
        // The node is checked again because an earlier event in this loop may have changed the
        // tree.
        if (!e.row || !node_alive(tab.tree, e.row->node)) continue;
        // Only its own tool cleans a tool-managed folder: its row opens no
        // menu that could remove it.
        if (e.row->secondary && !e.tool) {
            tab.view.context_target = ContextTarget{e.row->node, e.row->pointer.x, e.row->pointer.y};
        } else if (e.row->activated) {
            // A later activated row replaces an earlier one's action.
            action = content_action::Navigate{e.row->node};
        }
    }
    return action;
}

}  // namespace vellora
