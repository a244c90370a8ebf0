/*
 * Draws the window's top bar and the path bar with Dear ImGui and turns clicks into an action
 * value that the caller applies afterwards. draw_header lays out a select button and a close
 * button for each tab and a new-tab button while there are fewer than MAX_TABS tabs. It then
 * places the theme button and a language popup flush right. draw_path_bar draws a back button, the
 * shown folder's path and right-aligned history and rescan buttons, and leaves the cursor below
 * the bar. When several controls fire in one frame, the one assigned last wins.
 */
#include "gui/header.h"

#include <fmt/format.h>

#include "gui/panels.h"
#include "gui/ui_language.h"
#include "scanner/scanner.h"

namespace vellora {
namespace {

// Cycles Light, Dark, System and back to Light; any value outside the switch also maps to Light.
Theme next_theme(Theme theme) {
    switch (theme) {
        case Theme::Light: return Theme::Dark;
        case Theme::Dark: return Theme::System;
        case Theme::System: break;
    }
    return Theme::Light;
}

const char* theme_label(Theme theme) {
    const Translations& t = tr();
    switch (theme) {
        case Theme::Light: return t.theme_light;
        case Theme::Dark: return t.theme_dark;
        case Theme::System: break;
    }
    return t.theme_system;
}

void centre_vertically(float height, float item_height) {
    // Uses window coordinates: a bar height of 44 and a button height of 20 put the button's top
    // at 12.
    ImGui::SetCursorPosY((height - item_height) / 2);
}

}  // namespace

std::string tab_title(const Tab& tab) {
    if (tab.root_path) return root_name_for(*tab.root_path);
    return tr().new_tab;
}

std::optional<TabAction> draw_header(AppState& app) {
    const ThemePalette& p = app.palette;
    std::optional<TabAction> action;
    const float button_h = ImGui::GetFrameHeight();
    ImGui::SetCursorPosX(8);
    for (size_t i = 0; i < app.tabs.size(); ++i) {
        // IDs scoped by tab index keep the identical close-button labels distinct.
        ImGui::PushID(static_cast<int>(i));
        const Tab& tab = app.tabs[i];
        const bool active = i == app.active_tab;
        centre_vertically(kHeaderHeight, button_h);
        const std::string label =
            fmt::format("{}{}", tab.scanning ? "\xE2\x97\x8F " : "", tab_title(tab));
        if (text_button(label.c_str(), active ? p.text : p.text_secondary,
                        active ? p.bg_active : p.bg_hover)) {
            action = tab_action::Select{i};
        }
        // A spacing of zero puts the close button flush against its tab's button.
        ImGui::SameLine(0, 0);
        centre_vertically(kHeaderHeight, button_h);
        if (text_button("\xC3\x97", p.text_muted, p.bg_hover)) action = tab_action::Close{i};
        ImGui::SameLine(0, 6);
        ImGui::PopID();
    }
    if (app.tabs.size() < MAX_TABS) {
        centre_vertically(kHeaderHeight, button_h);
        if (text_button("+", p.text_secondary, p.bg_hover)) action = tab_action::NewTab{};
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr().new_tab_shortcut);
    }

    // Theme and language at the right end.
    const Language language = language_holder().language();
    const std::string theme_text = theme_label(app.palette.theme);
    const std::string language_text(native_language_name(language));
    const ImGuiStyle& style = ImGui::GetStyle();
    // Both widths are measured beforehand so the pair can be placed flush right.
    const float theme_w = ImGui::CalcTextSize(theme_text.c_str()).x + style.FramePadding.x * 2;
    const float language_w = ImGui::CalcTextSize(language_text.c_str()).x + style.FramePadding.x * 2;
    const float right = ImGui::GetWindowWidth() - 8;
    // The start x is the window width minus the 8-pixel margin, both button widths and the 8-pixel
    // gap between them; a width of 1000 with buttons of 60 and 70 gives 854.
    ImGui::SameLine(right - theme_w - language_w - 8);
    centre_vertically(kHeaderHeight, button_h);
    if (text_button(theme_text.c_str(), p.text_secondary, p.bg_hover)) {
        action = tab_action::SetTheme{next_theme(app.palette.theme)};
    }
    ImGui::SameLine(0, 8);
    centre_vertically(kHeaderHeight, button_h);
    if (text_button(language_text.c_str(), p.text_secondary, p.bg_hover)) {
        ImGui::OpenPopup("##languages");
    }
    // Called every frame, but the popup only shows after the language button has opened it.
    if (ImGui::BeginPopup("##languages")) {
        for (const Language l : kLanguages) {
            const std::string name(native_language_name(l));
            // The current language is shown as selected; picking any entry, even that one, yields
            // SetLanguage.
            if (ImGui::Selectable(name.c_str(), l == language)) action = tab_action::SetLanguage{l};
        }
        ImGui::EndPopup();
    }
    return action;
}

std::optional<ContentAction> draw_path_bar(AppState& app, Tab& tab) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<ContentAction> action;
    const ImVec2 origin = ImGui::GetCursorPos();
    const float button_h = ImGui::GetFrameHeight();
    ImGui::SetCursorPos(ImVec2(origin.x + 8, origin.y + (kPathBarHeight - button_h) / 2));
    // Back is disabled while there is nothing to go back to.
    ImGui::BeginDisabled(tab.back_stack.empty());
    if (text_button("\xE2\x86\x90", p.text_secondary, p.bg_hover)) {
        action = content_action::GoBack{};
    }
    ImGui::EndDisabled();
    ImGui::SameLine(0, 8);
    ImGui::SetCursorPosY(origin.y + (kPathBarHeight - ImGui::GetTextLineHeight()) / 2);
    std::string where = tab.root_path.value_or("");
    // Below the root, the current node's full path replaces the root path; a node no longer in the
    // tree falls back to the root path.
    if (tab.current != tab.tree.root && tab.tree.contains(tab.current)) {
        where = tab.tree.full_path(tab.current, tab.root_path);
    }
    ImGui::PushStyleColor(ImGuiCol_Text, p.text.vec4());
    ImGui::TextUnformatted(where.c_str());
    ImGui::PopStyleColor();

    const ImGuiStyle& style = ImGui::GetStyle();
    const float history_w = ImGui::CalcTextSize(t.history_label).x + style.FramePadding.x * 2;
    const float rescan_w = ImGui::CalcTextSize(t.rescan).x + style.FramePadding.x * 2;
    // The history button's x is the right edge less the 8-pixel margin, the rescan width, the
    // 8-pixel gap and its own width.
    ImGui::SameLine(ImGui::GetWindowWidth() - 8 - rescan_w - 8 - history_w);
    ImGui::SetCursorPosY(origin.y + (kPathBarHeight - button_h) / 2);
    if (text_button(t.history_label, p.text_secondary, p.bg_hover)) {
        action = content_action::ToggleHistory{};
    }
    ImGui::SameLine(0, 8);
    ImGui::SetCursorPosY(origin.y + (kPathBarHeight - button_h) / 2);
    // A rescan needs a scanned folder.
    ImGui::BeginDisabled(!tab.root_path);
    if (text_button(t.rescan, p.text_secondary, p.bg_hover)) action = content_action::Rescan{};
    ImGui::EndDisabled();
    // Moves the cursor past the whole bar, so the caller's content starts below it whatever the
    // buttons' heights.
    ImGui::SetCursorPos(ImVec2(origin.x, origin.y + kPathBarHeight));
    return action;
}

}  // namespace vellora
