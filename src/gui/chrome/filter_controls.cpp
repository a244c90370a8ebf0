/*
 * Draws the path bar's filter controls from right to left, each helper returning its own left edge
 * so the next control sits kGap further left. draw_filter_controls decides the layout from the
 * tab's filters and its pending filter. It shows the add button only while one slot is free and
 * nothing is being typed, then fills the exclude slot and then the include slot. A slot holds a
 * coloured chip whose cross clears the pattern, or an inline text field for the pattern being
 * typed. Every request is written into the shared `action`, and a later write in the same frame
 * replaces an earlier one.
 */
#include "gui/chrome/filter_controls.h"

#include <string>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/drawing/text_fit.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/platform/fonts.h"
#include "gui/base/ui_language.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr Colour kWhite = Colour::hex(0xffffff);
constexpr float kChipText = 12;
constexpr float kCrossText = 14;
constexpr float kMarginX = 8;
constexpr float kGap = 6;  // between neighbouring controls and inside a chip
constexpr float kAddWidth = 24;
constexpr float kAddHeight = 20;
constexpr float kMenuWidth = 120;
// A chip's pattern is shortened to this width, so that the chip stays
// within the room the path bar keeps for it.
constexpr float kMaxPatternWidth = 56;

const char* sign_of(FilterKind kind) {
    return kind == FilterKind::Include ? "+" : "\xe2\x88\x92";  // "−"
}

Colour fill_of(const ThemePalette& p, FilterKind kind) {
    return kind == FilterKind::Include ? p.accent : p.danger;
}

// Converts to displayable UTF-8 and then drops one character at a time from the end until the text
// fits kMaxPatternWidth. It stops at four characters even if the text is still wider, so a chip
// always shows a little of its pattern.
std::string fitted_pattern(const std::string& pattern) {
    const std::string full = lossy_utf8(pattern);
    std::string text = full;
    for (size_t n = utf8_length(full); n > 4 && text_width(kChipText, text) > kMaxPatternWidth;) {
        text = truncate_end(full, --n);
    }
    return text;
}

// An active pattern; returns its left edge.
float draw_chip(AppState& app, const FilterPattern& pattern, float right, float mid,
                std::optional<ContentAction>& action) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::string fitted = fitted_pattern(pattern.pattern);
    const std::string label = fmt::format("{} {}", sign_of(pattern.kind), fitted);
    const float label_w = text_width(kChipText, label);
    const float cross_w = text_width(kCrossText, "\xc3\x97");
    // The chip's width, counted from its right edge, is a margin, the sign and pattern, a gap, the
    // cross and another margin: for a 40 px label and an 8 px cross it is 8 + 40 + 6 + 8 + 8 = 70
    // px.
    const float left = right - (kMarginX + label_w + kGap + cross_w + kMarginX);
    const float top = mid - kFilterChipHeight / 2;
    draw->AddRectFilled(ImVec2(left, top), ImVec2(right, top + kFilterChipHeight),
                        fill_of(app.palette, pattern.kind).im(), 6);
    draw_text(draw, kChipText, ImVec2(left + kMarginX, mid - kChipText / 2 - 1), kWhite, label);
    const ImVec2 cross(right - kMarginX - cross_w, mid - kCrossText / 2 - 1);
    // Both chips use the same "##clear_filter" id, so the kind is pushed to keep their hit areas
    // apart.
    ImGui::PushID(static_cast<int>(pattern.kind));
    // The clickable area is the cross plus 2 px on each side, inset 4 px from the chip's top and
    // bottom.
    const HitResult hit = hit_area("##clear_filter", ImVec2(cross.x - 2, top + 4),
                                   ImVec2(cross_w + 4, kFilterChipHeight - 8));
    ImGui::PopID();
    draw_text(draw, kCrossText, cross, kWhite, "\xc3\x97");
    // A shortened pattern shows whole in a tooltip over the chip's text.
    const std::string whole = lossy_utf8(pattern.pattern);
    // The full pattern shows only when the chip's text was actually shortened, and only over the
    // text part, not the cross. Requiring the window to be hovered stops the tooltip appearing
    // through another window above it.
    if (!hit.hovered && fitted != whole &&
        ImGui::IsMouseHoveringRect(ImVec2(left, top), ImVec2(cross.x - 2, top + kFilterChipHeight)) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
        ImGui::SetTooltip("%s %s", sign_of(pattern.kind), whole.c_str());
    }
    if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (hit.clicked) {
        if (pattern.kind == FilterKind::Include) {
            action = content_action::ClearIncludeFilter{};
        } else {
            action = content_action::ClearExcludeFilter{};
        }
    }
    return left;
}

