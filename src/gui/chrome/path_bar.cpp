/*
 * Draws the bar above the results and records where its parts landed. draw_path_bar lays out the
 * controls from right to left (history, rescan, the view selector, the filter controls) and gives
 * what is left to the breadcrumb trail and the "Changes" toggle. It stores each part's rectangle
 * in the context store as PathBarParts, which last_path_bar_parts reads back. The trail asks
 * elide_crumbs which crumbs fit and puts the hidden ones behind a "•••" button, whose popup state
 * also lives in the context store. Each drawing step yields at most one ContentAction, and a later
 * one in the same frame replaces an earlier one.
 */
#include "gui/chrome/path_bar.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "gui/base/context_store.h"
#include "gui/platform/fonts.h"
#include "gui/chrome/changes_toggle.h"
#include "gui/chrome/filter_controls.h"
#include "gui/chrome/header.h"
#include "gui/drawing/text_fit.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/base/ui_language.h"
#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr float kCrumbText = 13;
constexpr float kSegmentHeight = 28;
// The least room the trail keeps beside the "Changes" toggle: the folder
// icon and the start of the shown folder's name.
constexpr float kMinTrail = 96;

// Which folder's hidden crumbs the "•••" popup lists; none while closed.
struct CrumbPopupState {
    // Set to tab.current when the popup opens. The popup is drawn only while this still equals the
    // tab's current folder, so navigating elsewhere hides it without a reset.
    std::optional<uint64_t> open_at;
};

// Halves the alpha when fade is set, so 255 becomes 127. The view selector uses this to dim itself
// while a scan runs.
Colour faded(Colour c, bool fade) {
    return fade ? c.with_alpha(c.a / 2) : c;
}

// The chevron between two crumbs, with 2 px on either side; 18 px in all.
void draw_separator(AppState& app, ImDrawList* draw, float x, float mid) {
    paint_icon(drawing_kit(app), draw, Icon::ChevronRight, ImVec2(x + 2, mid - 7), 14, app.palette.text_muted);
}

// The crumbs that the ellipsis hides, in a floating frame below it.
std::optional<ContentAction> draw_crumb_popup(AppState& app, const std::vector<Crumb>& crumbs,
                                              const std::vector<size_t>& hidden, ImVec2 at,
                                              CrumbPopupState& state, ImRect ellipsis) {
    const ThemePalette& p = app.palette;
    std::optional<ContentAction> action;
    begin_raised_panel("##crumb_popup", p, at, ImVec2(12, 8), 0, ImGuiWindowFlags_AlwaysAutoResize);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImGui::PushFont(font_at(kCrumbText));
    for (size_t i = 0; i < hidden.size(); ++i) {
        const Crumb& crumb = crumbs[hidden[i]];
        // The hidden crumbs sit on one row, each preceded by its own chevron.
        if (i > 0) ImGui::SameLine(0, 0);
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        const float row_h = ImGui::GetFrameHeight();
        draw_separator(app, draw, cursor.x, cursor.y + row_h / 2);
        ImGui::Dummy(ImVec2(kCrumbSeparator, row_h));
        ImGui::SameLine(0, 0);
        // The node id tells apart buttons for hidden folders that share a name.
        ImGui::PushID(static_cast<int>(crumb.node));
        ImGui::PushStyleColor(ImGuiCol_Text, p.accent.vec4());
        // Transparent button backgrounds, together with the accent text, make the crumbs read as
        // links.
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0, 0, 0, 0));
        if (ImGui::Button(crumb.name.c_str())) {
            // Choosing a crumb navigates and also closes the popup.
            action = content_action::Navigate{crumb.node};
            state.open_at.reset();
        }
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::PopStyleColor(4);
        ImGui::PopID();
    }
    ImGui::PopFont();
    // A press anywhere else closes the popup (the ellipsis toggles it itself).
    const ImRect frame = end_raised_panel();
    const ImGuiIO& io = ImGui::GetIO();
    // The ellipsis is left out of this check. Otherwise the same press that opened the popup this
    // frame would close it again at once.
    if (io.MouseClicked[0] && !frame.Contains(io.MousePos) && !ellipsis.Contains(io.MousePos)) {
        state.open_at.reset();
    }
    return action;
}

