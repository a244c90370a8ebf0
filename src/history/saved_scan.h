#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/file_io.h"
#include "history/result.h"
#include "tree/fs_info.h"
#include "tree/scan_origin.h"
#include "tree/scan_tree.h"

namespace vellora {

// First bytes of every saved scan file, and the layout version that follows.
inline constexpr char SCAN_FILE_MAGIC[4] = {'V', 'L', 'R', 'A'};
// Version 4 added the origin of imported trees and a checksum (XXH3, 64 bits,
// little-endian) of every byte before it as the last 8 bytes of the file.
// Version 3 files are still read (without checksum or origin).
inline constexpr uint32_t SCAN_FILE_VERSION = 4;
inline constexpr uint32_t SCAN_FILE_OLDEST_VERSION = 3;

// A scan as kept in a saved scan file.
struct SavedScan {
    std::string root_path;
    Timestamp scan_time;  // when the scan was saved; never before 1970
    uint64_t total_size = 0;
    uint64_t total_disk_size = 0;
    uint64_t file_count = 0;
    uint64_t dir_count = 0;
    std::optional<DriveType> drive_type;
    ScanTree tree;
    double scan_duration_secs = 0.0;
    std::vector<SkippedEntry> skipped;
    std::optional<FilesystemInfo> fs_info;
    std::optional<ScanOrigin> origin;  // set for a tree read from an export
};

struct SavedScanError {
    enum class Kind { NotScanFile, UnsupportedVersion, Encoding, Io, Checksum };

    Kind kind = Kind::NotScanFile;
    uint32_t version = 0;  // UnsupportedVersion
    std::string detail;    // Encoding: the decoder's message; Io: the system error
    // Io only: the file itself could not be opened or created, as opposed to a
    // failure while reading or committing it.
    bool opening = false;

    static SavedScanError not_scan_file() { return {Kind::NotScanFile, 0, {}, false}; }
    static SavedScanError unsupported_version(uint32_t v) {
        return {Kind::UnsupportedVersion, v, {}, false};
    }
    static SavedScanError encoding(std::string message) {
        return {Kind::Encoding, 0, std::move(message), false};
    }
    static SavedScanError io(std::string message, bool opening = false) {
        return {Kind::Io, 0, std::move(message), opening};
    }
    // The file's bytes do not match its checksum: damaged after it was written.
    static SavedScanError checksum(std::string path) {
        return {Kind::Checksum, 0, std::move(path), false};
    }

    // "Not a valid Vellora scan file", "Unsupported format version: 2", ...
    std::string text() const;
};

using Instant = std::chrono::steady_clock::time_point;

// The parts of a finished scan that a saved scan file holds. Only borrowed:
// the file is encoded straight from the caller's tree.
struct FinishedScan {
    const std::string& root_path;
    const ScanTree& tree;
    const std::vector<SkippedEntry>& skipped;
    const std::optional<FilesystemInfo>& fs_info;
    DriveType drive_type;
    std::optional<Instant> started;
    std::optional<Instant> ended;
    const ScanOrigin* origin = nullptr;  // set when the tree was read from an export
};

// Writes `scan` to `path`, with `scan_time` (default: now) as the moment of
// saving. The file appears complete or not at all: it is written beside the
// target and renamed over it at the end. Empty on success.
std::optional<SavedScanError> write_saved_scan(const std::string& path, const FinishedScan& scan);
std::optional<SavedScanError> write_saved_scan(const std::string& path, const FinishedScan& scan,
                                               std::chrono::system_clock::time_point scan_time);

// Reads a saved scan. Damaged files give an error, never a crash; a file whose
// node links point outside the node sequence, or would make the tree loop, is
// not a valid scan file. With Links::Refuse a symbolic link in place of the
// file is not followed and fails to open.
Result<SavedScan, SavedScanError> read_saved_scan(const std::string& path,
                                                  Links links = Links::Follow);

// The first fields of a saved scan: enough to list it in the history index
// again without reading its tree.
struct SavedScanHeader {
    std::string root_path;
    Timestamp scan_time;
    uint64_t total_size = 0;
    uint64_t file_count = 0;
    uint64_t dir_count = 0;
    std::optional<DriveType> drive_type;
};
Result<SavedScanHeader, SavedScanError> read_saved_scan_header(const std::string& path,
                                                               Links links = Links::Follow);

// Totals of a tree as the file and the history index record them: those of
// the root node, or 0 when the tree has none.
struct ScanTotals {
    uint64_t size = 0;
    uint64_t disk_size = 0;
    uint64_t file_count = 0;
    uint64_t dir_count = 0;
};
ScanTotals scan_totals(const ScanTree& tree);

// "Description (os error N)" for an errno value, or the text for a path that
// is not a regular file.
std::string io_error_text(int err);

}  // namespace vellora
