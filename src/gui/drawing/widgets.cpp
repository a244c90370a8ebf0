/*
 * Thin helpers over Dear ImGui. Text is measured and drawn through the shared font set after
 * shown_text has prepared it. Invisible hit areas leave the layout cursor where it was, and icon
 * buttons are built on them. Raised floating panels are bracketed by begin_raised_panel and
 * end_raised_panel, which must be paired within one frame: the first pushes four style variables
 * that the second pops. A helper also keeps keyboard focus on a text field.
 */
#include "gui/drawing/widgets.h"

#include <cfloat>
#include <cmath>

#include "gui/base/font_set.h"
#include "gui/drawing/icon_store.h"

namespace vellora {

float text_width(float size, std::string_view text, bool bold) {
    ImFont* font = font_at(size, bold);
    std::string storage;
    // storage lives to the end of the function, so any view into it that shown_text may return
    // stays valid while the text is measured.
    text = shown_text(text, storage);
    ask_for_glyphs(text);
    // A width limit of FLT_MAX and a wrap width of 0 mean no clipping and no wrapping; only the
    // width component is kept.
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

void draw_text(ImDrawList* draw, float size, ImVec2 pos, Colour colour, std::string_view text,
               bool bold) {
    std::string storage;
    text = shown_text(text, storage);
    ask_for_glyphs(text);
    draw->AddText(font_at(size, bold), size, pos, colour.im(), text.data(),
                  text.data() + text.size());
}

void draw_text_centred(ImDrawList* draw, float size, float centre_x, float y, Colour colour,
                       std::string_view text) {
    // Rounding keeps the text on whole pixels, e.g. centre 100 and width 31 give x = round(84.5) =
    // 85.
    const ImVec2 pos(std::round(centre_x - text_width(size, text) / 2), std::round(y));
    draw_text(draw, size, pos, colour, text);
}

HitResult hit_area(const char* id, ImVec2 min, ImVec2 size) {
    // The cursor is restored afterwards, so the button takes no layout room and the next widget is
    // placed as if it were absent.
    const ImVec2 saved = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(min);
    HitResult out;
    out.clicked =
        ImGui::InvisibleButton(id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    out.hovered = ImGui::IsItemHovered();
    ImGui::SetCursorScreenPos(saved);
    return out;
}

bool icon_button(const DrawingKit& kit, const char* id, ImVec2 min, float side, Icon icon, float icon_size,
                 const char* tooltip, bool enabled) {
    const ThemePalette& p = kit.palette;
    const HitResult hit = hit_area(id, min, ImVec2(side, side));
    // A disabled button still reports hover, which the tooltip below uses, but it gets no
    // highlight or hand cursor.
    const bool hot = enabled && hit.hovered;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hot) {
        draw->AddRectFilled(min, ImVec2(min.x + side, min.y + side), p.bg_hover.im(), 6);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const Colour colour = !enabled ? p.text_muted : hot ? p.text : p.text_secondary;
    // Centres the icon in the square, e.g. side 32 and icon 16 give an inset of 8.
    const float inset = (side - icon_size) / 2;
    paint_icon(kit, draw, icon, ImVec2(min.x + inset, min.y + inset), icon_size, colour);
    if (tooltip != nullptr && hit.hovered) ImGui::SetTooltip("%s", tooltip);
    return enabled && hit.clicked;
}

void paint_icon(const DrawingKit& kit, ImDrawList* draw, Icon icon, ImVec2 min, float size,
                Colour colour) {
    // Without a texture factory, as in tests, nothing is painted.
    if (kit.textures == nullptr) return;
    draw_icon(draw, kit.icons, *kit.textures, icon, min, size, colour);
}

void item_tooltip(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

void begin_raised_panel(const char* name, const ThemePalette& p, ImVec2 pos, ImVec2 padding,
                        float item_gap, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowPos(pos);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, item_gap));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, p.bg_raised.vec4());
    ImGui::PushStyleColor(ImGuiCol_Border, p.border.vec4());
    ImGui::Begin(name, nullptr,
                 flags | ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
    // The colours are popped right after Begin, which has already taken the background and border.
    // The style variables stay pushed until end_raised_panel, because item spacing and the other
    // variables apply while items are added inside.
    ImGui::PopStyleColor(2);
}

ImRect end_raised_panel() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The rectangle is read before End, while this panel is still the current window.
    const ImRect rect = window->Rect();
    ImGui::End();
    ImGui::PopStyleVar(4);
    // Bringing the panel forward after End keeps it above other windows even though it never takes
    // focus when it appears.
    ImGui::BringWindowToDisplayFront(window);
    return rect;
}

bool keep_field_focused(const char* id, bool& frame_requested) {
    const ImGuiID field = ImGui::GetID(id);
    const ImGuiID active = ImGui::GetActiveID();
    const bool taking_focus = active != field;
    // Focus is requested only when nothing is active or the field already is, and the left button
    // is up. This means a widget that is being dragged or typed into elsewhere is never
    // interrupted.
    if ((active == 0 || !taking_focus) && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        ImGui::SetKeyboardFocusHere();
        // An extra frame is requested only when focus is moving, since the request lands one frame
        // later.
        if (taking_focus) frame_requested = true;
    }
    // Reports true whenever the field lacks focus, even in frames where no request was made.
    return taking_focus;
}

}  // namespace vellora
