#include "gui/views/lists/lists_changes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cli/format.h"
#include "gui/drawing/text_fit.h"
#include "gui/history_panel/history_format.h"
#include "gui/shell/ui_language.h"
#include "gui/views/change_view.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/node_tooltip.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr Colour kHint = Colour::hex(0x64748b);
constexpr Colour kHoverOutline = Colour::hex(0x06b6d4);

// What a deleted entry was: read from the earlier scan, as nothing of it is
// left in the tab's tree.
void show_deleted_tooltip(const RowContext& cx, const ActiveChanges& changes,
                          const ChangeRow& row) {
    const Translations& t = tr();
    const ThemePalette& p = cx.app.palette;
    TooltipWriter w(cx.app, begin_view_tooltip(cx.area));
    w.line(row.is_dir ? t.kind_folder : t.kind_file, kHint, 14);
    w.line(row.name, p.text);
    w.line(t.change_deleted, p.changes.deleted_text);
    w.gap();
    w.line(change_since_line(t, row.change(), changes.baseline_time, wall_clock_now()),
           change_text_colour(p, row.change()));
    ImGui::EndTooltip();
}

}  // namespace

uint64_t change_share_base(const ActiveChanges& changes, const Tab& tab) {
    const FolderSizes sizes = folder_sizes(changes, tab.tree, tab.current, tab.view.size_mode);
    return std::max(sizes.now, sizes.then);
}

std::string change_row_path(const ActiveChanges& changes, const Tab& tab, const ChangeRow& row) {
    const ScanTree& tree = row.kind == ChangeKind::Deleted ? changes.baseline : tab.tree;
    if (!tree.contains(row.node)) return row.relative_path;
    return lossy_utf8(tree.full_path(row.node, tab.root_path));
}

std::string signed_share(int64_t change, double share) {
    const char* sign = change < 0 ? "\u2212" : change > 0 ? "+" : "";
    return fmt::format("{}{:.1f}%", sign, share * 100);
}

std::optional<RowEvent> draw_change_row(const RowContext& cx, const ActiveChanges& changes,
                                        const ChangeRow& row, size_t index) {
    const ThemePalette& p = cx.app.palette;
    const bool deleted = row.kind == ChangeKind::Deleted;
    const RowBox box = row_box(index, kListRowHeight);
    const ImVec2 o = box.origin;
    const bool hovered = box.hovered;
    const ImVec2 c_min = box.card_min, c_max = box.card_max;
    ImDrawList* draw = cx.draw;
    const double share = change_share(row.change(), static_cast<uint64_t>(cx.total), 0);
    const Colour usual = list_row_colour(ListRow{row.name, row.node, 0, row.is_dir, {}}, index);
    const Colour colour = change_fill(p.changes, row.kind, share, usual);
    if (ImGui::IsRectVisible(c_min, c_max)) {
        draw->AddRectFilled(c_min, c_max, p.bg_raised.im(), 6);
        draw->AddRect(c_min, c_max, p.border.im(), 6, 0, 1);
        paint_icon(cx.app, draw, row.is_dir ? Icon::Folder : Icon::File,
                   ImVec2(o.x + 20, o.y + 26), 22, colour);
        const float x = o.x + 52;
        const float budget = std::max(c_max.x - x - 80, 100.0f);
        const auto chars = [&](float per_char, size_t least) {
            return std::max(static_cast<size_t>(std::floor(budget / per_char)), least);
        };
        const std::string name = truncate_end(row.name, chars(7.5f, 15));
        const Colour name_colour = deleted ? p.changes.deleted_text : p.text;
        text_at(draw, 14, x, o.y + 18, name_colour, name);
        if (deleted) {
            // Struck through: the entry is gone from the disk.
            const float y = std::round(o.y + 18) + 0.5f;
            draw->AddLine(ImVec2(x - 1, y), ImVec2(x + text_width(14, name) + 1, y),
                          name_colour.im(), 1.5f);
        }
        draw->AddRectFilled(ImVec2(x, o.y + 36),
                            ImVec2(x + std::max(static_cast<float>(share) * 300, 4.0f), o.y + 41),
                            colour.im(), 2);
        text_at(draw, 10, x, o.y + 54, p.text_muted,
                truncate_end(change_row_path(changes, cx.tab, row), chars(5.5f, 20)));
        const Colour change_colour = change_text_colour(p, row.change());
        text_right_at(draw, 14, c_max.x - 8, o.y + 43, change_colour, format_change(row.change()));
        text_right_at(draw, 12, c_max.x - 8, o.y + 27, p.text_muted,
                      signed_share(row.change(), share));
        if (cx.settle > 0 && hovered) {
            const auto alpha = static_cast<uint8_t>(std::clamp(cx.settle * 255, 0.0f, 255.0f));
            draw->AddRect(c_min, c_max, kHoverOutline.with_alpha(alpha).im(), 6, 0, 2);
        }
    }
    const bool present =
        !deleted && cx.tab.tree.contains(row.node) && cx.tab.tree[row.node].has_name();
    std::optional<RowEvent> event;
    if (present && !cx.menu_open && hovered) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
            event = RowEvent{row.node, true, false, mouse};
        } else if (row.is_dir && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            event = RowEvent{row.node, false, true, mouse};
        }
    }
    if (cx.settle >= 1 && hovered && !cx.menu_open) {
        if (deleted) {
            show_deleted_tooltip(cx, changes, row);
        } else if (present) {
            if (row.is_dir) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            show_node_tooltip(cx.app, cx.tab, row.node, cx.area);
        }
    }
    return event;
}

}  // namespace vellora
