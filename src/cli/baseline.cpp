/*
 * Loads the earlier scan that a command-line comparison starts from. latest_saved_scan walks the
 * history index for the first entry whose root matches. load_baseline then either reads that entry
 * through the history store or imports the named file as an ncdu export, filling a Baseline with
 * its tree, root and time. Each failure comes back as one finished error sentence, with the shown
 * folder and any messages passed through escape_controls so control characters never reach the
 * terminal raw.
 */
#include "cli/baseline.h"

#include <fmt/format.h>

#include "cli/format.h"
#include "ncdu/import.h"
#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {

const HistoryEntry* latest_saved_scan(const HistoryStore& store, const std::string& root_path) {
    // The index is kept in the order of saving, newest first. Times are not
    // compared: one scan saved while the clock was ahead would stay "last".
    for (const HistoryEntry& e : store.entries) {
        if (same_path(e.root_path, root_path)) return &e;
    }
    return nullptr;
}

Result<Baseline, std::string> load_baseline(const std::string& spec, const std::string& root_path,
                                            const std::string& shown_path,
                                            const HistoryStore* store, bool count_links) {
    const std::string shown = escape_controls(lossy_utf8(shown_path));
    Baseline b;
    // A spec equal to "last" always means the history, even if a file of that name exists; only
    // another spelling such as "./last" reaches the import below.
    if (spec == kLastSavedScan) {
        if (!store) return std::string("Error: The history is not available");
        const HistoryEntry* entry = latest_saved_scan(*store, root_path);
        if (!entry) return fmt::format("Error: No saved scan of {} to compare with", shown);
        auto loaded = load_history_entry(*store, entry->id);
        if (!loaded)
            return fmt::format("Error: Cannot read the saved scan of {}: {}", shown,
                               escape_controls(loaded.error().text()));
        b.tree = std::move(loaded.value().tree);
        b.root_path = std::move(loaded.value().root_path);
        b.time = loaded.value().scan_time;
        return b;
    }
    ImportResult imported = import_ncdu(spec, {.count_links = count_links, .progress = {}});
    if (!imported.scan)
        return fmt::format("Error: Cannot read the baseline {}: {}",
                           escape_controls(lossy_utf8(spec)), escape_controls(imported.error.message()));
    b.tree = std::move(imported.scan->tree);
    b.root_path = std::move(imported.scan->root_path);
    // Setting file marks this baseline as an export; baseline_text in the reports tells the two
    // kinds apart by it.
    b.file = spec;
    if (imported.scan->timestamp) b.time = Timestamp{*imported.scan->timestamp, 0};
    return b;
}

}  // namespace vellora
