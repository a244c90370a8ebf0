#pragma once

#include <optional>
#include <string>

#include "tree/scan_tree.h"

namespace vellora {

// Why an entry must not be removed, whatever the user chose.
enum class RemovalGuard : uint8_t {
    ScannedRoot = 0,   // the scanned folder itself
    MountPoint = 1,    // another filesystem is mounted there
    HomeFolder = 2,    // the home folder itself
    SystemFolder = 3,  // "/" or a folder directly in it (/usr, /etc, ...)
    NotOnDisk = 4,     // the tree does not know its bytes on disk (an import)
};

// The guard that keeps the node `id` of a tree scanned from `root_path`
// (absolute) from being removed, or nullopt when it may go. A mount point
// is told by the disk: its device differs from its parent's (a btrfs
// subvolume too, which a removal of files cannot take away either).
std::optional<RemovalGuard> removal_guard(const ScanTree& tree, NodeIndex id,
                                          const std::string& root_path, const std::string& home);

// Whether `path` (absolute) is "/" or a folder directly in it.
bool is_top_level_folder(std::string_view path);

}  // namespace vellora
