/*
 * Computes what the views show of a comparison: a folder's size now and at its baseline match, an
 * item's change and its share of that folder, and the signed-size and date texts for tooltips.
 * item_change takes the kind and change from the comparison, then divides through folder_sizes by
 * way of change_share.
 */
#include "gui/views/change_view.h"
#include "gui/base/ui_language.h"

#include "gui/base/calendar.h"
#include "i18n/i18n.h"
#include "text/number_format.h"

namespace vellora {

FolderSizes folder_sizes(const ActiveChanges& changes, const ScanTree& current, uint64_t folder,
                         SizeMode mode) {
    FolderSizes sizes;
    // A folder missing from the current tree gives zero for both sizes.
    if (!current.contains(folder)) return sizes;
    sizes.now = size_in_mode(current.get(folder), mode);
    // `then` stays 0 when the folder has no match in the baseline, as for a folder new since the
    // earlier scan.
    const NodeIndex then = changes.comparison.baseline_of(folder);
    if (then != NO_NODE && changes.baseline.contains(then)) {
        sizes.then = size_in_mode(changes.baseline.get(then), mode);
    }
    return sizes;
}

ItemChange item_change(const ActiveChanges& changes, const ScanTree& current, uint64_t node,
                       uint64_t folder, SizeMode mode) {
    ItemChange out;
    if (!current.contains(node)) return out;
    out.kind = node_change_kind(changes.comparison, current, changes.baseline, node, mode);
    out.change = node_change(changes.comparison, current, changes.baseline, node, mode);
    const FolderSizes sizes = folder_sizes(changes, current, folder, mode);
    out.share = change_share(out.change, sizes.now, sizes.then);
    return out;
}

std::string format_change(int64_t change, const Translations& t) {
    return format_signed_size(change, t);
}

std::string format_change(int64_t change) {
    return format_change(change, tr());
}

std::string change_date(const Translations& t, Timestamp baseline, Timestamp now) {
    // A baseline later than `now` never counts as the same day, so only its date is shown.
    const bool same_day = baseline <= now && local_day_difference(baseline, now) == 0;
    return format_date_time(local_time(baseline), same_day, t);
}

std::string change_since_line(const Translations& t, int64_t change, Timestamp baseline,
                              Timestamp now) {
    const std::string date = change_date(t, baseline, now);
    // No change uses the "unchanged since" wording rather than a "±0" size.
    if (change == 0) return fill(t.unchanged_since, date);
    return fill(t.change_since, format_change(change, t), date);
}

}  // namespace vellora
