/*
 * Draws the window header: the tab strip, the new-tab button, and the language and theme buttons
 * at the right edge. draw_header gives each tab a title and a natural width, then layout_tab_strip
 * shrinks the widths to fit and scrolls the strip so the active tab is whole. Each tab is then
 * drawn clipped to the strip. draw_tab, the "+" button, the theme button and the language menu
 * each may return a TabAction, and the last non-empty one wins. The free functions tab_title,
 * tab_width and layout_tab_strip work only from their arguments, so their results can be checked
 * without drawing anything.
 */
#include "gui/chrome/header.h"

#include "gui/chrome/import_label.h"
#include "gui/chrome/stream_status.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "gui/drawing/flags.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/history_panel/history_format.h"
#include "gui/drawing/text_fit.h"
#include "gui/base/ui_language.h"
#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr float kTabTextSize = 13;
constexpr float kButtonSide = 32;
constexpr float kMenuWidth = 140;
constexpr float kMenuRow = 32;
constexpr float kTabGap = 4;
constexpr float kBadgeTextSize = 11;

// The room a tab's badge takes beside its title (none without one).
float badge_room(const std::string& badge) {
    // The badge text plus 12 px of padding inside the pill and a 6 px gap before it; an empty
    // badge takes no room.
    return badge.empty() ? 0 : text_width(kBadgeTextSize, badge) + 12 + 6;
}

// The fallback after the switch covers System and any value outside the enum.
Icon theme_icon(Theme theme) {
    switch (theme) {
        case Theme::Light:
            return Icon::Sun;
        case Theme::Dark:
            return Icon::Moon;
        case Theme::System:
            break;
    }
    return Icon::Monitor;
}