// The field of the pattern being typed; returns its left edge.
float draw_field(AppState& app, const PendingFilter& pending, float right, float mid,
                 std::optional<ContentAction>& action) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const char* sign = sign_of(pending.kind);
    const float sign_w = text_width(kChipText, sign);
    // The field's chip is sized from its right edge in the same way as draw_chip, but around a
    // fixed-width input instead of the pattern text.
    const float left = right - (kMarginX + sign_w + 4 + kFilterFieldWidth + kMarginX);
    const float top = mid - kFilterChipHeight / 2;
    draw->AddRectFilled(ImVec2(left, top), ImVec2(right, top + kFilterChipHeight),
                        fill_of(app.palette, pending.kind).im(), 6);
    draw_text(draw, kChipText, ImVec2(left + kMarginX, mid - kChipText / 2 - 1), kWhite, sign);

    // The toolkit edits a local copy, and comparing it with pending.text afterwards is how an edit
    // is detected; the tab's own state changes only through the written action.
    std::string text = pending.text;
    ImGui::PushID("##filter_field");
    ImGui::PushID(static_cast<int>(pending.kind));
    keep_field_focused("##pattern", app.frame_requested);
    ImGui::SetCursorScreenPos(ImVec2(left + kMarginX + sign_w + 4, mid - kChipText / 2 - 2));
    ImGui::SetNextItemWidth(kFilterFieldWidth);
    ImGui::PushFont(font_at(kChipText));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2, 2));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 3);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 48));
    ImGui::PushStyleColor(ImGuiCol_Text, kWhite.vec4());
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, kWhite.with_alpha(150).vec4());
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(255, 255, 255, 80));
    ImGui::InputTextWithHint("##pattern", "*.pattern", &text);
    // Read straight after the input and before the pops, so it refers to the text field and not to
    // some other item.
    const bool lost_focus = ImGui::IsItemDeactivated();
    // These pop counts must match the four colours and three style variables pushed above.
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(3);
    ImGui::PopFont();
    ImGui::PopID();
    ImGui::PopID();

    // The toolkit reverts the text and drops the focus on Escape: that is a
    // cancel, never an apply of what was left.
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    if (escape) {
        action = content_action::CancelFilterInput{};
    } else if (enter || lost_focus) {
        if (text.empty()) {
            action = content_action::CancelFilterInput{};
        } else {
            action = content_action::ApplyFilter{pending.kind, text};
        }
    } else if (text != pending.text) {
        action = content_action::UpdateFilterInput{text};
    }
    return left;
}

// "+" with its menu of the patterns that are still absent; returns its left
// edge.
float draw_add_button(AppState& app, const Tab& tab, float right, float mid,
                      std::optional<ContentAction>& action) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    // The button is vertically centred on `mid` with its right edge at `right`.
    const ImVec2 min(right - kAddWidth, mid - kAddHeight / 2);
    const HitResult hit = hit_area("##add_filter", min, ImVec2(kAddWidth, kAddHeight));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hit.hovered) {
        draw->AddRectFilled(min, ImVec2(right, min.y + kAddHeight), p.bg_hover.im(), 4);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("%s", t.add_filter);
    }
    draw_text_centred(draw, 14, right - kAddWidth / 2, mid - 8, p.accent_bright, "+");
    if (hit.clicked) {
        ImGui::OpenPopup("##add_filter_menu");
        // The toolkit measures a new menu in its first frame and shows it in
        // the next one, which must not wait for more input.
        app.frame_requested = true;
    }

    // The menu opens just under the button, left-aligned with it, and its height is set by its
    // entries.
    ImGui::SetNextWindowPos(ImVec2(min.x, min.y + kAddHeight + 2));
    ImGui::SetNextWindowSize(ImVec2(kMenuWidth, 0));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, p.bg_raised.vec4());
    ImGui::PushStyleColor(ImGuiCol_Border, p.border.vec4());
    if (ImGui::BeginPopup("##add_filter_menu")) {
        // The frame in which the menu first appears also asks for another frame, for the same
        // reason as the click above.
        if (ImGui::IsWindowAppearing()) app.frame_requested = true;
        ImGui::PushFont(font_at(13));
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, p.bg_hover.vec4());
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, p.bg_active.vec4());
        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
        const auto entry = [&](const char* label, Colour colour, FilterKind kind) {
            ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
            if (ImGui::Button(label, ImVec2(-1, 0))) {
                action = content_action::BeginFilterInput{kind};
                ImGui::CloseCurrentPopup();
            }
            if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ImGui::PopStyleColor();
        };
        // Only the kinds without an active pattern are offered; draw_filter_controls skips the
        // button when both are set, so the menu never ends up empty.
        if (!tab.view.filters.include_pattern()) {
            entry(t.filter_include, p.text, FilterKind::Include);
        }
        if (!tab.view.filters.exclude_pattern()) {
            entry(t.filter_exclude, p.danger, FilterKind::Exclude);
        }
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(3);
        ImGui::PopFont();
        ImGui::EndPopup();
    }
    // Pops the two colours pushed before BeginPopup, which happens whether or not the menu was
    // open.
    ImGui::PopStyleColor(2);
    return min.x;
}

}  // namespace

float draw_filter_controls(AppState& app, const Tab& tab, float right, float mid,
                          std::optional<ContentAction>& action) {
    const FileFilters& filters = tab.view.filters;
    const std::optional<PendingFilter>& pending = tab.view.pending_filter;
    // The controls move the cursor while drawing; it is restored at the end so the caller's layout
    // is not disturbed.
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    float x = right;
    // The add button only appears when a slot is free and no pattern is being typed, because an
    // open field would take the place the menu could fill.
    if ((!filters.include_pattern() || !filters.exclude_pattern()) && !pending) {
        x = draw_add_button(app, tab, x, mid, action) - kGap;
    }
    // Laid out leftwards, so the exclude slot is drawn first and sits to the right of the include
    // slot. A slot with neither an active pattern nor a matching pending field draws nothing and
    // takes no room.
    for (const FilterKind kind : {FilterKind::Exclude, FilterKind::Include}) {
        const auto& pattern =
            kind == FilterKind::Include ? filters.include_pattern() : filters.exclude_pattern();
        if (pattern) {
            x = draw_chip(app, *pattern, x, mid, action) - kGap;
        } else if (pending && pending->kind == kind) {
            x = draw_field(app, *pending, x, mid, action) - kGap;
        }
    }
    ImGui::SetCursorScreenPos(cursor);
    // Takes back the trailing kGap left by the last control, so the result is the true left edge
    // of the drawn controls.
    return x + kGap;
}

}  // namespace vellora
