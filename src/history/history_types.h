#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/saved_scan.h"
#include "tree/fs_info.h"
#include "tree/scan_tree.h"

namespace vellora {

// One saved scan as the index lists it.
struct HistoryEntry {
    std::string id;  // lower-case hyphenated UUID; names the .bin file
    std::string root_path;
    Timestamp scan_time;
    uint64_t total_size = 0;
    uint64_t file_count = 0;
    uint64_t dir_count = 0;
    std::optional<DriveType> drive_type;
    std::optional<FilesystemInfo> fs_info;
    bool operator==(const HistoryEntry&) const = default;
};

// The content of index.json: the entries, newest first.
struct HistoryIndex {
    std::vector<HistoryEntry> entries;
};

struct HistoryError {
    enum class Kind { DataDirUnavailable, Io, Json, Serialization, EntryNotFound, Busy, IndexWrite };

    Kind kind = Kind::Io;
    std::string detail;         // Io: system error; Json: message; EntryNotFound: the id
    SavedScanError scan_error;  // Serialization

    static HistoryError data_dir_unavailable() { return {Kind::DataDirUnavailable, {}, {}}; }
    static HistoryError io(std::string message) { return {Kind::Io, std::move(message), {}}; }
    static HistoryError json(std::string message) { return {Kind::Json, std::move(message), {}}; }
    static HistoryError serialization(SavedScanError e) {
        return {Kind::Serialization, {}, std::move(e)};
    }
    static HistoryError entry_not_found(std::string id) {
        return {Kind::EntryNotFound, std::move(id), {}};
    }
    // Another process held the history's lock longer than it ever should.
    static HistoryError busy() { return {Kind::Busy, {}, {}}; }
    // The index could not be written (`detail`: the system error).
    static HistoryError index_write(std::string message) {
        return {Kind::IndexWrite, std::move(message), {}};
    }

    // "IO error: ...", "Not a valid Vellora scan file", ...
    std::string text() const;
};

}  // namespace vellora
