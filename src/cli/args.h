#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/report.h"

namespace vellora {

struct Args {
    bool cli = false;
    OutputFormat format = OutputFormat::summary;
    uint64_t top = 10;
    bool ssd = false;
    bool hdd = false;
    std::optional<std::string> path;
};

// Parses the command line. When the process should end right away (help,
// version, or a malformed command line), returns the exit status after the
// parser printed what it had to; otherwise fills `args` and returns nullopt.
std::optional<int> parse_args(int argc, const char* const* argv, Args& args);

// Runs the program with parsed arguments; returns the exit status.
using GuiStart = std::optional<std::string> (*)(const std::optional<std::string>& start_folder);
int run_program(const Args& args, GuiStart start_gui);

}  // namespace vellora
