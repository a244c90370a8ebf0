/*
 * Draws the welcome screen as one centred column: logo, tagline, drop hint, a folder button,
 * SSD/HDD choice and, when history exists, up to five recent scans with a show-all button.
 * draw_welcome acts on nothing itself but returns at most one WelcomeAction per frame, the last
 * widget to fire winning. logo_texture rasterises the logo once and caches its texture in
 * AppState.
 */
#include "gui/welcome.h"

#include <fmt/format.h>

#include "cli/format.h"
#include "gui/fonts.h"
#include "gui/icons.h"
#include "gui/ui_language.h"

namespace vellora {

std::optional<ImTextureID> logo_texture(AppState& app) {
    // While no texture is cached and a texture service exists; if rasterising fails, it is tried
    // again next frame and the logo is skipped.
    if (!app.logo_texture && app.services.textures) {
        if (const auto image = rasterise_svg(logo_svg(), 128)) {
            app.logo_texture = app.services.textures->create(*image);
        }
    }
    return app.logo_texture;
}

std::optional<WelcomeAction> draw_welcome(AppState& app) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<WelcomeAction> action;
    const float width = ImGui::GetWindowWidth();
    // Example: a window 800 wide and the 72-pixel logo give x = (800 − 72) / 2 = 364.
    auto centred = [width](float item_width) { ImGui::SetCursorPosX((width - item_width) / 2); };

    // Top margin is 12% of the height but at least 24: a height of 150 gives 18, so 24.
    ImGui::SetCursorPosY(std::max(24.0f, ImGui::GetWindowHeight() * 0.12f));
    if (const auto logo = logo_texture(app)) {
        centred(72);
        ImGui::Image(*logo, ImVec2(72, 72));
    }
    ImGui::Dummy(ImVec2(0, 14));
    ImFont* big = font_at(28);
    ImGui::PushFont(big);
    centred(ImGui::CalcTextSize(t.welcome_tagline).x);
    ImGui::PushStyleColor(ImGuiCol_Text, p.text.vec4());
    ImGui::TextUnformatted(t.welcome_tagline);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, 24));

    centred(ImGui::CalcTextSize(t.welcome_drop_hint).x);
    ImGui::PushStyleColor(ImGuiCol_Text, p.text_muted.vec4());
    ImGui::TextUnformatted(t.welcome_drop_hint);
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 12));

    // 24 pixels of padding on each side of the label.
    const float button_w = ImGui::CalcTextSize(t.select_folder).x + 48;
    centred(button_w);
    ImGui::PushStyleColor(ImGuiCol_Button, p.accent.vec4());
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, p.accent_strong.vec4());
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, p.accent_strong.vec4());
    ImGui::PushStyleColor(ImGuiCol_Text, Colour::hex(0xffffff).vec4());
    if (ImGui::Button(t.select_folder, ImVec2(button_w, 36))) {
        action = welcome_action::SelectFolder{};
    }
    // Pops the four colours pushed above; the count must match.
    ImGui::PopStyleColor(4);
    ImGui::Dummy(ImVec2(0, 12));

    centred(150);
    // RadioButton reports a click even on the selected choice, so the second test keeps that from
    // producing an action.
    if (ImGui::RadioButton("SSD", app.drive_type == DriveType::SSD) &&
        app.drive_type != DriveType::SSD) {
        action = welcome_action::DriveTypeChosen{DriveType::SSD};
    }
    ImGui::SameLine(0, 24);
    if (ImGui::RadioButton("HDD", app.drive_type == DriveType::HDD) &&
        app.drive_type != DriveType::HDD) {
        action = welcome_action::DriveTypeChosen{DriveType::HDD};
    }

    if (app.history_store && !app.history_store->entries.empty()) {
        ImGui::Dummy(ImVec2(0, 24));
        // Example: a window 400 wide gives min(576, 368) = 368.
        const float list_w = std::min(576.0f, width - 32);
        centred(list_w);
        ImGui::PushStyleColor(ImGuiCol_Text, p.text_secondary.vec4());
        ImGui::TextUnformatted(t.scan_history);
        ImGui::PopStyleColor();
        const auto& entries = app.history_store->entries;
        for (size_t i = 0; i < entries.size() && i < 5; ++i) {
            // The index makes each row's ID distinct, as two entries can have the same label.
            ImGui::PushID(static_cast<int>(i));
            centred(list_w);
            const std::string label =
                fmt::format("{}    {}", entries[i].root_path, format_size(entries[i].total_size));
            if (ImGui::Selectable(label.c_str(), false, 0, ImVec2(list_w, 0))) {
                action = welcome_action::OpenEntry{entries[i].id};
            }
            ImGui::PopID();
        }
        centred(list_w);
        if (ImGui::SmallButton(t.show_all)) action = welcome_action::ShowAll{};
    }
    return action;
}

}  // namespace vellora
