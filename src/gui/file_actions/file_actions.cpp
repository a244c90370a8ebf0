#include "gui/file_actions/file_actions.h"

#include <algorithm>

#include "gui/tabs/tab_refresh.h"
#include <sys/wait.h>

#include <mutex>
#include <thread>

#include <gio/gio.h>
#include <imgui.h>

#include "gui/file_actions/imported_check.h"
#include "gui/file_actions/trash.h"

#include "gui/shell/app_state.h"
#include "gui/tabs/changes.h"
#include "i18n/i18n.h"
#include "ncdu/export.h"
#include "gui/base/ui_language.h"
#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {

void set_clipboard_through_window(const std::string& text) {
    ImGui::SetClipboardText(text.c_str());
}

namespace {

struct LateFailures {
    std::mutex mutex;
    std::vector<std::string> texts;
    std::function<void()> wake;
};

LateFailures& late_failures() {
    static LateFailures* failures = new LateFailures;  // outlives watcher threads
    return *failures;
}

}  // namespace

std::vector<std::string> take_late_failures() {
    LateFailures& f = late_failures();
    const std::lock_guard lock(f.mutex);
    return std::exchange(f.texts, {});
}

void set_late_failure_waker(std::function<void()> wake) {
    LateFailures& f = late_failures();
    const std::lock_guard lock(f.mutex);
    f.wake = std::move(wake);
}

std::optional<std::string> open_in_file_manager(const std::string& folder) {
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(folder.c_str()), nullptr};
    GPid pid = 0;
    GError* error = nullptr;
    const gboolean started =
        g_spawn_async(nullptr, argv, nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                      nullptr, nullptr, &pid, &error);
    if (!started) {
        std::string reason = error != nullptr ? error->message : "xdg-open";
        if (error != nullptr) g_error_free(error);
        return reason;
    }
    // xdg-open hands the folder on and ends; it ends with a failure when no
    // program takes folders. A watcher collects it (no zombie is left) and
    // reports such an end.
    const std::string text = tr().toast_no_file_manager;
    std::thread([pid, text] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        LateFailures& f = late_failures();
        std::function<void()> wake;
        {
            const std::lock_guard lock(f.mutex);
            f.texts.push_back(fill(text, WIFEXITED(status) ? WEXITSTATUS(status) : -1));
            wake = f.wake;
        }
        if (wake) wake();
    }).detach();
    return std::nullopt;
}

std::string reveal_folder_for(std::string_view path) {
    if (path.empty() || path.front() != '/') return {};
    const auto parent = parent_dir(path);
    if (!parent || parent->empty()) return {};
    return std::string(*parent);
}

std::optional<std::string> node_disk_path(const Tab& tab, uint64_t node) {
    // The folder the scan was opened with is given as bytes, except for a
    // scan read back from text, where a U+FFFD may stand for any bytes.
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    if (!tab.root_path || tab.root_path->empty() || tab.root_path->front() != '/' ||
        tab.root_path->find(kReplacement) != std::string::npos) {
        return std::nullopt;
    }
    if (!node_alive(tab.tree, node)) return std::nullopt;
    auto path = tab.tree.raw_full_path(node, tab.root_path);
    if (!path || path->empty() || path->front() != '/') return std::nullopt;
    return path;
}

void remove_deleted_node(Tab& tab, uint64_t node) {
    if (!node_alive(tab.tree, node)) return;
    before_tree_edit(tab);
    tab.tree.remove_node(node);
    tab.view.layout.expanded_folders.erase(node);
    after_tree_edit(tab, Clock::now());
    rebuild_comparison(tab);
}

std::string file_action_label(FileAction action) {
    const Translations& t = tr();
    switch (action) {
        case FileAction::Copy:
            return t.copy_path;
        case FileAction::Reveal:
            return fill(t.reveal_in, t.file_manager_linux);
        case FileAction::Rename:
            return t.rename;
        case FileAction::Delete:
            return t.delete_;
        case FileAction::Refresh:
            return t.refresh_folder;
        case FileAction::Exclude:
            return t.exclude_folder;
    }
    return {};
}

void undo_trash(AppState& app, const TrashedEntry& entry, Instant now) {
    const Translations& t = tr();
    const RestoreOutcome restored =
        app.services.restore_from_trash ? app.services.restore_from_trash(entry.path, entry.spot)
                                        : RestoreOutcome{std::string("-")};
    if (restored) {
        add_toast(app.toasts, fill(t.toast_restore_failed, entry.name, *restored), ToastKind::Error,
                  now);
        return;
    }
    for (Tab& tab : app.tabs) {
        if (tab.tree_serial != entry.tree_serial) continue;
        before_tree_edit(tab);
        if (tab.tree.restore_node(entry.node, entry.name)) {
            after_tree_edit(tab, now);
            rebuild_comparison(tab);
        } else if (!tab.scanning && !tab.origin) {
            // The tree cannot take it back in place: it is read again,
            // keeping the user's place. An imported tree is never replaced
            // by a scan of the local disk behind the user's back: it stays
            // as it is until the export is opened again.
            rescan_in_tab(tab, now, app.services.start_scan, app.services.probe_filesystem);
        }
    }
    add_toast(app.toasts, fill(t.toast_restored, entry.name), ToastKind::Success, now);
}

