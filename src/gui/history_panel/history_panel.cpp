/*
 * Draws the history overlay down the right edge of the screen: a header with a close button, the
 * search box, the saved scans grouped under day headings, a note on how many scans are kept, and a
 * "Clear History" footer when any exist. draw_history_panel lays the panel out from the bottom up,
 * so the list gets whatever height lies between the search box and the footer. draw_entry_list
 * rebuilds the rows from the store and the search text every frame and draws only the rows in
 * sight. Each part reports a click as an action, and a later one replaces an earlier one. The
 * hovered entry and the clock come from the per-context HistoryPanelView.
 */
#include "gui/history_panel/history_panel.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "gui/drawing/panels.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/history_panel/history_format.h"
#include "gui/platform/fonts.h"
#include "gui/base/context_store.h"
#include "gui/base/ui_language.h"
#include "text/number_format.h"

namespace vellora {
namespace {

// Panel metrics in pixels: every row is kRowHeight tall with kRowGap below it, and the footer
// strip holding "Clear History" is kFooterHeight tall.
constexpr float kInset = 12;
constexpr float kRowHeight = 88;
constexpr float kRowGap = 12;
constexpr float kFooterHeight = 56;

// The search box: a field bound to `history_search` with a clear button.
void draw_search_box(AppState& app, ImVec2 min, float width) {
    const ThemePalette& p = app.palette;
    std::string& search = app.history.search;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The box is 36 high; draw_history_panel puts the list top at 64 + 36 + 8 on that basis.
    const ImVec2 max(min.x + width, min.y + 36);
    draw->AddRectFilled(min, max, p.bg.im(), 6);
    paint_icon(drawing_kit(app), draw, Icon::Search, ImVec2(min.x + 10, min.y + 10), 16, p.text_muted);

    // The text starts right of the 16 px icon drawn at x + 10, and the width of width - 64 leaves
    // room on the right for the clear button at max.x - 28.
    ImGui::SetCursorScreenPos(ImVec2(min.x + 32, min.y + 7));
    // A 14 px line with 4 above and below: 22 high, centred in the box.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 4));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, p.bg.vec4());
    ImGui::PushStyleColor(ImGuiCol_Text, p.text.vec4());
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, p.text_muted.vec4());
    ImGui::PushFont(font_at(14));
    ImGui::SetNextItemWidth(width - 64);
    ImGui::InputTextWithHint("##history_search", tr().search_hint, &search);
    // Read before the pops: true while the field is being edited, which earns it the thicker
    // accent border below.
    const bool focused = ImGui::IsItemActive();
    const ImGuiID field_id = ImGui::GetItemID();
    ImGui::PopFont();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
    if (focused) {
        draw->AddRect(min, max, p.accent.im(), 8, 0, 2);
    } else {
        draw->AddRect(min, max, p.border.im(), 6, 0, 1);
    }

