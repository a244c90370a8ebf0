#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "gui/base/clock.h"
#include "settings/config.h"
#include "gui/platform/folder_chooser.h"
#include "gui/drawing/icon_store.h"
#include "gui/drawing/palette.h"
#include "gui/tabs/tab.h"
#include "gui/chrome/toast.h"
#include "gui/dialogs/remote_dialog.h"
#include "gui/base/excludes_edit.h"
#include "gui/file_actions/trashed_entry.h"
#include "history/manager.h"

namespace vellora {

// What the application reaches outside itself. The window fills these with the
// real desktop; tests replace the ones that would need a display or a disk.
struct Services {
    TextureFactory* textures = nullptr;
    FolderChooser* folder_chooser = nullptr;
    ScanStarter start_scan = start_real_scan;
    FilesystemProbe probe_filesystem;
    std::function<DriveType(const std::string&)> detect_drive;
    std::function<std::optional<bool>()> desktop_prefers_dark;
    std::function<void(const Config&)> save_config;
    // Desktop operations of the context menu: a text for the clipboard, a
    // folder to open in the file manager, a path to move to the trash (with
    // where it went there). Each of the last three gives the reason when it
    // failed.
    std::function<void(const std::string&)> set_clipboard_text;
    std::function<std::optional<std::string>(const std::string&)> open_folder;
    std::function<TrashOutcome(const std::string&)> move_to_trash;
    // Brings the entry trashed from a path, where the move left it, back (Undo).
    std::function<RestoreOutcome(const std::string&, const TrashSpot&)> restore_from_trash;
    // Reads an earlier scan to compare with, off the interface thread, and
    // wakes the window when it is there.
    BaselineLoader load_baseline = load_baseline_in_background;
    std::function<void()> wake;
    // The program pkexec runs for a scan as administrator (empty: this
    // very executable).
    std::string own_program;
};

// The real implementations of everything but textures and the chooser.
Services default_services();

// State of the history panel that the frame itself touches.
struct HistoryPanelState {
    std::string search;
    float history_width = 400.0f;
    bool history_open = false;
};

// The whole state of the graphical mode. Only update_frame changes it, on the
// interface thread.
struct AppState {
    std::optional<ImTextureID> logo_texture;
    bool logo_failed = false;  // rasterising the logo failed: not tried again
    // Set during a frame by whatever needs the next frame at once (a fade
    // running, a focus request still to land); cleared when a frame begins.
    bool frame_requested = false;
    // Set during a frame by what changes by itself later (a caret that
    // blinks): the next frame is wanted after this delay at the latest.
    std::optional<Clock::duration> frame_after;
    std::vector<Tab> tabs;
    size_t active_tab = 0;
    ToastList toasts;
    // The time of the frame that last drew the notifications, which their
    // next frame is reckoned from.
    Instant toasts_seen_at;
    HistoryPanelState history;
    std::optional<HistoryStore> history_store;
    DriveType drive_type = DriveType::SSD;
    bool drive_type_manual = false;
    std::optional<DriveType> detected_drive_type;
    std::optional<DriveType> pending_drive_type;
    Config config;
    // No action that removes files is offered (--read-only or the setting).
    bool read_only = false;
    ThemePalette palette;
    FolderPromise folder_picker;
    // The folder the chooser gives is scanned as the administrator.
    bool folder_for_admin = false;
    // "Scan a remote folder…" while it is open.
    std::optional<RemoteDialog> remote_dialog;
    IconStore icon_cache;
    bool clear_history_requested = false;
    std::optional<std::string> pending_history_delete;
    bool palette_dirty = true;
    Instant created;
    Instant animation_epoch;
    // The last time the pointer scrolled the lists; their hover feedback
    // waits until scrolling has settled.
    Instant last_scroll_at;
    Services services;
    // The last primary press, timed by when it happened, and whether this
    // frame's press is the second of a double click: views that act on a
    // single click (the sunburst, its legend, the lists) ignore that one, so
    // that a double click goes exactly one level deep.
    struct PrimaryPress {
        Instant at;
        ImVec2 pos;
        bool second = false;
    };
    std::optional<PrimaryPress> last_press;
    // Entries moved to the trash whose notification still offers "Undo".
    std::vector<TrashedEntry> trashed;
    // The exclude-list editor while it is open, and the notification of
    // "Exclude this folder" whose button opens it.
    std::optional<ExcludesEditor> excludes_editor;
    std::optional<uint64_t> excludes_toast;
    bool second_press = false;

    Tab& active() { return tabs[active_tab]; }
    const Tab& active() const { return tabs[active_tab]; }
};

// Builds the state for a new window: settings, palette, language, the first
// tab (scanning `start_folder` when given) and the history store. Must run with
// the toolkit context current.
AppState create_app_state(const std::optional<std::string>& start_folder, Services services,
                          Instant now = Clock::now());

// An icon at `size` points in `colour`, from the application's icon store;
// absent when it cannot be drawn (leave its room empty).
std::optional<ImTextureID> icon_image(AppState& app, Icon id, int size, Colour colour);

// The drawing kit's colours and icons of the application (drawing/widgets.h).
struct DrawingKit;
DrawingKit drawing_kit(AppState& app);

// Draws an icon into the square at `min` with side `size`.
void draw_icon(AppState& app, ImDrawList* draw, Icon id, ImVec2 min, float size, Colour colour);

// Whether a modal dialog is shown: a history confirmation, the rename dialog
// of the active tab, the drive-type question of the welcome screen, or
// "Scan a remote folder…".
bool modal_dialog_open(const AppState& app);

// Writes the settings (on exit); failures are ignored.
void on_exit(AppState& app);

}  // namespace vellora
