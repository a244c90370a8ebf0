#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vellora {

// An entry moved to the trash that "Undo" on its notification brings back:
// the notification, the tree it was in (by Tab::tree_serial), its node and
// name, and its path on disk.
struct TrashedEntry {
    uint64_t toast = 0;
    uint64_t tree_serial = 0;
    uint64_t node = 0;
    std::string name;
    std::string path;
};

// What a restore from the trash gives: nothing, or the reason it failed.
using RestoreOutcome = std::optional<std::string>;

}  // namespace vellora
