#include <imgui.h>

#include "gui/shell/app_actions.h"
#include "gui/tabs/tab_refresh.h"
#include "gui/views/find/find_view.h"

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

bool alt_pressed(const FrameInput& input, Key key) {
    for (const KeyPress& k : input.keys) {
        if (k.key == key && k.alt && !k.ctrl) return true;
    }
    return false;
}

// The mouse's side buttons: back (4th) and forward (5th).
bool side_button_clicked(int button) {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().MouseClicked[button];
}

}  // namespace

std::optional<TabAction> handle_shortcuts(AppState& app, const FrameInput& input, Instant now) {
    // A key that closes a dialog does only that: while one is open every key
    // belongs to it.
    if (modal_dialog_open(app)) return std::nullopt;
    Tab& tab = app.active();
    // Going up must not fire while the user edits text (the rename field, the
    // filter input), where Backspace deletes a character and Escape leaves the
    // field.
    const bool typing = ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput;
    const bool escape = pressed(input, Key::Escape, false);
    if (typing) {
        // The field handles its own keys.
    } else if (escape && tab.view.context_target) {
        tab.view.context_target.reset();
        app.frame_requested = true;
    } else if (escape && tab.view.pending_filter) {
        // The filter field without the keyboard (a press went elsewhere):
        // Escape closes it, as it does while typing, and goes nowhere.
        tab.view.pending_filter.reset();
        app.frame_requested = true;
    } else if (escape && app.history.history_open) {
        app.history.history_open = false;
        app.frame_requested = true;
    } else if (escape || pressed(input, Key::Backspace, false)) {
        go_up(tab, now);
    }
    if (!typing && (alt_pressed(input, Key::Left) || side_button_clicked(3))) {
        history_back(tab, now);
    }
    if (!typing && (alt_pressed(input, Key::Right) || side_button_clicked(4))) {
        history_forward(tab, now);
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
    if (pressed(input, Key::F, true) && !tab.tree.empty()) open_find(tab, app.frame_requested);
    // F5 scans the selected folder (or the shown one) again, and only it.
    if (!typing && pressed(input, Key::F5, false) && !tab.tree.empty())
        start_tab_refresh(tab, tab.view.selected.value_or(tab.current), app.config);
    const size_t n = app.tabs.size();
    if (pressed(input, Key::RightBracket, true, true)) app.active_tab = (app.active_tab + 1) % n;
    if (pressed(input, Key::LeftBracket, true, true)) app.active_tab = (app.active_tab + n - 1) % n;
    return pending;
}

}  // namespace vellora
