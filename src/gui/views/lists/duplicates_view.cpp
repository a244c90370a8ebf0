/*
 * Runs the Duplicates switch of the lists view. A bar starts, follows or cancels the tab's
 * DuplicateSearch, then shows what it found. Below it, each group is a card that opens to its
 * copies, with buttons and Ctrl/Shift clicks that send copies to the basket. Each frame
 * draw_duplicates takes any finished result, refreshes the tab's copy marks when marks_stale is
 * set, then draws the bar and the lines in view. Lines are keyed by 64 bits: the group index in
 * the high half, the copy index plus one in the low half, 0 being the group's card. Events met
 * while drawing are handled after the child window ends and give at most one ContentAction.
 */
#include "gui/views/lists/duplicates_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "duplicates/hash_cache.h"
#include "gui/base/ui_language.h"
#include "gui/drawing/widgets.h"
#include "gui/file_actions/context_menu.h"
#include "gui/drawing/text_fit.h"
#include "gui/views/basket_mark.h"
#include "gui/views/lists/lists_row.h"
#include "gui/views/lists/lists_view.h"
#include "i18n/i18n.h"
#include "scanner/drive.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {

void DuplicatesViewState::forget(const std::function<bool(uint64_t)>& gone) {
    if (!result) return;
    for (DuplicateGroup& g : result->groups)
        std::erase_if(g.copies, [&](const DuplicateCopy& c) { return gone(c.node); });
    std::erase_if(result->groups, [](const DuplicateGroup& g) { return g.copies.size() < 2; });
    // What is left wastes at most what its remaining copies do.
    wasted = 0;
    for (DuplicateGroup& g : result->groups) {
        // A file group wastes at most size × (copies − 1): a 10 MB file with three copies left
        // wastes at most 20 MB. Folder groups keep their figure.
        if (!g.folders) g.wasted = std::min(g.wasted, g.size * (g.copies.size() - 1));
        wasted += g.wasted;
    }
    // Erasing groups shifts their indices, so the set of open ones no longer matches and is
    // emptied.
    open.clear();
    marks_stale = true;
}

