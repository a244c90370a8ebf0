/*
 * Draws the results area as a bordered box. While the tab's tree lacks the current node it shows
 * only a scanning note; otherwise it shows a heading with the folder's name and size, its file and
 * folder counts, and a scrolling child list of up to 200 of its largest named children. Each row
 * has a category-coloured square, the name and a right-aligned size. A click on a folder row comes
 * back as a Navigate action for the caller to apply, and the tab itself is only read here.
 */
#include "gui/results_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "cli/format.h"
#include "gui/categories.h"
#include "gui/fonts.h"
#include "gui/ui_language.h"

namespace vellora {

std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max) {
    const ThemePalette& p = app.palette;
    std::optional<ContentAction> action;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRect(min, max, p.border.im(), 6);
    // An empty tree, or one that does not yet hold the current node (as early in a scan), gets the
    // placeholder instead of the listing.
    if (tab.tree.empty() || !tab.tree.contains(tab.current)) {
        draw->AddText(font_at(16), 16, ImVec2(min.x + 16, min.y + 16), p.text_muted.im(),
                      tr().scanning_ellipsis);
        return action;
    }
    const NodeRef node = tab.tree[tab.current];
    const std::string heading = fmt::format("{}  —  {}", node.name(), format_size(node.size()));
    draw->AddText(font_at(20), 20, ImVec2(min.x + 16, min.y + 16), p.text.im(), heading.c_str());
    const std::string counts = fmt::format("{} {}    {} {}", tr().label_files, node.file_count(),
                                           tr().label_folders, node.dir_count());
    draw->AddText(font_at(14), 14, ImVec2(min.x + 16, min.y + 46), p.text_secondary.im(),
                  counts.c_str());

    // The largest entries, a click on a folder opens it.
    std::vector<NodeIndex> children(node.children().begin(), node.children().end());
    // Children with an empty name are dropped before the count and the sort, so they never take
    // one of the 200 places.
    std::erase_if(children, [&](NodeIndex c) { return tab.tree[c].name().empty(); });
    // partial_sort orders only the first `shown` entries: with 5 000 children, only the largest
    // 200 are put in descending size order and the rest stay unordered.
    const size_t shown = std::min<size_t>(children.size(), 200);
    std::partial_sort(children.begin(), children.begin() + static_cast<ptrdiff_t>(shown),
                      children.end(), [&](NodeIndex a, NodeIndex b) {
                          return tab.tree[a].size() > tab.tree[b].size();
                      });
    ImGui::SetCursorScreenPos(ImVec2(min.x + 12, min.y + 76));
    ImGui::BeginChild("##entries", ImVec2(max.x - min.x - 24, max.y - min.y - 88), false);
    ImDrawList* rows = ImGui::GetWindowDrawList();
    for (size_t i = 0; i < shown; ++i) {
        const NodeRef child = tab.tree[children[i]];
        // The node index as ID keeps each row's widgets apart even when two children share a name.
        ImGui::PushID(static_cast<int>(children[i]));
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The leading spaces leave room for the colour square drawn over the start of the row.
        const std::string label = fmt::format("      {}", child.name());
        // A click on a file gives no action; if several folder rows were clicked in one frame, the
        // last one wins.
        if (ImGui::Selectable(label.c_str(), false) && child.is_dir()) {
            action = content_action::Navigate{children[i]};
        }
        const float h = ImGui::GetTextLineHeight();
        // The square is inset 3 pixels from the top and bottom of the line and is h - 6 wide, so a
        // 16-pixel line gets a 10-pixel square.
        rows->AddRectFilled(ImVec2(at.x + 4, at.y + 3), ImVec2(at.x + 4 + h - 6, at.y + h - 3),
                            category_colour(child.name(), child.is_dir()).im(), 2);
        const std::string size = format_size(child.size());
        const float w = ImGui::CalcTextSize(size.c_str()).x;
        // The size text starts at the content region's right edge minus its own width, which
        // right-aligns it on the row.
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - w);
        ImGui::TextUnformatted(size.c_str());
        ImGui::PopID();
    }
    ImGui::EndChild();
    return action;
}

}  // namespace vellora
