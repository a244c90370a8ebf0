#include "lists/build_list.h"

#include <algorithm>
#include <span>

#include "tree/utf8.h"

namespace vellora {
namespace {

// A node that qualified, with its place in the walk's pre-order.
struct Candidate {
    uint64_t size;
    uint64_t seq;
    NodeIndex node;
};

// Larger first; equal sizes in walk order.
bool ranks_before(const Candidate& a, const Candidate& b) {
    return a.size != b.size ? a.size > b.size : a.seq < b.seq;
}

// The largest kMaxListRows candidates, kept in a heap whose top is the one
// that would leave first. Most nodes of a large tree are rejected by one
// comparison with that top.
class Leaders {
  public:
    void offer(uint64_t size, uint64_t seq, NodeIndex node) {
        if (heap_.size() < kMaxListRows) {
            heap_.push_back({size, seq, node});
            std::push_heap(heap_.begin(), heap_.end(), ranks_before);
            return;
        }
        // Seq only grows, so an equal size never displaces the weakest.
        if (size <= heap_.front().size) return;
        std::pop_heap(heap_.begin(), heap_.end(), ranks_before);
        heap_.back() = {size, seq, node};
        std::push_heap(heap_.begin(), heap_.end(), ranks_before);
    }
    std::vector<Candidate> ranked() && {
        std::sort(heap_.begin(), heap_.end(), ranks_before);
        return std::move(heap_);
    }

  private:
    std::vector<Candidate> heap_;
};

}  // namespace

std::vector<ListRow> build_list(const ScanTree& tree, const std::optional<std::string>& root_path,
                                uint64_t current, ListKind kind, SizeMode mode,
                                const FileFilter* filter) {
    std::vector<ListRow> rows;
    if ((kind != ListKind::Folders && kind != ListKind::Files) || !tree.contains(current))
        return rows;
    const NodeRef start = tree.get(current);
    if (!start.has_name()) return rows;
    const bool want_dirs = kind == ListKind::Folders;

    Leaders leaders;
    uint64_t seq = 0;
    // Depth-first with one frame per open folder: the rest of its children.
    std::vector<std::span<const NodeIndex>> stack;
    stack.push_back(start.children());
    while (!stack.empty()) {
        std::span<const NodeIndex>& rest = stack.back();
        if (rest.empty()) {
            stack.pop_back();
            continue;
        }
        const NodeIndex id = rest.front();
        rest = rest.subspan(1);
        if (!tree.contains(id)) continue;
        const NodeRef node = tree.get(id);
        if (!node.has_name()) continue;
        const bool dir = node.is_dir();
        if (dir == want_dirs) {
            const uint64_t size = shown_size(node, mode, filter);
            // An entry that could not be read is listed whatever its size
            // (a file only when its name passes the filters).
            const bool failed = unreadable(node) && (dir || !filter || filter->passes(node));
            if (size != 0 || failed) leaders.offer(size, seq, id);
        }
        ++seq;
        if (dir && node.has_children()) stack.push_back(node.children());
    }

    const std::vector<Candidate> ranked = std::move(leaders).ranked();
    rows.reserve(ranked.size());
    for (const Candidate& c : ranked) {
        const NodeRef node = tree.get(c.node);
        // Shown texts: invalid bytes become U+FFFD. Actions go by node index.
        rows.push_back(ListRow{lossy_utf8(node.name()), c.node, c.size, node.is_dir(),
                               lossy_utf8(tree.full_path(c.node, root_path)),
                               unreadable(node)});
    }
    return rows;
}

double list_share(const ScanTree& tree, const ListRow& row, double total) {
    if (!(total > 0) || !tree.contains(row.node) || tree[row.node].counted_elsewhere()) return 0.0;
    return std::min(1.0, static_cast<double>(row.size) / total);
}

}  // namespace vellora
