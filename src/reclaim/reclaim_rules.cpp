/*
 * Reads cleanup rules from tab-separated text and merges the compiled-in set with a user's file.
 * parse_reclaim_rules checks each line field by field, using tier_from and read_marker for the
 * tier and marker columns, and stops at the first bad line. builtin_reclaim_rules parses the
 * embedded table once and keeps it for the program's life. load_reclaim_rules starts from a copy
 * of that set and lays the user's rules over it by name.
 */
#include "reclaim/reclaim_rules.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "scanner/scanner.h"

namespace vellora {

namespace {

// The rules table is compiled in as one string literal and is parsed on first use by
// builtin_reclaim_rules.
constexpr const char* kBuiltinRules =
#include "reclaim/reclaimable_rules_table.inc"
    ;

// Splits at every tab and keeps empty fields: "a\t\tb" gives three fields with an empty middle
// one, and a line with no tab gives one field.
std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // On the last field the length is npos, which substr takes as the rest of the line.
        out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

// Only these three exact lower-case words are accepted; "Safe" or " safe" give nullopt.
std::optional<ReclaimTier> tier_from(std::string_view s) {
    if (s == "safe") return ReclaimTier::Safe;
    if (s == "review") return ReclaimTier::Review;
    if (s == "tool") return ReclaimTier::Tool;
    return std::nullopt;
}

// The marker field; false when it is not one.
bool read_marker(std::string_view s, ReclaimRule& r) {
    using M = ReclaimRule::Marker;
    // The marker stays at its default, None.
    if (s == "-") return true;
    if (s == "cachedir-tag") {
        r.marker = M::CachedirTag;
        return true;
    }
    for (const auto& [prefix, kind] : {std::pair{std::string_view("sibling:"), M::Sibling},
                                       std::pair{std::string_view("inside:"), M::Inside},
                                       std::pair{std::string_view("only:"), M::Only}}) {
        // A prefix with nothing after it, such as "inside:", fails the size check and is rejected
        // rather than read with an empty argument.
        if (s.substr(0, prefix.size()) == prefix && s.size() > prefix.size()) {
            r.marker = kind;
            r.marker_arg = std::string(s.substr(prefix.size()));
            return true;
        }
    }
    return false;
}

}  // namespace

std::string_view tier_key(ReclaimTier tier) {
    switch (tier) {
        case ReclaimTier::Safe: return "safe";
        case ReclaimTier::Review: return "review";
        case ReclaimTier::Tool: return "tool";
    }
    // Reached only for a value outside the three enumerators, such as one cast from a byte.
    return "review";
}

std::optional<std::vector<ReclaimRule>> parse_reclaim_rules(std::string_view text,
                                                            std::string& error) {
    std::vector<ReclaimRule> rules;
    size_t line_no = 0;
    // Each pass cuts one line off the front of text, so the last line needs no trailing newline.
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++line_no;
        // CRLF files are accepted by dropping the carriage return before any check.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines of only spaces and tabs are skipped too, but a # counts as a comment only in the
        // first column.
        if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') continue;
        const auto fields = split_tabs(line);
        const auto bad = [&](std::string_view why) {
            error = fmt::format("line {}: {}", line_no, why);
            return std::nullopt;
        };
        // The count is taken after splitting, so a trailing tab makes an empty field that still
        // counts: four fields and a trailing tab make five.
        if (fields.size() != 5) return bad("a rule has five fields separated by tabs");
        ReclaimRule r;
        const auto tier = tier_from(fields[0]);
        if (!tier) return bad("the tier is safe, review or tool");
        r.tier = *tier;
        if (fields[1].empty() || fields[1] == "-") return bad("a rule needs a name");
        r.name = std::string(fields[1]);
        if (fields[2].empty() || fields[2] == "-") return bad("a rule needs a place");
        r.where = std::string(fields[2]);
        // A lone "~" or "~user/x" is refused here; is_path treats any leading ~ as a path, so it
        // would otherwise pass on as one.
        if (r.where[0] == '~' && r.where.substr(0, 2) != "~/")
            return bad("a place below the home folder starts with ~/");
        // A place that is not a path must be a single name, so "a/b" is refused.
        if (!r.is_path() && r.where.find('/') != std::string::npos)
            return bad("a folder name has no /; a path starts with / or ~/");
        if (!read_marker(fields[3], r))
            return bad("the marker is -, sibling:NAME, inside:NAME, only:PATTERN or cachedir-tag");
        // A "-" leaves command empty, which a tool rule may not have.
        if (fields[4] != "-") r.command = std::string(fields[4]);
        if (r.tier == ReclaimTier::Tool && r.command.empty())
            return bad("a tool rule names the command that cleans it");
        rules.push_back(std::move(r));
    }
    return rules;
}

const std::vector<ReclaimRule>& builtin_reclaim_rules() {
    static const std::vector<ReclaimRule> rules = [] {
        std::string error;
        auto parsed = parse_reclaim_rules(kBuiltinRules, error);
        // A table that fails to parse yields no built-in rules, and its error is dropped.
        return parsed ? std::move(*parsed) : std::vector<ReclaimRule>{};
    }();
    return rules;
}

std::vector<ReclaimRule> load_reclaim_rules(const std::optional<std::string>& user_file,
                                            std::string& warning) {
    // This is a copy, so the merge below never changes the shared built-in vector.
    std::vector<ReclaimRule> rules = builtin_reclaim_rules();
    if (!user_file) return rules;
    std::ifstream in(*user_file, std::ios::binary);
    if (!in) {
        // errno from the failed open decides the outcome: ENOENT means the file is absent and adds
        // nothing without a warning, while any other cause, such as a permission error, is
        // reported.
        if (errno != ENOENT) warning = fmt::format("{}: {}", *user_file, os_error_text(errno));
        return rules;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto own = parse_reclaim_rules(text.str(), error);
    // A single bad line discards the whole file, not only that line.
    if (!own) {
        warning = fmt::format("{}: {}", *user_file, error);
        return rules;
    }
    // Replacement is by name alone: a user rule takes the place and position of every rule of that
    // name, whatever its tier or place. New names are appended in file order, so a name repeated
    // within the user file keeps its last rule.
    for (const ReclaimRule& r : *own) {
        bool replaced = false;
        for (ReclaimRule& b : rules) {
            if (b.name == r.name) {
                b = r;
                replaced = true;
            }
        }
        if (!replaced) rules.push_back(r);
    }
    return rules;
}

}  // namespace vellora