namespace {

constexpr float kBarHeight = 44;

const char* stage_text(const Translations& t, DuplicateStage s) {
    switch (s) {
        case DuplicateStage::Sizes: return t.dup_stage_sizes;
        case DuplicateStage::Heads: return t.dup_stage_heads;
        case DuplicateStage::Contents: return t.dup_stage_contents;
        case DuplicateStage::Folders:
        // Folders and Done share one text.
        case DuplicateStage::Done: return t.dup_stage_folders;
    }
    return "";
}

// A rounded button with a label; true when clicked.
bool text_button(AppState& app, const char* id, ImVec2 min, const char* label, bool accent) {
    const ThemePalette& p = app.palette;
    // The label's width plus 24 px padding; the button is 30 px high.
    const float w = std::ceil(text_width(14, label)) + 24;
    const HitResult hit = hit_area(id, min, ImVec2(w, 30));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const Colour fill = accent ? p.accent : (hit.hovered ? p.bg_hover : p.bg_raised);
    draw->AddRectFilled(min, ImVec2(min.x + w, min.y + 30), fill.im(), 8);
    if (!accent) draw->AddRect(min, ImVec2(min.x + w, min.y + 30), p.border.im(), 8);
    text_at(draw, 14, min.x + 12, min.y + 15, accent ? Colour::hex(0xffffff) : p.text, label);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return hit.clicked;
}

void start_search(AppState& app, Tab& tab) {
    DuplicatesViewState& st = lists_state(tab).duplicates;
    // Cancels any earlier run and drops its result before the new one starts.
    st.reset();
    DuplicateOptions options;
    options.min_size = app.config.duplicates_min_size;
    options.drive = detect_drive_type(*tab.root_path);
    options.cache_file = default_hash_cache_file();
    // The search covers the tab's current folder. The options carry the configured minimum size,
    // the root's drive type and the hash cache file.
    st.search->start(tab.tree, static_cast<NodeIndex>(tab.current), *tab.root_path, options);
}

// What the treemap and the sunburst outline: every copy of every group.
void mark_copies(const DuplicatesViewState& st, Tab& tab) {
    // Cleared first, so an absent or empty result leaves no marks.
    tab.view.with_copies.clear();
    if (!st.result) return;
    for (const DuplicateGroup& g : st.result->groups)
        for (const DuplicateCopy& c : g.copies) tab.view.with_copies.insert(c.node);
}

void take_result(DuplicatesViewState& st) {
    // Nothing changes until the search hands over a finished result; the total waste is then
    // summed from its groups.
    auto r = st.search->take_result();
    if (!r) return;
    st.result = std::move(*r);
    st.wasted = 0;
    for (const DuplicateGroup& g : st.result->groups) st.wasted += g.wasted;
    st.marks_stale = true;
}

// The bar above the groups: the search's button, its progress and cancel,
// or what it found.
void draw_bar(AppState& app, Tab& tab, const Rect& area) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    DuplicatesViewState& st = lists_state(tab).duplicates;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin(area.min_x + 8, area.min_y + 6);
    const float middle = origin.y + 15;
    // Only a root path starting with '/' and a tab without origin count as on disk; otherwise the
    // bar shows just a note.
    const bool on_disk = tab.root_path && !tab.root_path->empty() &&
                         tab.root_path->front() == '/' && !tab.origin;
    if (!on_disk) {
        text_at(draw, 14, origin.x, middle, p.text_muted, t.dup_not_on_disk);
        return;
    }
    // While running: a cancel button, the stage, and files done of total once the total is known.
    // Frames keep being requested so the progress moves.
    if (st.search->running()) {
        const DuplicateProgress& pr = st.search->progress();
        std::string line = fmt::format("{} · {}", t.dup_finding, stage_text(t, pr.stage.load()));
        const uint64_t total = pr.files_total.load();
        if (total > 0)
            line += fmt::format(" · {} / {}", format_count(pr.files_done.load(), t), format_count(total, t));
        if (text_button(app, "##dup_cancel", origin, t.cancel, false)) {
            st.search->cancel();
        }
        text_at(draw, 14, origin.x + text_width(14, t.cancel) + 40, middle, p.text_secondary, line);
        app.frame_requested = true;
        return;
    }
    const bool scanning = tab.scanning;
    // The Find button is not offered while the tab is scanning.
    if (!scanning && text_button(app, "##dup_find", origin, t.dup_find, true)) {
        start_search(app, tab);
        app.frame_requested = true;
    }
    float x = origin.x + text_width(14, t.dup_find) + 40;
    std::string info = fill(t.dup_min_size, format_size(app.config.duplicates_min_size, t));
    // With a result, its group count and waste come before the minimum size note.
    if (st.result)
        info = fill(t.dup_summary, format_count(st.result->groups.size(), t),
                    format_size(st.wasted, t)) + "  ·  " + info;
    text_at(draw, 14, x, middle, p.text_secondary, info);
}

struct LineEvent {
    // Index into the result's groups.
    uint32_t group = 0;
    // Set when the group's card was clicked to open or close it.
    bool toggle = false;
    std::optional<RowEvent> row;
    // A copy's buttons: into the basket (or out), or every other copy in.
    std::optional<uint64_t> add, keep;
};

// A small rounded button of a copy's line, `label` on it; `on` draws it as
// chosen. The hit area comes before the line's own, so that it takes the
// pointer.
struct LineButton {
    ImVec2 min;
    float width = 0;
    // Taken when the button is made, before the line's own hit area, so the button gets the
    // pointer.
    HitResult hit;
};

LineButton line_button(const char* id, ImVec2 min, const char* label) {
    // The label's width plus 16 px padding, 24 px high; only the hit area is made here, and
    // draw_line_button paints it later.
    const float w = std::ceil(text_width(12, label)) + 16;
    return LineButton{min, w, hit_area(id, min, ImVec2(w, 24))};
}

