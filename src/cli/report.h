#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tree/scan_tree.h"

namespace vellora {

enum class OutputFormat { summary = 0, json = 1, top = 2, ncdu = 3 };

// Scans `path` (absolute) and prints the chosen report to standard output.
// `shown` is the path as the user typed it, for the lines that print it.
// Returns the exit status: 1 when the report could not be written.
int run_cli(const std::string& path, const std::string& shown, OutputFormat format, uint64_t top,
            DriveType drive);

// The same reports for the tree of an ncdu-format export, read instead of a
// scan. Returns 1 (after a message) when the file is not such an export.
int run_cli_import(const std::string& file, const std::string& shown, OutputFormat format,
                   uint64_t top);

// The reports on their own (paths and names with control characters escaped
// in the text reports), for a finished tree. `error` receives the text of a
// failure to produce the report (JSON only); the result is then empty.
std::string summary_report(const std::string& path, const ScanTree& tree, size_t skipped,
                           uint64_t elapsed_ms);
std::string json_report(const std::string& path, const ScanTree& tree, size_t skipped,
                        uint64_t elapsed_ms, std::string& error);
std::string top_report(const ScanTree& tree, uint64_t top);

}  // namespace vellora
