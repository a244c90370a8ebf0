/*
 * Draws the Types switch: a scrolled column of file-type categories, each of which can be opened
 * to show its extensions, with share figures and bars measured against the shown folder; clicking
 * a row lists that type's files through draw_kind_list instead. All state lives in the tab's
 * KindsViewState: listed_type picks between the two modes, open holds the expanded categories, and
 * list caches the file list keyed by kinds_built_for. A click is captured as one TypeEvent while
 * rows are drawn and applied after the child ends; a right click on an extension offers a popup
 * that filters to that type.
 */
#include <fmt/format.h>

#include "gui/drawing/type_categories.h"
#include "gui/drawing/widgets.h"
#include "gui/base/ui_language.h"
#include "gui/views/lists/kind_list.h"
#include "gui/views/lists/kinds_state.h"
#include "gui/views/lists/kinds_view.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/lists/lists_row.h"
#include "i18n/i18n.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// One drawn row: a category, or an extension within an opened one.
struct TypeLine {
    // The pointers refer into the state's type rows; lines are rebuilt every frame, so they are
    // used only within that frame.
    TypeCategory category;
    const ExtensionRow* extension = nullptr;  // null for the category's own row
    const TypeTotals* totals = nullptr;
};

// Each category row, followed by its extension rows only when the category is open.
std::vector<TypeLine> visible_lines(const KindsViewState& st) {
    std::vector<TypeLine> lines;
    for (const CategoryRow& c : st.types.categories) {
        lines.push_back({c.category, nullptr, &c.totals});
        if (!st.open.contains(c.category)) continue;
        for (const ExtensionRow& e : c.extensions) lines.push_back({c.category, &e, &e.totals});
    }
    return lines;
}

std::string extension_label(const Translations& t, const std::string& extension) {
    // An empty extension shows the translated "no extension" label; any other gets a leading dot.
    return extension.empty() ? std::string(t.no_extension) : "." + lossy_utf8(extension);
}

std::string type_title(const Translations& t, const TypeKey& key) {
    std::string title = type_category_label(t, key.category);
    if (key.extension) title += " · " + extension_label(t, *key.extension);
    return title;
}

// Does nothing unless a type is listed, and keeps the cached list while it was built for the
// current kinds_built_for.
void rebuild_list_if_stale(Tab& tab) {
    KindsViewState& st = lists_state(tab).kinds;
    if (!st.listed_type) return;
    const KindsBuiltFor want = kinds_built_for(tab);
    if (st.list && st.list_for == want) return;
    // A null filter means no filter is active.
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    KindFileList list;
    list.title = type_title(tr(), *st.listed_type);
    // Rows built for this very state know each file's extension already.
    const ExtensionIndex* index = st.types_for == want ? &st.types.index : nullptr;
    list.files =
        build_type_list(tab.tree, tab.current, *st.listed_type, tab.view.size_mode, filter, index);
    // The total uses the same size mode and filter as the rows, so it agrees with the sizes shown.
    for (const NodeIndex n : list.files) list.bytes += shown_size(tab.tree.get(n), tab.view.size_mode, filter);
    st.list = std::move(list);
    st.list_for = want;
}

// What the pointer asked of the rows; applied after the scroll area.
struct TypeEvent {
    TypeLine line;
    bool toggle = false;
    bool list = false;
    bool menu = false;
};

std::optional<TypeEvent> draw_line(AppState& app, const TypeLine& line, size_t index,
                                   uint64_t base, bool open) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    const bool ext = line.extension != nullptr;
    const float height = ext ? kExtensionRowHeight : kTypeRowHeight;
    // Each row takes 8 px more than its card as a gap below; off-screen rows draw nothing and
    // report nothing.
    const RowBox box = row_box(index, height + 8);
    if (!ImGui::IsRectVisible(box.card_min, box.card_max)) return std::nullopt;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Extension rows are indented 28 px and have no disclosure arrow or bar.
    const float indent = ext ? 28 : 0;
    const ImVec2 min(box.card_min.x + indent, box.card_min.y);
    const ImVec2 max(box.card_max.x, box.card_min.y + height);
    draw->AddRectFilled(min, max, (box.hovered ? p.bg_hover : p.bg_raised).im(), 6);
    draw->AddRect(min, max, p.border.im(), 6, 0, 1);
    const Colour colour = type_category_colour(line.category);
    const float mid = min.y + (ext ? height / 2 : 18);
    if (!ext) text_at(draw, 12, min.x + 10, mid, p.text_muted, open ? "▾" : "▸");
    draw->AddRectFilled(ImVec2(min.x + 26, mid - 6), ImVec2(min.x + 38, mid + 6), colour.im(), 3);
    const std::string label = ext ? extension_label(t, line.extension->extension)
                                  : std::string(type_category_label(t, line.category));
    text_at(draw, 14, min.x + 48, mid, p.text, label);
    const TypeTotals& tot = *line.totals;
    // The divisor is at least 1, so an empty folder gives share 0 instead of dividing by zero; 250
    // MB of a 1 GB base gives 0.25, shown as 25.0 %.
    const double share = static_cast<double>(tot.bytes) / static_cast<double>(std::max<uint64_t>(base, 1));
    const std::string amount = format_size(tot.bytes, t);
    text_right_at(draw, 14, max.x - 10, mid, p.text, amount);
    const float amount_w = text_width(14, amount);
    const std::string counted =
        format_counted(t, t.count_files, tot.count) + " · " + format_percent(share, 1, t);
    text_right_at(draw, 12, max.x - 24 - amount_w, mid, p.text_muted, counted);
    if (!ext) {
        // The bar spans the card width less 60 px at full share, with a 3 px minimum so tiny types
        // still show one.
        const float bar_w = std::max(static_cast<float>(share) * (max.x - min.x - 60), 3.0f);
        draw->AddRectFilled(ImVec2(min.x + 48, min.y + 32), ImVec2(min.x + 48 + bar_w, min.y + 36),
                            colour.im(), 2);
    }
    if (!box.hovered) return std::nullopt;
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // A right click asks for the menu; a left click is ignored while app.second_press is set.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) return TypeEvent{line, false, false, true};
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left) || app.second_press) return std::nullopt;
    // On a category row, a click in the left 40 px (the arrow and swatch) opens or closes it;
    // anywhere else lists the files.
    if (!ext && mouse.x < min.x + 40) return TypeEvent{line, true, false, false};
    return TypeEvent{line, false, true, false};
}

}  // namespace

