#pragma once

// What the views show of a comparison with an earlier scan: the change of an
// item with its share of the folder it lies in, its fill, and the line the
// tooltips add ("+1.20 GiB since 12.12.26").

#include <cstdint>
#include <optional>
#include <string>

#include "gui/drawing/change_colour.h"
#include "gui/tabs/tab_changes.h"
#include "i18n/i18n_translations.h"
#include "layout/layout_types.h"

namespace vellora {

struct ItemChange {
    ChangeKind kind = ChangeKind::Unchanged;
    int64_t change = 0;
    double share = 0;  // of the folder the item lies in (change_share)
};

// The change of node `node` of `current`, which lies in folder `folder`.
ItemChange item_change(const ActiveChanges& changes, const ScanTree& current, uint64_t node,
                       uint64_t folder, SizeMode mode);

// The change of a set of nodes taken together (the grouped small files of a
// folder), which lie in `folder`: grown or shrunk by their summed change,
// new only when every one of them is new.
template <typename Nodes>
ItemChange items_change(const ActiveChanges& changes, const ScanTree& current, const Nodes& nodes,
                        uint64_t folder, SizeMode mode);

// The size of the folder now and of what it matched then.
struct FolderSizes {
    uint64_t now = 0;
    uint64_t then = 0;
};
FolderSizes folder_sizes(const ActiveChanges& changes, const ScanTree& current, uint64_t folder,
                         SizeMode mode);

// A change as the window writes signed sizes: "+1.20 GiB", "−512 B", "±0 B",
// in the forms of `t` or of the interface language.
std::string format_change(int64_t change, const Translations& t);
std::string format_change(int64_t change);

// The date a change is counted from, in the language's order ("12/12/2026");
// when the earlier scan is from the same day as `now`, with its time of day
// ("12/12/2026 09:05"), which tells two scans of one day apart.
std::string change_date(const Translations& t, Timestamp baseline, Timestamp now);

// The tooltip line of a change: "+1.20 GiB since 12/12/2026", or "Unchanged
// since 12/12/2026" when there is none.
std::string change_since_line(const Translations& t, int64_t change, Timestamp baseline,
                              Timestamp now);

// --- template definitions

template <typename Nodes>
ItemChange items_change(const ActiveChanges& changes, const ScanTree& current, const Nodes& nodes,
                        uint64_t folder, SizeMode mode) {
    ItemChange out;
    bool all_new = true;
    bool any = false;
    for (const auto node : nodes) {
        const uint64_t id = static_cast<uint64_t>(node);
        if (!current.contains(id)) continue;
        any = true;
        out.change += node_change(changes.comparison, current, changes.baseline, id, mode);
        if (changes.comparison.baseline_of(id) != NO_NODE) all_new = false;
    }
    out.kind = any && all_new ? ChangeKind::New
               : out.change > 0 ? ChangeKind::Grown
               : out.change < 0 ? ChangeKind::Shrunk
                                : ChangeKind::Unchanged;
    const FolderSizes sizes = folder_sizes(changes, current, folder, mode);
    out.share = change_share(out.change, sizes.now, sizes.then);
    return out;
}

}  // namespace vellora
