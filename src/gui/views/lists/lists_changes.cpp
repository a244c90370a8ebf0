/*
 * Draws the rows of the Changes list and works out their shares and paths. draw_change_row lays
 * out one RowBox, picks the card's colour with change_fill from the row's kind and its share of
 * cx.total, and hands draw_row_card the path from change_row_path and the text from signed_share.
 * A deleted row reads its path and tooltip from the baseline scan and gets no basket mark and no
 * pointer event. A row still in the tab's tree gets the usual node tooltip and events.
 */
#include "gui/views/lists/lists_changes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gui/drawing/text_fit.h"
#include "gui/base/calendar.h"
#include "gui/base/ui_language.h"
#include "text/number_format.h"
#include "gui/views/change_view.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/node_tooltip.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr Colour kHint = Colour::hex(0x64748b);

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

// Example: a folder of 10 GB then and 6 GB now gives a base of 10 GB. Both sizes can be 0;
// draw_lists raises a 0 result to 1.
uint64_t change_share_base(const ActiveChanges& changes, const Tab& tab) {
    const FolderSizes sizes = folder_sizes(changes, tab.tree, tab.current, tab.view.size_mode);
    return std::max(sizes.now, sizes.then);
}

// A deleted row's node is looked up in the baseline, where it still exists. When the index is not
// in the chosen tree, the stored relative path is shown instead of a full one.
std::string change_row_path(const ActiveChanges& changes, const Tab& tab, const ChangeRow& row) {
    const ScanTree& tree = row.kind == ChangeKind::Deleted ? changes.baseline : tab.tree;
    if (!tree.contains(row.node)) return row.relative_path;
    return lossy_utf8(tree.full_path(row.node, tab.root_path));
}

// The share comes in unsigned, and the change's sign decides the sign shown: a shrink with share
// 0.03 is formatted as minus 3.0 %.
std::string signed_share(int64_t change, double share) {
    return format_signed_percent(change < 0 ? -share : share, 1, tr());
}

std::optional<RowEvent> draw_change_row(const RowContext& cx, const ActiveChanges& changes,
                                        const ChangeRow& row, size_t index) {
    const ThemePalette& p = cx.app.palette;
    const bool deleted = row.kind == ChangeKind::Deleted;
    const RowBox box = row_box(index, kListRowHeight);
    const bool hovered = box.hovered;
    const double share = change_share(row.change(), static_cast<uint64_t>(cx.total), 0);
    // The usual colour comes from a ListRow made of this row's name, node and kind, so a folder
    // cycles by index and a file takes its category colour; change_fill then picks the card's
    // colour from it.
    const Colour usual = list_row_colour(ListRow{row.name, row.node, 0, row.is_dir, {}}, index);
    const Colour colour = change_fill(p.changes, row.kind, share, usual);
    // A deleted entry is struck through, and takes no click: it is gone from
    // the disk.
    draw_row_card(cx, box,
                  RowCard{row.is_dir, colour, row.name,
                          deleted ? p.changes.deleted_text : p.text, deleted,
                          static_cast<float>(share), change_row_path(changes, cx.tab, row),
                          format_change(row.change()), change_text_colour(p, row.change()),
                          signed_share(row.change(), share)});
    // An entry counts as present only when it is not deleted, its index is still in the tree and
    // the node there has a name. Only then does it get the basket mark and pointer events.
    const bool present =
        !deleted && cx.tab.tree.contains(row.node) && cx.tab.tree[row.node].has_name();
    if (present) draw_row_basket_mark(cx, box, row.node);
    const std::optional<RowEvent> event =
        present ? row_pointer_event(cx, box, row.node, row.is_dir) : std::nullopt;
    // Tooltips wait until the list has settled after scrolling (settle reaches 1), and never show
    // while a menu is open.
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
