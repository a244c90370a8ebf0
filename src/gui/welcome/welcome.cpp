/*
 * Draws the welcome screen of an empty tab, top to bottom: the logo (or a drawn tree when no
 * texture is available), the tagline, the drop zone with drive options, "Select Folder" and the
 * hard-link toggle, the two other-scan buttons, and the recent scans when the history is not
 * empty. Most shapes go straight onto the window's draw list, so Dummy items reserve their space
 * in the layout. Each part returns an optional action; the later part wins when two report in one
 * frame. The drop outline's dash phase comes from the seconds since `app.created`, and a new frame
 * is requested while files are dragged so the dashes keep moving.
 */
#include "gui/welcome/welcome.h"

#include <cmath>

#include <imgui_internal.h>

#include "gui/drawing/contrast.h"
#include "gui/platform/fonts.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/drawing/icons.h"
#include "gui/base/ui_language.h"
#include "gui/welcome/welcome_parts.h"

namespace vellora {
namespace {

// The drop zone's fixed size; the welcome screen centres it and clamps its indent at 0 when the
// window is narrower.
constexpr float kZoneWidth = 576;
constexpr float kZoneHeight = 292;
// Padding inside the zone before its first row.
constexpr float kZoneInset = 16;
// How far each side stops short of a corner; the corner segments bridge that gap.
constexpr float kCornerCut = 8;
// How far the middle point of each corner is pulled in from the true corner, so corners read as
// slightly rounded bends.
constexpr float kCornerBend = 2.4f;

// A deciduous tree, `size` high, standing in for the logo. The character
// for it lies beyond what the toolkit's 16-bit text can show, so it is drawn.
void draw_tree_sign(ImDrawList* draw, float centre_x, float top, float size, Colour colour) {
    // All parts are scaled by `s`: the trunk spans 0.5 s to 0.95 s below `top`, the three circles
    // form the crown above it.
    const ImU32 col = colour.im();
    const float s = size;
    draw->AddRectFilled(ImVec2(centre_x - 0.06f * s, top + 0.5f * s),
                        ImVec2(centre_x + 0.06f * s, top + 0.95f * s), col, 0.02f * s);
    draw->AddCircleFilled(ImVec2(centre_x, top + 0.3f * s), 0.24f * s, col, 32);
    draw->AddCircleFilled(ImVec2(centre_x - 0.2f * s, top + 0.45f * s), 0.17f * s, col, 24);
    draw->AddCircleFilled(ImVec2(centre_x + 0.2f * s, top + 0.45f * s), 0.17f * s, col, 24);
}

// The dashed outline: four dashed sides and four solid bent corners.
void draw_outline(ImDrawList* draw, ImRect zone, const DropOutline& o) {
    // Lines are inset by half the stroke width so the whole stroke stays inside `zone`.
    const float h = o.width / 2;
    const float x0 = zone.Min.x + h;
    const float y0 = zone.Min.y + h;
    const float x1 = zone.Max.x - h;
    const float y1 = zone.Max.y - h;
    const ImU32 col = o.colour.im();
    // Each side runs clockwise from just past one corner cut to just before the next, so dashes
    // never overlap the solid corners.
    const ImVec2 sides[4][2] = {
        {ImVec2(x0 + kCornerCut, y0), ImVec2(x1 - kCornerCut, y0)},
        {ImVec2(x1, y0 + kCornerCut), ImVec2(x1, y1 - kCornerCut)},
        {ImVec2(x1 - kCornerCut, y1), ImVec2(x0 + kCornerCut, y1)},
        {ImVec2(x0, y1 - kCornerCut), ImVec2(x0, y0 + kCornerCut)},
    };
    for (const auto& side : sides) {
        const ImVec2 d(side[1].x - side[0].x, side[1].y - side[0].y);
        const float length = std::hypot(d.x, d.y);
        // A degenerate side (zone no larger than its corner cuts) draws nothing rather than
        // dividing by a near-zero length.
        if (length < 0.1f) continue;
        const ImVec2 u(d.x / length, d.y / length);
        // The dash pieces are distances along the side; the unit vector turns them into points.
        for (const auto& [from, to] : dash_pieces(length, o.dash, o.gap, o.phase)) {
            draw->AddLine(ImVec2(side[0].x + u.x * from, side[0].y + u.y * from),
                          ImVec2(side[0].x + u.x * to, side[0].y + u.y * to), col, o.width);
        }
    }
    const float b = kCornerBend;
    const float c = kCornerCut;
    // Each corner is two segments through a bend point `b` in from the corner on both axes,
    // joining the ends of the adjacent sides.
    const ImVec2 corners[4][3] = {
        {ImVec2(x0, y0 + c), ImVec2(x0 + b, y0 + b), ImVec2(x0 + c, y0)},
        {ImVec2(x1 - c, y0), ImVec2(x1 - b, y0 + b), ImVec2(x1, y0 + c)},
        {ImVec2(x1, y1 - c), ImVec2(x1 - b, y1 - b), ImVec2(x1 - c, y1)},
        {ImVec2(x0 + c, y1), ImVec2(x0 + b, y1 - b), ImVec2(x0, y1 - c)},
    };
    for (const auto& corner : corners) {
        draw->AddLine(corner[0], corner[1], col, o.width);
        draw->AddLine(corner[1], corner[2], col, o.width);
    }
}

// The drop zone and what it holds; the cursor is at its top-left corner.
std::optional<WelcomeAction> draw_drop_zone(AppState& app, ImVec2 min, double seconds,
                                            bool files_hovered) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<WelcomeAction> action;
    const ImRect zone(min, ImVec2(min.x + kZoneWidth, min.y + kZoneHeight));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The raised background is filled before the outline so the outline draws on top.
    draw->AddRectFilled(zone.Min, zone.Max, p.bg_raised.im(), 8);
    // The pointer counts as inside only if this window is the hovered one, so a popup or another
    // window over the zone does not light the outline.
    const bool inside = zone.Contains(ImGui::GetIO().MousePos) &&
                        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    draw_outline(draw, zone, drop_outline(p, files_hovered, inside, seconds));
    // The dash phase depends on time, so without a requested frame the outline would freeze until
    // the next input.
    if (files_hovered) app.frame_requested = true;  // the dashes move

