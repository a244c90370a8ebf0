/*
 * Draws the path bar's changes toggle as one rounded strip: a label half that turns the change
 * colouring on or off and a date half that opens a dropdown of the folder's saved scans. The width
 * helpers and draw_changes_toggle measure each half the same way, so the reserved width matches
 * what is painted. One BaselinePickerState, kept in the context store, records whether the
 * dropdown is open and for which shown scan. The dropdown is a raised panel drawn below the date
 * half. A chosen row, or a toggle click, leaves its request in `action` for the caller to apply.
 */
#include "gui/chrome/changes_toggle.h"

#include <algorithm>

#include <imgui_internal.h>

#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/base/context_store.h"
#include "gui/base/ui_language.h"
#include "gui/tabs/baseline_choice.h"
#include "gui/tabs/changes.h"
#include "text/number_format.h"

namespace vellora {
namespace {

constexpr float kLabelText = 12;
constexpr float kPad = 10;
constexpr float kChevron = 12;
constexpr float kPickerWidth = 260;
constexpr float kPickerRow = 30;
// At most eight rows show at once; a longer list scrolls inside the picker's child region.
constexpr size_t kPickerRowsShown = 8;

// Whether the picker is open, and for which shown scan: another tab or
// another tree closes it.
struct BaselinePickerState {
    bool open = false;
    // The tab's shown scan when the state was last synced; draw_changes_toggle closes the picker
    // when the tab's value differs, so switching tab or tree never leaves a stale list open.
    std::optional<std::string> shown_entry;
};

// Dereferences the baseline, so it must only run once has_baseline(tab) holds;
// changes_toggle_width and draw_changes_toggle both check that first.
std::string since_text(const Tab& tab) {
    return fill(tr().bar_changes_since, baseline_date(tab.changes.baseline->scan_time));
}

float label_part_width() {
    return kPad + text_width(kLabelText, tr().bar_changes) + kPad;
}

// Padding, the date text, a 4 px gap, the chevron and 8 px on the right; draw_changes_toggle
// paints the date and chevron at these same offsets, so its hit area covers exactly what is shown.
float date_part_width(const Tab& tab) {
    return kPad + text_width(kLabelText, since_text(tab)) + 4 + kChevron + 8;
}

// The saved scans of the folder, newest first, each a row with its date and
// total; the baseline has a check mark.
void draw_picker(AppState& app, const Tab& tab, ImVec2 at, ImRect opener,
                 BaselinePickerState& state, std::optional<ContentAction>& action) {
    const ThemePalette& p = app.palette;
    const std::vector<HistoryEntry>& entries = app.history_store->entries;
    const std::vector<size_t> rows = baseline_choices(
        entries, *tab.root_path, tab.baseline_state.shown_entry.value_or(std::string()));
    // An empty list still keeps one row of height, and a long one is cut to eight: 0 rows gives 30
    // px, 20 rows gives 240 px with scrolling.
    const size_t shown_rows = std::clamp<size_t>(rows.size(), 1, kPickerRowsShown);
    const float list_h = static_cast<float>(shown_rows) * kPickerRow;
    // Keep it inside the window when the toggle sits near the right edge.
    const float screen_w = ImGui::GetIO().DisplaySize.x;
    // With a 1000 px wide display the left edge is held at or below 714, and it is never negative.
    at.x = std::max(0.0f, std::min(at.x, screen_w - kPickerWidth - 26));
    // The panel's 8 px padding on each side plus the 24 px heading row, so the window wraps the
    // heading and the list exactly.
    ImGui::SetNextWindowSize(ImVec2(kPickerWidth + 16, list_h + 8 + 24 + 8));
    begin_raised_panel("##baseline_picker", p, at, ImVec2(8, 8), 0, 0);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 head = ImGui::GetCursorScreenPos();
    draw_text(draw, kLabelText, ImVec2(head.x + 4, head.y + 4), p.text_muted, tr().bar_compare_with);
    ImGui::Dummy(ImVec2(kPickerWidth, 24));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("##baseline_rows", ImVec2(kPickerWidth, list_h), false);
    ImDrawList* rows_draw = ImGui::GetWindowDrawList();
    const std::string current = tab.changes.baseline->entry_id;
    for (const size_t index : rows) {
        const HistoryEntry& entry = entries[index];
        const ImVec2 min = ImGui::GetCursorScreenPos();
        ImGui::PushID(entry.id.c_str());
        const HitResult hit = hit_area("##row", min, ImVec2(kPickerWidth, kPickerRow));
        ImGui::PopID();
        if (hit.hovered) {
            rows_draw->AddRectFilled(min, ImVec2(min.x + kPickerWidth, min.y + kPickerRow),
                                     p.bg_hover.im(), 4);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        // Centres 13 px text in the 30 px row: (30 - 13) / 2 = 8.5.
        const float text_y = min.y + (kPickerRow - 13) / 2;
        const bool chosen = entry.id == current;
        if (chosen) paint_icon(drawing_kit(app), rows_draw, Icon::Check, ImVec2(min.x + 6, text_y), 14, p.accent);
        draw_text(rows_draw, 13, ImVec2(min.x + 26, text_y), chosen ? p.accent : p.text,
                  baseline_date(entry.scan_time));
        const std::string total = format_size(entry.total_size, tr());
        draw_text(rows_draw, kLabelText,
                  ImVec2(min.x + kPickerWidth - 8 - text_width(kLabelText, total), text_y + 1),
                  p.text_secondary, total);
        if (hit.clicked) {
            // Clicking the baseline already in use only closes the picker and writes no action.
            if (!chosen) action = content_action::ChooseBaseline{entry.id};
            state.open = false;
        }
        ImGui::Dummy(ImVec2(kPickerWidth, kPickerRow));
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    // A press anywhere else closes the picker (the opener toggles it itself).
    const ImRect frame = end_raised_panel();
    const ImGuiIO& io = ImGui::GetIO();
    // The opener is excluded because the press that just opened the picker lands on it in this
    // same frame and would otherwise close it again at once.
    if (io.MouseClicked[0] && !frame.Contains(io.MousePos) && !opener.Contains(io.MousePos)) {
        state.open = false;
    }
}

}  // namespace

float changes_toggle_width(const Tab& tab) {
    if (!has_baseline(tab)) return 0;
    return label_part_width() + date_part_width(tab);
}

void draw_changes_toggle(AppState& app, const Tab& tab, float left, float mid,
                         std::optional<ContentAction>& action) {
    // A single state shared by every tab; the shown_entry check below is what ties it to one scan.
    BaselinePickerState& state = context_store().get_or_create<BaselinePickerState>();
    // Without a baseline or a history store there is nothing to pick, so any open picker is closed
    // rather than left to reappear later.
    if (!has_baseline(tab) || !app.history_store) {
        state.open = false;
        return;
    }
    if (state.shown_entry != tab.baseline_state.shown_entry) {
        state.open = false;
        state.shown_entry = tab.baseline_state.shown_entry;
    }
    const ThemePalette& p = app.palette;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The strip is kChangesToggleHeight tall and vertically centred on `mid`.
    const float top = mid - kChangesToggleHeight / 2;
    const float bottom = top + kChangesToggleHeight;
    const float label_w = label_part_width();
    const float date_w = date_part_width(tab);
    const bool on = tab.changes.enabled;
    draw->AddRectFilled(ImVec2(left, top), ImVec2(left + label_w + date_w, bottom),
                        p.bg_hover.im(), 6);

    // The toggle itself.
    const HitResult toggle = hit_area("##changes_toggle", ImVec2(left, top),
                                      ImVec2(label_w, kChangesToggleHeight));
    // When on, the label half is filled with the accent and its text drawn in white; otherwise it
    // gets a fill only while hovered.
    if (on) {
        draw->AddRectFilled(ImVec2(left + 2, top + 2), ImVec2(left + label_w - 2, bottom - 2),
                            p.accent.im(), 5);
    } else if (toggle.hovered) {
        draw->AddRectFilled(ImVec2(left + 2, top + 2), ImVec2(left + label_w - 2, bottom - 2),
                            p.bg_active.im(), 5);
    }
    if (toggle.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    draw_text(draw, kLabelText, ImVec2(left + kPad, mid - 7),
              on ? Colour::hex(0xffffff) : p.text_secondary, tr().bar_changes);
    if (toggle.clicked) action = content_action::ToggleChanges{};

    // The baseline's date, which opens the picker.
    const float date_left = left + label_w;
    const ImRect opener(ImVec2(date_left, top), ImVec2(date_left + date_w, bottom));
    const HitResult date = hit_area("##baseline_date", opener.Min, opener.GetSize());
    // The date half stays highlighted while the picker is open, so the picker's source remains
    // visible when the pointer leaves it.
    if (date.hovered || state.open) {
        draw->AddRectFilled(ImVec2(date_left + 2, top + 2), ImVec2(opener.Max.x - 2, bottom - 2),
                            p.bg_active.im(), 5);
    }
    if (date.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const std::string since = since_text(tab);
    const Colour date_colour = date.hovered || state.open ? p.text : p.text_secondary;
    draw_text(draw, kLabelText, ImVec2(date_left + kPad, mid - 7), date_colour, since);
    paint_icon(drawing_kit(app), draw, Icon::ChevronDown,
               ImVec2(date_left + kPad + text_width(kLabelText, since) + 4, mid - kChevron / 2),
               kChevron, date_colour);
    // The toggle takes effect in this frame, so the picker is drawn or dropped immediately below.
    if (date.clicked) state.open = !state.open;

    if (state.open) {
        // The picker is a separate window; the cursor is saved and restored so drawing it does not
        // move whatever the path bar lays out next.
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        draw_picker(app, tab, ImVec2(date_left, bottom + 4), opener, state, action);
        ImGui::SetCursorScreenPos(cursor);
    }
}

}  // namespace vellora
