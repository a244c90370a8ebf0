#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "ncdu/export.h"
#include "scanner/exclude_rules.h"
#include "remote/streamed_scan.h"
#include "scanner/unseen_space.h"
#include "tree/scan_origin.h"
#include "tree/scan_tree.h"

namespace vellora {

enum class OutputFormat {
    summary = 0, json = 1, top = 2, ncdu = 3, types = 4, ages = 5, reclaimable = 6, duplicates = 7
};

// What a run does beyond its report. Without these it writes nothing but the
// report: the history is neither read nor written.
struct RunOptions {
    // Report the changes since an earlier scan instead: "last" for the most
    // recent saved scan of the same folder, or an ncdu-format export file.
    // Not with the ncdu format.
    std::optional<std::string> compare;
    // Keep the finished scan in the history, as the window does, then thin
    // the folder's saved scans (history/retention.h) to `keep`, or to the
    // setting history_keep.
    bool save = false;
    // Every link of a file with several links adds its sizes (as du -l).
    bool count_links = false;
    // Saved scans to keep of the folder; the setting history_keep when absent.
    std::optional<uint64_t> keep;
    // The top report lists only the entries whose name matches this text
    // (a substring, or a wildcard pattern; case ignored).
    std::optional<std::string> find;
    // What a scan leaves out (--exclude and its kin, and the settings' list).
    std::shared_ptr<const ExcludeRules> excludes;
    // The duplicates report leaves out files shorter than this.
    uint64_t min_size = 4096;
};

// Scans `path` (absolute) and prints the chosen report to standard output.
// `shown` is the path as the user typed it, for the lines that print it.
// Returns the exit status: 1 when the baseline or the history could not be
// read (before scanning), the report could not be written or the scan could
// not be saved (the report is printed all the same).
int run_cli(const std::string& path, const std::string& shown, OutputFormat format, uint64_t top,
            DriveType drive, const RunOptions& options = {});

// The same reports for the tree of an ncdu-format export, read instead of a
// scan. Returns 1 (after a message) when the file is not such an export.
int run_cli_import(const std::string& file, const std::string& shown, OutputFormat format,
                   uint64_t top, const RunOptions& options = {});

// The same reports for a folder on another machine, scanned there through ssh
// and read as its export streams in; saved in the history as "host:/path".
// A scan that did not arrive whole ends in status 1 and is not saved.
int run_cli_remote(const RemoteTarget& target, const std::string& shown, OutputFormat format,
                   uint64_t top, const RunOptions& options = {});
// The same for any producer of an export (`key`: its name in the history).
int run_cli_stream(const StreamRequest& request, const std::string& key, const std::string& shown,
                   const std::optional<ScanOrigin>& origin, OutputFormat format, uint64_t top,
                   const RunOptions& options = {});

// The reports on their own (paths and names with control characters escaped
// in the text reports), for a finished tree.
// `skipped` counts every folder not measured; `excluded` are those of them
// the user's rules left out, with the files they left out.
struct ExcludedCounts {
    size_t folders = 0;
    uint64_t files = 0;
};
std::string summary_report(const std::string& path, const ScanTree& tree, size_t skipped,
                           uint64_t elapsed_ms, ExcludedCounts excluded = {});
// How many of the skipped folders the user's rules left out.
size_t excluded_folders(const SkipKinds& skipped);

// The JSON report: the totals and the root's children, largest first. Raised
// whenever a field changes meaning or goes; new fields may come without it.
constexpr unsigned kJsonFormatVersion = 2;
struct JsonReport {
    const std::string& path;
    const ScanTree& tree;
    const SkipKinds& skipped;  // children not measured, and why
    uint64_t unreadable;       // entries that could not be read
    uint64_t elapsed_ms;
    // The filesystem's figures, when the scan covered a whole filesystem.
    const UnseenSpace* space = nullptr;
    uint64_t excluded_files = 0;  // files a pattern left out
};
// Streams the document to `sink` in blocks, so that its memory does not grow
// with the number of children.
void write_json_report(const JsonReport& report, const JsonWriter::Sink& sink);
// With `find`, only the entries whose name matches it (find/name_search.h).
std::string top_report(const ScanTree& tree, uint64_t top,
                       const std::optional<std::string>& find = std::nullopt);

}  // namespace vellora
