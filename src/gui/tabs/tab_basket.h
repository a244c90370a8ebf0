#pragma once

// A tab's basket: the entries the user chose to remove together, kept across
// navigation, view and tab switches; why some of them cannot go; and the
// removal running in the background. The views read it to mark entries; the
// frame changes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "basket/basket.h"
#include "basket/removal_guard.h"
#include "basket/remover.h"
#include "gui/base/actions.h"

namespace vellora {

struct Tab;

// What the panel shows of the basket, built again when the basket or the
// tree changes.
struct BasketSummary {
    BasketTotals totals;
    // The largest items first (what the delete confirmation names).
    std::vector<uint64_t> by_size;
    std::unordered_map<uint64_t, RemovalGuard> refused;
};

struct TabBasket {
    Basket basket;
    // The last entry Ctrl+clicked: where a Shift+click's range starts.
    std::optional<uint64_t> anchor;
    std::unordered_map<uint64_t, KeptCopy> duplicates;
    // Items that came back from a removal, with the reason.
    std::unordered_map<uint64_t, std::string> failures;
    // Items the trash could not take: permanent removal is offered for them.
    std::vector<uint64_t> untrashable;
    // The removal running, the items it was given and how it removes them.
    std::unique_ptr<Remover> remover;
    std::unordered_set<uint64_t> pending;
    RemovalMode mode = RemovalMode::Trash;
    size_t run_failures = 0;  // items of the running removal that came back
    // The confirmation of "Delete permanently" is open: for every item
    // (false) or only for those the trash could not take (true).
    std::optional<bool> confirm_delete;
    // Every change of the basket; the summary is built for one change and
    // one tree version.
    uint64_t change = 0;
    std::optional<std::pair<uint64_t, uint64_t>> summary_for;
    BasketSummary summary;
};

// Whether the entry is in the basket / being removed.
bool in_basket(const Tab& tab, uint64_t node);
bool removal_pending(const Tab& tab, uint64_t node);
bool removal_running(const Tab& tab);

// Takes an entry in, or out when it is there (Ctrl+click).
void toggle_in_basket(Tab& tab, uint64_t node);
// Adds entries (a Shift+click range, "keep one"); `kept` names, per entry,
// the copy that stays of a duplicate (see KeptCopy), or is empty.
void add_to_basket(Tab& tab, const std::vector<uint64_t>& nodes,
                   const std::vector<KeptCopy>& kept = {});
void take_out_of_basket(Tab& tab, uint64_t node);
void clear_basket(Tab& tab);

// The rows from the anchor to `node` in the order a list shows them (the
// anchor itself included); just `node` when the anchor is not among them.
std::vector<uint64_t> basket_range(const std::vector<uint64_t>& rows,
                                   std::optional<uint64_t> anchor, uint64_t node);

// The summary for the basket and the tree as they are now.
const BasketSummary& basket_summary(Tab& tab);

// Entries gone from the tree leave the basket and everything said of them.
void basket_forget_gone(Tab& tab);

// The tab shows another tree: the basket is emptied and a removal stops.
void basket_new_tree(Tab& tab);

// The folder a removal from this tab may never take (see removal_guard),
// with the user's home folder.
std::string basket_home_folder();

}  // namespace vellora
