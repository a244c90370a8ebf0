#include "compare/compare.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace vellora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool named(const ScanTree& tree, NodeIndex id) {
    return tree.contains(id) && tree.get(id).has_name();
}

struct Keyed {
    NodeIndex id;
    std::string_view key;
    bool unsure = false;  // the tree does not know the name's bytes
};

// The named children of a folder whose names are known byte for byte,
// ordered by those bytes, and apart the ones whose bytes are unknown. A stored
// name that is not valid UTF-8 on disk holds U+FFFD in its text, and two
// different names may repair to the same text: those are keyed by their bytes
// on disk when the tree knows them. A tree read from text (a saved scan) does
// not know them; such names go to `unsure`. Equal keys, which no folder on
// disk has but an imported file may, keep stored order.
void sorted_children(const ScanTree& tree, NodeIndex folder, std::vector<Keyed>& out,
                     std::vector<NodeIndex>& unsure, std::deque<std::string>& raw_keys) {
    out.clear();
    unsure.clear();
    raw_keys.clear();
    for (const NodeIndex c : tree.get(folder).children()) {
        if (!named(tree, c)) continue;
        std::string_view key = tree.get(c).name();
        if (key.find(kReplacement) != std::string_view::npos) {
            auto raw = tree.raw_name(c);
            if (!raw) {
                unsure.push_back(c);
                continue;
            }
            key = raw_keys.emplace_back(std::move(*raw));
        }
        out.push_back({c, key, false});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
}

// The children left unmatched whose text holds U+FFFD, by text: those that
// may still be the same entry as one whose bytes are unknown.
void repaired_leftovers(const ScanTree& tree, std::span<const Keyed> known,
                        std::span<const NodeIndex> unsure, const std::vector<bool>& taken,
                        std::vector<Keyed>& out) {
    out.clear();
    for (size_t i = 0; i < known.size(); ++i) {
        const std::string_view text = tree.get(known[i].id).name();
        if (!taken[i] && text.find(kReplacement) != std::string_view::npos)
            out.push_back({known[i].id, text, false});
    }
    for (const NodeIndex c : unsure) out.push_back({c, tree.get(c).name(), true});
    std::stable_sort(out.begin(), out.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
}

// Scratch space of the walk, reused from folder to folder.
struct Scratch {
    std::vector<Keyed> cur_kids, base_kids, cur_left, base_left;
    std::vector<NodeIndex> cur_unsure, base_unsure;
    std::vector<bool> cur_taken, base_taken;
    std::deque<std::string> cur_raw, base_raw;
};

}  // namespace

TreeComparison compare_trees(const ScanTree& current, const ScanTree& baseline) {
    TreeComparison cmp;
    cmp.baseline_of_.assign(current.size(), NO_NODE);
    cmp.baseline_matched_.assign((baseline.size() + 63) / 64, 0);
    if (!named(current, static_cast<NodeIndex>(current.root)) ||
        !named(baseline, static_cast<NodeIndex>(baseline.root)))
        return cmp;

    std::vector<std::pair<NodeIndex, NodeIndex>> folders;  // matched pairs still to open
    std::vector<std::pair<NodeIndex, NodeIndex>> deleted;  // (current parent, baseline)
    Scratch s;
    // A file replaced by a folder (or the reverse) is a deletion and an
    // addition, not a change of size.
    auto match = [&](NodeIndex cur, NodeIndex base) {
        const bool dir = current.get(cur).is_dir();
        if (dir != baseline.get(base).is_dir()) return false;
        cmp.baseline_of_[cur] = base;
        cmp.baseline_matched_[base / 64] |= uint64_t{1} << (base % 64);
        if (dir) folders.emplace_back(cur, base);
        return true;
    };
    match(static_cast<NodeIndex>(current.root), static_cast<NodeIndex>(baseline.root));

    while (!folders.empty()) {
        const auto [cur, base] = folders.back();
        folders.pop_back();
        sorted_children(current, cur, s.cur_kids, s.cur_unsure, s.cur_raw);
        sorted_children(baseline, base, s.base_kids, s.base_unsure, s.base_raw);
        s.cur_taken.assign(s.cur_kids.size(), false);
        s.base_taken.assign(s.base_kids.size(), false);
        size_t i = 0, j = 0;
        while (i < s.cur_kids.size() && j < s.base_kids.size()) {
            const int order = s.cur_kids[i].key.compare(s.base_kids[j].key);
            if (order < 0) {
                ++i;
            } else if (order > 0) {
                ++j;
            } else {
                if (match(s.cur_kids[i].id, s.base_kids[j].id))
                    s.cur_taken[i] = s.base_taken[j] = true;
                ++i;
                ++j;
            }
        }
        // A name whose bytes one tree does not know matches by its repaired
        // text, but only when that text leaves no choice on either side:
        // otherwise two different files could be taken for one.
        if (!s.cur_unsure.empty() || !s.base_unsure.empty()) {
            repaired_leftovers(current, s.cur_kids, s.cur_unsure, s.cur_taken, s.cur_left);
            repaired_leftovers(baseline, s.base_kids, s.base_unsure, s.base_taken, s.base_left);
            const auto run_end = [](const std::vector<Keyed>& v, size_t from) {
                size_t to = from + 1;
                while (to < v.size() && v[to].key == v[from].key) ++to;
                return to;
            };
            i = j = 0;
            while (i < s.cur_left.size() && j < s.base_left.size()) {
                const size_t i_end = run_end(s.cur_left, i), j_end = run_end(s.base_left, j);
                const int order = s.cur_left[i].key.compare(s.base_left[j].key);
                if (order == 0 && i_end - i == 1 && j_end - j == 1 &&
                    (s.cur_left[i].unsure || s.base_left[j].unsure))
                    match(s.cur_left[i].id, s.base_left[j].id);
                if (order <= 0) i = i_end;
                if (order >= 0) j = j_end;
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

int64_t size_difference(uint64_t now, uint64_t then) {
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    if (now >= then) return static_cast<int64_t>(std::min(now - then, kMax));
    return -static_cast<int64_t>(std::min(then - now, kMax));
}

int64_t node_change(const TreeComparison& cmp, const ScanTree& current, const ScanTree& baseline,
                    uint64_t current_node, SizeMode mode) {
    if (!current.contains(current_node)) return 0;
    const uint64_t now = size_in_mode(current.get(current_node), mode);
    const NodeIndex base = cmp.baseline_of(current_node);
    if (base == NO_NODE || !baseline.contains(base)) return size_difference(now, 0);
    return size_difference(now, size_in_mode(baseline.get(base), mode));
}

ChangeKind node_change_kind(const TreeComparison& cmp, const ScanTree& current,
                            const ScanTree& baseline, uint64_t current_node, SizeMode mode) {
    if (cmp.baseline_of(current_node) == NO_NODE) return ChangeKind::New;
    const int64_t change = node_change(cmp, current, baseline, current_node, mode);
    if (change > 0) return ChangeKind::Grown;
    if (change < 0) return ChangeKind::Shrunk;
    return ChangeKind::Unchanged;
}

}  // namespace vellora
