/*
 * Decides whether a file action may touch the local file of an entry in a tab whose tree came from
 * an export, returning a translated reason when it may not. The checks run in order: the tab's
 * origin, whether its root is known, the host, existence on disk, whether the export recorded a
 * modification time, and finally the entry's type, size and modification seconds compared with
 * lstat.
 */
#include "gui/file_actions/imported_check.h"

#include <sys/stat.h>

#include "gui/base/ui_language.h"
#include "gui/tabs/tab.h"
#include "tree/utf8.h"

namespace vellora {

std::optional<std::string> imported_action_refusal(const Tab& tab, uint64_t node,
                                                   const std::string& disk_path,
                                                   const std::string& this_host) {
    // A tab without an origin is a local scan, so nothing is refused.
    if (!tab.origin) return std::nullopt;
    const Translations& t = tr();
    const ScanOrigin& origin = *tab.origin;
    if (!origin.root_known) return std::string(t.refuse_unknown_place);
    if (origin.host && *origin.host != this_host) return fill(t.refuse_other_host, *origin.host);
    const NodeRef n = tab.tree[node];
    const std::string shown = lossy_utf8(disk_path);
    struct stat st {};
    // lstat, not stat, so a symbolic link is examined as itself; a link where the export had a
    // file or folder then fails the type check.
    if (::lstat(disk_path.c_str(), &st) != 0) return fill(t.refuse_missing, shown);
    const std::optional<Timestamp> modified = n.modified();
    if (!modified) return fill(t.refuse_no_mtime, shown);
    const bool same_type = n.is_dir() ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    // A folder's size in the tree is the sum of its entries, not its own.
    const bool same_size = n.is_dir() || static_cast<uint64_t>(st.st_size) == n.size();
    // Only whole seconds are compared, so modification times of 1000.2 and 1000.9 seconds count as
    // equal.
    if (!same_type || !same_size || modified->secs != st.st_mtime)
        return fill(t.refuse_differs, shown);
    return std::nullopt;
}

}  // namespace vellora
