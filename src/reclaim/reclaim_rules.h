#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora {

// How sure a cleanup suggestion is.
enum class ReclaimTier : uint8_t {
    Safe = 0,    // made again by its program, proven by a marker
    Review = 1,  // made again, but at a cost, or on weaker proof
    Tool = 2,    // only its own tool should clean it (the rule's command)
};
// "safe", "review", "tool".
std::string_view tier_key(ReclaimTier tier);

// One line of a rules file (data/reclaimable-rules.tsv describes the fields).
struct ReclaimRule {
    enum class Marker : uint8_t { None, Sibling, Inside, Only, CachedirTag };
    ReclaimTier tier = ReclaimTier::Review;
    std::string name;
    std::string where;  // a folder name pattern, ~/path or /path
    Marker marker = Marker::None;
    std::string marker_arg;  // the NAME or PATTERN of the marker
    std::string command;     // tool rules: what cleans it
    bool operator==(const ReclaimRule&) const = default;

    bool is_path() const { return !where.empty() && (where[0] == '/' || where[0] == '~'); }
};

// Reads rules text. Comments (#) and blank lines are skipped; an invalid
// line makes the whole text invalid, with "line N: why" in `error`.
std::optional<std::vector<ReclaimRule>> parse_reclaim_rules(std::string_view text,
                                                            std::string& error);

// The rules the program carries (data/reclaimable-rules.tsv, compiled in).
const std::vector<ReclaimRule>& builtin_reclaim_rules();

// The built-in rules with those of the user's file: a rule of the same name
// replaces the built-in one, others are added. A file that is absent adds
// nothing; one that cannot be read or parsed adds nothing and says why in
// `warning`.
std::vector<ReclaimRule> load_reclaim_rules(const std::optional<std::string>& user_file,
                                            std::string& warning);

}  // namespace vellora
