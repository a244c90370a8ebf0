#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tree/scan_tree.h"

namespace vellora {

enum class OutputFormat { summary = 0, json = 1, top = 2 };

// Scans `path` and prints the chosen report to standard output.
void run_cli(const std::string& path, OutputFormat format, uint64_t top, DriveType drive);

// The reports on their own, for a finished tree. `error` receives the text of a
// failure to produce the report (JSON only); the result is then empty.
std::string summary_report(const std::string& path, const ScanTree& tree, size_t skipped,
                           uint64_t elapsed_ms);
std::string json_report(const std::string& path, const ScanTree& tree, size_t skipped,
                        uint64_t elapsed_ms, std::string& error);
std::string top_report(const ScanTree& tree, uint64_t top);

}  // namespace vellora
