// Scans that another process makes, started from the window: a folder on a
// server through ssh, a folder here as the administrator through pkexec.
#include <cstdlib>

#include <glib.h>

#include "gui/base/ui_language.h"
#include "gui/shell/app_actions.h"
#include "remote/remote_target.h"
#include "remote/streamed_scan.h"

namespace vellora {

// The path comes from VELLORA_SSH_CONFIG when it is set and not empty, otherwise from HOME; with
// HOME unset this gives "/.ssh/config".
std::string ssh_config_file() {
    if (const char* forced = std::getenv("VELLORA_SSH_CONFIG"); forced && *forced) return forced;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.ssh/config";
}

void open_remote_dialog(AppState& app) {
    RemoteDialog dialog;
    // The host list is read each time the dialog opens, so edits to the config file show up on the
    // next open.
    dialog.hosts = ssh_config_hosts(ssh_config_file());
    app.remote_dialog = std::move(dialog);
    app.frame_requested = true;
}

void apply_remote_dialog(AppState& app, DialogResult result, Instant now) {
    // Open means the dialog is still showing, so it stays; any other result closes it.
    if (result == DialogResult::Open || !app.remote_dialog) return;
    // The text is copied before reset, which destroys the dialog and its text.
    const std::string text = app.remote_dialog->text;
    app.remote_dialog.reset();
    // Only a confirmed dialog starts a scan; any other result just closes it.
    if (result == DialogResult::Confirmed) open_remote_scan(app, text, now);
}

namespace {

void start_remote_in(AppState& app, Tab& tab, const std::string& text, const RemoteTarget& target,
                     Instant now) {
    tab.count_links = app.config.count_links;
    auto scan = StreamedScan::start(
        StreamRequest{ssh_command_from_environment(target), target.path, {}});
    stream_in_tab(tab, std::move(scan), target.key(),
                  ScanOrigin{text, target.host, std::nullopt, true}, now);
    // The entered text is kept so restream_active can parse it again for a rescan.
    tab.stream = StreamSource{StreamSource::Kind::Remote, text, target.host, {}};
}

void start_admin_in(AppState& app, Tab& tab, const std::string& path, Instant now) {
    const std::string self =
        app.services.own_program.empty() ? own_executable() : app.services.own_program;
    tab.count_links = app.config.count_links;
    auto scan = StreamedScan::start(
        StreamRequest{admin_command(self.empty() ? "vellora" : self, path), path, "vellora"});
    // The tree is this computer's: no origin, its entries are local files.
    stream_in_tab(tab, std::move(scan), path, std::nullopt, now);
    // The tree is local, so this filesystem is probed for its info, unlike in a remote scan.
    if (app.services.probe_filesystem) tab.fs_info = app.services.probe_filesystem(path);
    tab.stream = StreamSource{StreamSource::Kind::Administrator, path, {}, "vellora"};
}

bool pkexec_installed() {
    // g_find_program_in_path returns a newly allocated string or null; it is freed at once because
    // only its presence matters.
    gchar* found = g_find_program_in_path("pkexec");
    const bool installed = found != nullptr;
    g_free(found);
    return installed;
}

}  // namespace

void open_remote_scan(AppState& app, const std::string& text, Instant now) {
    std::string why;
    const auto target = parse_remote_target(text, why);
    if (!target) {
        const auto problem = remote_form_problem(text);
        // The message prefers remote_form_problem, then the parser's reason, and last the entered
        // text itself.
        add_toast(app.toasts, problem.value_or(why.empty() ? text : why), ToastKind::Error, now);
        return;
    }
    start_remote_in(app, target_tab(app), text, *target, now);
}

void choose_admin_folder(AppState& app, Instant now) {
    if (!pkexec_installed()) {
        add_toast(app.toasts, tr().admin_no_pkexec, ToastKind::Error, now);
        return;
    }
    open_folder_dialog(app);
    // The flag is set only when the dialog actually opened; open_folder_dialog has just cleared
    // it.
    if (app.folder_picker.valid()) app.folder_for_admin = true;
}

void open_admin_scan(AppState& app, const std::string& path, Instant now) {
    if (!pkexec_installed()) {
        add_toast(app.toasts, tr().admin_no_pkexec, ToastKind::Error, now);
        return;
    }
    start_admin_in(app, target_tab(app), path, now);
}

bool restream_active(AppState& app, Instant now) {
    Tab& tab = app.active();
    if (scanned_as_admin(tab)) {
        const std::string path = tab.stream->request;
        start_admin_in(app, tab, path, now);
        return true;
    }
    if (!remote_host(tab) || !tab.origin) return false;
    // A tab reopened from history has no stream, so the text comes from the origin's source_file
    // instead.
    const std::string text = tab.stream ? tab.stream->request : tab.origin->source_file;
    const auto target = parse_remote_target(text);
    // When this returns false, rescan_active goes on with a local rescan.
    if (!target) return false;
    start_remote_in(app, tab, text, *target, now);
    return true;
}

std::string stream_failure_text(const Tab& tab, const std::string& failure) {
    const Translations& t = tr();
    const auto result = tab.scan_receiver ? tab.scan_receiver->stream_result() : std::nullopt;
    if (result && result->cancelled) return t.stream_cancelled;
    // pkexec's own statuses: the authentication dismissed, or refused.
    if (scanned_as_admin(tab) && result && result->exit_status == 126) return t.admin_dismissed;
    if (scanned_as_admin(tab) && result && result->exit_status == 127) return t.admin_refused;
    return failure;
}

}  // namespace vellora
