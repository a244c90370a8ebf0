#include "gui/shell/frame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <imgui_internal.h>

#include "gui/shell/app_actions.h"
#include "gui/base/press_time.h"
#include "gui/dialogs/dialogs.h"
#include "gui/chrome/basket_panel.h"
#include "gui/chrome/header.h"
#include "gui/history_panel/history_panel.h"
#include "gui/drawing/panels.h"
#include "gui/shell/results_body.h"
#include "gui/chrome/status_bar.h"
#include "gui/file_actions/file_actions.h"
#include "gui/file_actions/rename.h"
#include "gui/base/ui_language.h"
#include "i18n/i18n.h"
#include "gui/tabs/changes.h"
#include "gui/tabs/tab_refresh.h"
#include "gui/welcome/welcome.h"

namespace vellora {
namespace {

// What the central area asked for: the results view's request or the
// welcome screen's.
struct CentralRequests {
    std::optional<ContentAction> content;
    std::optional<ContentAction> filter;  // a pattern applied as its field lost focus
    std::optional<WelcomeAction> welcome;
    std::optional<BasketAction> basket;
};

// Step 9: the central panel shows the welcome screen or the results view.
CentralRequests draw_central(AppState& app, const FrameInput& input) {
    const Instant now = input.now;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const ThemePalette& p = app.palette;
    CentralRequests out;
    Tab& tab = app.active();
    const float below_header = std::max(0.0f, screen.y - kHeaderHeight);
    if (!shows_results(tab)) {
        begin_panel("##central", ImVec2(0, kHeaderHeight), ImVec2(screen.x, below_header), p.bg);
        // A confirmation asked for by this frame's click opens on the next one.
        if (const auto chosen = draw_drive_type_confirmation(app)) {
            apply_welcome_action(app, *chosen, now);
        }
        out.welcome = draw_welcome(app, input.files_hovered);
        end_panel();
        return out;
    }
    // The results stop where the status bar begins, so the two panels never
    // overlap and neither has to be raised above the other.
    begin_panel("##central", ImVec2(0, kHeaderHeight),
                ImVec2(screen.x, std::max(0.0f, below_header - kStatusBarHeight)), p.bg);
    ImGui::SetCursorPos(ImVec2(0, 0));
    if (auto a = draw_path_bar(app, tab)) {
        // A pattern applied because a click went elsewhere must not give way
        // to what that click does in the view: it is applied on its own.
        if (std::holds_alternative<content_action::ApplyFilter>(*a)) {
            out.filter = std::move(a);
        } else {
            out.content = std::move(a);
        }
    }
    const ImVec2 window_pos = ImGui::GetWindowPos();
    // The visualisation fills the rest: the whole width, down to the bar.
    const float top = window_pos.y + kPathBarHeight + 4;
    const float bottom = window_pos.y + ImGui::GetWindowHeight();
    // The basket's panel, while it holds anything, takes the right side.
    const bool basket = shows_basket_panel(tab) && screen.x > 2 * kBasketPanelWidth;
    const float results_right = window_pos.x + screen.x - (basket ? kBasketPanelWidth : 0);
    if (auto a = draw_results_body(app, tab, ImVec2(window_pos.x, top),
                                   ImVec2(results_right, std::max(top, bottom)), now)) {
        out.content = std::move(a);
    }
    if (basket) {
        out.basket = draw_basket_panel(app, tab, ImVec2(results_right, top - 4),
                                       ImVec2(window_pos.x + screen.x, std::max(top, bottom)));
    }
    end_panel();

    begin_panel("##status", ImVec2(0, screen.y - kStatusBarHeight),
                ImVec2(screen.x, kStatusBarHeight), p.bg_sunken);
    if (auto a = draw_status_bar(app, tab, now)) out.content = std::move(a);
    end_panel();
    return out;
}

// Step 15: the window geometry, written to disk only on exit, theme or
// language changes.
void capture_geometry(AppState& app, const WindowGeometry& window) {
    WindowState& state = app.config.window_state;
    if (window.outer_position) {
        state.x = window.outer_position->first;
        state.y = window.outer_position->second;
    }
    if (window.inner_size) {
        state.width = window.inner_size->first;
        state.height = window.inner_size->second;
    }
    state.fullscreen = window.fullscreen;
    state.maximized = window.maximized;
    // What is written must open again: a window dragged almost off every
    // screen comes back where it can be seen.
    state = clamp_window_state(state, window.monitors);
}

// The frame loop sleeps until input comes, so a text field with the keyboard
// focus asks for the frame in which its caret next appears or disappears.
void keep_caret_blinking(AppState& app) {
    if (!ImGui::GetIO().ConfigInputTextCursorBlink) return;
    const ImGuiID active = ImGui::GetActiveID();
    const ImGuiInputTextState* field = active != 0 ? ImGui::GetInputTextState(active) : nullptr;
    if (field == nullptr) return;
    // The toolkit's rhythm: shown for 0.8 s of every 1.2 s, and shown for a
    // while after each keystroke (while the timer is negative).
    constexpr float kPeriod = 1.2f;
    constexpr float kShown = 0.8f;
    const float t = field->CursorAnim;
    float wait = kShown - t;
    if (t > 0) {
        const float phase = std::fmod(t, kPeriod);
        wait = phase <= kShown ? kShown - phase : kPeriod - phase;
    }
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<float>(std::max(wait, 0.0f) + 0.01f));
    if (!app.frame_after || delay < *app.frame_after) app.frame_after = delay;
}

// The button pressed in this frame, if any.
std::optional<int> pressed_button() {
    const ImGuiIO& io = ImGui::GetIO();
    for (int b = 0; b < IM_ARRAYSIZE(io.MouseClicked); ++b) {
        if (io.MouseClicked[b]) return b;
    }
    return std::nullopt;
}

// Spends this frame's press: no widget drawn after this sees it, and, as it
// never started on one of them, its release clicks nothing either.
void consume_pointer_press() {
    ImGuiIO& io = ImGui::GetIO();
    for (int b = 0; b < IM_ARRAYSIZE(io.MouseClicked); ++b) {
        if (!io.MouseClicked[b]) continue;
        io.MouseClicked[b] = false;
        io.MouseDoubleClicked[b] = false;
        io.MouseClickedCount[b] = 0;
        // The toolkit also tells a new press by a zero time held down.
        io.MouseDownDuration[b] = std::max(io.MouseDownDuration[b], 1e-4f);
    }
}

// A window that appeared in this frame (a popup opened by a click, a
// tooltip) is measured first and shown only in the next frame: that frame
// must follow at once, not wait for the pointer to move again.
void show_new_windows_at_once(AppState& app) {
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (w->Active && (w->HiddenFramesCannotSkipItems > 0 || w->HiddenFramesCanSkipItems > 0)) {
            app.frame_requested = true;
            return;
        }
    }
}

