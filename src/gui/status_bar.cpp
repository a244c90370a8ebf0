/*
 * Draws the status bar: the scan state in the accent colour, then, once the tree has nodes, the
 * root's file, folder, size and on-disk totals in secondary text.
 */
#include "gui/status_bar.h"

#include <fmt/format.h>

#include "cli/format.h"
#include "gui/ui_language.h"

namespace vellora {

std::optional<ContentAction> draw_status_bar(AppState& app, Tab& tab) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    // Indents 12 px and centres one text line vertically: with a 16 px line in the 32 px bar, y is
    // 8.
    ImGui::SetCursorPos(ImVec2(12, (kStatusBarHeight - ImGui::GetTextLineHeight()) / 2));
    const char* state = tab.scanning ? t.status_scanning : t.status_ready;
    ImGui::PushStyleColor(ImGuiCol_Text, p.accent.vec4());
    ImGui::TextUnformatted(state);
    ImGui::PopStyleColor();
    // The totals come from the root node, so an empty tree shows only the state.
    if (!tab.tree.empty()) {
        const NodeRef root = tab.tree[tab.tree.root];
        const std::string totals =
            fmt::format("{} {}   {} {}   {} {}   {} {}", t.label_files, root.file_count(),
                        t.label_folders, root.dir_count(), t.label_size, format_size(root.size()),
                        t.label_size_on_disk, format_size(root.disk_size()));
        ImGui::SameLine(0, 16);
        ImGui::PushStyleColor(ImGuiCol_Text, p.text_secondary.vec4());
        ImGui::TextUnformatted(totals.c_str());
        ImGui::PopStyleColor();
    }
    // Every path returns no action.
    return std::nullopt;
}

}  // namespace vellora