// One tab of the strip, `w` wide; returns what a click on it asks for.
std::optional<TabAction> draw_tab(AppState& app, size_t i, const std::string& title, ImVec2 min,
                                  float w) {
    const ThemePalette& p = app.palette;
    const Tab& tab = app.tabs[i];
    const bool active = i == app.active_tab;
    const ImVec2 max(min.x + w, min.y + kTabHeight);
    ImGui::PushID(static_cast<int>(i));
    const HitResult hit = hit_area("##tab", min, ImVec2(w, kTabHeight));
    ImGui::PopID();

    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (active) {
        draw->AddRectFilled(min, max, p.bg_sunken_border.im(), 8, ImDrawFlags_RoundCornersTop);
        draw->AddRect(min, max, p.border.im(), 8, ImDrawFlags_RoundCornersTop, 1);
        // Erase the outline's bottom edge so the tab opens into the content.
        draw->AddLine(ImVec2(min.x + 1, max.y - 0.5f), ImVec2(max.x - 1, max.y - 0.5f),
                      p.bg_sunken_border.im(), 2);
    } else {
        draw->AddRectFilled(min, max, (hit.hovered ? p.bg_hover_alt : p.bg_base).im(), 8,
                            ImDrawFlags_RoundCornersTop);
    }
    const float mid = min.y + kTabHeight / 2;
    const ImVec2 icon_at(min.x + 12, mid - 8);
    // An imported tree is marked in the warning colour, with where it came
    // from on hover: it is not this computer's disk.
    const std::string badge = stream_badge(tab);
    const bool streamed = !badge.empty();
    // An imported or streamed tree uses the warning colour whether the tab is active or not;
    // otherwise the active tab is in the accent colour and the others are muted.
    const Colour icon_colour = tab.origin || streamed ? p.warning : active ? p.accent : p.text_muted;
    const Icon icon = streamed ? Icon::Monitor : tab.origin ? Icon::File : Icon::Folder;
    paint_icon(drawing_kit(app), draw, icon, icon_at, 16, icon_colour);
    // A streamed tab's tooltip takes precedence over an imported one's; its third line appears
    // only if the tree is incomplete.
    if (tab.stream && hit.hovered) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(stream_status_text(tab).c_str());
        ImGui::TextUnformatted(tab.stream->request.c_str());
        if (tab.incomplete) ImGui::TextUnformatted(incomplete_text(tab).c_str());
        ImGui::EndTooltip();
    } else if (tab.origin && hit.hovered) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(import_label(*tab.origin).c_str());
        for (const std::string& line : import_details(*tab.origin))
            ImGui::TextUnformatted(line.c_str());
        ImGui::EndTooltip();
    }
    if (tab.scanning) {
        // A small dot at the icon's upper right shows while the tab's scan is running.
        draw->AddCircleFilled(ImVec2(icon_at.x + 22, icon_at.y + 6), 4, p.accent.im());
    }
    // A tab narrowed to share the strip shows as much of its title as fits
    // between the icon and the close mark.
    // The badge: where the scan ran and the scanner that answered, in a pill
    // before the close mark.
    const float badge_w = badge_room(badge);
    // The pill is drawn only if it still leaves at least 24 px for the title between the 40 px
    // before it (icon) and the 28 px after it (close mark).
    if (streamed && badge_w < w - 40 - 28 - 24) {
        const ImVec2 pill_min(max.x - 28 - badge_w + 6, mid - 9);
        const ImVec2 pill_max(max.x - 28, mid + 9);
        draw->AddRectFilled(pill_min, pill_max, p.bg_hover.im(), 9);
        draw->AddRect(pill_min, pill_max, p.warning.im(), 9);
        draw_text(draw, kBadgeTextSize, ImVec2(pill_min.x + 6, mid - kBadgeTextSize / 2 - 1),
                  p.warning, badge);
    }
    // Uses the same test as the pill, so the title keeps the pill's width free only when the pill
    // is actually drawn.
    const float title_room = w - 40 - 28 - (badge_w < w - 40 - 28 - 24 ? badge_w : 0);
    std::string shown = title;
    // Each pass cuts the full title down to one character fewer than the current result. Once four
    // or fewer characters remain, the title is dropped entirely rather than shown as a stub.
    while (!shown.empty() && text_width(kTabTextSize, shown) > title_room) {
        const size_t chars = utf8_length(shown);
        shown = chars > 4 ? truncate_end(title, chars - 1) : std::string();
    }
    if (!shown.empty()) {
        draw_text(draw, kTabTextSize, ImVec2(min.x + 40, mid - kTabTextSize / 2 - 1),
                  active ? p.accent : p.text_secondary, shown);
    }

    const ImVec2 close_min(max.x - 8 - 16, mid - 8);
    const ImRect close(close_min, ImVec2(close_min.x + 16, close_min.y + 16));
    // Requires the tab to be hovered as well, so a pointer over the cross area but outside the
    // tab's hit area does not turn the cross red.
    const bool on_close = close.Contains(ImGui::GetIO().MousePos) && hit.hovered;
    const Colour close_colour = !hit.hovered ? p.text_muted
                                : on_close   ? p.danger
                                             : p.text_secondary;
    paint_icon(drawing_kit(app), draw, Icon::Cross, ImVec2(close_min.x + 1, close_min.y + 1), 14, close_colour);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    if (!hit.clicked) return std::nullopt;
    // Checks where the press started, not where the mouse is now, so a press on the cross closes
    // the tab even if the release lands elsewhere on the tab.
    if (close.Contains(ImGui::GetIO().MouseClickedPos[0])) return tab_action::Close{i};
    // Clicking the tab that is already active asks for nothing.
    if (!active) return tab_action::Select{i};
    return std::nullopt;
}