// A press outside the open history panel closes it and is spent there: it
// must not also act on what lies under it (a folder, a recent scan, a tab).
// Presses while a dialog is open belong to the dialog.
void dismiss_history_panel(AppState& app, bool modal_open) {
    if (!app.history.history_open || modal_open) return;
    const auto button = pressed_button();
    if (!button) return;
    const ImGuiIO& io = ImGui::GetIO();
    const float left = io.DisplaySize.x - app.history.history_width;
    if (io.MouseClickedPos[*button].x >= left) return;
    app.history.history_open = false;
    consume_pointer_press();
}

// The button of a notification: "Undo" of a move to the trash. The card goes
// at once, so the entry cannot be brought back twice.
void apply_toast_button(AppState& app, uint64_t toast, Instant now) {
    std::erase_if(app.toasts.items, [&](const Toast& t) { return t.id == toast; });
    if (app.excludes_toast == toast) {
        app.excludes_editor.emplace();
        app.frame_requested = true;
        return;
    }
    const auto it = std::find_if(app.trashed.begin(), app.trashed.end(),
                                 [&](const TrashedEntry& e) { return e.toast == toast; });
    if (it == app.trashed.end()) return;
    const TrashedEntry entry = *it;
    app.trashed.erase(it);
    undo_trash(app, entry, now);
    app.frame_requested = true;
}

}  // namespace

