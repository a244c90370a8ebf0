// Hard links and partly read folders: the tree's records kept beside the
// arena, so that a tree without them pays nothing per node.
#include <algorithm>

#include "tree/quantities.h"
#include "tree/scan_tree.h"

namespace vellora {

// Points into the tree's stored message; a node without a partial mark gives an empty view.
std::string_view NodeRef::partial_error() const {
    const auto& m = tree_->partial_;
    if (m.empty()) return {};
    const auto it = m.find(id_);
    return it == m.end() ? std::string_view{} : std::string_view(it->second);
}

std::optional<HardLink> NodeRef::hard_link() const {
    const auto& m = tree_->links_;
    if (m.empty()) return std::nullopt;
    const auto it = m.find(id_);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// True only when links are counted once per group, this node is a hard link, and its group's bytes
// sit with another member (the carrier).
bool NodeRef::counted_elsewhere() const {
    if (tree_->count_links_ || tree_->links_.empty()) return false;
    const auto it = tree_->links_.find(id_);
    if (it == tree_->links_.end()) return false;
    const auto g = tree_->link_groups_.find({it->second.dev, it->second.ino});
    return g != tree_->link_groups_.end() && g->second.carrier != id_;
}

// Sorted so callers get ascending node indices whatever order the map iterates in.
std::vector<NodeIndex> ScanTree::hard_link_nodes() const {
    std::vector<NodeIndex> out;
    out.reserve(links_.size());
    for (const auto& [id, link] : links_) out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<NodeIndex> ScanTree::partial_nodes() const {
    std::vector<NodeIndex> out;
    out.reserve(partial_.size());
    for (const auto& [id, why] : partial_) out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
}

// Failed and partly read nodes together, each once, leaving out indices outside the arena and
// nodes under a removed ancestor.
std::vector<NodeIndex> ScanTree::unreadable_nodes() const {
    std::vector<NodeIndex> out;
    out.reserve(failures_.size() + partial_.size());
    for (const auto& [id, why] : failures_) out.push_back(id);
    for (const auto& [id, why] : partial_) out.push_back(id);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::erase_if(out, [&](NodeIndex id) { return id >= count_ || !alive(id); });
    return out;
}

// An empty reason clears the node's partial mark; an index outside the arena is ignored.
void ScanTree::set_partial_error(uint64_t id, std::string_view why) {
    if (id >= count_) return;
    if (why.empty()) {
        partial_.erase(static_cast<NodeIndex>(id));
    } else {
        partial_[static_cast<NodeIndex>(id)] = std::string(why);
    }
}

// Equal paths fall back to the node index, which makes the order total.
bool ScanTree::path_less(NodeIndex a, NodeIndex b) const {
    // Raw bytes where known, so the order is that of the names on disk.
    const auto ra = raw_relative_path(a), rb = raw_relative_path(b);
    const std::string pa = ra ? *ra : relative_path(a), pb = rb ? *rb : relative_path(b);
    return pa != pb ? pa < pb : a < b;
}

// With per-link counting every link adds its bytes to its folders; otherwise only the carrier
// does, the member whose path sorts first. Example: carrier 'r/b/x', then 'r/a/x' arrives: 'r/b'
// loses the file's bytes, 'r/a' gains them, and 'r' ends unchanged.
void ScanTree::add_hard_link(NodeIndex id, const HardLink& link) {
    links_[id] = link;
    LinkGroup& g = link_groups_[{link.dev, link.ino}];
    g.members.push_back(id);
    const NodeRef n = get(id);
    if (count_links_) {
        add_to_ancestors(recs_[id].parent, n.size(), n.disk_size());
        return;
    }
    if (g.carrier != NO_NODE && !path_less(id, g.carrier)) return;
    if (g.carrier != NO_NODE) {
        const NodeRef old = get(g.carrier);
        sub_from_ancestors(recs_[g.carrier].parent, old.size(), old.disk_size());
    }
    g.carrier = id;
    add_to_ancestors(recs_[id].parent, n.size(), n.disk_size());
}

// For nodes loaded with their totals already stored: records the link and its group but moves no
// bytes. The first member not marked as counted elsewhere becomes the carrier.
void ScanTree::note_hard_link(uint64_t id, const HardLink& link, bool counted_elsewhere) {
    if (id >= count_) return;
    const auto nid = static_cast<NodeIndex>(id);
    links_[nid] = link;
    LinkGroup& g = link_groups_[{link.dev, link.ino}];
    g.members.push_back(nid);
    if (!counted_elsewhere && g.carrier == NO_NODE) g.carrier = nid;
}

// A node is alive when every node from it up to a root still has a name. The walk is bounded by
// the arena size, so a looping or out-of-range parent chain counts as not alive.
bool ScanTree::alive(uint64_t id) const {
    uint64_t cur = id;
    for (size_t steps = 0; steps < count_ && cur < count_; ++steps) {
        if (recs_[cur].name == 0) return false;
        const NodeIndex p = recs_[cur].parent;
        if (p == NO_NODE) return true;
        cur = p;
    }
    return false;
}

// Members under a removed node leave their groups and their link records move to removed_links_,
// which restore_node checks. A group left without a carrier takes the surviving member whose path
// sorts first and adds its bytes to that member's folders.
void ScanTree::settle_links_after_removal() {
    for (auto it = link_groups_.begin(); it != link_groups_.end();) {
        LinkGroup& g = it->second;
        std::erase_if(g.members, [&](NodeIndex m) {
            if (alive(m)) return false;
            const auto link = links_.find(m);
            if (link != links_.end()) {
                removed_links_.insert(*link);
                links_.erase(link);
            }
            return true;
        });
        if (g.carrier != NO_NODE && !alive(g.carrier)) g.carrier = NO_NODE;
        if (g.members.empty()) {
            it = link_groups_.erase(it);
            continue;
        }
        if (!count_links_ && g.carrier == NO_NODE) {
            NodeIndex best = g.members.front();
            for (const NodeIndex m : g.members)
                if (path_less(m, best)) best = m;
            g.carrier = best;
            const NodeRef n = get(best);
            add_to_ancestors(recs_[best].parent, n.size(), n.disk_size());
        }
        ++it;
    }
}

// Whether any removed link lies at or below `id`, found by walking each removed link's parent
// chain upward.
bool ScanTree::removed_links_inside(NodeIndex id) const {
    for (const auto& [m, link] : removed_links_) {
        NodeIndex cur = m;
        for (size_t steps = 0; steps < count_ && cur < count_; ++steps) {
            if (cur == id) return true;
            cur = recs_[cur].parent;
        }
    }
    return false;
}

// Bytes this subtree shares with the rest of the tree: for each link group with members both
// inside and outside, the first inside member's size is added once, however many members lie
// inside.
ScanTree::SharedBytes ScanTree::shared_outside(uint64_t id) const {
    SharedBytes out;
    if (id >= count_ || link_groups_.empty()) return out;
    const auto inside = [&](NodeIndex m) {
        NodeIndex cur = m;
        for (size_t steps = 0; steps < count_ && cur < count_; ++steps) {
            if (cur == id) return true;
            cur = recs_[cur].parent;
        }
        return false;
    };
    for (const auto& [key, g] : link_groups_) {
        std::optional<NodeIndex> in;
        bool out_side = false;
        for (const NodeIndex m : g.members) {
            if (inside(m)) {
                if (!in) in = m;
            } else {
                out_side = true;
            }
            if (in && out_side) break;
        }
        if (!in || !out_side) continue;
        const NodeRef n = get(*in);
        out.size = add_saturating(out.size, n.size());
        out.disk_size = add_saturating(out.disk_size, n.disk_size());
    }
    return out;
}

}  // namespace vellora
