/*
 * Runs and draws the by-name find over a tab. open_find only raises flags; each frame, draw_find
 * draws the field, closes on Escape or the close button, calls advance_find to spend a bounded
 * slice of the frame on the search, and passes the ranked matches to the kinds list below the bar.
 * FindState in tab.view.find carries the query, the running search and the key it was built for
 * across frames, so a search starts again only when the text changes or kinds_built_for reports
 * something different.
 */
#include "gui/views/find/find_view.h"

#include <imgui_stdlib.h>

#include <fmt/format.h>

#include "gui/drawing/widgets.h"
#include "gui/file_actions/context_menu.h"
#include "gui/base/ui_language.h"
#include "gui/views/lists/kind_list.h"
#include "gui/views/lists/kinds_view.h"
#include "gui/views/lists/lists_row.h"
#include "text/number_format.h"

namespace vellora {
namespace {

// Seconds that must pass before an unchanged query is searched again while a scan runs.
constexpr double kScanningRestart = 1.0;

// Closing drops the text and the search, so a reopened find starts empty.
void close_find(FindState& f) {
    f.open = false;
    f.text.clear();
    f.search.reset();
    f.searched.clear();
}

}  // namespace

void open_find(Tab& tab, bool& frame_requested) {
    tab.view.find.open = true;
    tab.view.find.take_focus = true;
    frame_requested = true;
}

bool advance_find(Tab& tab, Instant now) {
    FindState& f = tab.view.find;
    // With no text the search is discarded and false is returned, so no frames are requested.
    if (!f.open || f.text.empty()) {
        f.search.reset();
        f.searched.clear();
        return false;
    }
    const KindsBuiltFor want = kinds_built_for(tab);
    const bool same_query = f.search && f.searched == f.text;
    if (!same_query || f.searched_for != want) {
        // A scan changes the tree every frame; its search starts again at
        // a calmer pace and waits meanwhile (its steps walk the tree).
        KindsBuiltFor same_tree = want;
        // Copying the old tree version into the wanted key makes the comparison below ignore only
        // the tree's version: during a scan, with the same text and only tree_version advanced,
        // same_tree equals searched_for and the old search is kept.
        same_tree.tree_version = f.searched_for.tree_version;
        // Within a second of the last start, the old search is kept and true asks for another
        // frame, so the restart happens once the second has passed.
        if (same_query && tab.scanning && f.searched_for == same_tree && f.started_at &&
            seconds_between(*f.started_at, now) < kScanningRestart)
            return true;
        f.search.emplace(tab.tree, tab.current, f.text, tab.view.size_mode);
        f.searched = f.text;
        f.searched_for = want;
        f.started_at = now;
    }
    if (f.search->done()) return false;
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    // Slices until the frame's share of time is spent: the count of a
    // million names arrives in a few frames, and no frame waits long.
    const auto until = Clock::now() + kFindFrameBudget;
    // The do-while runs at least one step even when the budget is already spent; a step that
    // returns true has finished the search.
    do {
        if (f.search->step(tab.tree, kFindStep, filter)) return false;
    } while (Clock::now() < until);
    return true;
}

FindOutcome draw_find(AppState& app, Tab& tab, const Rect& area, Instant now) {
    FindOutcome out;
    out.rest = area;
    FindState& f = tab.view.find;
    if (!f.open) return out;
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    ImDrawList* draw = ImGui::GetWindowDrawList();

    // The field, with the number of matches on its right.
    const float field_w = std::min(420.0f, area.width() - 200);
    const ImVec2 min(area.min_x + 8, area.min_y + 4);
    draw->AddRectFilled(min, ImVec2(min.x + field_w, min.y + 30), p.bg_sunken.im(), 6);
    draw->AddRect(min, ImVec2(min.x + field_w, min.y + 30), p.accent.im(), 6);
    if (f.take_focus) {
        // The field's window first: after a click in the results, their
        // scroll area holds the keyboard.
        ImGui::SetWindowFocus();
        // Keyboard focus goes to the next item, the text field below; take_focus is cleared so
        // this happens once.
        ImGui::SetKeyboardFocusHere();
        f.take_focus = false;
        app.frame_requested = true;
    }
    ImGui::SetCursorScreenPos(ImVec2(min.x + 8, min.y + 5));
    ImGui::SetNextItemWidth(field_w - 16);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 3));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, p.text.vec4());
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, p.text_muted.vec4());
    ImGui::InputTextWithHint("##find", t.find_placeholder, &f.text);
    // The toolkit drops the focus on Escape within the same call.
    const bool had_focus = ImGui::IsItemActive() || ImGui::IsItemDeactivated();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
    // Escape closes only while the field had focus, and a held key does not repeat the close.
    if (had_focus && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        close_find(f);
        app.frame_requested = true;
        return out;
    }
    // The search advances after the field, so it sees the text typed this frame.
    if (advance_find(tab, now)) app.frame_requested = true;

    std::string status;
    if (f.search) {
        const std::string counted = format_counted(t, t.find_matches, f.search->count());
        // While the count is still running, the word for searching comes before the count.
        status = f.search->counted() ? counted : fmt::format("{} {}", t.find_searching, counted);
    }
    text_at(draw, 12, min.x + field_w + 12, min.y + 15, p.text_muted, status);
    // A way to close it without the keyboard.
    const ImVec2 close_min(area.max_x - 36, min.y + 1);
    if (icon_button(drawing_kit(app), "##find_close", close_min, 28, Icon::Cross, 14)) {
        close_find(f);
        app.frame_requested = true;
        return out;
    }

    // Even without results the view goes below the bar, not under the field.
    out.rest = Rect{area.min_x, area.min_y + kFindBarHeight, area.max_x, area.max_y};
    // With no text or no search, nothing covers the area and the view shows below the bar.
    if (f.text.empty() || !f.search) return out;
    out.covers = true;
    show_context_menu(app);
    const Rect below = out.rest;
    // Only a finished count of zero shows the no-matches text; while counting, the partial ranking
    // is drawn.
    if (f.search->counted() && f.search->count() == 0) {
        draw_text_centred(draw, 16, (below.min_x + below.max_x) / 2,
                          (below.min_y + below.max_y) / 2 - 8, p.text_muted, t.find_none);
        return out;
    }
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    // Shares are measured against the shown folder's filtered size, and against 1 when the current
    // folder is no longer in the tree.
    const uint64_t base =
        tab.tree.contains(tab.current) ? shown_size(tab.tree[tab.current], tab.view.size_mode, filter) : 1;
    const std::string title = fmt::format("“{}”", f.text);
    const KindListResult r = draw_kind_list(
        app, tab, below, {title, "", f.search->ranked(), base, f.scroll_id, false, true}, now);
    out.action = r.action;
    return out;
}

}  // namespace vellora