void note_primary_press(AppState& app, Instant now) {
    app.second_press = false;
    if (ImGui::GetCurrentContext() == nullptr) return;
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.MouseClicked[0]) return;
    const Instant at = primary_presses().shown.value_or(now);
    const ImVec2 pos = io.MouseClickedPos[0];
    if (const auto& last = app.last_press; last && !last->second && at >= last->at) {
        const float dx = pos.x - last->pos.x;
        const float dy = pos.y - last->pos.y;
        const bool close = dx * dx + dy * dy <=
                           io.MouseDoubleClickMaxDist * io.MouseDoubleClickMaxDist;
        app.second_press = close && Seconds(at - last->at).count() <= io.MouseDoubleClickTime;
    }
    app.last_press = AppState::PrimaryPress{at, pos, app.second_press};
}

RepaintRequest repaint_policy(const AppState& app) {
    // Every scan, shown or not, needs frames to drain its messages, finish,
    // be announced and saved.
    const bool any_scanning = std::any_of(app.tabs.begin(), app.tabs.end(), [](const Tab& t) {
        return t.scanning || t.refresh.has_value();
    });
    if (any_scanning) {
        return RepaintRequest{RepaintRequest::After, std::chrono::milliseconds(100)};
    }
    if (app.frame_requested) return RepaintRequest{RepaintRequest::Now, {}};

    // A notification needs frames only while it fades in or out; between
    // the fades the window sleeps until the next one begins.
    std::optional<Clock::duration> after = app.frame_after;
    if (const auto toasts = toast_next_frame(app.toasts, app.toasts_seen_at)) {
        if (!after || *toasts < *after) after = *toasts;
    }
    // A removal wakes the window after each item; between items its rate
    // moves on a few times a second.
    const bool removing = std::any_of(app.tabs.begin(), app.tabs.end(),
                                      [](const Tab& t) { return removal_running(t); });
    constexpr Clock::duration kRemovalTick = std::chrono::milliseconds(250);
    if (removing && (!after || *after > kRemovalTick)) after = kRemovalTick;
    if (after && *after <= Clock::duration::zero()) return RepaintRequest{RepaintRequest::Now, {}};
    if (after) return RepaintRequest{RepaintRequest::After, *after};
    return RepaintRequest{};
}