std::optional<std::string> file_action_refusal(const Tab& tab, FileAction action) {
    const auto host = remote_host(tab);
    if (!host || action == FileAction::Copy) return std::nullopt;
    return fill(tr().remote_action_refused, lossy_utf8(*host));
}

namespace {

// A failure of an action on a tab scanned as the administrator: the action
// ran as the user, which is why it may be refused where the scan could read.
std::string with_admin_hint(const Tab& tab, std::string reason) {
    if (!scanned_as_admin(tab)) return reason;
    return fill(tr().admin_action_hint, reason);
}

}  // namespace

void perform_file_action(AppState& app, FileAction action, uint64_t node) {
    const Instant now = Clock::now();
    Tab& tab = app.active();
    if (!node_alive(tab.tree, node) || !tab.root_path) return;
    if (const auto refusal = file_action_refusal(tab, action)) {
        add_toast(app.toasts, *refusal, ToastKind::Error, now);
        return;
    }
    if (remote_host(tab)) {
        const std::string path = remote_entry_path(tab, node);
        if (app.services.set_clipboard_text && !path.empty()) {
            app.services.set_clipboard_text(path);
            add_toast(app.toasts, fill(tr().toast_path_copied, lossy_utf8(path)), ToastKind::Success,
                      now);
        }
        return;
    }
    const std::string name(tab.tree[node].name());
    const std::optional<std::string> path = node_disk_path(tab, node);
    const Translations& t = tr();
    if (!path) {
        // Guessing from the repaired text could act on another entry.
        add_toast(app.toasts, fill(t.file_action_raw_unknown, name), ToastKind::Error, now);
        return;
    }
    // An imported tree describes another place: only copying its path is
    // harmless (when the place is known); the rest acts only on the exact file
    // the export describes.
    if (action != FileAction::Copy || (tab.origin && !tab.origin->root_known)) {
        if (const auto refusal = imported_action_refusal(tab, node, *path, this_host_name())) {
            add_toast(app.toasts, *refusal, ToastKind::Error);
            return;
        }
    }
    const Services& services = app.services;
    switch (action) {
        case FileAction::Copy:
            if (services.set_clipboard_text) {
                services.set_clipboard_text(*path);
                add_toast(app.toasts, fill(t.toast_path_copied, *path), ToastKind::Success, now);
            }
            break;
        case FileAction::Reveal: {
            // For a folder too this opens the folder that holds it.
            const std::string folder = reveal_folder_for(*path);
            if (folder.empty() || !services.open_folder) break;
            if (const auto error = services.open_folder(folder)) {
                add_toast(app.toasts, fill(t.toast_reveal_failed, with_admin_hint(tab, *error)),
                          ToastKind::Error, now);
            }
            break;
        }
        case FileAction::Rename:
            tab.pending_rename = PendingRename{node, name};
            break;
        case FileAction::Refresh:
            start_tab_refresh(tab, node, app.config);
            break;
        case FileAction::Exclude: {
            // Kept as an absolute path: it applies to every later scan of a
            // folder above it, in the window and on the command line.
            auto& list = app.config.exclude_patterns;
            if (std::find(list.begin(), list.end(), *path) == list.end()) list.push_back(*path);
            if (services.save_config) services.save_config(app.config);
            // Its button opens the whole list, to change or take it back.
            Toast& toast =
                add_toast(app.toasts, fill(t.toast_excluded, *path), ToastKind::Success, now);
            toast.button = t.excludes_edit_list;
            app.excludes_toast = toast.id;
            break;
        }
        case FileAction::Delete: {
            if (!services.move_to_trash || app.read_only) break;
            TrashOutcome moved = services.move_to_trash(*path);
            if (moved.error) {
                add_toast(app.toasts,
                          fill(t.toast_trash_failed, name, with_admin_hint(tab, *moved.error)),
                          ToastKind::Error, now);
                break;
            }
            remove_deleted_node(tab, node);
            // The notification stays longer than most: it holds the way back.
            Toast& toast = add_toast(app.toasts, fill(t.toast_trashed, name), ToastKind::Success,
                                     now);
            toast.button = t.undo;
            toast.duration = std::chrono::seconds(10);
            app.trashed.push_back(
                TrashedEntry{toast.id, tab.tree_serial, node, name, *path, std::move(moved.spot)});
            break;
        }
    }
}

}  // namespace vellora
