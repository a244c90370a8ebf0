/*
 * Starts and finishes a background rescan of one folder of a tab's tree. start_tab_refresh checks
 * that the tab is idle and the folder can be rescanned, then stores a FolderRefresh in
 * tab.refresh, built with the drive's scan settings. poll_tab_refresh later takes that refresh
 * once it has ended, splices its result into the tree and replaces the skipped entries recorded
 * below the folder. Because the splice can change the nodes below the folder, the shown folder and
 * the selection are first saved as name paths relative to it and then looked up again.
 */
#include "gui/tabs/tab_refresh.h"

#include <chrono>
#include <vector>

#include "gui/tabs/changes.h"
#include "settings/scan_excludes.h"

namespace vellora {
namespace {

// The names from `folder` down to `node`; nullopt when `node` is not below it.
std::optional<std::vector<std::string>> names_below(const ScanTree& tree, uint64_t folder,
                                                    uint64_t node) {
    // Names are gathered from `node` upward, then reversed, so the first name is a child of
    // `folder`: for folder A and node A/b/c this collects c, b and returns [b, c]. When `node` is
    // `folder` itself, the result is an empty path, not nullopt.
    std::vector<std::string> names;
    for (std::optional<uint64_t> at = node; at; at = tree[*at].parent()) {
        if (*at == folder) return std::vector<std::string>(names.rbegin(), names.rend());
        names.emplace_back(tree[*at].name());
    }
    return std::nullopt;
}

// Descends one child per name and stops at the deepest match when a name is missing, so an entry
// that vanished resolves to its nearest surviving ancestor instead of failing.
uint64_t find_below(const ScanTree& tree, uint64_t folder, const std::vector<std::string>& names) {
    uint64_t at = folder;
    for (const std::string& name : names) {
        bool found = false;
        for (const NodeIndex c : tree[at].children()) {
            if (tree[c].has_name() && tree[c].name() == name) {
                at = c;
                found = true;
                break;
            }
        }
        if (!found) break;
    }
    return at;
}

}  // namespace

bool start_tab_refresh(Tab& tab, uint64_t node, const Config& config) {
    if (tab.scanning || tab.refresh || tab.origin || !tab.root_path || !tab.tree.contains(node) ||
        !tab.tree.alive(node))
        return false;
    // A file is refreshed through its parent folder; a file without a parent cannot be refreshed.
    if (!tab.tree[node].is_dir()) {
        const auto parent = tab.tree[node].parent();
        if (!parent) return false;
        node = *parent;
    }
    const NodeRef n = tab.tree[node];
    // A folder whose node has no children is refused, as is one listed among the tab's skipped
    // entries, compared by full path.
    if (!n.has_children()) return false;
    for (const SkippedEntry& s : tab.skipped)
        if (s.path == tab.tree.full_path(node, tab.root_path)) return false;
    const auto path = tab.tree.raw_full_path(node, tab.root_path);
    // Only an absolute raw path that starts with '/' can be rescanned.
    if (!path || path->empty() || path->front() != '/') return false;
    ScanConfig scan = config_for(tab.drive_type);
    // The exclude rules are bound to the tab's root, so they match paths as they did for the full
    // scan.
    scan.excludes = config_exclude_rules(config);
    scan.exclude_root = *tab.root_path;
    tab.refresh.emplace(static_cast<NodeIndex>(node), *path, scan);
    return true;
}

std::optional<std::string> poll_tab_refresh(Tab& tab, Instant now) {
    // A zero timeout keeps this non-blocking; nullopt comes back every frame while the refresh
    // still runs.
    if (!tab.refresh || !tab.refresh->poll(std::chrono::milliseconds(0))) return std::nullopt;
    // The refresh is moved out and cleared before anything else, so even the early return below
    // leaves the tab free to refresh again.
    FolderRefresh refresh = std::move(*tab.refresh);
    tab.refresh.reset();
    const uint64_t folder = refresh.folder();
    // The folder may have been removed while the refresh ran; its result is then dropped.
    if (!tab.tree.contains(folder) || !tab.tree.alive(folder)) return std::nullopt;
    // The name and both paths are taken before apply, which rewrites the nodes below the folder.
    const std::string name(tab.tree[folder].name());
    const auto current = names_below(tab.tree, folder, tab.current);
    const auto selected =
        tab.view.selected ? names_below(tab.tree, folder, *tab.view.selected) : std::nullopt;
    std::vector<SkippedEntry> found = refresh.apply(tab.tree, tab.root_path);
    replace_skipped_below(tab.skipped, tab.tree.full_path(folder, tab.root_path), std::move(found));
    if (tab.tree.alive(folder)) {
        if (current) tab.current = find_below(tab.tree, folder, *current);
        if (selected) tab.view.selected = find_below(tab.tree, folder, *selected);
    }
    // After the edit the comparison is built again, since TabChanges must be rebuilt whenever
    // nodes of the tab's tree change.
    after_tree_edit(tab, now);
    rebuild_comparison(tab);
    return name;
}

}  // namespace vellora