FrameOutput update_frame(AppState& app, const FrameInput& input) {
    const Instant now = input.now;
    app.toasts_seen_at = now;
    app.frame_requested = false;
    app.frame_after.reset();
    const bool modal_at_start = modal_dialog_open(app);
    note_primary_press(app, now);

    // 1–2. Colours: the first frame installs them; a window that regains focus
    // looks at the desktop's light or dark preference again.
    if (app.palette_dirty) {
        apply_palette(app.palette);
        app.palette_dirty = false;
    }
    if (input.focus_gained) refresh_system_theme(app);

    // 3–4. Scans: every tab drains its messages; every scan that ended is
    // announced and saved, whether or not its tab is the one shown.
    for (Tab& tab : app.tabs) {
        if (drain_scan_messages(tab, now).finished) complete_scan(app, tab, now);
        if (const auto refreshed = poll_tab_refresh(tab, now))
            add_toast(app.toasts, fill(tr().toast_refreshed, *refreshed), ToastKind::Success, now);
        poll_baseline(app, tab, now);
        poll_basket_removal(app, tab, now);
    }

    // 5. The folder chooser's answer.
    if (auto choice = app.folder_picker.poll()) {
        app.folder_picker = FolderPromise();
        const bool as_admin = std::exchange(app.folder_for_admin, false);
        if (*choice && as_admin) {
            open_admin_scan(app, **choice, now);
        } else if (*choice) {
            scan_chosen_folder(app, **choice, now);
        }
    }

    // 6–7. Dropped folders and shortcuts; a press that dismisses the history
    // panel goes no further.
    handle_dropped(app, input, now);
    dismiss_history_panel(app, modal_at_start);
    std::optional<TabAction> tab_request = handle_shortcuts(app, input, now);

    // 8. Header bar.
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    begin_panel("##header", ImVec2(0, 0), ImVec2(screen.x, kHeaderHeight), app.palette.bg_sunken);
    if (auto header = draw_header(app)) tab_request = std::move(header);
    end_panel();
    if (tab_request) apply_tab_action(app, *tab_request, now);

    // 9. Central area.
    const CentralRequests central = draw_central(app, input);
    if (central.welcome) apply_welcome_action(app, *central.welcome, now);
    if (central.filter) apply_content_action(app, *central.filter, now);
    if (central.content) apply_content_action(app, *central.content, now);
    if (central.basket) apply_basket_action(app, *central.basket, now);
    // What these requests change is drawn in the next frame, which must not
    // wait for more input (a field that opens has to take the focus before
    // the first key comes).
    if (central.welcome || central.content || central.filter || central.basket)
        app.frame_requested = true;

    // 10. Rename dialog. A failed rename says why; the node keeps its name.
    if (const auto renamed = draw_rename_dialog(app)) {
        std::string reason;
        if (!rename_node(app.active(), renamed->node, renamed->name, nullptr, &reason) &&
            !reason.empty()) {
            if (scanned_as_admin(app.active())) reason = fill(tr().admin_action_hint, reason);
            add_toast(app.toasts, fill(tr().toast_rename_failed, reason), ToastKind::Error, now);
        }
    }

    // 10b. "Scan a remote folder…".
    if (app.remote_dialog) {
        apply_remote_dialog(app, draw_remote_dialog(*app.remote_dialog, app.frame_requested), now);
    }

    // 10c. The exclude list: a change is kept and saved at once.
    if (const auto change = draw_excludes_dialog(app)) {
        app.config.exclude_patterns = change->patterns;
        app.config.exclude_caches = change->caches;
        app.config.exclude_kernfs = change->kernfs;
        if (app.services.save_config) app.services.save_config(app.config);
        app.frame_requested = true;
    }

    // 11. History panel (a press outside it closed it before the header).
    if (app.history.history_open) {
        if (auto history = draw_history_panel(app)) {
            apply_history_action(app, *history, now);
            app.frame_requested = true;
        }
    }

    // 12. History confirmations.
    for (const HistoryPanelAction& confirmed : draw_history_confirmations(app)) {
        apply_history_action(app, confirmed, now);
    }
    if (const auto confirmed = draw_basket_confirmation(app)) {
        apply_basket_action(app, *confirmed, now);
        app.frame_requested = true;
    }

    // 13. Notifications, above everything but modal dialogs.
    for (std::string& failure : take_late_failures()) {
        add_toast(app.toasts, std::move(failure), ToastKind::Error, now);
    }
    withdraw_stale_toasts(
        app.toasts,
        [&app](uint64_t scan) {
            return std::any_of(app.tabs.begin(), app.tabs.end(), [scan](const Tab& t) {
                return t.scanning && t.scan_id == scan;
            });
        },
        now);
    if (app.services.textures) {
        // Above the status bar's items where the results show one.
        const float inset = shows_results(app.active()) ? kStatusBarHeight : 0;
        if (const auto clicked =
                show_toasts(app.toasts, now, app.icon_cache, *app.services.textures, inset)) {
            apply_toast_button(app, *clicked, now);
        }
    }
    // An entry whose notification is gone can no longer be undone from it.
    std::erase_if(app.trashed, [&](const TrashedEntry& e) {
        return std::none_of(app.toasts.items.begin(), app.toasts.items.end(),
                            [&](const Toast& t) { return t.id == e.toast; });
    });
    raise_modal_windows();

    // 14–15.
    keep_caret_blinking(app);
    show_new_windows_at_once(app);
    FrameOutput out;
    out.repaint = repaint_policy(app);
    capture_geometry(app, input.window);
    return out;
}

}  // namespace vellora
