/*
 * Renames a tree entry on disk without replacing any existing entry, then renames it in the tab's
 * tree. rename_node checks the name and builds the target path in the same folder, then calls
 * rename_no_replace. That function tries renameat2 with RENAME_NOREPLACE first. If the filesystem
 * answers EINVAL or ENOSYS, it falls back to an lstat check followed by a plain rename. The tree,
 * the root path and the comparison change only after the disk rename succeeded.
 */
#include "gui/file_actions/rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gui/file_actions/file_actions.h"
#include "gui/tabs/changes.h"
#include "gui/tabs/tab.h"
#include "gui/base/ui_language.h"
#include "tree/paths.h"

namespace vellora {

bool is_plain_entry_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

RenameOutcome rename_no_replace(const std::string& from, const std::string& to,
                                Renameat2Call call) {
    // A null call means the real renameat2; passing another function lets the fallback path be
    // exercised.
    if (call == nullptr) call = ::renameat2;
    if (call(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return RenameOutcome::Renamed;
    }
    const int error = errno;
    if (error == EEXIST) return RenameOutcome::Taken;
    // EINVAL or ENOSYS mean the flag or the call is unsupported; any other error is final.
    if (error != EINVAL && error != ENOSYS) return RenameOutcome::Failed;
    // The filesystem cannot refuse a replacement by itself: look first. lstat
    // also sees a link that points nowhere, which rename would replace too.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return RenameOutcome::Taken;
    // Any lstat error other than "no such entry" leaves the target's state unknown, so no rename
    // is tried.
    if (errno != ENOENT) return RenameOutcome::Failed;
    return ::rename(from.c_str(), to.c_str()) == 0 ? RenameOutcome::Renamed : RenameOutcome::Failed;
}

bool rename_node(Tab& tab, uint64_t node, const std::string& name, Renameat2Call call,
                 std::string* reason) {
    const auto fail = [&](std::string why) {
        if (reason != nullptr) *reason = std::move(why);
        return false;
    };
    const Translations& t = tr();
    if (!node_alive(tab.tree, node) || !tab.root_path) return fail(std::strerror(ENOENT));
    const std::string_view current = tab.tree[node].name();
    // An unchanged name fails with an empty reason.
    if (current == name) return fail({});
    if (!is_plain_entry_name(name)) return fail(fill(t.rename_invalid, name));
    const std::optional<std::string> known = node_disk_path(tab, node);
    if (!known) return fail(fill(t.file_action_raw_unknown, current));
    const std::string& from = *known;
    const auto folder = parent_dir(from);
    if (!folder) return fail(std::strerror(EINVAL));
    std::string to(*folder);
    push_path(to, name);
    // Cleared so that a failure which leaves errno unset reports EIO rather than an older code.
    errno = 0;
    const RenameOutcome outcome = rename_no_replace(from, to, call);
    if (outcome == RenameOutcome::Taken) return fail(fill(t.rename_taken, name));
    if (outcome != RenameOutcome::Renamed) {
        return fail(std::strerror(errno != 0 ? errno : EIO));
    }
    // Reached only after the disk rename, so a failed rename leaves the tree as it was.
    tab.tree.set_name(node, name);
    // The scanned folder itself moved: later rescans and paths follow it.
    if (node == tab.tree.root) tab.root_path = to;
    after_tree_edit(tab, Clock::now());
    rebuild_comparison(tab);
    return true;
}

}  // namespace vellora
