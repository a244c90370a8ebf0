#include "gui/drawing/palette.h"

#include <imgui.h>

#include "gui/drawing/contrast.h"
#include "gui/base/context_store.h"

namespace vellora {

namespace {

// On light backgrounds several of the named colours are too pale to read as
// text ("Ready" in cyan, "Excluded:" in amber). Each colour that carries text
// is darkened, keeping its hue, just enough to reach the reading contrast on
// the darkest background text sits on (the active tab and the active list
// switch, on bg_active).
void make_light_text_readable(ThemePalette& p) {
    for (Colour* c : {&p.text, &p.text_secondary, &p.text_muted, &p.text_faint, &p.accent,
                      &p.accent_strong, &p.accent_bright, &p.success, &p.warning, &p.danger,
                      &p.danger_strong}) {
        *c = darken_to_contrast(*c, p.bg_active, kTextContrast);
    }
}

}  // namespace

ThemePalette make_palette(bool dark) {
    auto h = Colour::hex;
    ThemePalette p;
    if (dark) {
        p.bg = h(0x0f172a);
        p.bg_raised = h(0x1e293b);
        p.bg_hover = h(0x334155);
        p.bg_active = h(0x475569);
        p.bg_sunken = h(0x020617);
        p.bg_sunken_border = h(0x1e293b);
        p.bg_base = h(0x0f172a);
        p.bg_hover_alt = h(0x334155);
        p.text = h(0xf8fafc);
        p.text_secondary = h(0xcbd5e1);
        p.text_muted = h(0x94a3b8);
        p.border = h(0x475569);
        p.divider = h(0x334155);
        p.accent_bright = h(0x22d3ee);
        p.text_faint = h(0x94a3b8);
        // Changes since an earlier scan.
        p.growth = h(0xfb923c);
        p.shrink = h(0x38bdf8);
    } else {
        p.bg = h(0xf8fafc);
        p.bg_raised = h(0xffffff);
        p.bg_hover = h(0xf1f5f9);
        p.bg_active = h(0xe2e8f0);
        p.bg_sunken = h(0xf1f5f9);
        p.bg_sunken_border = h(0xe2e8f0);
        p.bg_base = h(0xf8fafc);
        p.bg_hover_alt = h(0xf1f5f9);
        p.text = h(0x0f172a);
        p.text_secondary = h(0x475569);
        p.text_muted = h(0x64748b);
        p.border = h(0xe2e8f0);
        p.divider = h(0xf1f5f9);
        p.accent_bright = h(0x06b6d4);
        p.text_faint = h(0x64748b);
        // Changes since an earlier scan.
        p.growth = h(0xc2410c);
        p.shrink = h(0x0369a1);
    }
    p.accent = h(0x06b6d4);
    p.accent_strong = h(0x0891b2);
    p.success = h(0x22c55e);
    p.warning = h(0xf59e0b);
    p.danger = h(0xf43f5e);
    p.danger_strong = h(0xe11d48);
    p.blue = h(0x2563eb);
    p.orange = h(0xf97316);
    p.purple = h(0xa855f7);
    p.pink = h(0xec4899);
    p.blue_light = h(0x3b82f6);
    p.teal = h(0x14b8a6);
    p.yellow = h(0xfacc15);
    // Comparison colours. On the dark theme the strong ends are the brightest
    // and unchanged items sink towards the background; on the light theme the
    // faint ends are pale and the strong ends deep, unchanged items fade to a
    // pale grey. The greys unchanged items sink to are neutral: a bluish one
    // reads as shrinkage. New items carry an outline that stands out of warm
    // fills.
    if (dark) {
        p.changes = {h(0x92400e), h(0xf43f5e), h(0x1e6fa8), h(0x60a5fa),
                     h(0x262626), h(0xfef08a), h(0x8b95a7)};
    } else {
        p.changes = {h(0xfed7aa), h(0xdc2626), h(0x93c5fd), h(0x1d4ed8),
                     h(0xe5e5e5), h(0xa21caf), h(0x6b7280)};
    }
    // Cleanup tiers: green for what its program makes again, amber for what
    // wants a look first, indigo for what only its own tool cleans; every
    // one stands out of the grey the other entries sink to.
    if (dark) {
        p.reclaim = {h(0x22c55e), h(0xf59e0b), h(0x818cf8), h(0x262626)};
    } else {
        p.reclaim = {h(0x15803d), h(0xb45309), h(0x4f46e5), h(0xe5e5e5)};
    }
    p.is_light = !dark;
    p.is_dark = dark;
    if (!dark) make_light_text_readable(p);
    return p;
}

void apply_palette(const ThemePalette& p) {
    ImGuiStyle& style = ImGui::GetStyle();
    // Start from the toolkit's own light or dark colours; sizes and spacing
    // are untouched because only the colour table is replaced.
    ImGuiStyle base;
    if (p.is_dark) {
        ImGui::StyleColorsDark(&base);
    } else {
        ImGui::StyleColorsLight(&base);
    }
    for (int i = 0; i < ImGuiCol_COUNT; ++i) style.Colors[i] = base.Colors[i];
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = p.bg_raised.vec4();
    c[ImGuiCol_ChildBg] = p.bg.vec4();
    c[ImGuiCol_PopupBg] = p.bg_raised.vec4();
    c[ImGuiCol_Border] = p.border.vec4();
    style.WindowBorderSize = 1;
    c[ImGuiCol_FrameBg] = p.bg_raised.vec4();  // text fields
    c[ImGuiCol_ScrollbarBg] = p.bg_raised.vec4();
    c[ImGuiCol_TableRowBgAlt] = p.bg_hover.vec4();
    c[ImGuiCol_Text] = p.text.vec4();
    c[ImGuiCol_TextDisabled] = p.text_secondary.vec4();
    c[ImGuiCol_FrameBgHovered] = p.bg_hover.vec4();
    c[ImGuiCol_FrameBgActive] = p.bg_active.vec4();
    c[ImGuiCol_ButtonHovered] = p.bg_hover.vec4();
    c[ImGuiCol_ButtonActive] = p.bg_active.vec4();
    c[ImGuiCol_HeaderHovered] = p.bg_hover.vec4();
    c[ImGuiCol_HeaderActive] = p.bg_active.vec4();
    c[ImGuiCol_TabHovered] = p.bg_hover.vec4();
    c[ImGuiCol_TabActive] = p.bg_active.vec4();
    c[ImGuiCol_Tab] = p.bg_raised.vec4();
    c[ImGuiCol_MenuBarBg] = p.bg.vec4();
    c[ImGuiCol_TitleBg] = p.bg_raised.vec4();
    c[ImGuiCol_TitleBgActive] = p.bg_raised.vec4();
    c[ImGuiCol_TextSelectedBg] = p.accent.with_alpha(110).vec4();
    c[ImGuiCol_NavHighlight] = p.text.vec4();
    c[ImGuiCol_CheckMark] = p.accent_bright.vec4();
    c[ImGuiCol_SliderGrab] = p.accent.vec4();
    c[ImGuiCol_SliderGrabActive] = p.accent_strong.vec4();
    c[ImGuiCol_Separator] = p.border.vec4();
    context_store().set(p);
}

const ThemePalette* current_palette() {
    return context_store().get<ThemePalette>();
}

const ThemePalette& palette_or_dark() {
    if (const ThemePalette* p = current_palette()) return *p;
    static const ThemePalette dark = make_palette(true);
    return dark;
}

}  // namespace vellora
