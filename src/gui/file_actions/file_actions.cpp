#include "gui/file_actions/file_actions.h"

#include <gio/gio.h>
#include <imgui.h>

#include "gui/file_actions/imported_check.h"
#include "gui/shell/app_state.h"
#include "gui/tabs/changes.h"
#include "i18n/i18n.h"
#include "ncdu/export.h"
#include "gui/shell/ui_language.h"
#include "tree/paths.h"

namespace vellora {

void set_clipboard_through_window(const std::string& text) {
    ImGui::SetClipboardText(text.c_str());
}

bool start_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Without G_SPAWN_DO_NOT_REAP_CHILD and without asking for the child's id,
    // GLib waits for an intermediate process itself, so the program runs on
    // with no parent here to collect it and no zombie remains.
    GError* error = nullptr;
    const gboolean started = g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH,
                                           nullptr, nullptr, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return started != FALSE;
}

void open_in_file_manager(const std::string& folder) {
    (void)start_detached({"xdg-open", folder});
}

bool move_path_to_trash(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    const gboolean trashed = g_file_trash(file, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    g_object_unref(file);
    return trashed != FALSE;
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
    if (!tab.tree.contains(node) || tab.tree[node].name().empty()) return std::nullopt;
    auto path = tab.tree.raw_full_path(node, tab.root_path);
    if (!path || path->empty() || path->front() != '/') return std::nullopt;
    return path;
}

void remove_deleted_node(Tab& tab, uint64_t node) {
    if (!tab.tree.contains(node) || tab.tree[node].name().empty()) return;
    tab.tree.remove_node(node);
    tab.view.layout.expanded_folders.erase(node);
    mark_layout_dirty(tab);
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
    }
    return {};
}

void perform_file_action(AppState& app, FileAction action, uint64_t node) {
    Tab& tab = app.active();
    if (!tab.tree.contains(node) || tab.tree[node].name().empty() || !tab.root_path) return;
    const std::optional<std::string> path = node_disk_path(tab, node);
    if (!path) {
        // Guessing from the repaired text could act on another entry.
        add_toast(app.toasts, fill(tr().file_action_raw_unknown, tab.tree[node].name()),
                  ToastKind::Error);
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
            if (services.set_clipboard_text) services.set_clipboard_text(*path);
            break;
        case FileAction::Reveal:
            // For a folder too this opens the folder that holds it.
            if (const std::string folder = reveal_folder_for(*path);
                !folder.empty() && services.open_folder) {
                services.open_folder(folder);
            }
            break;
        case FileAction::Rename:
            tab.pending_rename = PendingRename{node, std::string(tab.tree[node].name())};
            break;
        case FileAction::Delete:
            if (services.move_to_trash && services.move_to_trash(*path)) {
                remove_deleted_node(tab, node);
            }
            break;
    }
}

}  // namespace vellora