// The trail inside its horizontal scroll area of `width`.
std::optional<ContentAction> draw_trail(AppState& app, Tab& tab, ImVec2 min, float width) {
    const ThemePalette& p = app.palette;
    std::optional<ContentAction> action;
    const std::vector<Crumb> crumbs = breadcrumb_crumbs(tab);
    const std::string prefix = tab.root_path ? trail_prefix(*tab.root_path) : std::string();
    // The folder icon's 28 px plus the prefix text. For example, a 50 px "/home /" gives 78, and
    // no prefix gives 28.
    const float prefix_w = prefix.empty() ? kTrailIcon : text_width(kCrumbText, prefix) + kTrailIcon;
    std::vector<float> widths;
    // The 8 px are the 4 px of padding on each side of the name, which is drawn at x + 4.
    for (const Crumb& c : crumbs) widths.push_back(text_width(kCrumbText, c.name) + 8);
    const ElidedTrail trail = elide_crumbs(widths, prefix_w, width);

    ImGui::SetCursorScreenPos(min);
    ImGui::BeginChild("##trail", ImVec2(width, kPathBarHeight), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground |
                          ImGuiWindowFlags_HorizontalScrollbar);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float mid = origin.y + kPathBarHeight / 2;
    const float text_y = mid - kCrumbText / 2 - 1;
    // The icon and the prefix take exactly what the elision counted for
    // them: 28 plus the prefix's width.
    float x = origin.x + 8;
    paint_icon(drawing_kit(app), draw, Icon::Folder, ImVec2(x, mid - 8), 16, p.text_muted);
    x += 18;
    // elide_crumbs clears trail.prefix when it drops the parent path to make room.
    if (!prefix.empty() && trail.prefix) {
        draw_text(draw, kCrumbText, ImVec2(x, text_y), p.text_muted, prefix);
        x += text_width(kCrumbText, prefix);
    }
    x += 2;
    // One popup state serves every tab and frame. open_at decides which folder it belongs to.
    CrumbPopupState& popup = context_store().get_or_create<CrumbPopupState>();
    ImRect ellipsis_rect;
    for (size_t k = 0; k < trail.shown.size(); ++k) {
        const size_t index = trail.shown[k];
        if (k > 0) {
            draw_separator(app, draw, x, mid);
            x += kCrumbSeparator;
        }
        // elide_crumbs has a fallback that keeps only the shown folder with all its parents
        // hidden. In that case the ellipsis comes before it at k == 0. Otherwise it follows the
        // first crumb, at k == 1.
        const bool lone_last = k == 0 && trail.ellipsis() && index + 1 == crumbs.size();
        if ((k == 1 || lone_last) && trail.ellipsis()) {
            ellipsis_rect = ImRect(ImVec2(x, mid - 12), ImVec2(x + kCrumbEllipsis, mid + 12));
            const HitResult hit =
                hit_area("##ellipsis", ellipsis_rect.Min, ellipsis_rect.GetSize());
            if (hit.hovered) {
                draw->AddRectFilled(ellipsis_rect.Min, ellipsis_rect.Max, p.bg_hover.im(), 4);
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
            // Four hidden crumbs read "[4]" beside the dots.
            const std::string count = "[" + std::to_string(trail.hidden.size()) + "]";
            const char* dots = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";
            const float dots_w = text_width(kCrumbText, dots);
            const float inner = dots_w + 3 + text_width(kCrumbText, count);
            // Centres the dots and the count in the 50 px slot. Content 40 px wide starts at x +
            // 5.
            const float start = x + (kCrumbEllipsis - inner) / 2;
            draw_text(draw, kCrumbText, ImVec2(start, text_y), p.text_muted, dots);
            draw_text(draw, kCrumbText, ImVec2(start + dots_w + 3, text_y), p.accent, count);
            if (hit.clicked) {
                // A second click on the ellipsis closes the popup it opened for this folder.
                if (popup.open_at == tab.current) {
                    popup.open_at.reset();
                } else {
                    popup.open_at = tab.current;
                }
            }
            x += kCrumbEllipsis;
            // The separator after the ellipsis matches the two separators that elide_crumbs
            // counted around it.
            draw_separator(app, draw, x, mid);
            x += kCrumbSeparator;
        }
        const Crumb& crumb = crumbs[index];
        const bool last = index + 1 == crumbs.size();
        // last_width can be less than the crumb's text when even the shown folder alone was too
        // wide.
        const float w = last ? trail.last_width : widths[index];
        ImGui::PushID(static_cast<int>(index));
        // The shown folder gets no hit area, so it is never hovered or clicked.
        const HitResult hit =
            last ? HitResult{} : hit_area("##crumb", ImVec2(x, mid - 12), ImVec2(w, 24));
        ImGui::PopID();
        if (hit.hovered) {
            draw->AddRectFilled(ImVec2(x, mid - 12), ImVec2(x + w, mid + 12), p.bg_hover.im(), 4);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        const Colour colour = last ? p.text : hit.hovered ? p.accent : p.text_secondary;
        // The shown folder narrowed to its room keeps the start of its name.
        std::string name = crumb.name;
        // Drops one character at a time until the name plus its 8 px padding fits w, but never
        // goes below one character.
        for (size_t chars = utf8_length(name); chars > 1 && text_width(kCrumbText, name) + 8 > w;) {
            name = truncate_end(crumb.name, --chars);
        }
        draw_text(draw, kCrumbText, ImVec2(x + 4, text_y), colour, name, false);
        if (last) {
            // The shown folder: a second pass one pixel over reads as bold.
            draw_text(draw, kCrumbText, ImVec2(x + 4.6f, text_y), colour, name, false);
        }
        if (hit.clicked) action = content_action::Navigate{crumb.node};
        x += w;
    }
    ImGui::SetCursorScreenPos(origin);
    // The dummy spans everything drawn, which sets the child's content width for horizontal
    // scrolling.
    ImGui::Dummy(ImVec2(x - origin.x, kPathBarHeight));
    ImGui::EndChild();

    // The popup is drawn only while the ellipsis shows and the popup was opened for this folder.
    // When no crumb is hidden, the state is cleared so it cannot reappear later.
    if (!trail.ellipsis() || popup.open_at != tab.current) {
        if (!trail.ellipsis()) popup.open_at.reset();
        return action;
    }
    // Placed under the ellipsis with a 4 px gap.
    const ImVec2 at(ellipsis_rect.Min.x, ellipsis_rect.Max.y + 4);
    if (auto a = draw_crumb_popup(app, crumbs, trail.hidden, at, popup, ellipsis_rect)) {
        action = std::move(a);
    }
    return action;
}

// "Treemap", "Sunburst", "Pyramid" as one segmented control ending at `right`.
std::optional<ContentAction> draw_view_selector(AppState& app, const Tab& tab, float right,
                                                float mid, float segment) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    const char* const kLabels[] = {t.view_treemap, t.view_sunburst, t.view_pyramid};
    const bool locked = tab.scanning;
    // The three segments end exactly at right.
    const float left = right - 3 * segment;
    const float top = mid - kSegmentHeight / 2;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(left, top), ImVec2(right, top + kSegmentHeight),
                        faded(p.bg_hover, locked).im(), 6);
    std::optional<ContentAction> action;
    for (int view = 2; view >= 0; --view) {
        const float x = left + static_cast<float>(view) * segment;
        // Each segment's index matches the ViewMode value and the kLabels position.
        const bool selected = static_cast<int>(tab.view.view_mode) == view;
        ImGui::PushID(view);
        const HitResult hit =
            hit_area("##view", ImVec2(x, top), ImVec2(segment, kSegmentHeight));
        ImGui::PopID();
        const ImVec2 a(x + 2, top + 2);
        const ImVec2 b(x + segment - 2, top + kSegmentHeight - 2);
        if (selected) {
            draw->AddRectFilled(a, b, faded(p.accent, locked).im(), 5);
        } else if (hit.hovered && !locked) {
            draw->AddRectFilled(a, b, p.bg_active.im(), 5);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        // Selected text is white on the accent fill.
        const Colour text = selected ? Colour::hex(0xffffff) : p.text_secondary;
        const float w = text_width(12, kLabels[view]);
        draw_text(draw, 12, ImVec2(x + (segment - w) / 2, mid - 7), faded(text, locked),
                  kLabels[view]);
        // Nothing changes while scanning, and a click on the segment already selected does
        // nothing.
        if (hit.clicked && !locked && !selected) {
            action = content_action::SetView{static_cast<ViewMode>(view)};
        }
    }
    return action;
}

}  // namespace

