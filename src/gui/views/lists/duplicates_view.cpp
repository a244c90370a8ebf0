#include "gui/views/lists/duplicates_view.h"

#include <algorithm>

#include <fmt/format.h>

#include "duplicates/hash_cache.h"
#include "gui/base/ui_language.h"
#include "gui/drawing/widgets.h"
#include "gui/file_actions/context_menu.h"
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
        if (!g.folders) g.wasted = std::min(g.wasted, g.size * (g.copies.size() - 1));
        wasted += g.wasted;
    }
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
        case DuplicateStage::Done: return t.dup_stage_folders;
    }
    return "";
}

// A rounded button with a label; true when clicked.
bool text_button(AppState& app, const char* id, ImVec2 min, const char* label, bool accent) {
    const ThemePalette& p = app.palette;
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
    st.reset();
    DuplicateOptions options;
    options.min_size = app.config.duplicates_min_size;
    options.drive = detect_drive_type(*tab.root_path);
    options.cache_file = default_hash_cache_file();
    st.search->start(tab.tree, static_cast<NodeIndex>(tab.current), *tab.root_path, options);
}

// What the treemap and the sunburst outline: every copy of every group.
void mark_copies(const DuplicatesViewState& st, Tab& tab) {
    tab.view.with_copies.clear();
    if (!st.result) return;
    for (const DuplicateGroup& g : st.result->groups)
        for (const DuplicateCopy& c : g.copies) tab.view.with_copies.insert(c.node);
}

void take_result(DuplicatesViewState& st) {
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
    const bool on_disk = tab.root_path && !tab.root_path->empty() &&
                         tab.root_path->front() == '/' && !tab.origin;
    if (!on_disk) {
        text_at(draw, 14, origin.x, middle, p.text_muted, t.dup_not_on_disk);
        return;
    }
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
    if (!scanning && text_button(app, "##dup_find", origin, t.dup_find, true)) {
        start_search(app, tab);
        app.frame_requested = true;
    }
    float x = origin.x + text_width(14, t.dup_find) + 40;
    std::string info = fill(t.dup_min_size, format_size(app.config.duplicates_min_size, t));
    if (st.result)
        info = fill(t.dup_summary, format_count(st.result->groups.size(), t),
                    format_size(st.wasted, t)) + "  ·  " + info;
    text_at(draw, 14, x, middle, p.text_secondary, info);
}

struct LineEvent {
    uint32_t group = 0;
    bool toggle = false;
    std::optional<RowEvent> row;
};

std::optional<LineEvent> draw_line(const RowContext& cx, const DuplicatesViewState& st,
                                   uint64_t line, size_t index) {
    const ThemePalette& p = cx.app.palette;
    const Translations& t = tr();
    const auto gi = static_cast<uint32_t>(line >> 32);
    const auto ci = static_cast<uint32_t>(line & 0xffffffffu);
    const DuplicateGroup& g = st.result->groups[gi];
    const float height = ci == 0 ? kDuplicateGroupHeight : kDuplicateCopyHeight;
    const RowBox box = row_box(index, height);
    ImDrawList* draw = cx.draw;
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
        if (box.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !cx.menu_open) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            return LineEvent{gi, true, std::nullopt};
        }
        if (box.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        return std::nullopt;
    }
    const DuplicateCopy& c = g.copies[ci - 1];
    if (ImGui::IsRectVisible(box.card_min, box.card_max)) {
        const ImVec2 min(box.card_min.x + 28, box.card_min.y);
        draw->AddRectFilled(min, box.card_max, (box.hovered ? p.bg_hover : p.bg_base).im(), 6);
        const std::string path =
            lossy_utf8(cx.tab.tree.full_path(c.node, cx.tab.root_path)) + (g.folders ? "/" : "");
        const float y = min.y + (c.shares_space ? 10 : 14);
        text_at(draw, 13, min.x + 10, y, p.text, path);
        text_right_at(draw, 13, box.card_max.x - 12, y, p.text_secondary,
                      format_size(g.folders ? cx.tab.tree.get(c.node).size() : g.size, t));
        if (c.shares_space) text_at(draw, 12, min.x + 10, y + 15, p.success, t.dup_shares_space);
    }
    if (auto e = row_pointer_event(cx, box, c.node, g.folders)) return LineEvent{gi, false, e};
    return std::nullopt;
}

}  // namespace

std::optional<ContentAction> draw_duplicates(AppState& app, Tab& tab, const Rect& area,
                                             Instant now) {
    const bool menu_open = show_context_menu(app);
    DuplicatesViewState& st = lists_state(tab).duplicates;
    take_result(st);
    if (st.marks_stale) {
        mark_copies(st, tab);
        st.marks_stale = false;
    }
    draw_bar(app, tab, area);
    const float top = area.min_y + kBarHeight;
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
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float scroll = ImGui::GetScrollY();
    const float view_h = area.max_y - top;
    const float group_pitch = kDuplicateGroupHeight + spacing;
    const float pitch = kDuplicateCopyHeight + spacing;
    float y = 0;
    size_t line = 0;
    const auto& groups = st.result->groups;
    for (uint32_t g = 0; g < groups.size(); ++g) {
        if (y + group_pitch >= scroll && y <= scroll + view_h) {
            ImGui::SetCursorPosY(y);
            if (auto e = draw_line(cx, st, uint64_t{g} << 32, line)) events.push_back(*e);
        }
        y += group_pitch;
        ++line;
        if (!st.open.contains(g)) continue;
        const size_t n = groups[g].copies.size();
        const size_t first = static_cast<size_t>(std::max(0.0f, (scroll - y) / pitch));
        const size_t last = std::min(n, static_cast<size_t>(std::max(0.0f, (scroll + view_h - y) / pitch)) + 1);
        for (size_t k = first; k < last; ++k) {
            ImGui::SetCursorPosY(y + static_cast<float>(k) * pitch);
            if (auto e = draw_line(cx, st, (uint64_t{g} << 32) | (k + 1), line + k)) events.push_back(*e);
        }
        y += static_cast<float>(n) * pitch;
        line += n;
    }
    ImGui::SetCursorPosY(y);
    ImGui::Dummy(ImVec2(1, 1));
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    (void)now;

    std::optional<ContentAction> action;
    for (const LineEvent& e : events) {
        if (e.toggle) {
            if (!st.open.erase(e.group)) st.open.insert(e.group);
            app.frame_requested = true;
        } else if (e.row) {
            const bool live = node_alive(tab.tree, e.row->node);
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
