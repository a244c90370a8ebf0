/*
 * Finds folders in a scanned tree that cleanup rules recognise, and works out what deleting each
 * would free. find_reclaimable sorts the rules into three lookups (folders reached by a path,
 * exact names, glob patterns), walks the tree once from the root, and tries the lookups in that
 * order on each measured folder. marker_at decides whether a rule's proof is present, reading the
 * tree and, for CACHEDIR.TAG, the disk. Sizes and newest times are filled in only after the walk,
 * then the list is filtered and sorted.
 */
#include "reclaim/reclaimable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "scanner/exclude_probe.h"
#include "scanner/exclude_rules.h"
#include "tree/paths.h"

namespace vellora {

namespace {

// A linear scan of the children: the first child with exactly that name wins, and unnamed nodes
// are passed over.
std::optional<NodeIndex> child_named(const ScanTree& tree, NodeIndex parent, std::string_view name) {
    for (const NodeIndex c : tree[parent].children())
        if (tree[c].has_name() && tree[c].name() == name) return c;
    return std::nullopt;
}

// Measured in full: not a skipped or failed folder.
bool measured_dir(const NodeRef& n) {
    // The walk in find_reclaimable skips any folder failing this test together with everything
    // below it.
    return n.is_dir() && n.has_name() && n.has_children() &&
           n.status_kind() == StatusKind::Complete;
}

// Every file below `id` matches `pattern` (and there is one).
bool only_files_matching(const ScanTree& tree, NodeIndex id, const std::string& pattern) {
    // A depth-first search over every level below id; a single non-matching file anywhere ends it
    // at once.
    std::vector<NodeIndex> stack{id};
    bool any = false;
    while (!stack.empty()) {
        const NodeIndex n = stack.back();
        stack.pop_back();
        for (const NodeIndex c : tree[n].children()) {
            const NodeRef r = tree[c];
            if (!r.has_name()) continue;
            if (r.is_dir()) {
                stack.push_back(c);
            } else {
                // Only file names are matched; subfolder names may be anything.
                if (!glob_component_match(pattern, r.name())) return false;
                any = true;
            }
        }
    }
    return any;
}

bool valid_cachedir_tag(const ScanTree& tree, NodeIndex id, const std::string& root_path) {
    // The tree is checked first, so no folder is opened unless it holds a CACHEDIR.TAG entry.
    if (!child_named(tree, id, "CACHEDIR.TAG")) return false;
    const auto path = tree.raw_full_path(id, root_path);
    if (!path) return false;
    const int fd = ::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The signature is read relative to the opened folder, and the descriptor is closed on every
    // path after a successful open.
    const bool valid = has_cachedir_tag(fd, ".");
    ::close(fd);
    return valid;
}

// The marker of `rule` at the folder `id`, as shown; nullopt when absent.
std::optional<std::string> marker_at(const ScanTree& tree, NodeIndex id, const ReclaimRule& rule,
                                     const std::string& root_path) {
    using M = ReclaimRule::Marker;
    switch (rule.marker) {
        case M::None:
            // With no marker, the rule's place serves as the proof that is shown.
            return rule.where;
        case M::Sibling: {
            const auto parent = tree[id].parent();
            // The marker must be a child of the folder's parent, so the root, which has no parent,
            // never matches a sibling rule.
            if (!parent || !child_named(tree, static_cast<NodeIndex>(*parent), rule.marker_arg))
                return std::nullopt;
            return rule.marker_arg;
        }
        case M::Inside:
            if (!child_named(tree, id, rule.marker_arg)) return std::nullopt;
            return rule.marker_arg;
        case M::Only:
            if (!only_files_matching(tree, id, rule.marker_arg)) return std::nullopt;
            // Shown with its pattern, for example "only *.o".
            return "only " + rule.marker_arg;
        case M::CachedirTag:
            if (!valid_cachedir_tag(tree, id, root_path)) return std::nullopt;
            return std::string("CACHEDIR.TAG");
    }
    return std::nullopt;
}

// The latest modification time of any file below id, at any depth. Folders' own times are not
// considered and undated files are ignored, so a folder holding only undated files gives nullopt.
std::optional<Timestamp> newest_below(const ScanTree& tree, NodeIndex id) {
    std::optional<Timestamp> newest;
    std::vector<NodeIndex> stack{id};
    while (!stack.empty()) {
        const NodeIndex n = stack.back();
        stack.pop_back();
        for (const NodeIndex c : tree[n].children()) {
            const NodeRef r = tree[c];
            if (!r.has_name()) continue;
            if (r.is_dir()) {
                stack.push_back(c);
            } else if (const auto t = r.modified(); t && (!newest || *t > *newest)) {
                newest = t;
            }
        }
    }
    return newest;
}

// The node at `path` (absolute) in the tree scanned from `root_path`.
std::optional<NodeIndex> node_at(const ScanTree& tree, std::string_view root_path,
                                 std::string_view path) {
    // Example: with root "/home/a" and path "/home/a/.cache/pip", rest becomes ".cache/pip", which
    // is then walked one child at a time.
    const std::string_view root = trim_path_end(root_path);
    std::string_view rest;
    if (same_path(root, path)) {
        return static_cast<NodeIndex>(tree.root);
    } else if (root == "/" && path.size() > 1 && path[0] == '/') {
        rest = path.substr(1);
    } else if (path.size() > root.size() + 1 && path.substr(0, root.size()) == root &&
               path[root.size()] == '/') {
        rest = path.substr(root.size() + 1);
    } else {
        return std::nullopt;
    }
    auto at = static_cast<NodeIndex>(tree.root);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty and "." parts, as in "a//b" or "a/./b", are skipped; ".." is looked up like any
        // other name.
        if (part.empty() || part == ".") continue;
        const auto next = child_named(tree, at, part);
        if (!next) return std::nullopt;
        at = *next;
    }
    return at;
}

}  // namespace

