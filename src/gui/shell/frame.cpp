#include "gui/shell/frame.h"

#include "gui/shell/app_actions.h"
#include "gui/dialogs/dialogs.h"
#include "gui/chrome/header.h"
#include "gui/history_panel/history_panel.h"
#include "gui/drawing/panels.h"
#include "gui/views/results_view.h"
#include "gui/chrome/status_bar.h"
#include "gui/welcome/welcome.h"

namespace vellora {
namespace {

// What the central area asked for: the results view's request or the
// welcome screen's.
struct CentralRequests {
    std::optional<ContentAction> content;
    std::optional<WelcomeAction> welcome;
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
        draw_drive_type_confirmation(app, now);
        out.welcome = draw_welcome(app, input.files_hovered);
        end_panel();
        return out;
    }
    // The results stop where the status bar begins, so the two panels never
    // overlap and neither has to be raised above the other.
    begin_panel("##central", ImVec2(0, kHeaderHeight),
                ImVec2(screen.x, std::max(0.0f, below_header - kStatusBarHeight)), p.bg);
    ImGui::SetCursorPos(ImVec2(0, 0));
    if (auto a = draw_path_bar(app, tab)) out.content = std::move(a);
    const ImVec2 window_pos = ImGui::GetWindowPos();
    // The visualisation fills the rest: the whole width, down to the bar.
    const float top = window_pos.y + kPathBarHeight + 4;
    const float bottom = window_pos.y + ImGui::GetWindowHeight();
    if (auto a = draw_results_body(app, tab, ImVec2(window_pos.x, top),
                                   ImVec2(window_pos.x + screen.x, std::max(top, bottom)), now)) {
        out.content = std::move(a);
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

bool pointer_pressed() {
    const ImGuiIO& io = ImGui::GetIO();
    for (const bool clicked : io.MouseClicked) {
        if (clicked) return true;
    }
    return false;
}

}  // namespace

RepaintRequest repaint_policy(const AppState& app) {
    if (app.active().scanning) {
        return RepaintRequest{RepaintRequest::After, std::chrono::milliseconds(100)};
    }
    if (!app.toasts.items.empty() || app.history.history_open || app.frame_requested) {
        return RepaintRequest{RepaintRequest::Now, {}};
    }
    return RepaintRequest{};
}

FrameOutput update_frame(AppState& app, const FrameInput& input) {
    const Instant now = input.now;
    app.frame_requested = false;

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
    }

    // 5. The folder chooser's answer.
    if (auto choice = app.folder_picker.poll()) {
        app.folder_picker = FolderPromise();
        if (*choice) scan_chosen_folder(app, **choice, now);
    }

    // 6–7. Dropped folders and shortcuts.
    handle_dropped(app, input, now);
    std::optional<TabAction> tab_request = handle_shortcuts(app, input, now);

    // 8. Header bar.
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    begin_panel("##header", ImVec2(0, 0), ImVec2(screen.x, kHeaderHeight), app.palette.bg_sunken);
    if (auto header = draw_header(app)) tab_request = std::move(header);
    end_panel();
    if (tab_request) apply_tab_action(app, *tab_request, now);

    // 9. Central area.
    const bool history_was_open = app.history.history_open;
    const CentralRequests central = draw_central(app, input);
    if (central.welcome) apply_welcome_action(app, *central.welcome, now);
    if (central.content) apply_content_action(app, *central.content, now);

    // 10. Rename dialog.
    draw_rename_dialog(app, now);

    // 11. History panel; a press outside it closes it.
    if (app.history.history_open) {
        if (auto history = draw_history_panel(app)) apply_history_action(app, *history, now);
        const float left = screen.x - app.history.history_width;
        if (history_was_open && pointer_pressed() && ImGui::GetIO().MousePos.x < left) {
            app.history.history_open = false;
        }
    }

    // 12. History confirmations.
    draw_history_confirmations(app, now);

    // 13. Notifications, above everything but modal dialogs.
    if (app.services.textures) {
        show_toasts(app.toasts, now, app.icon_cache, *app.services.textures);
    }
    raise_modal_windows();

    // 14–15.
    FrameOutput out;
    out.repaint = repaint_policy(app);
    capture_geometry(app, input.window);
    return out;
}

}  // namespace vellora
