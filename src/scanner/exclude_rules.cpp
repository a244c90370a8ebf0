/*
 * Matches scan entries against gitignore-style patterns. add_line parses each pattern into a Rule
 * and pushes it with a 1-based position. Unanchored literal names and "*.ext" suffixes go into
 * hashed indexes, and every other rule goes into tried_. match takes the highest position found in
 * the indexes, then tries only the listed rules above it, from the last back, so the last matching
 * rule decides and a negated winner means the entry is scanned. Absolute patterns are kept as
 * sources and bound to one scan root by for_root, which builds a fresh set.
 */
#include "scanner/exclude_rules.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <span>
#include <sstream>

#include "scanner/scanner.h"

namespace vellora {

namespace {

bool has_glob(std::string_view s) {
    // A backslash counts as a glob character, so escaped names go through the pattern matcher
    // rather than the literal index.
    return s.find_first_of("*?[\\") != std::string_view::npos;
}

// A bracket class starting at p[i] == '['. Returns false when the bracket is
// not closed (it is then an ordinary character); otherwise `end` is past the
// closing ']' and `hit` says whether c is in the class.
bool class_match(std::string_view p, size_t i, char c, size_t& end, bool& hit) {
    size_t j = i + 1;
    bool negate = false;
    if (j < p.size() && (p[j] == '!' || p[j] == '^')) {
        negate = true;
        ++j;
    }
    bool found = false;
    bool first = true;
    // The first character after [ or its negation is a member even if it is ], as in "[]a]".
    while (j < p.size() && (first || p[j] != ']')) {
        first = false;
        char lo = p[j];
        if (lo == '\\' && j + 1 < p.size()) lo = p[++j];
        char hi = lo;
        // A range such as "[a-c]" tested with 'b': lo is 'a', hi is 'c', and end lands past the ].
        // A - just before ] is a plain member.
        if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
            hi = p[j + 2];
            if (hi == '\\' && j + 3 < p.size()) hi = p[++j + 2];
            j += 2;
        }
        const auto u = static_cast<unsigned char>(c);
        if (u >= static_cast<unsigned char>(lo) && u <= static_cast<unsigned char>(hi))
            found = true;
        ++j;
    }
    // Ran off the end without a ], so the caller treats [ as itself.
    if (j >= p.size()) return false;
    end = j + 1;
    hit = found != negate;
    return true;
}

std::vector<std::string_view> split_path(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t stop = slash == std::string_view::npos ? path.size() : slash;
        // Empty components are dropped: "/a//b/" gives "a" and "b".
        if (stop > start) out.push_back(path.substr(start, stop - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

bool match_parts(std::span<const std::string> parts, std::span<const std::string_view> comps) {
    if (parts.empty()) return comps.empty();
    if (parts[0] == "**") {
        // A trailing ** is everything inside, not the folder itself.
        if (parts.size() == 1) return !comps.empty();
        for (size_t k = 0; k <= comps.size(); ++k)
            if (match_parts(parts.subspan(1), comps.subspan(k))) return true;
        return false;
    }
    if (comps.empty() || !glob_component_match(parts[0], comps[0])) return false;
    return match_parts(parts.subspan(1), comps.subspan(1));
}

std::string join_from(const std::vector<std::string_view>& parts, size_t from) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        out += '/';
        out += parts[i];
    }
    return out;
}

// The anchored forms below `root` of the absolute pattern `parts`, from part
// `pi` and root component `ri` on.
void bind_absolute(const std::vector<std::string_view>& parts,
                   const std::vector<std::string_view>& root, size_t pi, size_t ri,
                   std::set<std::string>& out) {
    // Example: with root "/home/u", the pattern "/home/u/build" consumes home and u, leaving
    // "/build" anchored below the root.
    if (ri == root.size()) {
        // Nothing left: the pattern names the root, which always wins.
        if (pi < parts.size()) out.insert(join_from(parts, pi));
        return;
    }
    // With root "/home/u", the pattern "/home" runs out first and names an ancestor, so it binds
    // to nothing.
    if (pi == parts.size()) return;  // an ancestor of the root: the root wins
    if (parts[pi] == "**") {
        // A ** keeps its remaining form as it is, and is also tried as ending here or as
        // swallowing one more root component; the set removes repeats.
        out.insert(join_from(parts, pi));  // spans the rest of the root and more
        bind_absolute(parts, root, pi + 1, ri, out);
        bind_absolute(parts, root, pi, ri + 1, out);
        return;
    }
    if (glob_component_match(parts[pi], root[ri])) bind_absolute(parts, root, pi + 1, ri + 1, out);
}

}  // namespace

bool glob_component_match(std::string_view p, std::string_view n) {
    size_t pi = 0, ni = 0;
    // star_p is where matching resumes after the last *, and star_n is how far into the name that
    // * has consumed.
    size_t star_p = std::string_view::npos, star_n = 0;
    while (ni < n.size()) {
        if (pi < p.size()) {
            const char c = p[pi];
            if (c == '*') {
                star_p = ++pi;
                star_n = ni;
                continue;
            }
            if (c == '?') {
                ++pi;
                ++ni;
                continue;
            }
            if (c == '[') {
                size_t end = 0;
                bool hit = false;
                if (class_match(p, pi, n[ni], end, hit)) {
                    if (hit) {
                        pi = end;
                        ++ni;
                        continue;
                    }
                } else if (n[ni] == '[') {
                    ++pi;
                    ++ni;
                    continue;
                }
            } else if (c == '\\' && pi + 1 < p.size()) {
                if (p[pi + 1] == n[ni]) {
                    pi += 2;
                    ++ni;
                    continue;
                }
            } else if (c == n[ni]) {
                ++pi;
                ++ni;
                continue;
            }
        }
        // On a mismatch, backtrack so the last * absorbs one more character. For "*.log" against
        // "a.log", '.' fails at 'a', the star takes the 'a', and the rest matches.
        if (star_p == std::string_view::npos) return false;
        pi = star_p;
        ni = ++star_n;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Trailing stars, skipped just before, match the empty rest; any other pattern left over fails
    // the match.
    return pi == p.size();
}

void ExcludeRules::add(std::string_view pattern) {
    sources_.push_back({std::string(pattern), false});
    add_line(pattern, pattern);
}

void ExcludeRules::add_user(std::string_view pattern) {
    std::string_view body = pattern;
    if (!body.empty() && body[0] == '!') body.remove_prefix(1);
    // Absolute patterns become rules only when a scan root binds them, so here they are only
    // recorded.
    if (!body.empty() && body[0] == '/') {
        sources_.push_back({std::string(pattern), true});
        return;
    }
    add(pattern);
}

bool ExcludeRules::add_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = os_error_text(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        add(line);
    }
    // Only a read error fails; lines read before it stay added.
    if (in.bad()) {
        error = os_error_text(errno);
        return false;
    }
    return true;
}

void ExcludeRules::add_line(std::string_view p, std::string_view shown) {
    if (p.empty() || p[0] == '#') return;
    // Trailing blanks go unless escaped.
    while (!p.empty() && p.back() == ' ' && !(p.size() >= 2 && p[p.size() - 2] == '\\'))
        p.remove_suffix(1);
    Rule r;
    r.text = std::string(shown);
    if (p[0] == '!') {
        r.negated = true;
        p.remove_prefix(1);
    } else if (p.size() >= 2 && p[0] == '\\' && (p[1] == '#' || p[1] == '!')) {
        p.remove_prefix(1);
    }
    // Trailing slashes make the rule folder-only; a lone "/" is kept here so that it is rejected
    // just below.
    while (p.size() > 1 && p.back() == '/') {
        r.dir_only = true;
        p.remove_suffix(1);
    }
    if (p.empty() || p == "/") return;
    // "**/name" is the name at any depth.
    while (p.size() > 3 && p.substr(0, 3) == "**/") p.remove_prefix(3);
    const size_t slash = p.find('/');
    if (slash == std::string_view::npos) {
        r.parts.emplace_back(p);
    } else {
        r.anchored = true;
        for (const std::string_view c : split_path(p)) {
            r.parts.emplace_back(c);
            if (c == "**") r.has_double_star = true;
        }
        if (r.parts.empty()) return;
    }
    push(std::move(r));
}

void ExcludeRules::note(Index& index, const std::string& key, const Rule& rule, uint32_t pos) {
    // map[] creates the entry on first use; later rules have higher positions, so each note keeps
    // the last rule for this key and kind.
    Best& b = index.map[key];
    const uint32_t bit = Index::print(key);
    // Sets the key's filter bit: print gives 16 bits, bit >> 6 picks one of the 1024 words and bit
    // & 63 the bit within it.
    index.seen[bit >> 6] |= uint64_t{1} << (bit & 63);
    (rule.dir_only ? b.dir_only : b.any) = pos;
}

uint32_t ExcludeRules::best_in(const Index& index, std::string_view key, bool is_dir) {
    // An empty name has no front or back character for print, so it is answered first.
    if (key.empty()) return 0;
    const uint32_t bit = Index::print(key);
    // A clear bit proves no key with that print was noted, so the table is not searched.
    if (!(index.seen[bit >> 6] >> (bit & 63) & 1)) return 0;
    const auto it = index.map.find(key);
    if (it == index.map.end()) return 0;
    // A folder can be left out by folder-only rules as well as the others, a file only by the
    // others; the later position wins.
    return is_dir ? std::max(it->second.any, it->second.dir_only) : it->second.any;
}

void ExcludeRules::push(Rule r) {
    // Positions start at 1 so that 0 can mean no rule.
    const auto pos = static_cast<uint32_t>(rules_.size() + 1);
    if (!r.dir_only) can_match_files_ = true;
    if (r.anchored) {
        needs_path_ = true;
        tried_.push_back(pos);
    } else {
        const std::string& name = r.parts[0];
        if (!has_glob(name)) {
            note(literal_names_, name, r, pos);
        } else if (name.size() > 2 && name[0] == '*' && name[1] == '.' &&
                   !has_glob(std::string_view(name).substr(1))) {
            // Reached only for "*." followed by a glob-free suffix, keyed by the suffix with its
            // dot; for example, "*.iso" is stored under ".iso".
            note(suffixes_, name.substr(1), r, pos);
        } else {
            tried_.push_back(pos);
        }
    }
    rules_.push_back(std::move(r));
}

ExcludeRules ExcludeRules::for_root(std::string_view root) const {
    ExcludeRules out;
    out.caches_ = caches_;
    out.kernfs_ = kernfs_;
    const std::vector<std::string_view> root_parts = split_path(root);
    for (const Source& s : sources_) {
        if (!s.absolute) {
            // Relative patterns are re-added as written, which also records them as sources of the
            // new set.
            out.add(s.text);
            continue;
        }
        std::string_view body = s.text;
        const bool negated = body[0] == '!';
        if (negated) body.remove_prefix(1);
        const bool dir_only = body.size() > 1 && body.back() == '/';
        std::set<std::string> bound;
        bind_absolute(split_path(body), root_parts, 0, 0, bound);
        for (const std::string& b : bound) {
            // split_path dropped the trailing slash, so it is put back on each bound form and
            // add_line marks the rule folder-only again, while the reason still shows the original
            // text.
            std::string line = (negated ? "!" : "") + b + (dir_only ? "/" : "");
            out.add_line(line, s.text);
        }
    }
    return out;
}

const ExcludeRules::Rule* ExcludeRules::match(std::string_view parent, std::string_view name,
                                              bool is_dir) const {
    uint32_t best = best_in(literal_names_, name, is_dir);
    // Every dot starts a candidate suffix: "a.tar.gz" looks up ".tar.gz" and ".gz".
    if (!suffixes_.empty()) {
        for (size_t dot = name.find('.'); dot != std::string_view::npos;
             dot = name.find('.', dot + 1))
            best = std::max(best, best_in(suffixes_, name.substr(dot), is_dir));
    }
    std::vector<std::string_view> comps;
    // Rules at or below the indexed best could not win anyway, so the scan from the last rule back
    // stops there; its first hit is the last matching rule.
    for (auto it = tried_.rbegin(); it != tried_.rend() && *it > best; ++it) {
        const Rule& r = rules_[*it - 1];
        if (r.dir_only && !is_dir) continue;
        bool hit;
        if (!r.anchored) {
            hit = glob_component_match(r.parts[0], name);
        } else {
            // The components are split only once, for the first anchored rule tried.
            if (comps.empty()) {
                comps = split_path(parent);
                comps.push_back(name);
            }
            // Without ** a path of another depth cannot match, so it is skipped before recursing.
            if (!r.has_double_star && r.parts.size() != comps.size()) continue;
            hit = match_parts(r.parts, comps);
        }
        if (hit) {
            best = *it;
            break;
        }
    }
    // A negated winner takes the entry back in.
    if (best == 0 || rules_[best - 1].negated) return nullptr;
    return &rules_[best - 1];
}

}  // namespace vellora
