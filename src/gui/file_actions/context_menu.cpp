#include "gui/file_actions/context_menu.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include <imgui_internal.h>

#include "gui/file_actions/file_actions.h"
#include "gui/platform/fonts.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"

namespace vellora {
namespace {

constexpr float kColumnWidth = 180;
constexpr float kItemWidth = 172;
constexpr float kItemHeight = 28;
constexpr float kItemGap = 2;
constexpr float kMargin = 4;
constexpr float kSeparatorSpace = 4;  // above and below the separator
constexpr float kSeparatorHeight = 6;
constexpr float kLabelSize = 13;
constexpr float kIconSize = 16;
constexpr Colour kHighlight = Colour::hex(0x06b6d4);

// The whole menu of `items` entries in three groups: two separators with
// their space, the gaps between.
constexpr float menu_height(int items) {
    return static_cast<float>(items) * kItemHeight + 2 * (2 * kSeparatorSpace + kSeparatorHeight) +
           static_cast<float>(items + 5) * kItemGap + 2 * kMargin;
}
static_assert(menu_height(6) == 226, "menu_position's default height");
constexpr float kMenuWidth = kColumnWidth + 2 * kMargin;

struct MenuItem {
    FileAction action;
    Icon icon;
    std::string label;
};

// One item; true when it was clicked. An item the tab refuses is greyed,
// tells why on hover and takes no click.
bool menu_item(AppState& app, const MenuItem& item) {
    const ThemePalette& p = app.palette;
    const std::optional<std::string> refusal = file_action_refusal(app.active(), item.action);
    ImGui::PushID(static_cast<int>(item.action));
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::InvisibleButton("##item", ImVec2(kItemWidth, kItemHeight));
    const bool hovered = ImGui::IsItemHovered() && !refusal;
    if (refusal && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", refusal->c_str());
    const bool clicked = pressed && !refusal;
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float cy = min.y + kItemHeight / 2;
    if (hovered) {
        draw->AddRectFilled(min, ImVec2(min.x + kItemWidth, min.y + kItemHeight), p.bg_hover.im(),
                            4);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const Colour c = refusal   ? p.text_muted
                     : hovered ? kHighlight
                     : item.action == FileAction::Delete ? p.danger
                                                         : p.text;
    if (app.services.textures != nullptr) {
        draw_icon(draw, app.icon_cache, *app.services.textures, item.icon,
                  ImVec2(min.x + 8, cy - kIconSize / 2), kIconSize, c);
    }
    ImFont* font = font_at(kLabelSize);
    const float h = font->CalcTextSizeA(kLabelSize, FLT_MAX, 0, item.label.c_str()).y;
    draw->AddText(font, kLabelSize, ImVec2(min.x + 32, cy - h / 2), c.im(), item.label.c_str());
    return clicked;
}

void separator(const ThemePalette& p) {
    ImGui::Dummy(ImVec2(kColumnWidth, kSeparatorSpace));
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(kColumnWidth, kSeparatorHeight));
    const float y = std::floor(min.y + kSeparatorHeight / 2) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, y), ImVec2(min.x + kColumnWidth, y),
                                        p.border.im(), 1);
    ImGui::Dummy(ImVec2(kColumnWidth, kSeparatorSpace));
}

}  // namespace

ImVec2 menu_position(ImVec2 pointer, ImVec2 screen, float height) {
    // Below and to the right of the pointer when it fits; otherwise it opens
    // upward or leftward from the pointer, as desktop menus do, and is then
    // held inside the window, so that no entry is ever cut off.
    ImVec2 at = pointer;
    if (at.x + kMenuWidth > screen.x) at.x -= kMenuWidth;
    if (at.y + height > screen.y) at.y -= height;
    at.x = std::max(0.0f, std::min(at.x, screen.x - kMenuWidth));
    at.y = std::max(0.0f, std::min(at.y, screen.y - height));
    return at;
}

namespace {

// Draws the menu at the pointer position `at` (see menu_position);
// returns the chosen action and the menu's rectangle.
std::optional<FileAction> draw_menu(AppState& app, ImVec2 at, ImRect& rect) {
    const ThemePalette& p = app.palette;
    const MenuItem top[] = {
        {FileAction::Copy, Icon::Copy, file_action_label(FileAction::Copy)},
        {FileAction::Reveal, Icon::OpenExternal, file_action_label(FileAction::Reveal)},
    };
    const MenuItem middle[] = {
        {FileAction::Refresh, Icon::Refresh, file_action_label(FileAction::Refresh)},
        {FileAction::Exclude, Icon::Cross, file_action_label(FileAction::Exclude)},
    };
    // Read-only: nothing that removes files is offered.
    const MenuItem bottom_all[] = {
        {FileAction::Rename, Icon::Pencil, file_action_label(FileAction::Rename)},
        {FileAction::Delete, Icon::Trash, file_action_label(FileAction::Delete)},
    };
    const std::span<const MenuItem> bottom(bottom_all, app.read_only ? 1 : 2);
    const float height = menu_height(4 + static_cast<int>(bottom.size()));

    at = menu_position(at, ImGui::GetIO().DisplaySize, height);
    ImGui::SetNextWindowSize(ImVec2(kMenuWidth, height));
    begin_raised_panel("##context_menu", p, at, ImVec2(kMargin, kMargin), kItemGap,
                       ImGuiWindowFlags_NoMove);
    std::optional<FileAction> chosen;
    for (const MenuItem& item : top) {
        if (menu_item(app, item)) chosen = item.action;
    }
    separator(p);
    for (const MenuItem& item : middle) {
        if (menu_item(app, item)) chosen = item.action;
    }
    separator(p);
    for (const MenuItem& item : bottom) {
        if (menu_item(app, item)) chosen = item.action;
    }
    rect = end_raised_panel();
    return chosen;
}

}  // namespace

bool show_context_menu(AppState& app) {
    Tab& tab = app.active();
    if (!tab.view.context_target) return false;
    const ContextTarget target = *tab.view.context_target;
    ImRect rect;
    const std::optional<FileAction> chosen = draw_menu(app, ImVec2(target.x, target.y), rect);
    const ImGuiIO& io = ImGui::GetIO();
    // A secondary click elsewhere closes the menu too; the view under the
    // pointer may open it again at its own item.
    const bool clicked_outside = (io.MouseClicked[0] || io.MouseClicked[1]) &&
                                 ImGui::IsMousePosValid() && !rect.Contains(io.MousePos);
    if (chosen) perform_file_action(app, *chosen, target.node);
    // The action may have changed the tree; the target goes either way.
    if (chosen || clicked_outside) app.active().view.context_target.reset();
    return true;
}

}  // namespace vellora
