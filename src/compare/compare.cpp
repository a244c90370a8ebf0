#include "compare/compare.h"

#include <algorithm>
#include <deque>

#include "tree/utf8.h"

namespace vellora {
namespace {

bool named(const ScanTree& tree, NodeIndex id) {
    return tree.contains(id) && tree.get(id).has_name();
}

struct Keyed {
    NodeIndex id;
    std::string_view key;
};

// The named children of a folder, ordered by the bytes of their names. A
// stored name that is not valid UTF-8 on disk holds U+FFFD in its text, and
// two different names may repair to the same text: those are keyed by their
// bytes on disk when the tree knows them. Equal keys, which no folder on disk
// has but an imported file may, keep stored order.
void sorted_children(const ScanTree& tree, NodeIndex folder, std::vector<Keyed>& out,
                     std::deque<std::string>& raw_keys) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    out.clear();
    raw_keys.clear();
    for (const NodeIndex c : tree.get(folder).children()) {
        if (!named(tree, c)) continue;
        std::string_view key = tree.get(c).name();
        if (key.find(kReplacement) != std::string_view::npos) {
            if (auto raw = tree.raw_name(c)) key = raw_keys.emplace_back(std::move(*raw));
        }
        out.push_back({c, key});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
}

}  // namespace

TreeComparison compare_trees(const ScanTree& current, const ScanTree& baseline) {
    TreeComparison cmp;
    cmp.baseline_of_.assign(current.size(), NO_NODE);
    cmp.baseline_matched_.assign((baseline.size() + 63) / 64, 0);
    if (!named(current, static_cast<NodeIndex>(current.root)) ||
        !named(baseline, static_cast<NodeIndex>(baseline.root)))
        return cmp;

    auto match = [&](NodeIndex cur, NodeIndex base) {
        cmp.baseline_of_[cur] = base;
        cmp.baseline_matched_[base / 64] |= uint64_t{1} << (base % 64);
    };
    std::vector<std::pair<NodeIndex, NodeIndex>> folders;  // matched pairs still to open
    std::vector<std::pair<NodeIndex, NodeIndex>> deleted;  // (current parent, baseline)
    std::vector<Keyed> cur_kids, base_kids;
    std::deque<std::string> cur_raw, base_raw;
    const auto root_cur = static_cast<NodeIndex>(current.root);
    const auto root_base = static_cast<NodeIndex>(baseline.root);
    match(root_cur, root_base);
    folders.emplace_back(root_cur, root_base);

    while (!folders.empty()) {
        const auto [cur, base] = folders.back();
        folders.pop_back();
        sorted_children(current, cur, cur_kids, cur_raw);
        sorted_children(baseline, base, base_kids, base_raw);
        size_t i = 0, j = 0;
        while (i < cur_kids.size() && j < base_kids.size()) {
            const NodeIndex ci = cur_kids[i].id, bi = base_kids[j].id;
            const NodeRef c = current.get(ci);
            const NodeRef b = baseline.get(bi);
            const int order = cur_kids[i].key.compare(base_kids[j].key);
            if (order < 0) {
                ++i;
            } else if (order > 0) {
                ++j;
            } else {
                // A file replaced by a folder (or the reverse) is a deletion
                // and an addition, not a change of size.
                if (c.is_dir() == b.is_dir()) {
                    match(ci, bi);
                    if (c.is_dir()) folders.emplace_back(ci, bi);
                }
                ++i;
                ++j;
            }
        }
        // In baseline order, so that lists of deleted entries read like the folder.
        for (const NodeIndex b : baseline.get(base).children())
            if (named(baseline, b) && !cmp.baseline_matched(b)) deleted.emplace_back(cur, b);
    }

    std::stable_sort(deleted.begin(), deleted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    cmp.deleted_parent_.reserve(deleted.size());
    cmp.deleted_node_.reserve(deleted.size());
    for (const auto& [parent, node] : deleted) {
        cmp.deleted_parent_.push_back(parent);
        cmp.deleted_node_.push_back(node);
    }
    return cmp;
}

NodeIndex TreeComparison::baseline_of(uint64_t current_node) const {
    return current_node < baseline_of_.size() ? baseline_of_[current_node] : NO_NODE;
}

bool TreeComparison::baseline_matched(uint64_t baseline_node) const {
    const uint64_t word = baseline_node / 64;
    if (word >= baseline_matched_.size()) return false;
    return (baseline_matched_[word] >> (baseline_node % 64)) & 1;
}

std::span<const NodeIndex> TreeComparison::deleted_under(uint64_t current_node) const {
    const auto [first, last] =
        std::equal_range(deleted_parent_.begin(), deleted_parent_.end(), current_node);
    const auto offset = static_cast<size_t>(first - deleted_parent_.begin());
    return std::span<const NodeIndex>(deleted_node_).subspan(offset,
                                                             static_cast<size_t>(last - first));
}

size_t TreeComparison::memory_bytes() const {
    return baseline_of_.capacity() * sizeof(NodeIndex) +
           baseline_matched_.capacity() * sizeof(uint64_t) +
           (deleted_parent_.capacity() + deleted_node_.capacity()) * sizeof(NodeIndex);
}

int64_t node_change(const TreeComparison& cmp, const ScanTree& current, const ScanTree& baseline,
                    uint64_t current_node, SizeMode mode) {
    if (!current.contains(current_node)) return 0;
    const auto now = static_cast<int64_t>(size_in_mode(current.get(current_node), mode));
    const NodeIndex base = cmp.baseline_of(current_node);
    if (base == NO_NODE || !baseline.contains(base)) return now;
    return now - static_cast<int64_t>(size_in_mode(baseline.get(base), mode));
}

ChangeKind node_change_kind(const TreeComparison& cmp, const ScanTree& current,
                            const ScanTree& baseline, uint64_t current_node, SizeMode mode) {
    if (cmp.baseline_of(current_node) == NO_NODE) return ChangeKind::New;
    const int64_t change = node_change(cmp, current, baseline, current_node, mode);
    if (change > 0) return ChangeKind::Grown;
    if (change < 0) return ChangeKind::Shrunk;
    return ChangeKind::Unchanged;
}

namespace {

struct Candidate {
    uint64_t magnitude;
    uint64_t seq;
    NodeIndex node;
    bool deleted;
};

bool ranks_before(const Candidate& a, const Candidate& b) {
    return a.magnitude != b.magnitude ? a.magnitude > b.magnitude : a.seq < b.seq;
}

uint64_t magnitude(int64_t change) {
    return change < 0 ? uint64_t{0} - static_cast<uint64_t>(change)
                      : static_cast<uint64_t>(change);
}

// The `limit` strongest candidates in a heap whose top leaves first.
class Leaders {
  public:
    explicit Leaders(size_t limit) : limit_(limit) {}
    void offer(const Candidate& c) {
        if (limit_ == 0 || c.magnitude == 0) return;
        if (heap_.size() < limit_) {
            heap_.push_back(c);
            std::push_heap(heap_.begin(), heap_.end(), ranks_before);
            return;
        }
        if (c.magnitude <= heap_.front().magnitude) return;  // seq only grows
        std::pop_heap(heap_.begin(), heap_.end(), ranks_before);
        heap_.back() = c;
        std::push_heap(heap_.begin(), heap_.end(), ranks_before);
    }
    std::vector<Candidate> ranked() && {
        std::sort(heap_.begin(), heap_.end(), ranks_before);
        return std::move(heap_);
    }

  private:
    size_t limit_;
    std::vector<Candidate> heap_;
};

// A node's path below the root of its tree ("" for the root itself).
std::string path_below_root(const ScanTree& tree, NodeIndex id) {
    std::string path = tree.relative_path(id);
    const std::string_view root = tree.get(tree.root).name();
    if (path.size() >= root.size() && std::string_view(path).substr(0, root.size()) == root) {
        size_t cut = root.size();
        if (cut < path.size() && path[cut] == '/') ++cut;
        path.erase(0, cut);
    }
    return lossy_utf8(path);
}

// Offers a deleted baseline node and everything below it.
void offer_deleted(const ScanTree& baseline, NodeIndex top, SizeMode mode, Leaders& leaders,
                   uint64_t& seq) {
    std::vector<NodeIndex> stack{top};
    while (!stack.empty()) {
        const NodeIndex id = stack.back();
        stack.pop_back();
        if (!named(baseline, id)) continue;
        const NodeRef node = baseline.get(id);
        leaders.offer({size_in_mode(node, mode), seq++, id, true});
        const auto kids = node.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

std::vector<ChangeRow> build_change_list(const TreeComparison& cmp, const ScanTree& current,
                                         const ScanTree& baseline, uint64_t current_folder,
                                         SizeMode mode, size_t limit) {
    std::vector<ChangeRow> rows;
    if (!named(current, static_cast<NodeIndex>(current_folder))) return rows;
    Leaders leaders(limit);
    uint64_t seq = 0;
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
        if (top.rest.empty()) {
            const NodeIndex folder = top.folder;
            stack.pop_back();
            for (const NodeIndex gone : cmp.deleted_under(folder))
                offer_deleted(baseline, gone, mode, leaders, seq);
            continue;
        }
        const NodeIndex id = top.rest.front();
        top.rest = top.rest.subspan(1);
        if (!named(current, id)) continue;
        const int64_t change = node_change(cmp, current, baseline, id, mode);
        leaders.offer({magnitude(change), seq++, id, false});
        const NodeRef node = current.get(id);
        if (node.is_dir()) stack.push_back({id, node.children()});
    }

    const std::vector<Candidate> ranked = std::move(leaders).ranked();
    rows.reserve(ranked.size());
    for (const Candidate& c : ranked) {
        ChangeRow row;
        row.node = c.node;
        if (c.deleted) {
            const NodeRef node = baseline.get(c.node);
            row.name = lossy_utf8(node.name());
            row.kind = ChangeKind::Deleted;
            row.is_dir = node.is_dir();
            row.size_then = size_in_mode(node, mode);
            row.relative_path = path_below_root(baseline, c.node);
        } else {
            const NodeRef node = current.get(c.node);
            row.name = lossy_utf8(node.name());
            row.kind = node_change_kind(cmp, current, baseline, c.node, mode);
            row.is_dir = node.is_dir();
            row.size_now = size_in_mode(node, mode);
            const NodeIndex base = cmp.baseline_of(c.node);
            if (base != NO_NODE) row.size_then = size_in_mode(baseline.get(base), mode);
            row.relative_path = path_below_root(current, c.node);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vellora