    // The clear button exists only while there is text to clear.
    if (search.empty()) return;
    const ImVec2 clear_min(max.x - 28, min.y + 10);
    const ImRect clear(clear_min, ImVec2(clear_min.x + 16, clear_min.y + 16));
    const ImGuiIO& io = ImGui::GetIO();
    // IsWindowHovered keeps a window lying over the box from triggering the button.
    const bool over = clear.Contains(io.MousePos) && ImGui::IsWindowHovered();
    if (over) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    paint_icon(drawing_kit(app), draw, Icon::Cross, ImVec2(clear_min.x + 1, clear_min.y + 1), 14,
               over ? p.text : p.text_muted);
    if (over && io.MouseClicked[0]) {
        search.clear();
        // The field keeps its own copy while it has focus; let it go.
        if (ImGui::GetActiveID() == field_id) ImGui::ClearActiveID();
    }
}

// One saved scan; returns what a click on it asks for.
std::optional<HistoryPanelAction> draw_entry_row(AppState& app, const HistoryEntry& entry,
                                                 std::optional<int64_t> change, float width,
                                                 Timestamp now,
                                                 std::optional<std::string>& hovered_id) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + width, min.y + kRowHeight);
    // The row's entry id scopes the shared "##row" label, so each row's button has its own
    // identity.
    ImGui::PushID(entry.id.c_str());
    // The button covers the whole row and moves the cursor down by kRowHeight; the caller adds the
    // gap.
    const bool clicked = ImGui::InvisibleButton("##row", ImVec2(width, kRowHeight));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (p.is_light) {
        draw->AddRectFilled(min, max, Colour::hex(0xffffff).im(), 8);
        draw->AddRect(min, max, (hovered ? p.accent : p.border).im(), 8);
    } else {
        draw->AddRectFilled(min, max, Colour::hex(0x0f172a).im(), 8);
        draw->AddRect(min, max, (hovered ? p.accent : Colour::hex(0x475569)).im(), 8);
    }
    paint_icon(drawing_kit(app), draw, Icon::Folder, ImVec2(min.x + 12, min.y + 10), 20, p.accent);
    // The badge is centred on x + 22, the middle of the 20 px folder icon drawn from x + 12, just
    // below it.
    if (entry.drive_type) {
        const char* badge = drive_type_text(*entry.drive_type);
        const float w = text_width(10, badge);
        draw_text(draw, 10, ImVec2(min.x + 22 - w / 2, min.y + 38 - 6), p.text_muted, badge);
    }
    // The title starts 40 px in and keeps 20 px clear on the right; it is measured with the same
    // 14 px font it is drawn in.
    const float title_max = width - 60;
    const std::string title = shorten_from_left(
        entry_title(entry), title_max, [](std::string_view s) { return text_width(14, s); });
    draw_text(draw, 14, ImVec2(min.x + 40, min.y + 12), p.text, title);
    const std::string figures = format_size(entry.total_size, tr()) + "   \xE2\x80\xA2   " +
                                format_counted(t, t.count_files, entry.file_count) +
                                "   \xE2\x80\xA2   " +
                                format_counted(t, t.count_folders, entry.dir_count);
    draw_text(draw, 12, ImVec2(min.x + 40, min.y + 36), p.text_secondary, figures);
    const std::string when = relative_time(t, entry.scan_time, now);
    draw_text(draw, 12, ImVec2(min.x + 40, min.y + 58), p.text_muted, when);
    // Absent for a folder's first scan, so no change is drawn there.
    if (change) {
        // What the folder's total did since its scan before this one.
        const Colour c = *change > 0 ? p.growth : *change < 0 ? p.shrink : p.text_muted;
        // Placed 12 px after the relative time on the same line.
        draw_text(draw, 12, ImVec2(min.x + 40 + text_width(12, when) + 12, min.y + 58), c,
                  format_signed_size(*change, t));
    }

    // The trash button and hovered_id exist only for the row under the pointer.
    if (!hovered) return std::nullopt;
    hovered_id = entry.id;
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const float mid = min.y + kRowHeight / 2;
    // A 28 × 28 button 12 px from the right edge, centred vertically: with kRowHeight 88 the
    // centre is at y + 44, so the button spans y + 30 to y + 58.
    const ImRect button(ImVec2(max.x - 40, mid - 14), ImVec2(max.x - 12, mid + 14));
    const ImGuiIO& io = ImGui::GetIO();
    const bool on_button = button.Contains(io.MousePos);
    draw->AddRectFilled(button.Min, button.Max, (on_button ? p.danger_strong : p.bg_hover).im(), 6);
    paint_icon(drawing_kit(app), draw, Icon::Trash, ImVec2(button.Min.x + 6, button.Min.y + 6), 16,
               on_button ? Colour::hex(0xffffff) : p.text_muted);
    if (!clicked) return std::nullopt;
    // The row reports a click on release, but the press position picks the action: a press that
    // starts on the trash button and is released elsewhere on the row asks for deletion, and a
    // press that starts on the row body and is released on the button opens the scan.
    if (button.Contains(io.MouseClickedPos[0])) return history_action::DeleteRequested{entry.id};
    return history_action::Open{entry.id};
}