// The request of a copy's button or of a Ctrl/Shift+click on its line. A
// copy goes to the basket with the copy that stays: the first other copy not
// in the basket (for "keep one", the chosen copy itself).
std::optional<ContentAction> copies_to_basket(const Tab& tab, const DuplicateGroup& g,
                                              const std::vector<size_t>& going,
                                              std::optional<size_t> keep) {
    // For each going copy still alive, kept is the copy that stays. With keep it is the chosen
    // copy. Otherwise it is the first other copy neither in the basket nor going: copies 0 to 2
    // with only 1 going and none in the basket keep copy 0. kept stays 0 when no copy qualifies.
    content_action::AddToBasket add;
    for (const size_t i : going) {
        const DuplicateCopy& c = g.copies[i];
        if (!node_alive(tab.tree, c.node)) continue;
        uint64_t kept = 0;
        for (size_t k = 0; k < g.copies.size() && kept == 0; ++k) {
            const bool stays = keep ? k == *keep
                                    : k != i && !in_basket(tab, g.copies[k].node) &&
                                          std::find(going.begin(), going.end(), k) == going.end();
            if (stays) kept = g.copies[k].node;
        }
        add.nodes.push_back(c.node);
        // A folder's stamp is not read: its whole content is compared.
        add.kept.push_back(KeptCopy{kept, c.stamp});
    }
    // No action when every going copy has left the tree.
    if (add.nodes.empty()) return std::nullopt;
    return add;
}

