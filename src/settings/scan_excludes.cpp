#include "settings/scan_excludes.h"

namespace vellora {

void add_config_excludes(ExcludeRules& rules, const Config& config) {
    for (const std::string& p : config.exclude_patterns) rules.add_user(p);
    if (config.exclude_caches) rules.set_caches(true);
    if (config.exclude_kernfs) rules.set_kernfs(true);
}

std::shared_ptr<const ExcludeRules> config_exclude_rules(const Config& config) {
    auto rules = std::make_shared<ExcludeRules>();
    add_config_excludes(*rules, config);
    if (rules->empty()) return nullptr;
    return rules;
}

}  // namespace vellora