// The grouped list inside its scroll area.
std::optional<HistoryPanelAction> draw_entry_list(AppState& app, ImVec2 min, ImVec2 size,
                                                  Timestamp now) {
    const ThemePalette& p = app.palette;
    std::optional<HistoryPanelAction> action;
    // Lets `entries` refer to something valid when there is no history store.
    static const std::vector<HistoryEntry> kNone;
    const std::vector<HistoryEntry>& entries =
        app.history_store ? app.history_store->entries : kNone;
    const std::vector<HistoryListRow> rows = history_rows(entries, app.history.search, now);
    HistoryPanelView& view = history_panel_view();
    // Stays empty unless a drawn row is hovered; the panel view receives it after the loop, so the
    // value clears once the pointer leaves the rows.
    std::optional<std::string> hovered;

    ImGui::SetCursorScreenPos(min);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("##history_list", size, false);
    // Rows sit 16 px in from each side of the scroll area.
    const float row_width = size.x - 32;
    const float left = ImGui::GetCursorScreenPos().x + 16;
    if (rows.empty()) {
        ImGui::Dummy(ImVec2(0, 16));
        ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        ImGui::PushFont(font_at(14));
        ImGui::PushStyleColor(ImGuiCol_Text, p.text_secondary.vec4());
        // Entries that the search hides are not an empty history.
        ImGui::TextUnformatted(entries.empty() ? tr().history_empty : tr().history_no_match);
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    for (const HistoryListRow& row : rows) {
        // A heading takes 8 px above, then 16 px for the 12 px label and its spacing, before its
        // first row.
        if (row.heading) {
            ImGui::Dummy(ImVec2(0, 8));
            const ImVec2 at(left, ImGui::GetCursorScreenPos().y);
            draw_text(ImGui::GetWindowDrawList(), 12, at, p.text_secondary,
                      day_group_label(tr(), *row.heading));
            ImGui::Dummy(ImVec2(0, 12 + 4));
        }
        ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        // The panel is redrawn every frame while open: rows scrolled out of
        // sight only keep their place.
        if (!ImGui::IsRectVisible(ImVec2(row_width, kRowHeight))) {
            ImGui::Dummy(ImVec2(row_width, kRowHeight));
        } else if (auto a = draw_entry_row(app, entries[row.entry],
                                           total_change(entries, row.entry), row_width, now,
                                           hovered)) {
            action = std::move(a);
        }
        // Compared by address: the last row gets 4 px below it instead of kRowGap.
        ImGui::Dummy(ImVec2(0, &row == &rows.back() ? 4 : kRowGap));
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    view.history_hovered = hovered;
    return action;
}

}  // namespace

// Created on first use in each context with an empty clock, which means the wall clock.
HistoryPanelView& history_panel_view() {
    return context_store().get_or_create<HistoryPanelView>();
}

std::optional<HistoryPanelAction> draw_history_panel(AppState& app) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<HistoryPanelAction> action;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The panel spans `w` pixels from x0 to the right edge of the display, top to bottom.
    const float w = app.history.history_width;
    const float x0 = screen.x - w;
    begin_overlay("##history", ImVec2(x0, 0), ImVec2(w, screen.y), p.bg_raised);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddLine(ImVec2(x0 + 0.5f, 0), ImVec2(x0 + 0.5f, screen.y), p.border.im());

    // Header: the title and the close button.
    draw_text(draw, 16, ImVec2(x0 + kInset, 16 + 7), p.text, t.scan_history, true);
    if (icon_button(drawing_kit(app), "##close_history", ImVec2(x0 + w - kInset - 32, 16), 32, Icon::Cross,
                    18)) {
        action = history_action::Close{};
    }

    draw_search_box(app, ImVec2(x0 + 16, 64), w - 32);

    // Counts every stored entry, whatever the search hides, so the footer stays visible while a
    // search matches nothing.
    const bool has_entries = app.history_store && !app.history_store->entries.empty();
    // What the history keeps, above the footer, so that nobody wonders where
    // an old scan went.
    const std::string retention = fill(t.history_retention, format_count(app.config.history_keep, t));
    ImFont* note_font = font_at(12);
    const float note_width = w - 2 * kInset;
    // The note wraps at note_width; the 16 adds 8 px above the text and 8 below it.
    const float note_height =
        note_font->CalcTextSizeA(12, FLT_MAX, note_width, retention.c_str()).y + 16;
    // With entries the note sits directly above the 56 px footer strip; without entries it alone
    // fills the bottom of the panel.
    const float footer = (has_entries ? kFooterHeight : 0) + note_height;
    // 64 (search box top) + 36 (box height) + 8 px gap = 108.
    const float list_top = 64 + 36 + 8;
    const float list_bottom = screen.y - footer;
    draw->AddText(note_font, 12, ImVec2(x0 + kInset, screen.y - footer + 8), p.text_muted.im(),
                  retention.c_str(), nullptr, note_width);
    const HistoryPanelView& view = history_panel_view();
    const Timestamp now = view.clock ? view.clock() : wall_clock_now();
    if (auto a =
            draw_entry_list(app, ImVec2(x0 + kInset, list_top),
                            ImVec2(w - 2 * kInset, std::max(list_bottom - list_top, 1.0f)), now)) {
        action = std::move(a);
    }

    if (has_entries) {
        const float top = screen.y - kFooterHeight;
        draw->AddLine(ImVec2(x0 + 16, top + 0.5f), ImVec2(x0 + w - 16, top + 0.5f), p.border.im());
        // The 36 px button is centred in the 56 px strip, with 10 px above and below it.
        const ImVec2 min(x0 + 16, top + (kFooterHeight - 36) / 2);
        const HitResult hit = hit_area("##clear_history", min, ImVec2(w - 32, 36));
        draw->AddRectFilled(min, ImVec2(min.x + w - 32, min.y + 36),
                            (hit.hovered ? p.danger_strong : p.danger).im(), 4);
        const float tw = text_width(14, t.clear_history);
        draw_text(draw, 14, ImVec2(min.x + (w - 32 - tw) / 2, min.y + 10), Colour::hex(0xffffff),
                  t.clear_history);
        if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // Returned last, so it replaces a close or list action from the same frame; clearing the
        // store is the caller's job.
        if (hit.clicked) action = history_action::ClearRequested{};
    }
    end_panel();
    return action;
}

}  // namespace vellora
