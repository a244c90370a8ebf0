/*
 * Draws the lists view: a row of switch buttons, then the list the switch picks. Duplicates,
 * Reclaimable, Types and Ages hand the area below the switch to their own views. Folders, Files
 * and Changes rows are rebuilt here when stale and drawn through a clipper only where in view.
 * Their pointer events are gathered and turned into a content action after the scroll area ends.
 * The state lives in the tab's ListsView, reached through lists_state, and hover feedback waits
 * for scrolling to settle through settle_factor and app.last_scroll_at.
 */
#include "gui/views/lists/lists_view.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gui/drawing/categories.h"
#include "gui/drawing/text_fit.h"
#include "gui/drawing/unreadable_mark.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/file_actions/context_menu.h"
#include "gui/base/ui_language.h"
#include "gui/views/lists/duplicates_view.h"
#include "gui/views/lists/kinds_view.h"
#include "gui/views/lists/lists_changes.h"
#include "gui/views/lists/lists_row.h"
#include "gui/views/lists/reclaim_view.h"
#include "gui/views/disk_facts_tooltip.h"
#include "gui/views/node_tooltip.h"
#include "gui/views/no_matches.h"
#include "text/number_format.h"

namespace vellora {
namespace {

constexpr Colour kEmptyText = Colour::hex(0x64748b);
// Folders cycle through these 17 colours by row index; files take their category colour instead.
constexpr Colour kFolderColours[17] = {
    Colour::hex(0xec4899), Colour::hex(0x06b6d4), Colour::hex(0xa855f7), Colour::hex(0xf97316),
    Colour::hex(0x10b981), Colour::hex(0x3b82f6), Colour::hex(0xfbbf24), Colour::hex(0xef4444),
    Colour::hex(0x14b8a6), Colour::hex(0x6366f1), Colour::hex(0xd946ef), Colour::hex(0x22c55e),
    Colour::hex(0x0ea5e9), Colour::hex(0xf43f5e), Colour::hex(0xfacc15), Colour::hex(0x84cc16),
    Colour::hex(0xc084fc),
};
// Hover feedback starts 0.15 s after the last scroll and fades in over a further 0.3 s.
constexpr double kSettleDelay = 0.15;
constexpr double kSettleFade = 0.3;

// The switch buttons; a click on the inactive one switches the list. The
// third, Changes, is there only while the tab shows changes.
void draw_switch(AppState& app, Tab& tab, ImVec2 origin, float width, bool with_changes) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // A one-pixel border line along the bottom of the switch.
    draw->AddRectFilled(ImVec2(origin.x, origin.y + kListSwitchHeight - 1),
                        ImVec2(origin.x + width, origin.y + kListSwitchHeight), p.border.im());
    const struct {
        ListKind kind;
        const char* label;
    } buttons[] = {{ListKind::Folders, t.folders_heading},
                   {ListKind::Files, t.files_heading},
                   {ListKind::Changes, t.changes_list_heading},
                   {ListKind::Types, t.types_heading},
                   {ListKind::Ages, t.ages_heading},
                   {ListKind::Duplicates, t.dup_switch},
                   {ListKind::Reclaimable, t.reclaim_switch}};
    // This is the shown kind, not the stored one: with Changes chosen while no changes are active,
    // the Folders button is lit.
    const ListKind shown = shown_list_kind(tab);
    float left = 8;
    for (const auto& b : buttons) {
        if (b.kind == ListKind::Changes && !with_changes) continue;
        // The label's width sets both the button's width and the label's centring.
        const float w = text_width(14, b.label);
        // Some words are longer than the others in several languages
        // ("Wijzigingen"): their buttons grow to keep them inside.
        const float bw = std::max(80.0f, std::ceil(w) + 20);
        const ImVec2 min(origin.x + left, origin.y);
        // Buttons start 8 px in and sit 4 px apart. A 40 px label gives an 80 px button, and the
        // next button starts at 92.
        left += bw + 4;
        const ImVec2 max(min.x + bw, origin.y + 36);
        // The kind as ID keeps each button's hit area distinct, although all of them use the same
        // label ID.
        ImGui::PushID(static_cast<int>(b.kind));
        const HitResult hit = hit_area("##list_kind", min, ImVec2(bw, 36));
        ImGui::PopID();
        const bool active = shown == b.kind;
        // The active button's fill differs between dark and light palettes.
        const Colour fill = active ? (p.is_dark ? p.bg_hover : p.bg_active) : p.bg_raised;
        draw->AddRectFilled(min, max, fill.im(), 8, ImDrawFlags_RoundCornersTop);
        const Colour text = active ? p.accent : p.text_muted;
        text_at(draw, 14, min.x + (bw - w) / 2, min.y + 18, text, b.label);
        if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // Setting dirty makes rebuild_lists_if_stale build the rows of the new kind.
        if (hit.clicked && !active) {
            lists_state(tab).kind = b.kind;
            lists_state(tab).dirty = true;
            // The buttons are already drawn with the old choice: without a
            // next frame a still pointer would leave them showing it.
            app.frame_requested = true;
        }
    }
}

// Draws one Folders or Files row: its card, a hatched track and warning sign when it could not be
// read, and the basket mark. It returns the row's pointer event.
std::optional<RowEvent> draw_row(const RowContext& cx, const ListRow& row, size_t index) {
    const ThemePalette& p = cx.app.palette;
    const RowBox box = row_box(index, kListRowHeight);
    const bool hovered = box.hovered;
    const auto share = static_cast<float>(list_share(cx.tab.tree, row, cx.total));
    const std::string path = with_link_mark(tr(), cx.tab.tree, row.node, row.path);
    draw_row_card(cx, box,
                  RowCard{row.is_dir, list_row_colour(row, index), row.name, p.text, false, share,
                          path, format_size(row.size, tr()), p.text,
                          format_percent(share, 1, tr())});
    // The hatching spans the same 300 px as the share bar, a pixel taller above and below.
    if (row.unreadable && ImGui::IsRectVisible(box.card_min, box.card_max)) {
        // Could not be read: the icon signed, the bar's track hatched.
        draw_hatching(cx.draw, ImVec2(box.origin.x + 52, box.origin.y + 35),
                      ImVec2(box.origin.x + 352, box.origin.y + 42), p.danger.with_alpha(140));
        draw_warning_sign(cx.draw, ImVec2(box.origin.x + 30, box.origin.y + 34), 12, p.danger,
                          Colour::hex(0xffffff));
    }
    draw_row_basket_mark(cx, box, row.node);
    const std::optional<RowEvent> event = row_pointer_event(cx, box, row.node, row.is_dir);
    // Unlike deleted change rows, every row here gets the node tooltip once settled, and folders
    // also get the hand cursor.
    if (cx.settle >= 1 && hovered && !cx.menu_open) {
        if (row.is_dir) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        show_node_tooltip(cx.app, cx.tab, row.node, cx.area);
    }
    return event;
}

}  // namespace

