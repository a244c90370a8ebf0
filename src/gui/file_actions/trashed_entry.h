#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vellora {

// Where a trashed entry lies: its trash folder and its name in there (its
// bytes in "files/<name>", its trash info in "info/<name>.trashinfo"). Empty
// when the move could not tell.
struct TrashSpot {
    std::string folder;
    std::string name;
    bool known() const { return !folder.empty() && !name.empty(); }
};

// What a move to the trash gives: the reason it failed, or where it went.
struct TrashOutcome {
    std::optional<std::string> error;
    TrashSpot spot;
    // A failure's reason (or none: moved, to a place not told).
    TrashOutcome(std::optional<std::string> why = std::nullopt) : error(std::move(why)) {}
    TrashOutcome(TrashSpot where) : spot(std::move(where)) {}
};

// An entry moved to the trash that "Undo" on its notification brings back:
// the notification, the tree it was in (by Tab::tree_serial), its node and
// name, its path on disk, and where it lies in the trash.
struct TrashedEntry {
    uint64_t toast = 0;
    uint64_t tree_serial = 0;
    uint64_t node = 0;
    std::string name;
    std::string path;
    TrashSpot spot;
};

// What a restore from the trash gives: nothing, or the reason it failed.
using RestoreOutcome = std::optional<std::string>;

}  // namespace vellora
