#pragma once

// The user's trash as the freedesktop.org trash specification lays it out:
// moving an entry there through GIO, and bringing the latest trashed entry of
// a path back from there (Undo). GIO's own trash:// location needs a running
// desktop service, so restoring reads the trash folders directly.

#include <optional>
#include <string>
#include <vector>

namespace vellora {

// Moves `path` into the trash; the reason on failure.
std::optional<std::string> trash_path(const std::string& path);

// The trash folders that may hold an entry trashed from `path`: the home
// trash ($XDG_DATA_HOME/Trash) and, on another filesystem, the top
// directory's ".Trash/UID" and ".Trash-UID".
std::vector<std::string> trash_folders_for(const std::string& path);

// Moves the most recently trashed entry whose original path is `path` back
// there (never over an entry that took its place) and drops its trash info;
// the reason on failure.
std::optional<std::string> restore_from_trash(const std::string& path);

}  // namespace vellora