    const float centre = zone.GetCenter().x;
    float y = zone.Min.y + kZoneInset + 20;
    paint_icon(drawing_kit(app), draw, Icon::FolderOpen, ImVec2(centre - 24, y), 48, p.accent);
    y += 52 + 4;
    // The inset terms cancel, so the drive row starts 223 px right of the zone's left edge.
    const float row_left = zone.Min.x + kZoneInset + (kZoneWidth - 130) / 2 - kZoneInset;
    // Drive options can report an action; later controls in the zone overwrite it if they also
    // report one this frame.
    if (auto a = draw_drive_options(app, ImVec2(row_left, y))) action = std::move(a);
    y += 16 + 16;
    draw_text_centred(draw, 14, centre, y, p.text_muted, t.welcome_drop_hint);
    y += 16 + 16;

    // "Select Folder": at least 160 × 40, accent-filled.
    const float button_w = std::max(160.0f, text_width(15, t.select_folder) + 40);
    const ImVec2 button_min(centre - button_w / 2, y);
    const HitResult hit = hit_area("##select_folder", button_min, ImVec2(button_w, 40));
    const ImVec2 button_max(button_min.x + button_w, button_min.y + 40);
    draw->AddRectFilled(button_min, button_max, p.accent.im(), 8);
    // The label is drawn at y + 11, centring a 15 px font vertically in the 40 px button.
    draw_text_centred(draw, 15, centre, y + 20 - 9, Colour::hex(0xffffff), t.select_folder);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (hit.clicked) action = welcome_action::SelectFolder{};
    // The hard-link toggle sits 20 px below the button and, being checked last, wins over the
    // other actions of the zone.
    if (auto a = draw_count_links_option(app, centre, y + 40 + 20)) action = std::move(a);
    return action;
}

// "Scan a remote folder…" and "Scan as administrator…", side by side and
// centred on `centre`, their top at `top`: scans that another process makes.
// The one clicked (0 or 1), or -1.
int draw_other_scans(AppState& app, float centre, float top) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    constexpr float kHeight = 32;
    constexpr float kGap = 12;
    const char* labels[] = {t.scan_remote_folder, t.scan_as_admin};
    float widths[2];
    // Each button is its label's width plus 16 px padding on both sides.
    for (int i = 0; i < 2; ++i) widths[i] = text_width(14, labels[i]) + 32;
    // The left edge puts the midpoint of both buttons and the gap on `centre`.
    float x = centre - (widths[0] + kGap + widths[1]) / 2;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    int clicked = -1;
    for (int i = 0; i < 2; ++i) {
        const ImVec2 min(x, top);
        const ImVec2 max(x + widths[i], top + kHeight);
        // Both buttons share the label "##other_scan"; pushing the index keeps their IDs apart.
        ImGui::PushID(i);
        const HitResult hit = hit_area("##other_scan", min, ImVec2(widths[i], kHeight));
        ImGui::PopID();
        // Hover changes both fill and border; the label stays in the accent colour.
        draw->AddRectFilled(min, max, (hit.hovered ? p.bg_hover : p.bg_raised).im(), 8);
        draw->AddRect(min, max, (hit.hovered ? p.accent : p.border).im(), 8);
        draw_text_centred(draw, 14, x + widths[i] / 2, top + kHeight / 2 - 8, p.accent, labels[i]);
        if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (hit.clicked) clicked = i;
        x += widths[i] + kGap;
    }
    return clicked;
}

}  // namespace

