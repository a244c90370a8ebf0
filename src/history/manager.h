#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"
#include "history/saved_scan.h"

namespace vellora {

// The scan history of this user: a folder with index.json and one saved scan
// file per entry, named after the entry's id.
struct HistoryStore {
    std::string history_dir;
    std::string index_path;
    std::vector<HistoryEntry> entries;  // newest first
    // Ids of index.json as this process last read or wrote it: what another
    // process added or removed since then is told apart from this one's own
    // changes when the index is merged before a write.
    std::vector<std::string> synced_ids;
};

// The history folder: "vellora/history" in the per-user data folder.
std::optional<std::string> history_dir_path();

// Creates the history folder if needed and reads index.json. A missing or
// unexaminable index gives an empty history; a damaged one is an error and is
// left untouched. Saved scan files that no entry lists and that are older than
// an hour (a save whose index write failed, an entry dropped by a process that
// did not know of it) are removed.
Result<HistoryStore, HistoryError> open_history();

// Saves a finished scan as a new .bin file and puts its entry first in the
// index. When only the index cannot be written the entry stays in memory and
// the error is returned.
std::optional<HistoryError> add_scan(HistoryStore& store, const FinishedScan& scan);

// Reads the saved scan of an entry.
Result<SavedScan, HistoryError> load_history_entry(const HistoryStore& store,
                                                   const std::string& id);

// Removes an entry from the index, then its .bin file.
std::optional<HistoryError> delete_entry(HistoryStore& store, const std::string& id);

// Removes every entry's .bin file (failures ignored) and empties the index.
std::optional<HistoryError> clear_history(HistoryStore& store);

// Writes index.json from `entries`. Other processes may share the folder: under
// a lock on "index.lock" the index is read again and merged with `entries`
// first (see merge_entries), and `entries` becomes the merged list. A damaged
// index on disk is reported and left as it is.
std::optional<HistoryError> save_index(HistoryStore& store);

// This process's entries merged with the index on disk. `synced` holds the ids
// the index had when this process last read or wrote it: an entry on disk that
// is new since then was added by another process and is kept; one of `synced`
// missing on disk was removed by another process and is dropped, and one of
// `synced` missing from `mine` was removed here and stays removed. Entries
// taken from disk go before the first of `mine` saved earlier than them.
std::vector<HistoryEntry> merge_entries(const std::vector<HistoryEntry>& mine,
                                        const std::vector<HistoryEntry>& on_disk,
                                        const std::vector<std::string>& synced);

// True for a lower-case hyphenated UUID (8-4-4-4-12 hexadecimal digits). Only
// such ids are ever turned into file names: an id read from a damaged or
// tampered index could otherwise name any file.
bool is_entry_id(std::string_view id);

// A new random (version 4) UUID in lower-case hyphenated form.
std::string new_entry_id();

}  // namespace vellora