const PathBarParts& last_path_bar_parts() {
    // Before any path bar with a trail has been drawn, this yields a default PathBarParts.
    return context_store().get_or_create<PathBarParts>();
}

float view_segment_width(float bar_width) {
    constexpr float kWide = 72;
    // From 900 px up, segments are always 72 wide. Below that, the widest label plus 14 decides,
    // rounded up and capped at 72: a 49.3 px label gives 64.
    if (bar_width >= 900) return kWide;
    const Translations& t = tr();
    float widest = 0;
    for (const char* name : {t.view_treemap, t.view_sunburst, t.view_pyramid}) {
        widest = std::max(widest, text_width(12, name));
    }
    return std::min(kWide, std::ceil(widest) + 14);
}

std::optional<ContentAction> draw_path_bar(AppState& app, Tab& tab) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<ContentAction> action;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetWindowWidth();
    const float mid = origin.y + kPathBarHeight / 2;
    ImDrawList* draw = ImGui::GetWindowDrawList();

    // The trail needs a scanned folder, a tree, and a named root. With a root path but no trail,
    // only the cursor moves below.
    const bool has_trail =
        tab.root_path && !tab.tree.empty() && !tab.tree[tab.tree.root].name().empty();
    if (!tab.root_path) {
        // Before any folder is scanned, the bar shows only the app's name.
        draw_text(draw, 16, ImVec2(origin.x + 12, mid - 9), p.text, "Vellora");
    } else if (has_trail) {
        // Right to left: history, rescan, the view selector and the filter
        // controls; the trail and the "Changes" toggle that follows it share
        // what is left, so that nothing is drawn over anything else at any
        // width.
        PathBarParts parts;
        // right sits 8 px in from the window's right edge.
        const float right = origin.x + width - 8;
        // The 32 px buttons are centred on the bar's middle.
        const float button_y = mid - 16;
        const std::string history_tip = std::string(t.history_label) + " - Ctrl+H";
        if (icon_button(drawing_kit(app), "##history", ImVec2(right - 32, button_y), 32, Icon::History, 18,
                        history_tip.c_str())) {
            action = content_action::ToggleHistory{};
        }
        // history spans right-32 to right, and rescan spans right-68 to right-36 with a 4 px gap.
        // The view selector ends at right-80.
        parts.history = ImRect(right - 32, button_y, right, button_y + 32);
        // On an imported tree the button scans this computer's folder; an
        // export of an unknown place has none.
        const bool unknown_place = tab.origin && !tab.origin->root_known;
        const std::string rescan_tip =
            unknown_place ? std::string(t.refuse_unknown_place)
            : tab.origin  ? fill(t.rescan_here_tip, lossy_utf8(tab.root_path.value_or(""))) +
                               " - Ctrl+R"
                          : std::string(t.rescan) + " - Ctrl+R";
        if (icon_button(drawing_kit(app), "##rescan", ImVec2(right - 68, button_y), 32, Icon::Refresh, 18,
                        rescan_tip.c_str(), !unknown_place)) {
            action = content_action::Rescan{};
        }
        parts.rescan = ImRect(right - 68, button_y, right - 36, button_y + 32);
        const float segment = view_segment_width(width);
        if (auto a = draw_view_selector(app, tab, right - 80, mid, segment)) action = std::move(a);
        parts.views = ImRect(right - 80 - 3 * segment, mid - kSegmentHeight / 2, right - 80,
                             mid + kSegmentHeight / 2);
        // The filter controls end 8 px left of the selector, and draw_filter_controls returns
        // where they begin.
        const float filters_right = right - 80 - 3 * segment - 8;
        const float filters_left = draw_filter_controls(app, tab, filters_right, mid, action);
        parts.filters = ImRect(filters_left, mid - kFilterChipHeight / 2, filters_right,
                               mid + kFilterChipHeight / 2);

        // The toggle keeps its place while the trail keeps at least the
        // shown folder's start; in narrower windows the trail takes it all.
        const float room = std::max(0.0f, filters_left - 8 - origin.x);
        const float wanted_toggle = changes_toggle_width(tab);
        // The toggle shows only if it has a width and still leaves kMinTrail. With room 300 and a
        // toggle 120 wide, 300 ≥ 224, so it shows and the trail gets at most 172.
        const bool toggle = wanted_toggle > 0 && room >= wanted_toggle + 8 + kMinTrail;
        // The trail takes the lesser of what trail_width allows for the bar less the toggle and
        // the room actually left.
        const float trail_w = std::min(trail_width(width - (toggle ? wanted_toggle + 8 : 0), tab.view),
                                       toggle ? room - wanted_toggle - 8 : room);
        if (auto a = draw_trail(app, tab, origin, trail_w)) action = std::move(a);
        parts.trail = ImRect(origin.x, origin.y, origin.x + trail_w, origin.y + kPathBarHeight);
        if (toggle) {
            // The toggle follows the trail with a 4 px gap.
            draw_changes_toggle(app, tab, origin.x + trail_w + 4, mid, action);
            parts.toggle = ImRect(origin.x + trail_w + 4, mid - kChangesToggleHeight / 2,
                                  origin.x + trail_w + 4 + wanted_toggle,
                                  mid + kChangesToggleHeight / 2);
        }
        context_store().set(parts);
    }
    // The cursor always moves below the bar for what comes next, whichever branch ran.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + kPathBarHeight));
    return action;
}

}  // namespace vellora