DropOutline drop_outline(const ThemePalette& p, bool files_hovered, bool pointer_inside,
                         double seconds) {
    if (files_hovered) {
        // The inner fmod keeps a 2-second cycle; scaling by 56 then taking it modulo 14 (one dash
        // plus gap) moves the pattern four periods per cycle. At 0.75 s: 0.375 × 56 = 21, and 21
        // mod 14 gives phase 7.
        const double phase = std::fmod(std::fmod(seconds, 2.0) / 2.0 * 14.0 * 4.0, 14.0);
        return DropOutline{p.accent_bright, 2, 8, 6, static_cast<float>(phase)};
    }
    // Hover without a drag uses the same bright, thick outline but without motion.
    if (pointer_inside) return DropOutline{p.accent_bright, 2, 8, 6, 0};
    // At rest the outline is all that shows where to drop: on light
    // backgrounds the border colour is too pale for that.
    const Colour rest = p.is_light ? darken_to_contrast(p.border, p.bg, kOutlineContrast) : p.border;
    // At rest the outline is thinner with shorter dashes than the active states.
    return DropOutline{rest, 1, 6, 4, 0};
}

std::vector<std::pair<float, float>> dash_pieces(float length, float dash, float gap, float phase) {
    std::vector<std::pair<float, float>> out;
    // An empty result for a tiny side or a non-positive period, which would otherwise loop
    // forever.
    if (length < 0.1f || dash + gap <= 0) return out;
    // Starting at −phase shifts the whole pattern back; pieces are clipped to [0, length]. With
    // length 30, dash 8, gap 6 and phase 7 this gives (0, 1), (7, 15) and (21, 29).
    for (float d = -phase; d < length; d += dash + gap) {
        const float from = std::max(d, 0.0f);
        const float to = std::min(d + dash, length);
        if (to > from) out.emplace_back(from, to);
    }
    return out;
}

std::optional<ImTextureID> logo_texture(AppState& app) {
    // Rasterising is tried once: success stores the texture, failure sets `logo_failed` so it is
    // not retried every frame. Without a texture service nothing is stored and the attempt repeats
    // on later frames.
    if (!app.logo_texture && !app.logo_failed && app.services.textures) {
        if (const auto image = rasterise_svg(logo_svg(), 128)) {
            app.logo_texture = app.services.textures->create(*image);
        } else {
            app.logo_failed = true;
        }
    }
    // Empty until a texture exists, which makes the caller fall back to the drawn tree.
    return app.logo_texture;
}

std::optional<WelcomeAction> draw_welcome(AppState& app, bool files_hovered) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    std::optional<WelcomeAction> action;
    const float width = ImGui::GetWindowWidth();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 window = ImGui::GetWindowPos();

    // The position is window-local; the content starts 14 px below the top.
    ImGui::SetCursorPos(ImVec2(0, 14));
    if (const auto logo = logo_texture(app)) {
        ImGui::SetCursorPosX((width - 72) / 2);
        ImGui::Image(*logo, ImVec2(72, 72));
    } else {
        // The tree is drawn 64 px high but the Dummy reserves 72 px, matching the height of the
        // logo image.
        draw_tree_sign(draw, window.x + width / 2, ImGui::GetCursorScreenPos().y, 64, p.text);
        ImGui::Dummy(ImVec2(0, 72));
    }
    ImGui::Dummy(ImVec2(0, 14));
    const float tagline_y = ImGui::GetCursorScreenPos().y;
    draw_text_centred(draw, 28, window.x + width / 2, tagline_y, p.text, t.welcome_tagline);
    // The tagline is drawn outside the layout, so this Dummy reserves its height; the next one is
    // the gap before the zone.
    ImGui::Dummy(ImVec2(0, 32));
    ImGui::Dummy(ImVec2(0, 24));

    const float indent = std::max(0.0f, (width - kZoneWidth) / 2);
    const ImVec2 zone_min(window.x + indent, ImGui::GetCursorScreenPos().y);
    // The seconds since the app state was created drive the dash animation.
    const double seconds = seconds_between(app.created, Clock::now());
    if (auto a = draw_drop_zone(app, zone_min, seconds, files_hovered)) action = std::move(a);
    // The zone's contents move the cursor; resetting it to the zone's corner and reserving the
    // full zone keeps what follows below the zone.
    ImGui::SetCursorScreenPos(zone_min);
    ImGui::Dummy(ImVec2(kZoneWidth, kZoneHeight));
    ImGui::Dummy(ImVec2(0, 8));
    const int other = draw_other_scans(app, window.x + width / 2, ImGui::GetCursorScreenPos().y);
    // Indices from draw_other_scans: 0 is the remote scan, 1 the administrator scan, −1 none.
    if (other == 0) action = welcome_action::ScanRemote{};
    if (other == 1) action = welcome_action::ScanAsAdmin{};
    ImGui::Dummy(ImVec2(0, 32));

    // Recent scans are drawn only when a history store exists and holds at least one entry;
    // draw_recent_scans reads the entries without checking.
    if (app.history_store && !app.history_store->entries.empty()) {
        if (auto a = draw_recent_scans(app, width)) action = std::move(a);
    }
    return action;
}

}  // namespace vellora
