#pragma once

// The user's trash in freedesktop.org's trash layout: moving an entry there
// through GIO, noting which trash entry the move made, and bringing exactly
// that entry back (Undo). GIO's own trash:// location needs a running desktop
// service, so the trash folders are read directly.

#include <optional>
#include <string>
#include <vector>

#include "gui/file_actions/trashed_entry.h"

namespace vellora {

// Moves `path` into the trash: where it went (found by the trash info that
// appeared for `path`), or the reason on failure.
TrashOutcome trash_path(const std::string& path);

// The trash folders that may hold an entry trashed from `path`: the home
// trash ($XDG_DATA_HOME/Trash) and, on another filesystem, the top
// directory's ".Trash/UID" and ".Trash-UID".
std::vector<std::string> trash_folders_for(const std::string& path);

// Moves the trash entry at `spot`, trashed from `path`, back there (never over
// an entry that took its place) and drops its trash info; the reason on
// failure. An entry whose trash info names another path is not touched.
std::optional<std::string> restore_from_trash(const std::string& path, const TrashSpot& spot);

}  // namespace vellora
