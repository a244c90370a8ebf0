#include "gui/tabs/baseline_choice.h"

#include "tree/paths.h"

namespace vellora {

std::optional<size_t> earlier_scan(const std::vector<HistoryEntry>& entries, size_t of) {
    if (of >= entries.size()) return std::nullopt;
    const HistoryEntry& shown = entries[of];
    // The store lists entries in the order they were saved, newest first; the
    // clock may have been wrong when one was saved, so its time decides nothing.
    for (size_t i = of + 1; i < entries.size(); ++i) {
        const HistoryEntry& e = entries[i];
        if (e.id != shown.id && same_path(e.root_path, shown.root_path)) return i;
    }
    return std::nullopt;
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
        if (same_path(entries[i].root_path, root_path)) out.push_back(i);
    }
    return out;  // in the store's order: the most recently saved first
}

}  // namespace vellora