// When Changes is chosen but no changes are active, Folders is shown. The stored choice is left as
// it is, so Changes returns once changes are active again.
ListKind shown_list_kind(const Tab& tab) {
    const ListKind kind = lists_state(tab).kind;
    if (kind == ListKind::Changes && !active_changes(tab.changes)) return ListKind::Folders;
    return kind;
}

// Returns true only when Folders, Files or Changes rows were built in this call; draw_lists then
// resets the scroll if the folder or kind changed.
bool rebuild_lists_if_stale(Tab& tab) {
    TabView& view = tab.view;
    ListsViewState& st = lists_state(tab);
    const ListKind kind = shown_list_kind(tab);
    const auto changes = active_changes(tab.changes);
    // The rows follow what is shown even where nobody marked them stale:
    // the toggle going off falls back to the folders, and another baseline
    // or a comparison built again after a rename holds other changes.
    const void* source = changes ? static_cast<const void*>(tab.changes.baseline.get()) : nullptr;
    // Changes rows are stale when either the baseline's address or its scan time differs from what
    // they were built from.
    const int64_t stamp = changes ? tab.changes.baseline->scan_time.secs : 0;
    if (kind == ListKind::Types || kind == ListKind::Ages || kind == ListKind::Duplicates ||
        kind == ListKind::Reclaimable)
        return false;  // built by their views
    const bool stale = st.dirty || st.built_kind != kind ||
                       (kind == ListKind::Changes &&
                        (st.built_from != source || st.built_stamp != stamp));
    if (!stale) return false;
    // Only one of the two row vectors is filled at a time, and the other is cleared. Changes are
    // capped at kMaxListRows, and filters apply only to Folders and Files.
    if (kind == ListKind::Changes) {
        st.rows.clear();
        st.change_rows = build_change_list(changes->comparison, tab.tree, changes->baseline,
                                           tab.current, view.size_mode, kMaxListRows);
    } else {
        st.change_rows.clear();
        const FileFilter* filter = view.filters.any() ? &view.filters : nullptr;
        st.rows =
            build_list(tab.tree, tab.root_path, tab.current, kind, view.size_mode, filter);
    }
    // Recording what was built lets later calls skip the work until the dirty flag, the kind or
    // the baseline changes.
    st.built_kind = kind;
    st.built_from = source;
    st.built_stamp = stamp;
    st.dirty = false;
    return true;
}

