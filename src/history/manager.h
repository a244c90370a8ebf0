#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"
#include "history/saved_scan.h"

namespace vellora {

// What opening or writing the history had to repair because its index could
// not be used. The saved scans themselves are never given up for a bad index:
// the index is built again from them. Told to the user once.
struct HistoryNotice {
    enum class Kind {
        Missing,     // no index, but saved scans: listed again from their files
        Unreadable,  // the index could not be read (`detail`: the system error)
        Damaged,     // the index was not valid (`detail`: why); a copy is at `kept_as`
    };
    Kind kind = Kind::Missing;
    std::string detail;
    std::string kept_as;
    uint64_t recovered = 0;  // saved scans listed from their files

    // The English text the command line prints.
    std::string text() const;
};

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
    // Set when the index was rebuilt; cleared by whoever tells the user.
    std::optional<HistoryNotice> notice;
};

// The history folder: "vellora/history" in the per-user data folder.
std::optional<std::string> history_dir_path();

// Creates the history folder if needed and reads index.json. A missing or
// unreadable index (a dangling link, a file the user deleted) is rebuilt in
// memory from the saved scan files and written at the next save; a damaged
// one is copied aside as "index.json.damaged-<date>" and replaced at once by
// one rebuilt from the saved scans. Either sets `notice` when scans were
// found. Only after the index was actually read are saved scan files that it
// does not list and that are older than an hour (left by a process that
// crashed between writing a scan and its entry) removed.
Result<HistoryStore, HistoryError> open_history();

// The entries the saved scan files in `folder` describe, newest first: what
// the index would list if it were lost. Files that are no saved scan are left
// out.
std::vector<HistoryEntry> entries_from_saved_scans(const std::string& folder);

// Saves a finished scan as a new .bin file and puts its entry first in the
// index. When the index cannot be written the new file is removed again, the
// entry is dropped and the error is returned.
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
// index on disk is copied aside and replaced, as open_history does.
std::optional<HistoryError> save_index(HistoryStore& store);

// This process's entries merged with the index on disk. `synced` holds the ids
// the index had when this process last read or wrote it: an entry on disk that
// is new since then was added by another process and is kept; one of `synced`
// missing on disk was removed by another process and is dropped, and one of
// `synced` missing from `mine` was removed here and stays removed. Entries new
// on either side were saved after every entry both know, so they come first
// (among themselves newest first by time, this process's own before others'
// of the same time); the rest keep this process's order.
std::vector<HistoryEntry> merge_entries(const std::vector<HistoryEntry>& mine,
                                        const std::vector<HistoryEntry>& on_disk,
                                        const std::vector<std::string>& synced);

// True for a lower-case hyphenated UUID (8-4-4-4-12 hexadecimal digits). Only
// such ids are ever turned into file names: an id read from a damaged or
// tampered index could otherwise name any file.
bool is_entry_id(std::string_view id);

// A moment of the wall clock (default: now) as the history records times.
Timestamp now_timestamp(std::chrono::system_clock::time_point t = std::chrono::system_clock::now());

// A new random (version 4) UUID in lower-case hyphenated form.
std::string new_entry_id();

}  // namespace vellora
