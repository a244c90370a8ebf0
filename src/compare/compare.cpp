#include "compare/compare.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace vellora {

const char* change_kind_name(ChangeKind k) {
    switch (k) {
        case ChangeKind::New:
            return "new";
        case ChangeKind::Deleted:
            return "deleted";
        case ChangeKind::Grown:
            return "grown";
        case ChangeKind::Shrunk:
            return "shrunk";
        case ChangeKind::Unchanged:
            break;
    }
    return "unchanged";
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool named(const ScanTree& tree, NodeIndex id) {
    return tree.contains(id) && tree.get(id).has_name();
}

// The bytes a child is matched by: its name, or for a name that was not valid
// UTF-8 on disk (its text holds U+FFFD, and two different names may repair to
// the same text) the bytes on disk. False when the tree does not know them: a
// tree read from text (a saved scan) keeps only the repaired text.
bool key_of(const ScanTree& tree, NodeIndex id, std::string& buf, std::string_view& key) {
    key = tree.get(id).name();
    if (key.find(kReplacement) == std::string_view::npos) return true;
    auto raw = tree.raw_name(id);
    if (!raw) return false;
    buf = std::move(*raw);
    key = buf;
    return true;
}

uint64_t key_hash(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

// The baseline children of one folder by the hash of their keys: open
// addressing with linear probing, eight bytes a slot. Equal keys (which no
// folder on disk has, but an imported file may) are found in the order they
// were added.
class ChildTable {
  public:
    void reset(size_t slots) { slots_.assign(std::max<size_t>(slots, 1), Slot{}); }
    void add(uint64_t hash, NodeIndex id) {
        size_t i = home(hash);
        while (slots_[i].id != NO_NODE) i = i + 1 == slots_.size() ? 0 : i + 1;
        slots_[i] = Slot{tag(hash), id};
    }
    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[home(hash)]); }
    // The first child of this hash, or NO_NODE.
    NodeIndex first(uint64_t hash) const {
        return find(hash, [](NodeIndex) { return true; });
    }
    // The first child of this hash that `accept` takes, or NO_NODE.
    template <typename Accept>
    NodeIndex find(uint64_t hash, Accept&& accept) const {
        for (size_t i = home(hash); slots_[i].id != NO_NODE;
             i = i + 1 == slots_.size() ? 0 : i + 1)
            if (slots_[i].tag == tag(hash) && accept(slots_[i].id)) return slots_[i].id;
        return NO_NODE;
    }

  private:
    struct Slot {
        uint32_t tag = 0;
        NodeIndex id = NO_NODE;
    };
    static uint32_t tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    size_t home(uint64_t hash) const {
        return static_cast<size_t>((hash & 0xFFFFFFFFu) * slots_.size() >> 32);
    }
    std::vector<Slot> slots_;
};

struct Hashed {
    NodeIndex id;
    uint64_t hash;
};
// Children hashed, and their table slots fetched, ahead of their matching.
constexpr size_t kBlock = 16;

// Calls `each(block)` with blocks of the children of `kids` whose keys are
// known and fall in `pass` of `passes`; those whose keys are unknown go to
// `unsure` (when given). The table slots a block will touch are fetched
// ahead while it is hashed: in a large folder every probe is a cache miss.
template <typename Each>
void for_keyed(const ScanTree& tree, std::span<const NodeIndex> kids, size_t pass, size_t passes,
               const ChildTable& table, std::string& buf, std::vector<NodeIndex>* unsure,
               Each&& each) {
    Hashed block[kBlock];
    for (size_t at = 0; at < kids.size();) {
        size_t n = 0;
        for (; at < kids.size() && n < kBlock; ++at) {
            const NodeIndex id = kids[at];
            if (!named(tree, id)) continue;
            std::string_view key;
            if (!key_of(tree, id, buf, key)) {
                if (unsure) unsure->push_back(id);
                continue;
            }
            const uint64_t hash = key_hash(key);
            if (passes > 1 && (hash >> 32) % passes != pass) continue;
            table.prefetch(hash);
            block[n++] = {id, hash};
        }
        each(std::span<const Hashed>(block, n));
    }
}

// A child left unmatched whose text holds U+FFFD, for the second look.
struct Leftover {
    std::string_view text;
    NodeIndex id;
    bool unsure;  // the tree does not know the name's bytes
};

void sort_leftovers(std::vector<Leftover>& v) {
    std::stable_sort(v.begin(), v.end(),
                     [](const Leftover& a, const Leftover& b) { return a.text < b.text; });
}

// Scratch space of the walk, reused from folder to folder.
struct Scratch {
    ChildTable table;
    std::vector<NodeIndex> cur_unsure, base_unsure;
    std::vector<Leftover> cur_left, base_left;
    std::string cur_buf, base_buf;
};