std::optional<ContentAction> draw_types(AppState& app, Tab& tab, const Rect& area, Instant now) {
    KindsViewState& st = lists_state(tab).kinds;
    const Translations& t = tr();
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    // Zero when the current folder is not in the tree.
    const uint64_t folder_bytes =
        tab.tree.contains(tab.current) ? shown_size(tab.tree[tab.current], tab.view.size_mode, filter) : 0;
    if (st.listed_type) {
        rebuild_list_if_stale(tab);
        // rebuild_list_if_stale has just set list whenever a type is listed, so this dereference
        // has a value.
        const KindFileList& list = *st.list;
        const std::string summary =
            format_counted(t, t.count_files, list.files.size()) + " · " + format_size(list.bytes, t);
        const KindListResult r = draw_kind_list(
            app, tab, area, {list.title, summary, list.files, folder_bytes, st.scroll_id, true, false},
            now);
        // Going back clears both the listed type and its cached list, returning to the type rows.
        if (r.back) {
            st.listed_type.reset();
            st.list.reset();
        }
        return r.action;
    }

    // Another frame is requested whenever rebuild_types_if_stale reports work, so building
    // continues across frames.
    if (rebuild_types_if_stale(tab, now)) app.frame_requested = true;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ThemePalette& p = app.palette;
    if (st.types.categories.empty()) {
        // The first rows of a large folder take a few frames.
        draw_text_centred(draw, 16, (area.min_x + area.max_x) / 2, (area.min_y + area.max_y) / 2 - 8,
                          p.text_muted, st.types_building ? t.find_searching : t.no_files);
        return std::nullopt;
    }
    const std::vector<TypeLine> lines = visible_lines(st);
    ImGui::SetCursorScreenPos(ImVec2(area.min_x, area.min_y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // A different scroll_id gives a different child window and so its own scroll position.
    const std::string id = fmt::format("##type_rows{}", st.scroll_id);
    ImGui::BeginChild(id.c_str(), ImVec2(area.width(), area.height()), false);
    std::optional<TypeEvent> event;
    // Shares are measured against the larger of the folder's shown size and the types' total.
    const uint64_t base = std::max<uint64_t>(folder_bytes, st.types.total_bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool open = st.open.contains(lines[i].category);
        // Only one row is hovered at a time, so at most one row yields an event.
        if (auto e = draw_line(app, lines[i], i, base, open)) event = e;
        // The largest file of a category, under its bar.
        if (lines[i].extension == nullptr && lines[i].totals->largest != NO_NODE) {
            // The name is placed from the rect of the last submitted item, under the category's
            // bar.
            const ImVec2 row_min = ImGui::GetItemRectMin();
            const NodeIndex largest = lines[i].totals->largest;
            if (node_alive(tab.tree, largest)) {
                const std::string text = fill(t.largest_file, lossy_utf8(tab.tree[largest].name()));
                text_at(ImGui::GetWindowDrawList(), 11, row_min.x + 56, row_min.y + 44, p.text_muted,
                        text);
            }
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);

    std::optional<ContentAction> action;
    const char* popup = "##type_menu";
    if (event && event->toggle) {
        // erase returns 0 when the category was closed, in which case it is inserted, so each
        // click flips it.
        if (!st.open.erase(event->line.category)) st.open.insert(event->line.category);
        app.frame_requested = true;
    } else if (event && event->list) {
        // An extension row lists that extension; a category row lists the whole category.
        // Resetting the list makes the next frame build it.
        st.listed_type = TypeKey{event->line.category,
                                 event->line.extension
                                     ? std::optional<std::string>(event->line.extension->extension)
                                     : std::nullopt};
        st.list.reset();
        app.frame_requested = true;
    } else if (event && event->menu && event->line.extension &&
               include_pattern_of(event->line.extension->extension)) {
        st.menu_extension = event->line.extension->extension;
        ImGui::OpenPopup(popup);
    }
    if (ImGui::BeginPopup(popup)) {
        if (st.menu_extension && ImGui::Selectable(t.show_only_type)) {
            // The pattern is worked out again when chosen, and no filter is applied if it no
            // longer exists.
            if (const auto pattern = include_pattern_of(*st.menu_extension))
                action = content_action::ApplyFilter{FilterKind::Include, *pattern};
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    (void)now;
    return action;
}

}  // namespace vellora
