#include "gui/tabs/baseline_choice.h"

#include <algorithm>

#include "tree/paths.h"

namespace vellora {

bool same_root_path(std::string_view a, std::string_view b) {
    return trim_path_end(a) == trim_path_end(b);
}

std::optional<size_t> earlier_scan(const std::vector<HistoryEntry>& entries, size_t of) {
    if (of >= entries.size()) return std::nullopt;
    const HistoryEntry& shown = entries[of];
    std::optional<size_t> best;
    for (size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& e = entries[i];
        if (i == of || e.id == shown.id || !(e.scan_time < shown.scan_time)) continue;
        if (!same_root_path(e.root_path, shown.root_path)) continue;
        // Equal times keep the one listed first (the store is newest first).
        if (!best || entries[*best].scan_time < e.scan_time) best = i;
    }
    return best;
}

std::optional<size_t> find_entry(const std::vector<HistoryEntry>& entries, std::string_view id) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id) return i;
    }
    return std::nullopt;
}

std::optional<size_t> default_baseline(const std::vector<HistoryEntry>& entries,
                                       std::string_view shown_id) {
    const auto shown = find_entry(entries, shown_id);
    if (!shown) return std::nullopt;
    return earlier_scan(entries, *shown);
}

std::vector<size_t> baseline_choices(const std::vector<HistoryEntry>& entries,
                                     std::string_view root_path, std::string_view shown_id) {
    std::vector<size_t> out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == shown_id) continue;
        if (same_root_path(entries[i].root_path, root_path)) out.push_back(i);
    }
    std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) {
        return entries[b].scan_time < entries[a].scan_time;
    });
    return out;
}

}  // namespace vellora
