#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/exclude_rules.h"
#include "settings/config.h"

namespace vellora {

// Adds what the settings leave out of every scan to `rules`.
void add_config_excludes(ExcludeRules& rules, const Config& config);

// The settings' rules alone; null when they leave nothing out.
std::shared_ptr<const ExcludeRules> config_exclude_rules(const Config& config);

// Why a pattern cannot join the settings' list.
enum class ExcludePatternProblem : uint8_t {
    Empty,       // nothing but blanks (or a lone "!")
    Comment,     // starts with #: a comment in gitignore syntax, matching nothing
    Control,     // holds a control character
    Dots,        // a path with "." or ".." parts, which never match
    Everything,  // "*", "**", "/": every scan would be empty
    Bracket,     // a "[" that is never closed
    Listed,      // already in the list
};

// The pattern as it is kept: blanks around it dropped.
std::string tidy_exclude_pattern(std::string_view pattern);

// Why `pattern` (tidied) cannot be added to `list`, or nothing when it can.
std::optional<ExcludePatternProblem> check_exclude_pattern(std::string_view pattern,
                                                           const std::vector<std::string>& list);

}  // namespace vellora
