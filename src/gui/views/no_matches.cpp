#include "gui/views/no_matches.h"

#include "gui/drawing/widgets.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

constexpr Colour kEmptyText = Colour::hex(0x64748b);
constexpr Colour kAccent = Colour::hex(0x06b6d4);

// Under filters that let nothing of the shown folder through, every view
// would be an empty area: it says so instead, with the way out.
std::optional<ContentAction> draw_no_matches(AppState& app, const Rect& area) {
    const Translations& t = tr();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float cx = (area.min_x + area.max_x) / 2;
    const float cy = (area.min_y + area.max_y) / 2;
    draw_text_centred(draw, 16, cx, cy - 30, kEmptyText, t.no_filter_matches);
    const float w = text_width(14, t.clear_filters) + 32;
    const ImVec2 min(cx - w / 2, cy + 2);
    const HitResult hit = hit_area("##clear_filters", min, ImVec2(w, 32));
    const ThemePalette& p = app.palette;
    draw->AddRectFilled(min, ImVec2(min.x + w, min.y + 32),
                        (hit.hovered ? p.bg_hover : p.bg_raised).im(), 8);
    draw->AddRect(min, ImVec2(min.x + w, min.y + 32), kAccent.im(), 8);
    draw_text_centred(draw, 14, cx, min.y + 8, kAccent, t.clear_filters);
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (hit.clicked) return content_action::ClearFilters{};
    return std::nullopt;
}

}  // namespace

std::optional<ContentAction> draw_no_matches_notice(AppState& app, const Rect& area) {
    return draw_no_matches(app, area);
}

}  // namespace vellora
