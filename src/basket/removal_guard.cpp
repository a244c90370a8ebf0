/*
 * Decides whether a tree entry may be removed. It checks in turn the scanned root, a missing disk
 * path, the top-level folders, the home folder and, for folders only, a device change against the
 * parent.
 */
#include "basket/removal_guard.h"

#include <sys/stat.h>

#include "tree/paths.h"

namespace vellora {

bool is_top_level_folder(std::string_view path) {
    const std::string_view p = trim_path_end(path);
    if (p.empty() || p[0] != '/') return false;
    if (p == "/") return true;
    // Repeated leading slashes are skipped, so "//usr" counts as top level while "/usr/lib" does
    // not.
    size_t start = 1;
    while (start < p.size() && p[start] == '/') ++start;
    return p.find('/', start) == std::string_view::npos;
}

std::optional<RemovalGuard> removal_guard(const ScanTree& tree, NodeIndex id,
                                          const std::string& root_path, const std::string& home) {
    if (id == tree.root) return RemovalGuard::ScannedRoot;
    const auto raw = tree.raw_full_path(id, root_path);
    if (!raw) return RemovalGuard::NotOnDisk;
    if (is_top_level_folder(*raw)) return RemovalGuard::SystemFolder;
    if (!home.empty() && same_path(*raw, home)) return RemovalGuard::HomeFolder;
    const NodeRef n = tree[id];
    if (n.is_dir()) {
        struct stat self {}, up {};
        const auto parent = parent_dir(*raw);
        // lstat does not follow links, so a link to a folder elsewhere is not a mount point. A
        // failing lstat sets no guard.
        if (parent && ::lstat(raw->c_str(), &self) == 0 &&
            ::lstat(std::string(parent->empty() ? "/" : *parent).c_str(), &up) == 0 &&
            S_ISDIR(self.st_mode) && self.st_dev != up.st_dev)
            return RemovalGuard::MountPoint;
    }
    return std::nullopt;
}

}  // namespace vellora
