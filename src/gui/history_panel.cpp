/*
 * Draws the scan history as an overlay along the right edge of the screen: a title with a close
 * button, then the saved scans or an empty-state message, then a clear button. Each row shows the
 * root path over its formatted total size. Clicking a row asks to open that scan, and the row's
 * small button asks to delete it. Actions carry entry ids rather than list positions. A later
 * click in the same frame overrides an earlier one.
 */
#include "gui/history_panel.h"

#include <fmt/format.h>

#include "cli/format.h"
#include "gui/fonts.h"
#include "gui/panels.h"
#include "gui/ui_language.h"

namespace vellora {

std::optional<HistoryPanelAction> draw_history_panel(AppState& app) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<HistoryPanelAction> action;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float w = app.history.history_width;
    begin_overlay("##history", ImVec2(screen.x - w, 0), ImVec2(w, screen.y), p.bg_raised);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // A vertical line in the border colour marks the panel's left edge.
    draw->AddLine(ImVec2(screen.x - w, 0), ImVec2(screen.x - w, screen.y), p.border.im());

    ImGui::SetCursorPos(ImVec2(12, 16));
    ImGui::PushFont(font_at(16, true));
    ImGui::PushStyleColor(ImGuiCol_Text, p.text.vec4());
    ImGui::TextUnformatted(t.scan_history);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::SameLine(w - 12 - 32);
    if (ImGui::Button("\xC3\x97", ImVec2(32, 32))) action = history_action::Close{};

    ImGui::SetCursorPosX(12);
    // A missing history store is shown just like an empty one.
    const bool empty = !app.history_store || app.history_store->entries.empty();
    if (empty) {
        ImGui::PushStyleColor(ImGuiCol_Text, p.text_muted.vec4());
        ImGui::TextUnformatted(t.history_empty);
        ImGui::PopStyleColor();
    } else {
        ImGui::SetCursorPosX(12);
        // The list scrolls in a child region 140 pixels shorter than the screen, which leaves room
        // for the title above and the clear button below.
        ImGui::BeginChild("##entries", ImVec2(w - 24, screen.y - 140), false);
        const auto& entries = app.history_store->entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            const std::string label = fmt::format("{}\n{}", entries[i].root_path,
                                                  format_size(entries[i].total_size));
            // The row's width stops short of the delete button, which sits 32 pixels from the
            // list's right edge.
            if (ImGui::Selectable(label.c_str(), false, 0, ImVec2(w - 24 - 40, 0))) {
                action = history_action::Open{entries[i].id};
            }
            ImGui::SameLine(w - 24 - 32);
            if (ImGui::SmallButton("\xC3\x97")) action = history_action::DeleteRequested{entries[i].id};
            ImGui::PopID();
        }
        ImGui::EndChild();
        ImGui::SetCursorPos(ImVec2(16, screen.y - 46));
        ImGui::PushStyleColor(ImGuiCol_Button, p.danger.vec4());
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, p.danger_strong.vec4());
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, p.danger_strong.vec4());
        ImGui::PushStyleColor(ImGuiCol_Text, Colour::hex(0xffffff).vec4());
        if (ImGui::Button(t.clear_history, ImVec2(w - 32, 36))) {
            action = history_action::ClearRequested{};
        }
        // Pops the four colours pushed for the clear button.
        ImGui::PopStyleColor(4);
    }
    end_panel();
    return action;
}

}  // namespace vellora
