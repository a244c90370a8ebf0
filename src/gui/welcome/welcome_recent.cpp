// The recent scans of the welcome screen.
#include <cmath>

#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/history_panel/history_format.h"
#include "gui/base/ui_language.h"
#include "gui/welcome/welcome.h"
#include "gui/welcome/welcome_parts.h"
#include "text/number_format.h"

namespace vellora {
namespace {

// The rows are 672 px wide inside a 692 px column, leaving 10 px on each side.
constexpr float kListWidth = 672;
constexpr float kColumnWidth = 692;
// Rows are 56 px high on a 60 px pitch, so 4 px separate them.
constexpr float kRowHeight = 56;
constexpr float kRowPitch = 60;

std::optional<WelcomeAction> draw_recent_row(AppState& app, const HistoryEntry& entry, ImVec2 min,
                                             Timestamp now) {
    const ThemePalette& p = app.palette;
    // Each row's hit area is keyed by the entry's ID, so rows with identical labels stay distinct.
    ImGui::PushID(entry.id.c_str());
    const HitResult hit = hit_area("##recent", min, ImVec2(kListWidth, kRowHeight));
    ImGui::PopID();
    const ImVec2 max(min.x + kListWidth, min.y + kRowHeight);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // On light themes a row is white with a border that turns accent on hover; on dark ones only
    // the fill changes.
    if (p.is_light) {
        draw->AddRectFilled(min, max, Colour::hex(0xffffff).im(), 8);
        draw->AddRect(min, max, (hit.hovered ? p.accent : p.border).im(), 8);
    } else {
        draw->AddRectFilled(min, max, (hit.hovered ? p.bg_hover : p.bg_raised).im(), 8);
    }
    paint_icon(drawing_kit(app), draw, Icon::Folder, ImVec2(min.x + 12, min.y + 18), 20, p.accent);
    draw_text(draw, 14, ImVec2(min.x + 40, min.y + 16), p.text,
              shorten_recent_title(entry_title(entry)));
    draw_text(draw, 12, ImVec2(min.x + 40, min.y + 36), p.text_muted,
              recent_scan_time(tr(), entry.scan_time, now));
    // The size is right-aligned 12 px from the row's right edge and centred vertically for a 14 px
    // font.
    const std::string size = format_size(entry.total_size, tr());
    draw_text(draw, 14, ImVec2(max.x - 12 - text_width(14, size), min.y + kRowHeight / 2 - 8),
              p.text_secondary, size);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // A click opens that entry by its ID.
    if (hit.clicked) return welcome_action::OpenEntry{entry.id};
    return std::nullopt;
}

}  // namespace

std::optional<WelcomeAction> draw_recent_scans(AppState& app, float width) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    const std::vector<HistoryEntry>& entries = app.history_store->entries;
    std::optional<WelcomeAction> action;
    ImGui::Dummy(ImVec2(0, 24));
    const float available = ImGui::GetContentRegionAvail().y;
    // The header's 24 + 12 px and a 16 px margin are taken off before dividing by the pitch; at
    // least one row always fits. With 400 px available: (400 − 52) / 60 = 5.8, so 5 rows.
    const auto fit =
        static_cast<size_t>(std::max(1.0f, std::floor((available - 36 - 16) / kRowPitch)));

    // Header: clock, "Scan History", and "Show All" at the right end.
    const ImVec2 window = ImGui::GetWindowPos();
    // The header is aligned with the rows of the list, centred in the window width and clamped at
    // 0 when narrower.
    const float left = window.x + std::max(0.0f, (width - kListWidth) / 2);
    const float top = ImGui::GetCursorScreenPos().y;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    paint_icon(drawing_kit(app), draw, Icon::Clock, ImVec2(left, top + 2), 16, p.text_secondary);
    draw_text(draw, 14, ImVec2(left + 20, top + 3), p.text_secondary, t.scan_history);
    // "Show All" occupies a 100 × 24 area at the right end of the header, highlighted only on
    // hover.
    const ImVec2 show_min(left + kListWidth - 100, top);
    const HitResult show = hit_area("##show_all", show_min, ImVec2(100, 24));
    if (show.hovered) {
        draw->AddRectFilled(show_min, ImVec2(show_min.x + 100, top + 24), p.bg_hover.im(), 6);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const float show_w = text_width(12, t.show_all);
    draw_text(draw, 12, ImVec2(show_min.x + (100 - show_w) / 2, top + 5),
              p.is_light ? p.text_secondary : Colour::hex(0xffffff), t.show_all);
    // ShowAll is set before the rows, so a row clicked in the same frame overrides it.
    if (show.clicked) action = welcome_action::ShowAll{};
    ImGui::Dummy(ImVec2(0, 24));
    ImGui::Dummy(ImVec2(0, 12));

    // The list: as many rows as fit, scrolling through the rest.
    const size_t visible = std::min(entries.size(), fit);
    const float column_left = window.x + std::max(0.0f, (width - kColumnWidth) / 2);
    ImGui::SetCursorScreenPos(ImVec2(column_left, ImGui::GetCursorScreenPos().y));
    // The scroll bar is shown only when more entries exist than fit.
    const bool scrolls = entries.size() > fit;
    const ImGuiWindowFlags flags = scrolls ? 0 : ImGuiWindowFlags_NoScrollbar;
    // The scroll bar goes beside the column, so the rows keep their width.
    const float bar = scrolls ? ImGui::GetStyle().ScrollbarSize : 0;
    // A transparent child background lets the window's background show between the rows.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("##recent_scans",
                      ImVec2(kColumnWidth + bar, static_cast<float>(visible) * kRowPitch), false,
                      flags);
    // The time is taken once per frame, so all rows describe their age against the same moment.
    const Timestamp now = welcome_view().clock ? welcome_view().clock() : wall_clock_now();
    // Rows are centred in the column, 10 px from its left edge.
    const float row_left = ImGui::GetCursorScreenPos().x + (kColumnWidth - kListWidth) / 2;
    // Zero item spacing makes each Dummy advance exactly one pitch.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    for (const HistoryEntry& entry : entries) {
        const ImVec2 at(row_left, ImGui::GetCursorScreenPos().y);
        // Rows outside the visible part are not drawn, but their Dummy still counts, so the scroll
        // height covers every entry.
        if (ImGui::IsRectVisible(at, ImVec2(at.x + kListWidth, at.y + kRowHeight))) {
            if (auto a = draw_recent_row(app, entry, at, now)) action = std::move(a);
        }
        ImGui::Dummy(ImVec2(kListWidth, kRowPitch));
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::PopStyleColor();
    return action;
}

}  // namespace vellora