void draw_line_button(AppState& app, const LineButton& b, const char* label, bool on) {
    const ThemePalette& p = app.palette;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 max(b.min.x + b.width, b.min.y + 24);
    // A chosen copy's button is filled with the danger colour and has no outline.
    const Colour fill = on ? p.danger : (b.hit.hovered ? p.bg_hover : p.bg_raised);
    draw->AddRectFilled(b.min, max, fill.im(), 6);
    if (!on) draw->AddRect(b.min, max, p.border.im(), 6);
    text_at(draw, 12, b.min.x + 8, b.min.y + 12, on ? Colour::hex(0xffffff) : p.text, label);
    if (b.hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

std::optional<LineEvent> draw_line(const RowContext& cx, const DuplicatesViewState& st,
                                   uint64_t line, size_t index) {
    const ThemePalette& p = cx.app.palette;
    const Translations& t = tr();
    // Splits the line key: group index from the high half, copy index plus one from the low half.
    const auto gi = static_cast<uint32_t>(line >> 32);
    const auto ci = static_cast<uint32_t>(line & 0xffffffffu);
    const DuplicateGroup& g = st.result->groups[gi];
    const float height = ci == 0 ? kDuplicateGroupHeight : kDuplicateCopyHeight;
    // A copy's buttons lie left of its size; their hit areas come first.
    struct {
        LineButton add, keep;
    } buttons;
    const DuplicateCopy* copy = ci == 0 ? nullptr : &g.copies[ci - 1];
    const bool chosen = copy != nullptr && in_basket(cx.tab, copy->node);
    const char* add_label = chosen ? t.basket_take_out : t.dup_add_to_basket;
    // Copy lines get buttons only while no context menu is open. "Keep one" sits just left of the
    // 110 px kept for the size, and the add button sits 6 px left of it.
    if (copy != nullptr && !cx.menu_open) {
        const ImVec2 o = ImGui::GetCursorScreenPos();
        const float right = o.x + ImGui::GetContentRegionAvail().x - 8 - 110;
        // The line index keeps the "##keep" and "##add" ids apart between lines.
        ImGui::PushID(static_cast<int>(index));
        const float keep_w = std::ceil(text_width(12, t.dup_keep_one)) + 16;
        buttons.keep = line_button("##keep", ImVec2(right - keep_w, o.y + 2), t.dup_keep_one);
        const float add_w = std::ceil(text_width(12, add_label)) + 16;
        buttons.add = line_button("##add", ImVec2(right - keep_w - 6 - add_w, o.y + 2), add_label);
        ImGui::PopID();
    }
    const RowBox box = row_box(index, height);
    ImDrawList* draw = cx.draw;
    // Group card: ▾ when open, ▸ when closed; the title is the folder text or the first copy's
    // name, the waste on the right.
    if (ci == 0) {
        if (ImGui::IsRectVisible(box.card_min, box.card_max)) {
            draw->AddRectFilled(box.card_min, box.card_max, (box.hovered ? p.bg_hover : p.bg_raised).im(), 6);
            draw->AddRect(box.card_min, box.card_max, p.border.im(), 6);
            const float y = box.card_min.y + 14;
            const std::string title =
                g.folders ? std::string(t.dup_folder_group)
                          : lossy_utf8(cx.tab.tree.get(g.copies.front().node).name());
            text_at(draw, 15, box.card_min.x + 12, y, p.text, (st.open.contains(gi) ? "▾ " : "▸ ") + title);
            text_right_at(draw, 15, box.card_max.x - 12, y, p.accent, format_size(g.wasted, t));
            const std::string sub = format_counted(t, t.dup_copies, g.copies.size()) + " · " +
                                    format_size(g.size, t);
            text_at(draw, 13, box.card_min.x + 26, y + 20, p.text_muted, sub);
        }
        // A left click on the hovered card toggles the group, except while a context menu is open.
        if (box.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !cx.menu_open) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            return LineEvent{gi, true, std::nullopt, {}, {}};
        }
        if (box.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        return std::nullopt;
    }
    const DuplicateCopy& c = *copy;
    if (ImGui::IsRectVisible(box.card_min, box.card_max)) {
        // Copy lines are indented 28 px under their card.
        const ImVec2 min(box.card_min.x + 28, box.card_min.y);
        draw->AddRectFilled(min, box.card_max, (box.hovered ? p.bg_hover : p.bg_base).im(), 6);
        const std::string path =
            lossy_utf8(cx.tab.tree.full_path(c.node, cx.tab.root_path)) + (g.folders ? "/" : "");
        const float y = min.y + (c.shares_space ? 10 : 14);
        // The path may run up to the add button, or to the size column without buttons. Truncation
        // allows about 6.5 px per character and at least 60 px: 195 px of room keeps 30
        // characters.
        const float path_room =
            (buttons.add.width > 0 ? buttons.add.min.x : box.card_max.x - 110) - min.x - 18;
        text_at(draw, 13, min.x + 10, y, p.text,
                truncate_end(path, static_cast<size_t>(std::max(path_room, 60.0f) / 6.5f)));
        text_right_at(draw, 13, box.card_max.x - 12, y, p.text_secondary,
                      format_size(g.folders ? cx.tab.tree.get(c.node).size() : g.size, t));
        if (c.shares_space) text_at(draw, 12, min.x + 10, y + 15, p.success, t.dup_shares_space);
        if (const auto mark = basket_mark(cx.tab, c.node))
            draw_basket_mark(draw, min, box.card_max, *mark, 6);
        if (buttons.add.width > 0) {
            draw_line_button(cx.app, buttons.add, add_label, chosen);
            draw_line_button(cx.app, buttons.keep, t.dup_keep_one, false);
        }
    }
    // A button click wins over the line's pointer event; indices drop the +1 of the key.
    if (buttons.add.hit.clicked || buttons.keep.hit.clicked) {
        LineEvent e{gi, false, std::nullopt, {}, {}};
        if (buttons.add.hit.clicked) e.add = ci - 1;
        if (buttons.keep.hit.clicked) e.keep = ci - 1;
        return e;
    }
    if (auto e = row_pointer_event(cx, box, c.node, g.folders)) return LineEvent{gi, false, e, {}, {}};
    return std::nullopt;
}

}  // namespace

std::optional<ContentAction> draw_duplicates(AppState& app, Tab& tab, const Rect& area,
                                             Instant now) {
    // Drawn first so that its open state can hold back line buttons and card toggles.
    const bool menu_open = show_context_menu(app);
    DuplicatesViewState& st = lists_state(tab).duplicates;
    take_result(st);
    if (st.marks_stale) {
        mark_copies(st, tab);
        st.marks_stale = false;
    }
    draw_bar(app, tab, area);
    const float top = area.min_y + kBarHeight;
    // Nothing below the bar when it fills the area or no search has finished.
    if (top >= area.max_y || !st.result) return std::nullopt;
    if (st.result->groups.empty()) {
        draw_text_centred(ImGui::GetWindowDrawList(), 16, (area.min_x + area.max_x) / 2,
                          (top + area.max_y) / 2 - 8, app.palette.text_muted, tr().dup_none);
        return std::nullopt;
    }

    ImGui::SetCursorScreenPos(ImVec2(area.min_x, top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 4));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::BeginChild("##duplicate_lines", ImVec2(area.width(), area.max_y - top), false);
    const RowContext cx{app, tab, ImGui::GetWindowDrawList(), 1.0f, 1.0f, menu_open, area};
    // Only the lines in view are drawn: a group's copies are a run of equal
    // lines, placed by arithmetic, so that a group of a million copies costs
    // a frame no more than one of two.
    std::vector<LineEvent> events;
    // y is each line's top inside the child, in pixels, and line is the running row index used for
    // ids and row boxes.
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float scroll = ImGui::GetScrollY();
    const float view_h = area.max_y - top;
    const float group_pitch = kDuplicateGroupHeight + spacing;
    const float pitch = kDuplicateCopyHeight + spacing;
    float y = 0;
    size_t line = 0;
    const auto& groups = st.result->groups;
    for (uint32_t g = 0; g < groups.size(); ++g) {
        // A card is drawn only when it overlaps the part between scroll and scroll + view_h.
        if (y + group_pitch >= scroll && y <= scroll + view_h) {
            ImGui::SetCursorPosY(y);
            if (auto e = draw_line(cx, st, uint64_t{g} << 32, line)) events.push_back(*e);
        }
        y += group_pitch;
        ++line;
        if (!st.open.contains(g)) continue;
        const size_t n = groups[g].copies.size();
        // The copies in view follow by division. With scroll 1000, y 200, pitch 44 and view_h 400,
        // first is 800 / 44 = 18 and last is min(n, 1200 / 44 + 1) = 28, so copies 18 to 27 are
        // drawn.
        const size_t first = static_cast<size_t>(std::max(0.0f, (scroll - y) / pitch));
        const size_t last = std::min(n, static_cast<size_t>(std::max(0.0f, (scroll + view_h - y) / pitch)) + 1);
        for (size_t k = first; k < last; ++k) {
            ImGui::SetCursorPosY(y + static_cast<float>(k) * pitch);
            if (auto e = draw_line(cx, st, (uint64_t{g} << 32) | (k + 1), line + k)) events.push_back(*e);
        }
        // y and line advance over every copy, drawn or not, so later groups land where a full
        // layout would put them.
        y += static_cast<float>(n) * pitch;
        line += n;
    }
    // A 1 px item at the end sets the child's scroll height to the full layout.
    ImGui::SetCursorPosY(y);
    ImGui::Dummy(ImVec2(1, 1));
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    (void)now;

    std::optional<ContentAction> action;
    for (const LineEvent& e : events) {
        if (e.toggle) {
            // erase returns 0 for a closed group, which is then opened.
            if (!st.open.erase(e.group)) st.open.insert(e.group);
            app.frame_requested = true;
        } else if (e.add || e.keep) {
            const DuplicateGroup& g = st.result->groups[e.group];
            // The add button on a copy already in the basket takes it out.
            if (e.add && in_basket(tab, g.copies[*e.add].node)) {
                action = content_action::ToggleBasket{g.copies[*e.add].node};
            } else if (e.add) {
                action = copies_to_basket(tab, g, {*e.add}, std::nullopt);
            } else {
                std::vector<size_t> others;
                for (size_t k = 0; k < g.copies.size(); ++k)
                    if (k != *e.keep) others.push_back(k);
                action = copies_to_basket(tab, g, others, *e.keep);
            }
        } else if (e.row && (e.row->basket || e.row->range)) {
            // Ctrl+click takes a copy in or out; Shift+click the copies of
            // its group from the last one clicked.
            const DuplicateGroup& g = st.result->groups[e.group];
            std::vector<uint64_t> nodes;
            for (const DuplicateCopy& c : g.copies) nodes.push_back(c.node);
            std::vector<size_t> going;
            // Shift takes the copies between the basket's anchor and the clicked one, in group
            // order, Ctrl just the clicked one. Each is turned back into its index in the group.
            for (const uint64_t n : e.row->range ? basket_range(nodes, tab.basket.anchor, e.row->node)
                                                 : std::vector<uint64_t>{e.row->node})
                going.push_back(static_cast<size_t>(std::find(nodes.begin(), nodes.end(), n) - nodes.begin()));
            // A plain Ctrl+click on a copy already in the basket takes it out.
            if (!e.row->range && in_basket(tab, e.row->node)) {
                action = content_action::ToggleBasket{e.row->node};
            } else {
                action = copies_to_basket(tab, g, going, std::nullopt);
            }
        } else if (e.row) {
            const bool live = node_alive(tab.tree, e.row->node);
            // A right click opens the context menu at the pointer; activation navigates only into
            // folders.
            if (e.row->secondary && live) {
                tab.view.context_target = ContextTarget{e.row->node, e.row->pointer.x, e.row->pointer.y};
            } else if (e.row->activated && live && tab.tree[e.row->node].is_dir()) {
                action = content_action::Navigate{e.row->node};
            }
        }
    }
    return action;
}

}  // namespace vellora
