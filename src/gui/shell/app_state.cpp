/*
 * Assembles the application's starting state and a few helpers that read it. default_services
 * connects each service to its real implementation and leaves textures and the chooser for the
 * caller to fill in. create_app_state then loads the settings, builds the palette and language,
 * reserves room for the tabs, may start the first scan, and finally opens the history. The icon
 * helpers do nothing when there is no texture factory, so state built without a display still
 * works.
 */
#include "gui/shell/app_state.h"

#include "gui/drawing/widgets.h"

#include "gui/file_actions/file_actions.h"
#include "gui/file_actions/trash.h"
#include "gui/shell/app_actions.h"
#include "gui/shell/system_theme.h"
#include "gui/base/ui_language.h"
#include "scanner/drive.h"
#include "scanner/fs_probe.h"

namespace vellora {

Services default_services() {
    Services s;
    s.start_scan = start_real_scan;
    s.probe_filesystem = probe_filesystem;
    s.detect_drive = detect_drive_type;
    s.desktop_prefers_dark = desktop_prefers_dark;
    // The result of the save is dropped, which matches on_exit ignoring failures.
    s.save_config = [](const Config& config) { (void)vellora::save_config(config); };
    s.set_clipboard_text = set_clipboard_through_window;
    s.open_folder = open_in_file_manager;
    s.move_to_trash = trash_path;
    s.restore_from_trash = restore_from_trash;
    return s;
}

AppState create_app_state(const std::optional<std::string>& start_folder, Services services,
                          Instant now) {
    AppState app;
    app.services = std::move(services);
    app.created = now;
    app.animation_epoch = now;
    app.last_scroll_at = now;
    app.config = load_config();
    app.read_only = app.config.read_only;

    // System follows the desktop when it says what it prefers, else it is dark.
    const bool system_dark = app.services.desktop_prefers_dark
                                 ? app.services.desktop_prefers_dark().value_or(true)
                                 : true;
    const Theme theme = app.config.theme;
    // With the System theme and a desktop that prefers light, `dark` is false and the light
    // palette is built; with Light it is light whatever the desktop says.
    const bool dark = theme == Theme::Dark || (theme == Theme::System && system_dark);
    app.palette = make_palette(dark);
    // The palette keeps the chosen theme and the desktop's preference alongside its colours.
    app.palette.theme = theme;
    app.palette.system_dark = system_dark;
    apply_palette(app.palette);

    set_language(language_holder(), resolve_language(app.config.language));

    set_late_failure_waker(app.services.wake);
    // Searches on other threads read their tab's tree where it lies: a new
    // tab never moves the others.
    app.tabs.reserve(MAX_TABS);
    // From here tabs[0] always exists, so active() with the initial active_tab of 0 is valid.
    app.tabs.emplace_back();
    if (start_folder) {
        // The drive type is settled before the scan starts, since the scan runs with it.
        app.tabs[0].drive_type = drive_for_scan(app, *start_folder);
        app.tabs[0].count_links = app.config.count_links;
        scan_in_tab(app.tabs[0], *start_folder, now, app.services.start_scan,
                    app.services.probe_filesystem);
    }
    open_history_store(app, now);
    return app;
}

std::optional<ImTextureID> icon_image(AppState& app, Icon id, int size, Colour colour) {
    if (app.services.textures == nullptr) return std::nullopt;
    return icon_image(app.icon_cache, *app.services.textures, id, size, colour);
}

void draw_icon(AppState& app, ImDrawList* draw, Icon id, ImVec2 min, float size, Colour colour) {
    if (app.services.textures == nullptr) return;
    draw_icon(draw, app.icon_cache, *app.services.textures, id, min, size, colour);
}

void on_exit(AppState& app) {
    // Without a save service, leaving the program writes nothing.
    if (app.services.save_config) app.services.save_config(app.config);
}

bool modal_dialog_open(const AppState& app) {
    const Tab& tab = app.active();
    // The drive-type question counts as modal only while the active tab is not showing results.
    return app.pending_history_delete || app.clear_history_requested || app.remote_dialog ||
           tab.pending_rename.has_value() || (app.pending_drive_type && !shows_results(tab)) ||
           tab.basket.confirm_delete.has_value();
}

DrawingKit drawing_kit(AppState& app) {
    return DrawingKit{app.palette, app.icon_cache, app.services.textures};
}

}  // namespace vellora
