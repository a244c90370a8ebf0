#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/report.h"

namespace vellora {

struct Args {
    bool cli = false;
    OutputFormat format = OutputFormat::summary;
    uint64_t top = 10;
    bool ssd = false;
    bool hdd = false;
    std::optional<std::string> path;
    std::optional<std::string> compare;  // "last" or an export file
    bool save = false;
    bool count_links = false;  // every link of a file with several adds its sizes
    std::optional<uint64_t> keep;  // saved scans kept per folder (with --save)
    std::optional<std::string> find;  // name pattern of the top report's entries
    std::vector<std::string> excludes;      // --exclude, in order
    std::vector<std::string> exclude_from;  // --exclude-from files, in order
    bool exclude_caches = false;
    bool exclude_kernfs = false;
    bool read_only = false;  // the window offers no removing action
    uint64_t min_size = 4096;  // smallest file the duplicates report looks at
};

// Parses the command line. When the process should end right away (help,
// version, or a malformed command line), returns the exit status after the
// parser printed what it had to; otherwise fills `args` and returns nullopt.
std::optional<int> parse_args(int argc, const char* const* argv, Args& args);

// What the graphical mode opens at start: a folder to scan, or an ncdu-format
// export to show as a finished scan. Both paths are absolute.
struct GuiStartRequest {
    std::optional<std::string> start_folder;
    std::optional<std::string> import_file;
    bool read_only = false;
    std::optional<std::string> remote_folder;  // [user@]host:/path, scanned through ssh
};

// Runs the program with parsed arguments; returns the exit status.
using GuiStart = std::optional<std::string> (*)(const GuiStartRequest& request);
using DriveDetector = DriveType (*)(const std::string& absolute_path);
int run_program(const Args& args, GuiStart start_gui, DriveDetector detect = nullptr);

}  // namespace vellora