std::optional<TabAction> draw_language_button(AppState& app, ImVec2 min) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    const Language current = language_holder().language();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const HitResult hit = hit_area("##language", min, ImVec2(kButtonSide, kButtonSide));
    if (hit.hovered) {
        draw->AddRectFilled(min, ImVec2(min.x + kButtonSide, min.y + kButtonSide), p.bg_hover.im(),
                            6);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("%s", t.select_language);
    }
    // Without a texture service the button still works but shows no flag.
    if (app.services.textures != nullptr) {
        if (const auto flag = flag_texture(*app.services.textures, current, 20)) {
            const float fw = 20;
            // A 20 px wide flag in a 3:2 frame is about 13.3 px tall, and both dimensions are
            // centred in the 32 px button.
            const float fh = 20.0f * 2 / 3;
            const ImVec2 at(min.x + (kButtonSide - fw) / 2, min.y + (kButtonSide - fh) / 2);
            draw->AddImage(*flag, at, ImVec2(at.x + fw, at.y + fh));
        }
    }
    if (hit.clicked) ImGui::OpenPopup("##language_menu");

    std::optional<TabAction> action;
    // Wide enough for the entry below the languages in every language.
    const float menu_width = std::max(kMenuWidth, std::ceil(text_width(14, t.excludes_menu)) + 24);
    // The menu's right edge lines up with the button's right edge, 4 px below it.
    ImGui::SetNextWindowPos(ImVec2(min.x + kButtonSide - menu_width, min.y + kButtonSide + 4));
    ImGui::SetNextWindowSize(ImVec2(menu_width, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 4));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    if (ImGui::BeginPopup("##language_menu")) {
        ImDrawList* menu = ImGui::GetWindowDrawList();
        for (const Language language : kLanguages) {
            ImGui::PushID(static_cast<int>(language));
            const ImVec2 row = ImGui::GetCursorScreenPos();
            const bool clicked = ImGui::InvisibleButton("##row", ImVec2(menu_width, kMenuRow));
            if (ImGui::IsItemHovered()) {
                menu->AddRectFilled(ImVec2(row.x + 4, row.y),
                                    ImVec2(row.x + menu_width - 4, row.y + kMenuRow),
                                    p.bg_hover.im(), 4);
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
            const float mid = row.y + kMenuRow / 2;
            if (app.services.textures != nullptr) {
                if (const auto flag = flag_texture(*app.services.textures, language, 24)) {
                    menu->AddImage(*flag, ImVec2(row.x + 12, mid - 9.5f),
                                   ImVec2(row.x + 40, mid + 9.5f));
                }
            }
            draw_text(menu, 14, ImVec2(row.x + 52, mid - 8),
                      language == current ? p.accent : p.text, native_language_name(language));
            if (clicked) {
                // Picking the current language just closes the menu and returns nothing.
                if (language != current) action = tab_action::SetLanguage{language};
                ImGui::CloseCurrentPopup();
            }
            ImGui::PopID();
        }
        // Below the languages, what else applies to the whole program.
        const ImVec2 line = ImGui::GetCursorScreenPos();
        menu->AddLine(ImVec2(line.x + 8, line.y + 4), ImVec2(line.x + menu_width - 8, line.y + 4),
                      p.border.im());
        // Leaves 9 px for the separator line drawn 4 px down, before the excludes row.
        ImGui::Dummy(ImVec2(menu_width, 9));
        const ImVec2 row = ImGui::GetCursorScreenPos();
        const bool clicked = ImGui::InvisibleButton("##excludes", ImVec2(menu_width, kMenuRow));
        if (ImGui::IsItemHovered()) {
            menu->AddRectFilled(ImVec2(row.x + 4, row.y),
                                ImVec2(row.x + menu_width - 4, row.y + kMenuRow), p.bg_hover.im(), 4);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        draw_text(menu, 14, ImVec2(row.x + 12, row.y + kMenuRow / 2 - 8), p.text, t.excludes_menu);
        if (clicked) {
            action = tab_action::EditExcludes{};
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(3);
    return action;
}

}  // namespace

// Any value other than Light or Dark is named as the system theme.
const char* theme_display_name(Theme theme) {
    const Translations& t = tr();
    switch (theme) {
        case Theme::Light:
            return t.theme_light;
        case Theme::Dark:
            return t.theme_dark;
        case Theme::System:
            break;
    }
    return t.theme_system;
}

// The theme button cycles Light, Dark, System and back to Light.
Theme next_theme(Theme theme) {
    switch (theme) {
        case Theme::Light:
            return Theme::Dark;
        case Theme::Dark:
            return Theme::System;
        case Theme::System:
            break;
    }
    return Theme::Light;
}

namespace {

std::string folder_title(const std::string& root, const Tab& tab) {
    // The filesystem root has no last component, so it is named from the tab's filesystem
    // information.
    if (root == "/") return root_display_name(tab.fs_info);
    const auto name = last_component(trim_path_end(root));
    // A path with no usable or valid UTF-8 last part is shown as "Unknown".
    if (!name || name->empty() || *name == "/" || !is_valid_utf8(*name)) return "Unknown";
    return std::string(*name);
}

}  // namespace

std::string tab_title(const Tab& tab) {
    if (!tab.root_path) return tr().new_tab;
    // A server's folder is named by its last component, its root by the host.
    if (const auto host = remote_host(tab)) {
        const std::string& root = *tab.root_path;
        // Keeps what follows the host part: for "host:/srv/data" the path is "/srv/data". When
        // there is no ":/", npos + 1 wraps to 0 and the whole root is kept.
        const std::string path = root.substr(std::min(root.size(), root.find(":/") + 1));
        return path == "/" ? lossy_utf8(*host) : folder_title(path, tab);
    }
    // A local scan, or an export recorded as scanned with administrator rights, is titled by its
    // folder like a live scan.
    if (!tab.origin || scanned_as_admin(tab)) return folder_title(*tab.root_path, tab);
    // An export of an unknown place is known by its own file's name.
    const auto file = last_component(tab.origin->source_file);
    // When the export's root folder is known, that folder names it; otherwise the export file's
    // own name does.
    const std::string name = tab.origin->root_known
                                 ? folder_title(*tab.root_path, tab)
                                 : lossy_utf8(file ? *file : tab.origin->source_file);
    return fill(tr().import_tab_title, name);
}

// Titles are cut to 18 characters before being measured, so tab_width sees at most the shortened
// title.
std::string truncate_title(std::string_view title) {
    return truncate_end(title, 18);
}

// The width grows with the title's byte count and is clamped to 120–200 px: with an "M" 10 px
// wide, an 8-byte title gives 8 × 10 + 76 = 156.
float tab_width(std::string_view title, float m_width) {
    return std::clamp(m_width * static_cast<float>(title.size()) + 76, 120.0f, 200.0f);
}

TabStripLayout layout_tab_strip(std::span<const float> natural, float left, float right,
                                size_t active) {
    TabStripLayout out;
    const size_t n = natural.size();
    // Keeps room at the right for the new-tab button and its gap, and never goes negative.
    const float room = std::max(0.0f, right - left - kButtonSide - kTabGap);
    const float gaps = kTabGap * static_cast<float>(n);
    out.width.assign(natural.begin(), natural.end());
    float total = gaps;
    for (const float w : natural) total += w;
    // Tabs are only narrowed when their natural widths plus one gap each overflow the room;
    // otherwise each keeps its natural width.
    if (total > room && n > 0) {
        // Share the room: a width cap that the widest tabs are cut to, so
        // that the whole row fits (narrow tabs below the cap keep theirs).
        std::vector<float> sorted(natural.begin(), natural.end());
        std::sort(sorted.begin(), sorted.end());
        float budget = room - gaps;
        float cap = 0;
        // Goes through the widths from narrowest to widest, comparing each with an even share of
        // the budget left. Example: widths 100, 150 and 200 with a budget of 350. The 100 is under
        // its share of 116.7 and keeps its width, leaving 250. The 150 meets its share of 125, so
        // the cap becomes 125 and the widths become 100, 125 and 125.
        for (size_t i = 0; i < n; ++i) {
            const float share = budget / static_cast<float>(n - i);
            if (sorted[i] >= share) {
                cap = share;
                break;
            }
            budget -= sorted[i];
            cap = sorted[i];
        }
        // No tab is cut below kMinTabWidth. In that case the row can still overflow, and the
        // scrolling below handles it.
        cap = std::max(cap, kMinTabWidth);
        for (float& w : out.width) w = std::min(w, cap);
    }
    float x = left;
    for (const float w : out.width) {
        out.x.push_back(x);
        x += w + kTabGap;
    }
    // Still too wide: the strip stops before the new-tab button and is
    // scrolled so that the active tab is whole.
    out.clip_right = left + room;
    // When the row still overflows, it is shifted left just far enough that the active tab's right
    // edge, plus one gap, reaches clip_right. A tab that already fits leaves the shift at 0.
    float shift = 0;
    if (x > out.clip_right && active < n) {
        shift = std::max(0.0f, out.x[active] + out.width[active] + kTabGap - out.clip_right);
    }
    for (float& tx : out.x) tx -= shift;
    // The "+" button follows the last tab but never goes past the clip edge, so it stays visible
    // when the strip scrolls.
    out.new_tab_x = std::min(x - shift, out.clip_right);
    return out;
}

std::optional<TabAction> draw_header(AppState& app) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<TabAction> action;
    const ImVec2 origin = ImGui::GetWindowPos();
    const float width = ImGui::GetWindowWidth();
    const float m_width = text_width(kTabTextSize, "M");
    // The tabs sit at the bottom of the header, so the active tab's open lower edge meets the
    // content below.
    const float top = origin.y + kHeaderHeight - kTabHeight;

    // The tabs and "+" share the room left of the language and theme buttons.
    const float language_x = origin.x + width - 8 - kButtonSide - 4 - kButtonSide;
    std::vector<std::string> titles;
    std::vector<float> natural;
    for (const Tab& tab : app.tabs) {
        titles.push_back(truncate_title(tab_title(tab)));
        // The natural width includes the stream badge, so a tab with a badge asks for extra room
        // before any sharing happens.
        natural.push_back(tab_width(titles.back(), m_width) + badge_room(stream_badge(tab)));
    }
    const TabStripLayout strip =
        layout_tab_strip(natural, origin.x + 8, language_x - 8, app.active_tab);
    // Clips the tabs at the strip's right edge, so a scrolled strip never draws over the buttons.
    ImGui::PushClipRect(ImVec2(origin.x + 8, origin.y), ImVec2(strip.clip_right, origin.y + kHeaderHeight),
                        true);
    for (size_t i = 0; i < app.tabs.size(); ++i) {
        if (auto a = draw_tab(app, i, titles[i], ImVec2(strip.x[i], top), strip.width[i])) {
            action = std::move(a);
        }
    }
    ImGui::PopClipRect();
    // At MAX_TABS the "+" button is drawn disabled, with a tooltip explaining the limit.
    const bool room = app.tabs.size() < MAX_TABS;
    if (icon_button(drawing_kit(app), "##new_tab", ImVec2(strip.new_tab_x, top), kButtonSide, Icon::Plus, 18,
                    room ? t.new_tab_shortcut : t.tabs_limit, room)) {
        action = tab_action::NewTab{};
    }

    // Theme (rightmost) and language, laid out from the right edge.
    const float button_y = origin.y + (kHeaderHeight - kButtonSide) / 2;
    const float theme_x = origin.x + width - 8 - kButtonSide;
    const Theme theme = p.theme;
    const Theme next = next_theme(theme);
    const std::string tip =
        fill(t.toast_theme_resolved, theme_display_name(theme), theme_display_name(next));
    if (icon_button(drawing_kit(app), "##theme", ImVec2(theme_x, button_y), kButtonSide, theme_icon(theme), 18,
                    tip.c_str())) {
        action = tab_action::SetTheme{next};
    }
    // The language button is drawn last, so its request replaces any earlier one from this frame.
    if (auto a = draw_language_button(app, ImVec2(theme_x - 4 - kButtonSide, button_y))) {
        action = std::move(a);
    }
    return action;
}

}  // namespace vellora
