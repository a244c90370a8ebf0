// The two drive options of the welcome screen.
#include <algorithm>

#include <imgui_internal.h>

#include "gui/base/context_store.h"
#include "gui/platform/fonts.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/drawing/icon_store.h"
#include "gui/base/ui_language.h"
#include "gui/welcome/welcome.h"
#include "gui/welcome/welcome_parts.h"

namespace vellora {
namespace {

// A value moving linearly towards 0 or 1, kept in the window's storage.
float animate(ImGuiID id, bool target, float seconds) {
    // Values live in the current window's state storage, so they survive between frames under
    // their ID.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // A second key derived from `id` records whether the value was ever set, separately from the
    // value itself.
    const ImGuiID seen_id = id ^ 0x5EE17u;
    const float goal = target ? 1.0f : 0.0f;
    // The first call jumps straight to the goal, so controls appear in their final state rather
    // than fading in when the screen first opens.
    if (!storage->GetBool(seen_id, false)) {
        storage->SetBool(seen_id, true);
        storage->SetFloat(id, goal);
        return goal;
    }
    float value = storage->GetFloat(id, goal);
    // The step is the frame time over the duration: at 60 frames per second and 0.2 s it is about
    // 0.083, so a full change takes 12 frames.
    const float step = ImGui::GetIO().DeltaTime / seconds;
    // Clamped at the goal in both directions, so the value never overshoots.
    value = value < goal ? std::min(goal, value + step) : std::max(goal, value - step);
    storage->SetFloat(id, value);
    return value;
}

Colour blend(Colour a, Colour b, float t) {
    auto mix = [t](uint8_t x, uint8_t y) {
        // Each channel moves linearly from `x` to `y`; blending 0 and 200 at t = 0.5 gives 100.
        // The result is always opaque.
        return static_cast<uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - x) * t);
    };
    return Colour{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

void draw_ring(AppState& app, ImDrawList* draw, Icon icon, ImVec2 min, float alpha) {
    // Alpha 0 to 1 becomes 0 to 255; nothing is drawn when it is 0 or no texture service exists.
    const auto a = static_cast<int>(alpha * 255);
    if (a <= 0 || app.services.textures == nullptr) return;
    if (const auto texture =
            icon_image(app.icon_cache, *app.services.textures, icon, 16, Colour::hex(0xffffff))) {
        // The white tint leaves the icon's colours and applies only the fade.
        draw->AddImage(*texture, min, ImVec2(min.x + 16, min.y + 16), ImVec2(0, 0), ImVec2(1, 1),
                       IM_COL32(255, 255, 255, std::min(a, 255)));
    }
}

}  // namespace

bool drive_option(AppState& app, ImVec2 min, const char* label, bool selected, const char* id,
                  const char* description, const char* hint) {
    const ThemePalette& p = app.palette;
    // The width covers the 16 px ring, a 6 px gap and the label.
    const float width = text_width(14, label) + 22;
    const HitResult hit = hit_area(id, min, ImVec2(width, 16));
    const ImGuiID base = ImGui::GetID(id);
    // A selected option shows no hover effect and no hand cursor.
    const bool hot = hit.hovered && !selected;
    // The three fades use IDs offset from the option's own ID: ring hover, selection, and label
    // colour, the last one slower at 0.3 s.
    const float hover = animate(base + 1, hot, 0.2f);
    const float select = animate(base + 2, selected, 0.2f);
    const float label_t = animate(base + 3, hot, 0.3f);

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 ring(min.x, min.y);
    // Unselected: the plain ring fades out while the muted dotted ring fades in on hover.
    if (!selected) {
        draw_ring(app, draw, Icon::Ring, ring, 1 - hover);
        draw_ring(app, draw, Icon::RingDotMuted, ring, hover);
    } else {
        // Just selected: the previous ring fades out beneath the accent ring fading in; the muted
        // one is chosen if the option was still mostly hovered, so the fade continues from what
        // was shown.
        if (select < 1)
            draw_ring(app, draw, hover > 0.5f ? Icon::RingDotMuted : Icon::Ring, ring, 1 - select);
        draw_ring(app, draw, Icon::RingDotAccent, ring, select);
    }
    // The light theme's greys and accent are darkened to stay readable on
    // its white (fixed cyan and slate were about 2.4 : 1 there).
    const Colour idle = p.is_light ? p.text_muted : Colour::hex(0x64748B);
    const Colour hovered = p.is_light ? p.text_secondary : Colour::hex(0x94A3B8);
    // A selected label blends towards the accent as the selection fades in; an unselected one
    // blends from idle to hover colour.
    const Colour colour = selected ? blend(p.text_secondary, p.accent, select)
                                   : blend(idle, hovered, label_t);
    // The label is at x + 22, just right of the ring, at the option's top.
    draw_text(draw, 14, ImVec2(min.x + 22, min.y + 8 - 8), colour, label);

    if (hot) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const bool moving = (hover > 0 && hover < 1) || (select > 0 && select < 1);
    // While a fade is in progress a frame is requested so it continues without further input.
    if (moving) app.frame_requested = true;
    // The tooltip shows on any hover, selected or not: the description, then the hint in the muted
    // colour at 12 px.
    if (hit.hovered) {
        ImGui::BeginTooltip();
        ImGui::PushFont(font_at(12));
        ImGui::TextUnformatted(description);
        ImGui::PushStyleColor(ImGuiCol_Text, app.palette.text_muted.vec4());
        ImGui::TextUnformatted(hint);
        ImGui::PopStyleColor();
        ImGui::PopFont();
        ImGui::EndTooltip();
    }
    // A click on the selected option is ignored.
    return hit.clicked && !selected;
}

std::optional<DriveType> selected_drive_type(const AppState& app) {
    // None until the user chose a type or one was detected; in both other cases the current
    // `drive_type` is the selection.
    if (!app.drive_type_manual && !app.detected_drive_type) return std::nullopt;
    return app.drive_type;
}

std::optional<WelcomeAction> choose_drive_type(AppState& app, DriveType chosen) {
    // Choosing the option already shown as selected does nothing.
    if (selected_drive_type(app) == chosen) return std::nullopt;
    const DriveType other = chosen == DriveType::SSD ? DriveType::HDD : DriveType::SSD;
    // Choosing against a detected type only records it as pending and reports nothing; for example
    // with SSD detected, a click on HDD sets `pending_drive_type` to HDD and keeps `drive_type`
    // unchanged.
    if (app.detected_drive_type == other) {
        app.pending_drive_type = chosen;
        return std::nullopt;
    }
    // Otherwise the mode changes at once and is marked manual, so it shows as selected even
    // without a detection.
    app.drive_type = chosen;
    app.drive_type_manual = true;
    return welcome_action::DriveTypeChosen{chosen};
}

std::optional<WelcomeAction> draw_drive_options(AppState& app, ImVec2 min) {
    const Translations& t = tr();
    std::optional<WelcomeAction> action;
    // The HDD option starts 24 px after the SSD option's full width.
    const float ssd_w = text_width(14, "SSD") + 22;
    const std::optional<DriveType> selected = selected_drive_type(app);
    if (drive_option(app, min, "SSD", selected == DriveType::SSD, "##drive_ssd",
                     t.ssd_card_text, t.ssd_card_hint)) {
        action = choose_drive_type(app, DriveType::SSD);
    }
    if (drive_option(app, ImVec2(min.x + ssd_w + 24, min.y), "HDD",
                     selected == DriveType::HDD, "##drive_hdd", t.hdd_card_text,
                     t.hdd_card_hint)) {
        action = choose_drive_type(app, DriveType::HDD);
    }
    return action;
}

std::optional<WelcomeAction> draw_count_links_option(AppState& app, float centre, float top) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    // The toggle shows the current setting but does not change it; the returned action carries the
    // new value for the caller to apply.
    const bool on = app.config.count_links;
    const float width = text_width(13, t.setting_count_links) + 22;
    const ImVec2 min(centre - width / 2, top);
    const HitResult hit = hit_area("##count_links", min, ImVec2(width, 16));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The ring shows on as the accent dot, hovered as the muted dot, otherwise as the plain ring.
    draw_ring(app, draw, on ? Icon::RingDotAccent : hit.hovered ? Icon::RingDotMuted : Icon::Ring,
              min, 1);
    draw_text(draw, 13, ImVec2(min.x + 22, min.y), on ? p.text_secondary : p.text_muted,
              t.setting_count_links);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (!hit.clicked) return std::nullopt;
    return welcome_action::CountLinksChosen{!on};
}

WelcomeView& welcome_view() {
    // One WelcomeView per context; its clock is empty unless set, and then the recent scans use
    // the wall clock.
    return context_store().get_or_create<WelcomeView>();
}

}  // namespace vellora