// The walk of compare_trees, phase by phase: the children of each pair of
// matched folders are matched by the hashes of their keys, then the names
// whose bytes one tree does not know by their repaired text, and what is
// left of the baseline's children is deleted.
class Matcher {
  public:
    Matcher(const ScanTree& current, const ScanTree& baseline)
        : current_(current),
          baseline_(baseline),
          baseline_of_(current.size(), NO_NODE),
          matched_((baseline.size() + 63) / 64, 0) {
        // The table of one folder holds at most this many children: a folder
        // of a million entries is matched in several passes over its
        // children, each taking one share of the hashes, rather than with a
        // table as large as the folder.
        const size_t max_slots =
            std::max<size_t>(kMinTableSlots, current.size() * kTableSlotsPerEightNodes / 8);
        per_pass_ = static_cast<size_t>(static_cast<double>(max_slots) * kMaxLoad);
    }

    // Matches the roots (whatever their names) and everything below them.
    void run() {
        const auto root_cur = static_cast<NodeIndex>(current_.root);
        const auto root_base = static_cast<NodeIndex>(baseline_.root);
        if (current_.get(root_cur).is_dir() == baseline_.get(root_base).is_dir())
            match(root_cur, root_base);
        while (!folders_.empty()) {
            const auto [cur, base] = folders_.back();
            folders_.pop_back();
            const auto cur_kids = current_.get(cur).children();
            const auto base_kids = baseline_.get(base).children();
            s_.cur_unsure.clear();
            s_.base_unsure.clear();
            match_by_hash(cur_kids, base_kids);
            if (!s_.cur_unsure.empty() || !s_.base_unsure.empty())
                match_by_repaired_text(cur_kids, base_kids);
            note_deleted(cur, base_kids);
        }
    }

