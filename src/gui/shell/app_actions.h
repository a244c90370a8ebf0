#pragma once

#include <optional>
#include <string>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"
#include "gui/base/input.h"

namespace vellora {

// Tab actions of the header and the keyboard (select, close, new tab, theme,
// language).
void apply_tab_action(AppState& app, const TabAction& action, Instant now);

// A theme or language chosen in the header: applied, saved and announced.
void change_theme(AppState& app, Theme theme, Instant now);
void change_language(AppState& app, Language language, Instant now);

// Looks at the desktop's light or dark preference again and follows it when
// the theme is System.
void refresh_system_theme(AppState& app);

// The tab a folder from the chooser or a history entry goes to: the active one
// when empty, else a new one while there is room, else the active one.
Tab& target_tab(AppState& app);

// Requests of the central area.
void apply_content_action(AppState& app, const ContentAction& action, Instant now);
void apply_welcome_action(AppState& app, const WelcomeAction& action, Instant now);
void apply_history_action(AppState& app, const HistoryPanelAction& action, Instant now);

// The basket (shell/basket_actions.cpp): the panel's requests, the
// confirmation of a permanent removal (its answer comes back as an action),
// and the removal in the background, whose results each frame applies.
void apply_basket_action(AppState& app, const BasketAction& action, Instant now);
std::optional<BasketAction> draw_basket_confirmation(AppState& app);
void poll_basket_removal(AppState& app, Tab& tab, Instant now);

// Opens the native folder chooser unless one is already waiting.
void open_folder_dialog(AppState& app);

// A folder picked in the chooser: detects its drive, scans it in the target
// tab and announces the mode.
void scan_chosen_folder(AppState& app, const std::string& path, Instant now);

// The drive type a scan of `path` runs with: detected on every path into a
// scan (command line, drop, chooser, rescan), unless the user chose one on
// the welcome screen. Records what was detected.
DriveType drive_for_scan(AppState& app, const std::string& path);

// Rescans the active tab's folder (when it has one), with a notification.
void rescan_active(AppState& app, Instant now);

// The first dropped path, when it is a folder, is scanned in the active tab
// unless that tab is already scanning that very folder; an ncdu-format export
// opens as a finished scan.
void handle_dropped(AppState& app, const FrameInput& input, Instant now);

// A tab's scan has just ended: the notification and the save to history.
void complete_scan(AppState& app, Tab& tab, Instant now);

// Opens a saved scan in the target tab.
void open_history_entry(AppState& app, const std::string& id, Instant now);

// Opens the history into app.history_store; says so once when it could not be
// opened or had to be rebuilt (notification and standard error).
void open_history_store(AppState& app, Instant now);

// Tells the user, once, what the history had to repair (see HistoryNotice).
void tell_history_notice(AppState& app, Instant now);

// Reads an ncdu-format export (from ncdu, gdu or Vellora) and opens it in the
// target tab like a reopened history entry, then adds it to the history.
void open_imported_scan(AppState& app, const std::string& file, Instant now);

// Scans a folder on a server, `[user@]host:/path`, through ssh in the target
// tab, the tree growing as the export streams in; saved as "host:/path".
void open_remote_scan(AppState& app, const std::string& text, Instant now);

// "Scan a remote folder…": opens the dialog, offering the hosts of the ssh
// configuration (`ssh_config_file`: $VELLORA_SSH_CONFIG, else
// ~/.ssh/config); its answer of a frame is applied by apply_remote_dialog.
std::string ssh_config_file();
void open_remote_dialog(AppState& app);
void apply_remote_dialog(AppState& app, DialogResult result, Instant now);

// "Scan as administrator…": the folder chooser, whose answer open_admin_scan
// scans in the target tab through pkexec running this program's command
// line; the window itself never runs as root. Said at once when pkexec is
// not installed.
void choose_admin_folder(AppState& app, Instant now);
void open_admin_scan(AppState& app, const std::string& path, Instant now);

// A rescan of a tab fed by another process runs that process again (over
// ssh, or as the administrator) in the same tab; false for other tabs.
bool restream_active(AppState& app, Instant now);

// What a tab says of a stream that ended short: the producer's error, or in
// plain words a cancel and pkexec's refusals.
std::string stream_failure_text(const Tab& tab, const std::string& failure);

// Keyboard shortcuts of this frame. Those that change tabs come back as one
// pending tab action; the others take effect at once.
std::optional<TabAction> handle_shortcuts(AppState& app, const FrameInput& input, Instant now);

}  // namespace vellora
