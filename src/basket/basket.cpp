#include "basket/basket.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace vellora {

namespace {

// Whether `id` is one of `chosen` or lies inside one.
bool under(const ScanTree& tree, NodeIndex id, const std::unordered_set<NodeIndex>& chosen) {
    for (std::optional<uint64_t> at = id; at; at = tree[*at].parent())
        if (chosen.count(static_cast<NodeIndex>(*at))) return true;
    return false;
}

struct LinkKey {
    uint64_t dev, ino;
    bool operator==(const LinkKey&) const = default;
};
struct LinkKeyHash {
    size_t operator()(const LinkKey& k) const {
        return std::hash<uint64_t>()(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
    }
};

}  // namespace

bool Basket::add(NodeIndex node) {
    if (!index_.insert(node).second) return false;
    items_.push_back(node);
    return true;
}

bool Basket::remove(NodeIndex node) {
    if (index_.erase(node) == 0) return false;
    items_.erase(std::find(items_.begin(), items_.end(), node));
    return true;
}

bool Basket::contains(NodeIndex node) const {
    return index_.contains(node);
}

void Basket::prune(const ScanTree& tree) {
    std::erase_if(items_, [&](NodeIndex n) {
        if (tree.contains(n) && tree.alive(n)) return false;
        index_.erase(n);
        return true;
    });
}

std::vector<NodeIndex> Basket::outermost(const ScanTree& tree) const {
    const std::unordered_set<NodeIndex> chosen(items_.begin(), items_.end());
    std::vector<NodeIndex> out;
    for (const NodeIndex n : items_) {
        if (!tree.contains(n) || !tree.alive(n)) continue;
        const auto parent = tree[n].parent();
        if (parent && under(tree, static_cast<NodeIndex>(*parent), chosen)) continue;
        out.push_back(n);
    }
    return out;
}

BasketTotals Basket::totals(const ScanTree& tree) const {
    BasketTotals t;
    const std::vector<NodeIndex> top = outermost(tree);
    t.count = top.size();
    const std::unordered_set<NodeIndex> chosen(top.begin(), top.end());
    for (const NodeIndex n : top) {
        const NodeRef r = tree[n];
        // A link whose file another link carries adds nothing to its
        // folders; chosen alone, it shows its size but is settled below.
        if (r.counted_elsewhere()) continue;
        t.size += r.size();
        t.disk_size += r.disk_size();
    }
    t.frees = t.disk_size;
    if (tree.hard_link_count() == 0) return t;
    // Files with several links: what the sums above took of them, and
    // whether all of their links go.
    struct Group {
        uint32_t nlink = 0;
        uint32_t seen = 0;     // links in the tree
        uint32_t chosen = 0;   // links in the basket
        uint32_t counted = 0;  // links whose size the sums took
        uint64_t disk_size = 0;
    };
    std::unordered_map<LinkKey, Group, LinkKeyHash> groups;
    for (const NodeIndex id : tree.hard_link_nodes()) {
        if (!tree.alive(id)) continue;
        const NodeRef r = tree[id];
        const auto link = r.hard_link();
        if (!link) continue;
        Group& g = groups[{link->dev, link->ino}];
        g.nlink = link->nlink;
        g.disk_size = r.disk_size();
        ++g.seen;
        if (under(tree, id, chosen)) {
            ++g.chosen;
            if (!r.counted_elsewhere()) ++g.counted;
        }
    }
    for (const auto& [key, g] : groups) {
        if (g.chosen == 0) continue;
        const uint64_t taken = g.disk_size * g.counted;
        const bool all_go = g.seen >= g.nlink && g.chosen == g.seen;
        t.frees -= std::min(t.frees, taken);
        if (all_go) t.frees += g.disk_size;
    }
    return t;
}

}  // namespace vellora
