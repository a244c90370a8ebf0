#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ncdu/export.h"
#include "ncdu/export_input.h"
#include "tree/scan_origin.h"
#include "tree/scan_tree.h"

namespace vellora {

// A tree read from an ncdu-format export: a finished scan that never touched
// the disk.
struct ImportedScan {
    ScanTree tree;
    std::string root_path;  // the scanned folder, as the export names its root
    SkipKinds skipped;      // excluded folders, by node
    std::vector<SkippedEntry> skipped_entries;  // the same, with their paths
    uint64_t failures = 0;                      // entries marked read_error
    std::optional<int64_t> timestamp;           // when the export was written
    std::optional<std::string> host;            // the machine it was made on, if it says
    // False when the export's root is not an absolute path ("." or
    // "relative/dir"): the tree then describes no known folder, and
    // import_ncdu puts the export's own absolute path in `root_path`.
    bool root_known = true;
};

// Where an imported tree came from, for a tab or a saved scan of it.
ScanOrigin import_origin(const ImportedScan& scan, const std::string& file);

struct ImportError {
    bool syntax = false;  // the file is not JSON at all (line and column are set)
    uint64_t line = 0, column = 0;
    std::string reason;
    bool io = false;      // the bytes could not be read (the reason says why)
    // "line 3, column 7: <reason>" for syntax errors, the reason otherwise.
    std::string text() const;
    // The text as a sentence's end: "not an ncdu-format export: " before it
    // unless the file could not be read at all.
    std::string message() const;
};

// The reason an imported folder carries when the export marks it as not read
// completely (ncdu's "read_error").
inline constexpr const char* kImportReadError = "Could not be read completely";

// True when the regular file `file` (plain or compressed, after any byte-order
// mark and white space) opens a JSON array, or is an export of another kind
// that the import names when it refuses it.
bool looks_like_ncdu_export(const std::string& file);

// Reads an export made by ncdu, gdu or Vellora. Streams the file (memory grows
// with the tree, not with the file), accepts the raw non-UTF-8 bytes ncdu
// writes inside names, and ignores fields it does not use (hard-link data,
// extended-mode fields, unknown keys). Sizes follow Vellora's rule: folders
// count their entries only.
struct ImportResult {
    std::optional<ImportedScan> scan;
    ImportError error;
};
// Called once per block read with the entries and bytes imported so far.
using ImportProgress = std::function<void(uint64_t entries, uint64_t bytes)>;
struct ImportOptions {
    // Every link of a file with several links adds its sizes; by default
    // such a file counts once, as in a scan.
    bool count_links = false;
    ImportProgress progress;
};
// `file` may be "-" for standard input, a pipe, or compressed with gzip or
// zstd (see export_input.h).
ImportResult import_ncdu(const std::string& file, const ImportOptions& options = {});
ImportResult import_ncdu_fd(int fd, const ImportOptions& options = {});

// Receives the messages of an export as it is read, in the order a scan sends
// them, so that a tree (a tab's, the command line's) grows as the bytes come.
class ImportSink {
  public:
    virtual ~ImportSink() = default;
    virtual void put(ScanMessage&& m) = 0;
};

// What a streamed export left: its metadata (the tree is the receiver's) and,
// when it did not end whole, why.
struct StreamOutcome {
    ImportedScan scan;  // root_path, host, timestamp, failures; `tree` stays empty
    std::string error;  // empty when the export was read whole
};
// Turns the reason an export stopped early into the text its open folders
// carry (a producer's own error, say).
using StreamExplain = std::function<std::string(const ImportError&)>;

// Reads an export from `input` into `sink`, every message stamped with
// `scan_id`, with the totals left to the receiving tree. An export that stops
// early is never a silently short tree: every folder still open is closed as
// read in part with the error (from `explain` when given), and a root never
// read arrives as a folder that could not be read (named after
// `expected_root`).
StreamOutcome stream_ncdu(ExportInput& input, ImportSink& sink, uint64_t scan_id,
                          const std::string& expected_root, const StreamExplain& explain = {});

}  // namespace vellora
