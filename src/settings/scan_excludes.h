#pragma once

#include <memory>

#include "scanner/exclude_rules.h"
#include "settings/config.h"

namespace vellora {

// Adds what the settings leave out of every scan to `rules`.
void add_config_excludes(ExcludeRules& rules, const Config& config);

// The settings' rules alone; null when they leave nothing out.
std::shared_ptr<const ExcludeRules> config_exclude_rules(const Config& config);

}  // namespace vellora