    // Hands the result over; the deleted entries grouped by their current
    // folder, each group in baseline order.
    void finish(std::vector<NodeIndex>& baseline_of, std::vector<uint64_t>& matched,
                std::vector<NodeIndex>& deleted_parent, std::vector<NodeIndex>& deleted_node) {
        std::stable_sort(deleted_.begin(), deleted_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        deleted_parent.reserve(deleted_.size());
        deleted_node.reserve(deleted_.size());
        for (const auto& [parent, node] : deleted_) {
            deleted_parent.push_back(parent);
            deleted_node.push_back(node);
        }
        baseline_of = std::move(baseline_of_);
        matched = std::move(matched_);
    }

  private:
    // A table at most this full keeps probes short.
    static constexpr double kMaxLoad = 0.7;
    // The bound on one folder's table: slots per eight nodes of the tree,
    // and never below the smallest.
    static constexpr size_t kTableSlotsPerEightNodes = 3;
    static constexpr size_t kMinTableSlots = 4096;

    void match(NodeIndex cur, NodeIndex base) {
        baseline_of_[cur] = base;
        matched_[base / 64] |= uint64_t{1} << (base % 64);
        if (current_.get(cur).is_dir()) folders_.emplace_back(cur, base);
    }
    bool matched_now(NodeIndex cur) const { return baseline_of_[cur] != NO_NODE; }
    bool base_matched(NodeIndex base) const { return (matched_[base / 64] >> (base % 64)) & 1; }

    // Children whose keys both trees know, by the hashes of their keys, in
    // as many passes as the bound on the table asks.
    void match_by_hash(std::span<const NodeIndex> cur_kids, std::span<const NodeIndex> base_kids) {
        const size_t passes = std::max<size_t>(1, (base_kids.size() + per_pass_ - 1) / per_pass_);
        const size_t share = (base_kids.size() + passes - 1) / passes;
        for (size_t pass = 0; pass < passes; ++pass) {
            s_.table.reset(static_cast<size_t>(static_cast<double>(share) / kMaxLoad) + 1);
            std::vector<NodeIndex>* unsure = pass == 0 ? &s_.base_unsure : nullptr;
            for_keyed(baseline_, base_kids, pass, passes, s_.table, s_.base_buf, unsure,
                      [&](std::span<const Hashed> block) {
                          for (const Hashed& h : block) s_.table.add(h.hash, h.id);
                      });
            unsure = pass == 0 ? &s_.cur_unsure : nullptr;
            for_keyed(current_, cur_kids, pass, passes, s_.table, s_.cur_buf, unsure,
                      [&](std::span<const Hashed> block) { match_block(block); });
        }
    }

    // The baseline entries a block of current children points at are read
    // for the whole block before any is compared, so that their cache misses
    // overlap instead of following one another.
    void match_block(std::span<const Hashed> block) {
        NodeIndex first[kBlock];
        std::string_view text[kBlock];
        bool is_dir[kBlock];
        for (size_t i = 0; i < block.size(); ++i) first[i] = s_.table.first(block[i].hash);
        for (size_t i = 0; i < block.size(); ++i) {
            if (first[i] == NO_NODE) continue;
            const NodeRef b = baseline_.get(first[i]);
            is_dir[i] = b.is_dir();
            text[i] = b.name();
        }
        for (size_t i = 0; i < block.size(); ++i) {
            const NodeIndex c = block[i].id;
            std::string_view key;
            key_of(current_, c, s_.cur_buf, key);
            // A file replaced by a folder (or the reverse) is a deletion and
            // an addition, not a change of size.
            const bool dir = current_.get(c).is_dir();
            if (first[i] == NO_NODE) continue;
            // Plain names, the usual case: the text is the key on both sides.
            if (is_dir[i] == dir && text[i] == key && !base_matched(first[i]) &&
                key.find(kReplacement) == std::string_view::npos) {
                match(c, first[i]);
                continue;
            }
            const NodeIndex b = s_.table.find(block[i].hash, [&](NodeIndex candidate) {
                std::string_view other;
                return !base_matched(candidate) && baseline_.get(candidate).is_dir() == dir &&
                       key_of(baseline_, candidate, s_.base_buf, other) && other == key;
            });
            if (b != NO_NODE) match(c, b);
        }
    }

    // A name whose bytes one tree does not know matches by its repaired
    // text, but only when that text leaves no choice on either side:
    // otherwise two different files could be taken for one.
    void match_by_repaired_text(std::span<const NodeIndex> cur_kids,
                                std::span<const NodeIndex> base_kids) {
        s_.cur_left.clear();
        s_.base_left.clear();
        for (const NodeIndex c : cur_kids) {
            if (!named(current_, c) || matched_now(c)) continue;
            const std::string_view text = current_.get(c).name();
            if (text.find(kReplacement) != std::string_view::npos)
                s_.cur_left.push_back({text, c, !current_.raw_name(c)});
        }
        for (const NodeIndex b : base_kids) {
            if (!named(baseline_, b) || base_matched(b)) continue;
            const std::string_view text = baseline_.get(b).name();
            if (text.find(kReplacement) != std::string_view::npos)
                s_.base_left.push_back({text, b, !baseline_.raw_name(b)});
        }
        sort_leftovers(s_.cur_left);
        sort_leftovers(s_.base_left);
        const auto run_end = [](const std::vector<Leftover>& v, size_t from) {
            size_t to = from + 1;
            while (to < v.size() && v[to].text == v[from].text) ++to;
            return to;
        };
        size_t i = 0, j = 0;
        while (i < s_.cur_left.size() && j < s_.base_left.size()) {
            const size_t i_end = run_end(s_.cur_left, i), j_end = run_end(s_.base_left, j);
            const Leftover& c = s_.cur_left[i];
            const Leftover& b = s_.base_left[j];
            const int order = c.text.compare(b.text);
            if (order == 0 && i_end - i == 1 && j_end - j == 1 && (c.unsure || b.unsure) &&
                current_.get(c.id).is_dir() == baseline_.get(b.id).is_dir())
                match(c.id, b.id);
            if (order <= 0) i = i_end;
            if (order >= 0) j = j_end;
        }
    }

    // In baseline order, so that lists of deleted entries read like the folder.
    void note_deleted(NodeIndex cur, std::span<const NodeIndex> base_kids) {
        for (const NodeIndex b : base_kids)
            if (named(baseline_, b) && !base_matched(b)) deleted_.emplace_back(cur, b);
    }

    const ScanTree& current_;
    const ScanTree& baseline_;
    std::vector<NodeIndex> baseline_of_;  // by current index
    std::vector<uint64_t> matched_;       // bit set, by baseline index
    std::vector<std::pair<NodeIndex, NodeIndex>> folders_;  // matched pairs still to open
    std::vector<std::pair<NodeIndex, NodeIndex>> deleted_;  // (current parent, baseline)
    size_t per_pass_ = 0;
    Scratch s_;
};

}  // namespace

TreeComparison compare_trees(const ScanTree& current, const ScanTree& baseline) {
    TreeComparison cmp;
    if (!named(current, static_cast<NodeIndex>(current.root)) ||
        !named(baseline, static_cast<NodeIndex>(baseline.root))) {
        cmp.baseline_of_.assign(current.size(), NO_NODE);
        cmp.baseline_matched_.assign((baseline.size() + 63) / 64, 0);
        return cmp;
    }
    Matcher m(current, baseline);
    m.run();
    m.finish(cmp.baseline_of_, cmp.baseline_matched_, cmp.deleted_parent_, cmp.deleted_node_);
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
