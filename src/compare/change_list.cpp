/*
 * Lists the largest changes below one folder of the current tree against a baseline. A depth-first
 * walk offers every named descendant with the magnitude of its change. When a folder's children
 * are used up, its deleted baseline entries and everything under them are offered. Leaders keeps
 * the `limit` largest, breaking ties by walk order (seq). The survivors are sorted strongest first
 * and each becomes a ChangeRow.
 */
#include <algorithm>

#include "compare/compare.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Absent or unnamed nodes are skipped throughout the walk.
bool named(const ScanTree& tree, NodeIndex id) {
    return tree.contains(id) && tree.get(id).has_name();
}

// magnitude is the size of the change, seq the offer order, and deleted says that node indexes the
// baseline rather than the current tree.
struct Candidate {
    uint64_t magnitude;
    uint64_t seq;
    NodeIndex node;
    bool deleted;
};

// Larger magnitude ranks first, and on equal magnitude the earlier seq. As a heap comparator this
// puts the weakest kept candidate at the heap's front.
bool ranks_before(const Candidate& a, const Candidate& b) {
    return a.magnitude != b.magnitude ? a.magnitude > b.magnitude : a.seq < b.seq;
}

// The `limit` strongest candidates in a heap whose top leaves first.
class Leaders {
  public:
    explicit Leaders(size_t limit) : limit_(limit) {}
    void offer(const Candidate& c) {
        // A limit of zero keeps nothing, and a zero-magnitude change is never listed.
        if (limit_ == 0 || c.magnitude == 0) return;
        if (heap_.size() < limit_) {
            heap_.push_back(c);
            std::push_heap(heap_.begin(), heap_.end(), ranks_before);
            return;
        }
        // A newcomer's seq exceeds every kept one, so on equal magnitude it ranks below the
        // weakest. Only a strictly larger magnitude displaces it.
        if (c.magnitude <= heap_.front().magnitude) return;  // seq only grows
        // pop_heap moves the weakest to the back, where the newcomer overwrites it.
        std::pop_heap(heap_.begin(), heap_.end(), ranks_before);
        heap_.back() = c;
        std::push_heap(heap_.begin(), heap_.end(), ranks_before);
    }
    // Callable only on an rvalue, since the heap is moved out.
    std::vector<Candidate> ranked() && {
        std::sort(heap_.begin(), heap_.end(), ranks_before);
        return std::move(heap_);
    }

  private:
    size_t limit_;
    std::vector<Candidate> heap_;
};

// A node's path below the root of its tree ("" for the root itself), walked
// up through the parents: the two roots may have different names (a scan of
// another machine), and a name may contain what looks like the root's name.
std::string path_below_root(const ScanTree& tree, NodeIndex id) {
    std::vector<std::string_view> names;
    NodeIndex n = id;
    // The bound on names ends the walk even if parent links never reach the root.
    while (n != tree.root && tree.contains(n) && names.size() < tree.size()) {
        const NodeRef node = tree.get(n);
        names.push_back(node.name());
        const auto parent = node.parent();
        if (!parent) break;
        n = static_cast<NodeIndex>(*parent);
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += *it;
    }
    // Names join from the root downward: a node at root/a/b gives "a/b".
    return lossy_utf8(path);
}

// Offers a deleted baseline node and everything below it, in walk order.
void offer_deleted(const ScanTree& baseline, NodeIndex top, SizeMode mode, Leaders& leaders,
                   uint64_t& seq, std::vector<NodeIndex>& stack) {
    // The stack is reused across calls, and assign clears it.
    stack.assign(1, top);
    while (!stack.empty()) {
        const NodeIndex id = stack.back();
        stack.pop_back();
        if (!named(baseline, id)) continue;
        const NodeRef node = baseline.get(id);
        // Every node of a deleted subtree is offered at its full baseline size, folders and
        // contents alike.
        leaders.offer({size_in_mode(node, mode), seq++, id, true});
        const auto kids = node.children();
        // Children are pushed reversed so they pop in their stored order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

ChangeRow row_of(const TreeComparison& cmp, const ScanTree& current, const ScanTree& baseline,
                 const Candidate& c, SizeMode mode) {
    ChangeRow row;
    row.node = c.node;
    // Deleted rows set only size_then.
    if (c.deleted) {
        const NodeRef node = baseline.get(c.node);
        row.name = lossy_utf8(node.name());
        row.kind = ChangeKind::Deleted;
        row.is_dir = node.is_dir();
        row.size_then = size_in_mode(node, mode);
        row.relative_path = path_below_root(baseline, c.node);
        return row;
    }
    const NodeRef node = current.get(c.node);
    row.name = lossy_utf8(node.name());
    row.kind = node_change_kind(cmp, current, baseline, c.node, mode);
    row.is_dir = node.is_dir();
    row.size_now = size_in_mode(node, mode);
    const NodeIndex base = cmp.baseline_of(c.node);
    // Only matched nodes get a size_then; new ones leave it at its default.
    if (base != NO_NODE) row.size_then = size_in_mode(baseline.get(base), mode);
    row.relative_path = path_below_root(current, c.node);
    return row;
}

}  // namespace

std::vector<ChangeRow> build_change_list(const TreeComparison& cmp, const ScanTree& current,
                                         const ScanTree& baseline, uint64_t current_folder,
                                         SizeMode mode, size_t limit) {
    std::vector<ChangeRow> rows;
    // An absent or unnamed start folder yields no rows.
    if (!named(current, static_cast<NodeIndex>(current_folder))) return rows;
    Leaders leaders(limit);
    uint64_t seq = 0;
    std::vector<NodeIndex> deleted_stack;
    // Depth-first, a folder's deleted entries after its present ones.
    struct Frame {
        NodeIndex folder;
        std::span<const NodeIndex> rest;
    };
    std::vector<Frame> stack;
    const auto start = static_cast<NodeIndex>(current_folder);
    stack.push_back({start, current.get(start).children()});
    while (!stack.empty()) {
        Frame& top = stack.back();
        // A folder's deletions are offered only after all its present entries, subfolders
        // included. The start folder's own deletions therefore come last.
        if (top.rest.empty()) {
            const NodeIndex folder = top.folder;
            stack.pop_back();
            for (const NodeIndex gone : cmp.deleted_under(folder))
                offer_deleted(baseline, gone, mode, leaders, seq, deleted_stack);
            continue;
        }
        const NodeIndex id = top.rest.front();
        // The frame is advanced before any child frame is pushed, as that push can move the stack
        // and leave `top` dangling.
        top.rest = top.rest.subspan(1);
        if (!named(current, id)) continue;
        const int64_t change = node_change(cmp, current, baseline, id, mode);
        // The start folder itself is never offered, only what lies below it.
        leaders.offer({magnitude(change), seq++, id, false});
        const NodeRef node = current.get(id);
        if (node.is_dir()) stack.push_back({id, node.children()});
    }

    const std::vector<Candidate> ranked = std::move(leaders).ranked();
    rows.reserve(ranked.size());
    for (const Candidate& c : ranked) rows.push_back(row_of(cmp, current, baseline, c, mode));
    return rows;
}

}  // namespace vellora
