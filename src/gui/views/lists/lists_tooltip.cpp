/*
 * Shows the tooltip of one listed node: its kind, name, both sizes and, for a folder, its file and
 * folder counts, read from the tab's tree. Each line goes through line(). With a texture service,
 * line() draws rich text wrapped to the width limit. Otherwise it draws plain ImGui text in the
 * given font and colour.
 */
#include "gui/views/lists/lists_tooltip.h"

#include <cfloat>

#include <fmt/format.h>

#include "cli/format.h"
#include "gui/drawing/rich_text.h"
#include "gui/platform/fonts.h"
#include "gui/shell/ui_language.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr Colour kDiskSize = Colour::hex(0x22d3ee);
constexpr float kLineSize = 13;
// The widest the tooltip may grow; rich text wraps 16 px inside it.
constexpr float kMaxWidth = 420;

void line(AppState& app, std::string_view text, Colour colour, float size = kLineSize) {
    // Rich text needs the textures and the icon cache; without them the plain branch draws the
    // text unwrapped.
    if (app.services.textures) {
        rich_text_item(font_at(size), size, colour, text, kMaxWidth - 16, app.icon_cache,
                       *app.services.textures);
        return;
    }
    ImGui::PushFont(font_at(size));
    ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

}  // namespace

void show_list_row_tooltip(AppState& app, const Tab& tab, uint64_t node) {
    // A node index outside the tree shows no tooltip at all.
    if (!tab.tree.contains(node)) return;
    const Translations& t = tr();
    const NodeRef n = tab.tree[node];
    const Colour text = app.palette.text;
    // Lines wrap within a bounded width, so that a long name does not make
    // the tooltip as wide as the window.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(kMaxWidth, FLT_MAX));
    ImGui::BeginTooltip();
    line(app, n.is_dir() ? t.kind_folder : t.kind_file, app.palette.text_muted, 14);
    line(app, lossy_utf8(n.name()), text);
    // Small gaps separate the kind and name from the sizes, and the sizes from the counts.
    ImGui::Dummy(ImVec2(0, 4));
    line(app, fmt::format("{} {}", t.label_size_on_disk, format_size(n.disk_size())), kDiskSize);
    line(app, fmt::format("{} {}", t.label_size, format_size(n.size())), text);
    if (n.is_dir()) {
        ImGui::Dummy(ImVec2(0, 4));
        line(app, fmt::format("{} {}", t.label_files, n.file_count()), text);
        line(app, fmt::format("{} {}", t.label_folders, n.dir_count()), text);
    }
    ImGui::EndTooltip();
}

}  // namespace vellora
