/*
 * Draws a tab's removal basket as a side panel. At the top are the heading with the item count and
 * an empty button, then the apparent, on-disk and freed sizes. Below them come either removal
 * progress with Cancel or the trash and delete buttons, then a copy button and a clipped list of
 * the items, largest first. Each click becomes a BasketAction that is returned, not carried out.
 * When several are clicked in one frame, the one drawn last wins, and the item list is drawn last.
 * guard_text and basket_delete_message supply the texts for refused items and for the delete
 * confirmation.
 */
#include "gui/chrome/basket_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gui/base/ui_language.h"
#include "gui/drawing/text_fit.h"
#include "gui/drawing/unreadable_mark.h"
#include "gui/drawing/widgets.h"
#include "i18n/i18n.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Inner margin on both sides of the panel.
constexpr float kPad = 14;
// Fixed row height that the list clipper relies on.
constexpr float kItemHeight = 46;

// A rounded button of the panel; true when clicked.
bool panel_button(AppState& app, const char* id, ImVec2 min, float width, const char* label,
                  Colour fill, Colour text) {
    const ThemePalette& p = app.palette;
    const HitResult hit = hit_area(id, min, ImVec2(width, 30));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 max(min.x + width, min.y + 30);
    // Only raised buttons brighten on hover; coloured ones keep their fill.
    draw->AddRectFilled(min, max, (hit.hovered && fill == p.bg_raised ? p.bg_hover : fill).im(), 8);
    if (fill == p.bg_raised) draw->AddRect(min, max, p.border.im(), 8);
    // Labels are cut to a character count estimated at 7 px each after 8 px of padding per side,
    // so a 100 px button holds 12.
    const std::string shown = truncate_end(label, static_cast<size_t>((width - 16) / 7));
    draw_text_centred(draw, 13, min.x + width / 2, min.y + 8, text, shown);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return hit.clicked;
}

void figure(ImDrawList* draw, float x, float right, float y, Colour label_colour, Colour value_colour,
            const char* label, const std::string& value, bool bold = false) {
    draw_text(draw, 13, ImVec2(x, y), label_colour, label);
    // The value is right-aligned by its measured width.
    draw_text(draw, 13, ImVec2(right - text_width(13, value, bold), y), value_colour, value, bold);
}

// Why an item stays, if anything says so.
std::optional<std::string> item_reason(const Tab& tab, const BasketSummary& s, uint64_t node) {
    // A recorded removal failure takes precedence over a guard refusal.
    if (const auto it = tab.basket.failures.find(node); it != tab.basket.failures.end())
        return it->second;
    if (const auto it = s.refused.find(node); it != s.refused.end())
        return std::string(guard_text(it->second));
    return std::nullopt;
}

std::optional<BasketAction> draw_items(AppState& app, Tab& tab, const BasketSummary& s, ImVec2 min,
                                       ImVec2 max) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<BasketAction> action;
    ImGui::SetCursorScreenPos(min);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // The height is kept at least 1 so that a cramped panel still gets a valid child region.
    ImGui::BeginChild("##basket_items", ImVec2(max.x - min.x, std::max(max.y - min.y, 1.0f)), false);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(s.by_size.size()), kItemHeight);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const uint64_t node = s.by_size[static_cast<size_t>(i)];
            const ImVec2 o = ImGui::GetCursorScreenPos();
            // The dummy reserves the row even when the node is skipped, so every row keeps its
            // fixed offset.
            ImGui::Dummy(ImVec2(width, kItemHeight));
            // Nodes gone from the tree leave a blank row.
            if (!node_alive(tab.tree, node)) continue;
            const NodeRef n = tab.tree[node];
            const ImVec2 c_min(o.x, o.y + 2), c_max(o.x + width, o.y + kItemHeight - 4);
            draw->AddRectFilled(c_min, c_max, p.bg_raised.im(), 6);
            const bool pending = removal_pending(tab, node);
            if (pending) draw_hatching(draw, c_min, c_max, p.text_muted.with_alpha(90));
            const std::string size = format_size(n.disk_size(), t);
            const float size_w = text_width(13, size);
            // Leaves 52 px for the padding and for the take-out button beside the size.
            const float name_room = width - size_w - 52;
            draw_text(draw, 13, ImVec2(o.x + 8, o.y + 6), p.text,
                      truncate_end(lossy_utf8(n.name()), static_cast<size_t>(name_room / 7)));
            draw_text(draw, 13, ImVec2(o.x + width - 36 - size_w, o.y + 6), p.text_secondary, size);
            const auto reason = item_reason(tab, s, node);
            // The second line shows the reason in the danger colour, otherwise the full path.
            const std::string below =
                reason ? *reason : lossy_utf8(tab.tree.full_path(node, tab.root_path));
            draw_text(draw, 11, ImVec2(o.x + 8, o.y + 25), reason ? p.danger : p.text_muted,
                      truncate_end(below, static_cast<size_t>((width - 44) / 5.5f)));
            if (reason && ImGui::IsMouseHoveringRect(c_min, c_max)) ImGui::SetTooltip("%s", reason->c_str());
            // Items already being removed get no take-out button.
            if (pending) continue;
            // The node id keeps each row's button id distinct.
            ImGui::PushID(static_cast<int>(node));
            if (icon_button(drawing_kit(app), "##take_out", ImVec2(o.x + width - 30, o.y + 6), 26,
                            Icon::Cross, 14, t.basket_take_out))
                action = basket_action::TakeOut{node};
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    return action;
}

}  // namespace