std::vector<ReclaimCandidate> find_reclaimable(const ScanTree& tree, const std::string& root_path,
                                               const std::vector<ReclaimRule>& rules,
                                               const std::string& home,
                                               const std::atomic<bool>* cancel) {
    std::vector<ReclaimCandidate> out;
    // The flag is read with relaxed order; it only needs to be seen eventually, not to order other
    // memory.
    const auto cancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };
    if (!tree.contains(tree.root) || !tree[tree.root].is_dir()) return out;
    // Rules by place: the folders they name, found by walking down once each.
    std::unordered_map<NodeIndex, std::vector<const ReclaimRule*>> at_path;
    std::unordered_map<std::string_view, std::vector<const ReclaimRule*>> by_name;
    std::vector<const ReclaimRule*> by_pattern;
    for (const ReclaimRule& r : rules) {
        if (r.is_path()) {
            // Rules under ~ are dropped when no home folder is known; a path outside the scanned
            // root is dropped because node_at finds nothing for it.
            if (r.where[0] == '~' && home.empty()) continue;
            // Only the ~ is replaced: "~/x" becomes home followed by "/x".
            const std::string path = r.where[0] == '~' ? home + r.where.substr(1) : r.where;
            if (const auto n = node_at(tree, root_path, path)) at_path[*n].push_back(&r);
        } else if (r.where.find_first_of("*?[\\") == std::string::npos) {
            by_name[r.where].push_back(&r);
        } else {
            by_pattern.push_back(&r);
        }
    }
    // Rules are tried in the order given, and the first whose marker is present makes the
    // candidate, so each folder yields at most one. Candidates point into rules, so those pointers
    // stay valid only as long as that vector does.
    const auto try_rules = [&](NodeIndex id, const std::vector<const ReclaimRule*>& list) {
        for (const ReclaimRule* r : list) {
            if (auto marker = marker_at(tree, id, *r, root_path)) {
                // frees and newest are left empty here and filled after the walk.
                out.push_back({id, r, std::move(*marker), {}, 0});
                return true;
            }
        }
        return false;
    };
    std::vector<NodeIndex> stack{static_cast<NodeIndex>(tree.root)};
    while (!stack.empty()) {
        if (cancelled()) return {};
        const NodeIndex id = stack.back();
        stack.pop_back();
        const NodeRef n = tree[id];
        if (!measured_dir(n)) continue;
        bool matched = false;
        if (const auto it = at_path.find(id); it != at_path.end()) matched = try_rules(id, it->second);
        // The scanned root itself can only match a path rule, never a name or a pattern.
        if (!matched && id != tree.root) {
            if (const auto it = by_name.find(n.name()); it != by_name.end())
                matched = try_rules(id, it->second);
            if (!matched) {
                std::vector<const ReclaimRule*> hits;
                for (const ReclaimRule* r : by_pattern)
                    if (glob_component_match(r->where, n.name())) hits.push_back(r);
                // Pattern hits are gathered in rules order, so try_rules sees them in that order.
                matched = !hits.empty() && try_rules(id, hits);
            }
        }
        if (matched) continue;
        // Only folders are pushed, so files are never candidates.
        for (const NodeIndex c : n.children())
            if (tree[c].is_dir()) stack.push_back(c);
    }
    for (ReclaimCandidate& c : out) {
        if (cancelled()) return {};
        const NodeRef n = tree[c.node];
        // What hard links outside the folder keep is subtracted and clamped at zero: a disk size
        // of 100 with 30 shared gives 70, and with 120 shared gives 0.
        c.frees = n.disk_size() - std::min(n.disk_size(), tree.shared_outside(c.node).disk_size);
        c.newest = newest_below(tree, c.node);
    }
    // Candidates that free nothing, because they are empty or fully shared, are dropped once the
    // sizes are known.
    std::erase_if(out, [](const ReclaimCandidate& c) { return c.frees == 0; });
    std::sort(out.begin(), out.end(), [&](const ReclaimCandidate& a, const ReclaimCandidate& b) {
        if (a.frees != b.frees) return a.frees > b.frees;
        // Equal sizes are ordered by relative path, so the order does not change between runs.
        return tree.relative_path(a.node) < tree.relative_path(b.node);
    });
    return out;
}

}  // namespace vellora
