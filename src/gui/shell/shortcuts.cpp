#include <imgui.h>

#include "gui/shell/app_actions.h"

namespace vellora {
namespace {

bool pressed(const FrameInput& input, Key key, bool ctrl, bool shift = false) {
    for (const KeyPress& k : input.keys) {
        if (k.key != key) continue;
        if (!ctrl) return true;  // any modifiers
        if (k.ctrl && (!shift || k.shift)) return true;
    }
    return false;
}

}  // namespace

std::optional<TabAction> handle_shortcuts(AppState& app, const FrameInput& input, Instant now) {
    // Going back must not fire while the user edits text (the rename field, the
    // filter input), where Backspace deletes a character and Escape leaves the
    // field.
    const bool typing = ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput;
    if (!typing && (pressed(input, Key::Escape, false) || pressed(input, Key::Backspace, false))) {
        go_back(app.active(), now);
    }

    std::optional<TabAction> pending;
    if (pressed(input, Key::T, true)) pending = tab_action::NewTab{};
    if (pressed(input, Key::W, true)) pending = tab_action::Close{app.active_tab};
    static constexpr Key kDigits[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5,
                                      Key::Num6, Key::Num7, Key::Num8, Key::Num9};
    for (size_t i = 0; i < std::size(kDigits); ++i) {
        if (pressed(input, kDigits[i], true) && i < app.tabs.size())
            pending = tab_action::Select{i};
    }

    if (pressed(input, Key::H, true)) app.history.history_open = !app.history.history_open;
    if (pressed(input, Key::R, true)) rescan_active(app, now);
    const size_t n = app.tabs.size();
    if (pressed(input, Key::RightBracket, true, true)) app.active_tab = (app.active_tab + 1) % n;
    if (pressed(input, Key::LeftBracket, true, true)) app.active_tab = (app.active_tab + n - 1) % n;
    return pending;
}

}  // namespace vellora