bool shows_basket_panel(const Tab& tab) {
    // The panel stays while anything is queued or still being removed.
    return !tab.basket.basket.empty() || !tab.basket.pending.empty();
}

bool offers_removal(const AppState& app, const Tab& tab) {
    // Removal is offered only outside read-only mode, for a tab without an origin whose root is an
    // absolute path.
    return !app.read_only && !tab.origin && tab.root_path && !tab.root_path->empty() &&
           tab.root_path->front() == '/';
}

const char* guard_text(RemovalGuard guard) {
    const Translations& t = tr();
    switch (guard) {
        case RemovalGuard::ScannedRoot: return t.basket_guard_root;
        case RemovalGuard::MountPoint: return t.basket_guard_mount;
        case RemovalGuard::HomeFolder: return t.basket_guard_home;
        case RemovalGuard::SystemFolder: return t.basket_guard_system;
        case RemovalGuard::NotOnDisk: return t.basket_guard_not_on_disk;
    }
    // Reached only by values outside the enum.
    return "";
}

std::string basket_delete_message(Tab& tab, bool only_untrashable) {
    const Translations& t = tr();
    const BasketSummary& s = basket_summary(tab);
    std::vector<uint64_t> going;
    uint64_t bytes = 0;
    // by_size is largest first, so the first three kept are the largest.
    for (const uint64_t n : s.by_size) {
        if (s.refused.contains(n)) continue;
        if (only_untrashable && std::find(tab.basket.untrashable.begin(),
                                          tab.basket.untrashable.end(), n) ==
                                    tab.basket.untrashable.end())
            continue;
        going.push_back(n);
    }
    // The untrashable subset sums its own disk sizes; a full delete uses the summary's freed
    // total.
    if (only_untrashable) {
        for (const uint64_t n : going) bytes += tab.tree[n].disk_size();
    } else {
        bytes = s.totals.frees;
    }
    std::string largest;
    for (size_t i = 0; i < going.size() && i < 3; ++i) {
        if (i > 0) largest += ", ";
        largest += fmt::format("{} ({})", lossy_utf8(tab.tree[going[i]].name()),
                               format_size(tab.tree[going[i]].disk_size(), t));
    }
    // Items inside another item go with it and are not counted again.
    const uint64_t count = only_untrashable ? going.size() : s.totals.count - s.refused.size();
    // Fills in the count, the size and up to three largest names with their sizes.
    return fill(t.basket_confirm_text, format_counted(t, t.basket_items, count),
                format_size(bytes, t), largest);
}

