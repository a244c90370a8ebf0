#pragma once

// What the context menu does to a file or folder on the desktop: the
// clipboard, the file manager and the trash. The real operations are reached
// through Services so that tests can watch them; these are the defaults.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/file_actions/trashed_entry.h"
#include "gui/base/clock.h"

namespace vellora {

struct AppState;
struct Tab;

// Puts `text` on the clipboard through the window layer. Needs a current
// toolkit context.
void set_clipboard_through_window(const std::string& text);

// Opens `folder` in the desktop file manager ("xdg-open" with the folder as
// its only argument). The reason when it cannot be started; when it starts
// but gives up (no file manager to hand the folder to), the reason comes
// later through take_late_failures, and the window is woken for it.
std::optional<std::string> open_in_file_manager(const std::string& folder);

// Failures of desktop programs that ended after their action returned, for
// the frame to show; `wake` is called from their watcher thread.
std::vector<std::string> take_late_failures();
void set_late_failure_waker(std::function<void()> wake);

// The folder a reveal opens: the parent of `path`; empty when `path` is not
// absolute or has no parent ("/"), in which case nothing is opened.
std::string reveal_folder_for(std::string_view path);

// The path on disk of a node of the tab, in the raw bytes of every name,
// which every action on the disk uses. Nothing when it cannot be told
// exactly: for a tab without an absolute folder, and where the tree does not
// know the bytes of a name that was not valid UTF-8 (a scan read back from a
// saved file), since acting on the repaired text could hit a sibling whose
// name is that text.
std::optional<std::string> node_disk_path(const Tab& tab, uint64_t node);

// Takes a node out of the tab after its file went to the trash: its sizes and
// counts leave every ancestor, it leaves the expanded folders, and every view
// is built again. Nothing happens for a node outside the tree or one already
// removed.
void remove_deleted_node(Tab& tab, uint64_t node);

// Undo of a move to the trash: the entry comes back from the trash to its
// path and, while its tab still shows that tree, into the tree. The outcome
// is announced.
void undo_trash(AppState& app, const TrashedEntry& entry, Instant now);

// The four actions of the context menu on a node of the active tab.
enum class FileAction : uint8_t { Copy, Reveal, Rename, Delete, Refresh, Exclude };

// The menu label of an action in the current language.
std::string file_action_label(FileAction action);

// Why an action is not offered on a tab: on a server's folder only "Copy
// Path" is (it copies "host:/path", as scp takes it); nothing otherwise.
std::optional<std::string> file_action_refusal(const Tab& tab, FileAction action);

// Carries out one action on `node` of the active tab. A node outside the tree
// (or removed) is left alone; so is any action on a tab without an absolute
// folder path. When the node's path on disk is not known exactly, the action
// is refused with an error notification.
void perform_file_action(AppState& app, FileAction action, uint64_t node);

}  // namespace vellora
