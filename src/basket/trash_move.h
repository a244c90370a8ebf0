#pragma once

#include <cstdint>
#include <string>

namespace vellora {

// Where a move to the trash put an entry, or why it could not.
struct TrashMove {
    std::string error;   // empty on success
    bool no_trash = false;  // no trash could be used on the entry's filesystem
    std::string folder;  // the trash folder (holding files/ and info/)
    std::string name;    // the entry's name in it
    bool ok() const { return error.empty(); }
};

// Moves `path` (absolute) into the trash of its own filesystem, in the
// freedesktop.org trash layout: the home trash (`data_home`/Trash) when it is
// on the same filesystem, otherwise the top directory's ".Trash/UID" (when
// ".Trash" is a folder with the sticky bit, not a link) or ".Trash-UID".
// The entry is renamed, never copied: a trash on another filesystem is never
// used, and when none can be made the move fails with `no_trash` (the caller
// may offer a permanent removal). A trash info file records the original
// path (absolute in the home trash, relative to the top directory in the
// others) and `now` as the deletion date, in local time.
TrashMove move_to_trash(const std::string& path, const std::string& data_home, int64_t now);

// The mount point holding `path`: the last folder upward on the same device.
std::string top_directory_of(const std::string& path);

// `path` escaped for a trash info file: bytes other than letters, digits,
// "/" and -_.!~*'() as %XX.
std::string trash_info_escape(std::string_view path);

}  // namespace vellora