std::optional<BasketAction> draw_basket_panel(AppState& app, Tab& tab, ImVec2 min, ImVec2 max) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, p.bg_sunken.im());
    draw->AddLine(min, ImVec2(min.x, max.y), p.border.im());
    const BasketSummary& s = basket_summary(tab);
    const float x = min.x + kPad;
    const float right = max.x - kPad;
    const float inner = right - x;
    std::optional<BasketAction> action;
    float y = min.y + 12;

    // The heading, the count and the way to empty it.
    draw_text(draw, 16, ImVec2(x, y), p.text, t.basket_title, true);
    const std::string count = format_counted(t, t.basket_items, s.totals.count);
    draw_text(draw, 13, ImVec2(x + text_width(16, t.basket_title, true) + 10, y + 3), p.text_muted,
              count);
    // While removal runs, the empty, trash, delete and copy buttons are hidden.
    const bool running = removal_running(tab);
    if (!running && icon_button(drawing_kit(app), "##basket_empty", ImVec2(right - 26, y - 4), 26,
                                Icon::Cross, 14, t.basket_empty))
        action = basket_action::Clear{};
    y += 30;

    figure(draw, x, right, y, p.text_secondary, p.text, t.basket_apparent,
           format_size(s.totals.size, t));
    y += 20;
    figure(draw, x, right, y, p.text_secondary, p.text, t.basket_on_disk,
           format_size(s.totals.disk_size, t));
    y += 20;
    figure(draw, x, right, y, p.text, p.accent, t.basket_frees, format_size(s.totals.frees, t),
           true);
    y += 30;

    if (running) {
        // Items and bytes so far, and the rate; Cancel stops after the item
        // being removed.
        const RemovalProgress pr = tab.basket.remover->progress();
        draw_text(draw, 13, ImVec2(x, y), p.text, t.basket_removing, true);
        y += 20;
        // Measures progress by bytes when the total is known, else by items. The max avoids
        // dividing by zero, and 3 of 12 items gives 0.25.
        const float share = pr.bytes_total > 0
                                ? static_cast<float>(static_cast<double>(pr.bytes_done) /
                                                     static_cast<double>(pr.bytes_total))
                                : static_cast<float>(pr.items_done) /
                                      static_cast<float>(std::max<size_t>(pr.items_total, 1));
        draw->AddRectFilled(ImVec2(x, y), ImVec2(right, y + 6), p.border.im(), 3);
        // The bar fill is clamped to the track's width.
        draw->AddRectFilled(ImVec2(x, y), ImVec2(x + inner * std::clamp(share, 0.0f, 1.0f), y + 6),
                            p.accent.im(), 3);
        y += 12;
        draw_text(draw, 12, ImVec2(x, y), p.text_secondary,
                  fmt::format("{} · {} · {}",
                              fill(t.basket_progress, format_count(pr.items_done, t),
                                   format_count(pr.items_total, t)),
                              fill(t.basket_progress, format_size(pr.bytes_done, t),
                                   format_size(pr.bytes_total, t)),
                              fill(t.basket_rate, format_size(pr.rate(), t))));
        y += 22;
        if (panel_button(app, "##basket_cancel", ImVec2(x, y), inner, t.cancel, p.bg_raised, p.text))
            action = basket_action::Cancel{};
        y += 40;
    } else if (offers_removal(app, tab)) {
        // Two half-width buttons with 8 px between them.
        const float half = (inner - 8) / 2;
        if (panel_button(app, "##basket_trash", ImVec2(x, y), half, t.basket_trash, p.accent,
                         Colour::hex(0xffffff)))
            action = basket_action::MoveToTrash{};
        if (panel_button(app, "##basket_delete", ImVec2(x + half + 8, y), half, t.basket_delete,
                         p.danger, Colour::hex(0xffffff)))
            action = basket_action::AskDelete{false};
        y += 38;
        // Items the trash refused get a warning and a button to delete them instead.
        if (!tab.basket.untrashable.empty()) {
            draw_text(draw, 12, ImVec2(x, y), p.danger,
                      truncate_end(t.basket_no_trash, static_cast<size_t>(inner / 6)));
            y += 18;
            if (panel_button(app, "##basket_untrashable", ImVec2(x, y), inner,
                             t.basket_delete_instead, p.bg_raised, p.danger))
                action = basket_action::AskDelete{true};
            y += 38;
        }
    }
    if (!running &&
        panel_button(app, "##basket_copy", ImVec2(x, y), inner, t.basket_copy_paths, p.bg_raised, p.text))
        action = basket_action::CopyPaths{};
    // Advanced whether or not the copy button was drawn.
    y += 42;
    draw->AddLine(ImVec2(x, y - 6), ImVec2(right, y - 6), p.divider.im());

    // The list ends 30 px above the bottom, leaving room for the hint, and its action replaces any
    // earlier one.
    if (auto a = draw_items(app, tab, s, ImVec2(x, y), ImVec2(right, max.y - 30)))
        action = std::move(a);
    draw_text(draw, 11, ImVec2(x, max.y - 22), p.text_muted,
              truncate_end(t.basket_hint, static_cast<size_t>(inner / 5.5f)));
    return action;
}

}  // namespace vellora
