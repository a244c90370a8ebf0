/*
 * Keeps a tab's basket in step with the tree and with a running removal. Each edit skips dead
 * nodes and items already being removed. It drops the side tables (duplicates, failures,
 * untrashable) of items that leave and bumps a change counter. basket_summary caches totals, size
 * order and refusals against that counter and the tree version, rebuilding only when one of them
 * moves. basket_forget_gone follows tree edits, and basket_new_tree replaces the whole basket when
 * the tree changes.
 */
#include "gui/tabs/tab_basket.h"

#include <algorithm>
#include <cstdlib>

#include "gui/tabs/tab.h"

namespace vellora {

bool in_basket(const Tab& tab, uint64_t node) {
    // The empty check skips the lookup in the common case of no basket.
    return !tab.basket.basket.empty() && tab.basket.basket.contains(static_cast<NodeIndex>(node));
}

bool removal_pending(const Tab& tab, uint64_t node) {
    return !tab.basket.pending.empty() && tab.basket.pending.contains(node);
}

bool removal_running(const Tab& tab) {
    // Running needs both a remover and items still given to it.
    return tab.basket.remover && !tab.basket.pending.empty();
}

namespace {

void changed(TabBasket& b) {
    ++b.change;
}

void forget_item(TabBasket& b, uint64_t node) {
    b.duplicates.erase(node);
    b.failures.erase(node);
    std::erase(b.untrashable, node);
}

}  // namespace

void toggle_in_basket(Tab& tab, uint64_t node) {
    // Items being removed are frozen: they can be neither toggled nor forgotten.
    if (!node_alive(tab.tree, node) || removal_pending(tab, node)) return;
    TabBasket& b = tab.basket;
    const auto n = static_cast<NodeIndex>(node);
    // remove reports whether the item was there; if not, the toggle adds it.
    if (!b.basket.remove(n)) b.basket.add(n);
    // An item that went out takes its duplicate, failure and untrashable records along.
    if (!b.basket.contains(n)) forget_item(b, node);
    b.anchor = node;
    changed(b);
}

void add_to_basket(Tab& tab, const std::vector<uint64_t>& nodes, const std::vector<KeptCopy>& kept) {
    TabBasket& b = tab.basket;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const uint64_t node = nodes[i];
        if (!node_alive(tab.tree, node) || removal_pending(tab, node)) continue;
        b.basket.add(static_cast<NodeIndex>(node));
        // kept is matched to nodes by index; a kept of 0 means no copy is named for that entry.
        if (i < kept.size() && kept[i].kept != 0) b.duplicates[node] = kept[i];
        b.anchor = node;
    }
    // "Keep one": the copy that stays leaves the basket if it was there.
    for (const KeptCopy& k : kept) {
        if (k.kept == 0 || removal_pending(tab, k.kept)) continue;
        if (b.basket.remove(static_cast<NodeIndex>(k.kept))) forget_item(b, k.kept);
    }
    changed(b);
}

void take_out_of_basket(Tab& tab, uint64_t node) {
    TabBasket& b = tab.basket;
    if (removal_pending(tab, node)) return;
    b.basket.remove(static_cast<NodeIndex>(node));
    forget_item(b, node);
    changed(b);
}

void clear_basket(Tab& tab) {
    TabBasket& b = tab.basket;
    // Items the running removal holds stay in the basket; all the rest go.
    std::vector<uint64_t> keep;
    for (const NodeIndex n : b.basket.items())
        if (b.pending.contains(n)) keep.push_back(n);
    b.basket.clear();
    for (const uint64_t n : keep) b.basket.add(static_cast<NodeIndex>(n));
    b.duplicates.clear();
    b.failures.clear();
    b.untrashable.clear();
    b.anchor.reset();
    changed(b);
}

std::vector<uint64_t> basket_range(const std::vector<uint64_t>& rows,
                                   std::optional<uint64_t> anchor, uint64_t node) {
    const auto to = std::find(rows.begin(), rows.end(), node);
    const auto from = anchor ? std::find(rows.begin(), rows.end(), *anchor) : rows.end();
    // Example: rows [1,2,3,4], anchor 4, node 2 gives [2,3,4] in row order; an anchor not among
    // the rows gives just [2].
    if (to == rows.end() || from == rows.end()) return {node};
    const auto [lo, hi] = std::minmax(from, to);
    return std::vector<uint64_t>(lo, hi + 1);
}

const BasketSummary& basket_summary(Tab& tab) {
    TabBasket& b = tab.basket;
    const std::pair key{b.change, tab.tree_version};
    // Rebuilt only when the basket or the tree changed since the last call.
    if (b.summary_for == key) return b.summary;
    BasketSummary s;
    s.totals = b.basket.totals(tab.tree);
    for (const NodeIndex n : b.basket.items())
        if (node_alive(tab.tree, n)) s.by_size.push_back(n);
    // Stable: items of equal size keep the basket's order.
    std::stable_sort(s.by_size.begin(), s.by_size.end(), [&](uint64_t x, uint64_t y) {
        return tab.tree[x].disk_size() > tab.tree[y].disk_size();
    });
    // Refusals need the root path and are judged on the outermost items only, against the root and
    // the home folder.
    if (tab.root_path) {
        const std::string home = basket_home_folder();
        for (const NodeIndex n : b.basket.outermost(tab.tree)) {
            if (const auto guard = removal_guard(tab.tree, n, *tab.root_path, home))
                s.refused.emplace(n, *guard);
        }
    }
    b.summary = std::move(s);
    b.summary_for = key;
    return b.summary;
}

void basket_forget_gone(Tab& tab) {
    TabBasket& b = tab.basket;
    // Nothing to prune when the basket is empty and no removal is pending.
    if (b.basket.empty() && b.pending.empty()) return;
    const size_t before = b.basket.size();
    b.basket.prune(tab.tree);
    const auto gone = [&](uint64_t n) { return !node_alive(tab.tree, n); };
    std::erase_if(b.duplicates, [&](const auto& e) { return gone(e.first) || gone(e.second.kept); });
    std::erase_if(b.failures, [&](const auto& e) { return gone(e.first); });
    std::erase_if(b.untrashable, gone);
    if (b.anchor && gone(*b.anchor)) b.anchor.reset();
    // Only a change in the basket's size counts; clearing side tables alone does not rebuild the
    // summary.
    if (b.basket.size() != before) changed(b);
}

void basket_new_tree(Tab& tab) {
    // The remover's results name nodes of the tree that goes: it stops after
    // the entry it is removing, and what it did is not applied to another tree.
    tab.basket = TabBasket{};
}

std::string basket_home_folder() {
    const char* home = std::getenv("HOME");
    // With HOME unset the home folder is empty.
    return home != nullptr ? std::string(home) : std::string();
}

}  // namespace vellora
