#include "gui/views/node_tooltip.h"

#include <algorithm>
#include <cfloat>

#include <fmt/format.h>

#include "gui/drawing/rich_text.h"
#include "gui/base/calendar.h"
#include "gui/platform/fonts.h"
#include "gui/base/ui_language.h"
#include "gui/views/change_view.h"
#include "gui/views/disk_facts_tooltip.h"
#include "gui/views/folder_ages.h"
#include "text/number_format.h"
#include "text/skip_reason_text.h"

namespace vellora {
namespace {

constexpr Colour kHint = Colour::hex(0x64748b);

}  // namespace

Colour change_text_colour(const ThemePalette& palette, int64_t change) {
    if (change > 0) return palette.changes.grown_strong;
    if (change < 0) return palette.changes.shrunk_strong;
    return palette.text_muted;
}

void TooltipWriter::line(std::string_view text, Colour colour, float size) {
    if (app_.services.textures) {
        rich_text_item(font_at(size), size, colour, text, wrap_, app_.icon_cache,
                       *app_.services.textures);
    } else {
        ImGui::PushFont(font_at(size));
        ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
}

void TooltipWriter::gap() {
    ImGui::Dummy(ImVec2(0, 4));
}

float begin_view_tooltip(const Rect& area) {
    const float max_width = std::max(80.0f, area.width() - 40);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(max_width, FLT_MAX));
    ImGui::BeginTooltip();
    return max_width - 16;
}

void show_node_tooltip(AppState& app, const Tab& tab, uint64_t node, const Rect& area) {
    // A node that left the tree (its entry went to the trash) has no name to
    // show and must not be described as if it were still there.
    if (!node_alive(tab.tree, node)) return;
    const Translations& t = tr();
    const Colour text = app.palette.text;
    // The bright cyan and red of the dark theme; on the light theme's pale
    // tooltip the palette holds darker ones that stay readable.
    const Colour accent = app.palette.accent_bright;
    const Colour failure = app.palette.danger;
    const NodeRef n = tab.tree[node];
    TooltipWriter w(app, begin_view_tooltip(area));
    w.line(n.is_dir() ? t.kind_folder : t.kind_file, kHint, 14);
    w.line(n.name(), text);
    w.gap();
    w.line(fmt::format("{} {}", t.label_size_on_disk, format_size(n.disk_size(), tr())), accent);
    w.line(fmt::format("{} {}", t.label_size, format_size(n.size(), tr())), text);
    if (n.is_dir()) {
        w.gap();
        w.line(fmt::format("{} {}", t.label_files, format_count(n.file_count(), tr())), text);
        // A folder's count includes the folder itself; the tooltip tells
        // what lies inside it.
        const uint64_t inside = n.dir_count() > 0 ? n.dir_count() - 1 : 0;
        w.line(fmt::format("{} {}", t.label_folders, format_count(inside, tr())), text);
        if (const auto ages = modification_range_line(t, tab, node)) w.line(*ages, text);
    }
    if (const auto changes = active_changes(tab.changes)) {
        const int64_t change =
            node_change(changes->comparison, tab.tree, changes->baseline, node, tab.view.size_mode);
        w.gap();
        w.line(change_since_line(t, change, changes->baseline_time, wall_clock_now()),
               change_text_colour(app.palette, change));
    }
    for (const DiskFactLine& fact : disk_fact_lines(t, tab.tree, node))
        w.line(fact.text, fact.warning ? failure : text);
    // A folder left out of the scan says why ("excluded: pattern *.iso").
    if (n.is_dir() && !tab.skipped.empty()) {
        const std::string path = tab.tree.full_path(node, tab.root_path);
        if (const SkippedEntry* skipped = skipped_entry_at(tab.skipped, path))
            w.line(skip_reason_text(t, skipped->reason), app.palette.warning);
    }
    if (n.status_kind() == StatusKind::Pending) {
        w.line(t.status_scanning, accent);
    } else if (n.status_kind() == StatusKind::Failed) {
        w.line(fill(t.error_text, read_error_text(t, n.failure_message())), failure);
    }
    ImGui::EndTooltip();
}

}  // namespace vellora