// Example: 0.3 s after the last scroll gives (0.3 − 0.15) / 0.3 = 0.5, and from 0.45 s on it stays
// at 1. A now at or before last_scroll_at counts as no time passed and gives 0.
float settle_factor(Instant last_scroll_at, Instant now) {
    const double e = now > last_scroll_at ? Seconds(now - last_scroll_at).count() : 0.0;
    if (e < kSettleDelay) return 0;
    return static_cast<float>(std::min((e - kSettleDelay) / kSettleFade, 1.0));
}

// index % 17 keeps the lookup inside kFolderColours for any row count.
Colour list_row_colour(const ListRow& row, size_t index) {
    return row.is_dir ? kFolderColours[index % 17] : category_colour(row.name, false);
}

std::optional<ContentAction> draw_lists(AppState& app, Tab& tab, const Rect& area, Instant now) {
    // The context menu is drawn first, so its open state is known to every row drawn below.
    const bool menu_open = show_context_menu(app);
    // Too small an area draws only the menu.
    if (area.width() < 100 || area.height() < 50) return std::nullopt;
    const ImVec2 origin(area.min_x, area.min_y);
    const auto changes = active_changes(tab.changes);
    // The Changes button appears only while changes are active.
    draw_switch(app, tab, origin, area.width(), changes.has_value());

    ListsViewState& st = lists_state(tab);
    TabView& view = tab.view;
    const ListKind kind = shown_list_kind(tab);
    const float top = area.min_y + kListSwitchHeight + 8;
    if (top >= area.max_y) return std::nullopt;
    if (kind == ListKind::Duplicates)
        return draw_duplicates(app, tab, Rect{area.min_x, top, area.max_x, area.max_y}, now);
    if (kind == ListKind::Reclaimable)
        return draw_reclaimable(app, tab, Rect{area.min_x, top, area.max_x, area.max_y}, now);
    if (kind == ListKind::Types || kind == ListKind::Ages) {
        const Rect below{area.min_x, top, area.max_x, area.max_y};
        return kind == ListKind::Types ? draw_types(app, tab, below, now)
                                       : draw_ages(app, tab, below, now);
    }
    // The rows are rebuilt before counting, so row_count is that of the current kind.
    const bool rebuilt = rebuild_lists_if_stale(tab);
    const size_t row_count =
        kind == ListKind::Changes ? st.change_rows.size() : st.rows.size();
    // With filters on, an empty Folders or Files list shows the no-matches notice instead of the
    // plain empty text; Changes are never filtered.
    if (row_count == 0 && tab.view.filters.any() && kind != ListKind::Changes) {
        return draw_no_matches_notice(app, Rect{area.min_x, top, area.max_x, area.max_y});
    }
    if (row_count == 0) {
        const Translations& t = tr();
        const char* text = kind == ListKind::Folders ? t.no_folders
                           : kind == ListKind::Files ? t.no_files
                                                     : t.no_changes;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw_text_centred(draw, 16, (area.min_x + area.max_x) / 2,
                          (top + area.max_y) / 2 - 8, kEmptyText, text);
        return std::nullopt;
    }

    // The share base is, for Changes, the larger of the folder's sizes then and now, and otherwise
    // the shown folder's filtered size. It ends at 1 rather than 0, as RowContext.total requires,
    // and stays 1 when the current folder is not in the tree.
    uint64_t total = 1;
    if (kind == ListKind::Changes) {
        total = std::max<uint64_t>(change_share_base(*changes, tab), 1);
    } else if (tab.tree.contains(tab.current)) {
        const FileFilter* filter = view.filters.any() ? &view.filters : nullptr;
        total = shown_size(tab.tree[tab.current], view.size_mode, filter);
        if (total == 0) total = 1;
    }

    // Rows of the list in view only: every row has the same pitch.
    ImGui::SetCursorScreenPos(ImVec2(area.min_x, top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // scroll_id makes the child's name unique per tab, so ImGui keeps each tab's own scroll
    // position.
    const std::string id = fmt::format("##list_rows{}", st.scroll_id);
    ImGui::BeginChild(id.c_str(), ImVec2(area.width(), area.max_y - top), false);
    // A rebuild for another folder or kind starts at the top, while a rebuild of the same list
    // keeps its position.
    if (rebuilt && st.shown_for != std::pair(tab.current, kind)) ImGui::SetScrollY(0);
    st.shown_for = {tab.current, kind};

    // Scrolling holds the hover feedback back until the list has settled.
    const ImGuiIO& io = ImGui::GetIO();
    const float scroll_y = ImGui::GetScrollY();
    // Scrolling counts when the wheel turns over the list or the scroll moves more than half a
    // pixel since the last frame, for example through a drag of the scrollbar.
    const bool wheel = ImGui::IsWindowHovered() &&
                       (std::abs(io.MouseWheel) > 0 || std::abs(io.MouseWheelH) > 0);
    if (wheel || std::abs(scroll_y - st.last_scroll_y) > 0.5f) app.last_scroll_at = now;
    st.last_scroll_y = scroll_y;
    const float settle = settle_factor(app.last_scroll_at, now);
    // Frames keep coming until the hover feedback has fully faded in.
    if (settle < 1) app.frame_requested = true;

    const RowContext cx{app, tab, ImGui::GetWindowDrawList(), static_cast<float>(total), settle,
                        menu_open, area};
    std::vector<RowEvent> events;
    ImGuiListClipper clipper;
    // The pitch is the row height plus item spacing, because each row is one InvisibleButton.
    // Every row must share it for the clipper to place the rows.
    clipper.Begin(static_cast<int>(row_count), kListRowHeight + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const auto index = static_cast<size_t>(i);
            auto e = kind == ListKind::Changes
                         ? draw_change_row(cx, *changes, st.change_rows[index], index)
                         : draw_row(cx, st.rows[index], index);
            // Events are only collected here and are applied after the child window and its style
            // pushes are closed.
            if (e) events.push_back(*e);
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();

    std::optional<ContentAction> action;
    // When several events come in one frame, the last one that yields an action wins; a context
    // target is set apart from the action.
    for (const RowEvent& e : events) {
        const bool live = node_alive(tab.tree, e.node);
        if (e.basket || e.range) {
            // A Changes range leaves out deleted rows and nodes no longer alive, so it never holds
            // an entry gone from the disk.
            action = basket_row_action(tab, e, [&] {
                std::vector<uint64_t> nodes;
                if (kind == ListKind::Changes) {
                    for (const ChangeRow& r : st.change_rows)
                        if (r.kind != ChangeKind::Deleted && node_alive(tab.tree, r.node))
                            nodes.push_back(r.node);
                } else {
                    for (const ListRow& r : st.rows) nodes.push_back(r.node);
                }
                return nodes;
            });
        } else if (e.secondary && live) {
            view.context_target = ContextTarget{e.node, e.pointer.x, e.pointer.y};
        } else if (e.activated && live && tab.tree[e.node].is_dir()) {
            action = content_action::Navigate{e.node};
        }
    }
    return action;
}

std::optional<ContentAction> ListsView::draw(AppState& app, Tab& tab, const Rect& area,
                                             Instant now) {
    return draw_lists(app, tab, area, now);
}

std::unique_ptr<View> make_lists_view() {
    return std::make_unique<ListsView>();
}

// The tab's Lists view must be a ListsView; its state is handed out mutable, even through a const
// Tab.
ListsViewState& lists_state(const Tab& tab) {
    return static_cast<ListsView&>(tab_view(tab, ViewMode::Lists)).state;
}

}  // namespace vellora
