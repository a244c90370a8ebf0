/*
 * Turns the settings' exclusion options into scanner rules and vets a pattern before it joins the
 * settings' list. check_exclude_pattern tidies the input, then runs its checks in a fixed order,
 * so a pattern with several problems reports the first one met.
 */
#include "settings/scan_excludes.h"

#include <algorithm>

namespace vellora {

void add_config_excludes(ExcludeRules& rules, const Config& config) {
    for (const std::string& p : config.exclude_patterns) rules.add_user(p);
    // Flags are only ever switched on here, so rules that already leave caches or kernel
    // filesystems out keep doing so.
    if (config.exclude_caches) rules.set_caches(true);
    if (config.exclude_kernfs) rules.set_kernfs(true);
}

std::string tidy_exclude_pattern(std::string_view pattern) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!pattern.empty() && blank(pattern.front())) pattern.remove_prefix(1);
    while (!pattern.empty() && blank(pattern.back())) pattern.remove_suffix(1);
    return std::string(pattern);
}

std::optional<ExcludePatternProblem> check_exclude_pattern(std::string_view raw,
                                                           const std::vector<std::string>& list) {
    using P = ExcludePatternProblem;
    const std::string pattern = tidy_exclude_pattern(raw);
    std::string_view body = pattern;
    // Most checks look at what a "!" negates, so a lone "!" counts as Empty.
    if (!body.empty() && body.front() == '!') body.remove_prefix(1);
    if (body.empty()) return P::Empty;
    if (pattern.front() == '#') return P::Comment;
    for (const char c : pattern)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return P::Control;
    // Every component of a path: "." and ".." are never the name of an entry.
    for (size_t start = 0; start <= body.size();) {
        const size_t slash = std::min(body.find('/', start), body.size());
        const std::string_view part = body.substr(start, slash - start);
        if (part == "." || part == "..") return P::Dots;
        start = slash + 1;
    }
    if (body == "*" || body == "**" || body == "/" || body == "/*" || body == "/**" ||
        body == "**/" || body == "*/")
        if (pattern.front() != '!') return P::Everything;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\') {
            // An escaped character is skipped, so "\[" opens no class.
            ++i;
        } else if (body[i] == '[') {
            // The first character of a class may be ']' itself.
            const size_t close = body.find(']', i + 2);
            if (close == std::string_view::npos) return P::Bracket;
            i = close;
        }
    }
    // The tidied pattern is compared with its "!" kept, so "!*.o" does not match a listed "*.o".
    for (const std::string& p : list)
        if (p == pattern) return P::Listed;
    return std::nullopt;
}

std::shared_ptr<const ExcludeRules> config_exclude_rules(const Config& config) {
    auto rules = std::make_shared<ExcludeRules>();
    add_config_excludes(*rules, config);
    // Null lets callers skip matching entirely.
    if (rules->empty()) return nullptr;
    return rules;
}

}  // namespace vellora
