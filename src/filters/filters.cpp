#include "filters/filters.h"

#include <glib.h>

#include <cstring>
#include <memory>

#include "tree/utf8.h"

namespace vellora {
namespace {

bool is_ascii(std::string_view text) {
    // Eight bytes at a time: names are read once per file and relayout.
    const char* p = text.data();
    size_t n = text.size();
    uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads a name byte, lower-casing ASCII letters on the way when asked (the
// name is then plain ASCII and was not lower-cased beforehand).
template <bool kFold>
char byte_at(std::string_view s, size_t i) {
    if constexpr (kFold) return ascii_lower(s[i]);
    return s[i];
}

// Iterative matcher with one backtracking point. `pattern` is lower-cased.
template <bool kFold>
bool match_bytes(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t mark = 0;
    while (t < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == byte_at<kFold>(name, t))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star == std::string_view::npos) {
            return false;
        } else {
            t = ++mark;
            p = star + 1;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

template <bool kFold>
bool equal_at(std::string_view name, size_t at, std::string_view piece) {
    for (size_t i = 0; i < piece.size(); ++i) {
        if (byte_at<kFold>(name, at + i) != piece[i]) return false;
    }
    return true;
}

// The same result for patterns without "?": the first piece must start the
// name, the last end it, and the middle ones follow each other in between,
// each taken at its leftmost place.
template <bool kFold>
bool match_pieces(std::string_view pattern, size_t first_star, size_t last_star,
                  std::string_view name) {
    if (first_star == std::string_view::npos) {
        return pattern.size() == name.size() && equal_at<kFold>(name, 0, pattern);
    }
    const std::string_view head = pattern.substr(0, first_star);
    const std::string_view tail = pattern.substr(last_star + 1);
    if (name.size() < head.size() + tail.size()) return false;
    if (!equal_at<kFold>(name, 0, head)) return false;
    const size_t end = name.size() - tail.size();
    if (!equal_at<kFold>(name, end, tail)) return false;
    size_t at = head.size();
    size_t p = first_star + 1;
    while (p < last_star) {
        size_t next = pattern.find('*', p);
        const std::string_view piece = pattern.substr(p, next - p);
        p = next + 1;
        if (piece.empty()) continue;
        bool found = false;
        for (; at + piece.size() <= end; ++at) {
            if (equal_at<kFold>(name, at, piece)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
        at += piece.size();
    }
    return true;
}

}  // namespace

std::string lower_case(std::string_view text) {
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out) c = ascii_lower(c);
        return out;
    }
    const std::string valid = is_valid_utf8(text) ? std::string(text) : lossy_utf8(text);
    const std::unique_ptr<gchar, decltype(&g_free)> lowered(
        g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())), &g_free);
    return lowered ? std::string(lowered.get()) : valid;
}

bool glob_match(std::string_view pattern, std::string_view name) {
    return match_bytes<false>(lower_case(pattern), lower_case(name));
}

GlobMatcher::GlobMatcher(std::string_view pattern)
    : lowered_(lower_case(pattern)),
      has_question_(lowered_.find('?') != std::string::npos),
      first_star_(lowered_.find('*')),
      last_star_(lowered_.rfind('*')) {}

bool GlobMatcher::matches(std::string_view name) const {
    return is_ascii(name) ? matches_ascii(name) : matches_lowered(lower_case(name));
}

bool GlobMatcher::matches_ascii(std::string_view name) const {
    return has_question_ ? match_bytes<true>(lowered_, name)
                         : match_pieces<true>(lowered_, first_star_, last_star_, name);
}

bool GlobMatcher::matches_lowered(std::string_view lowered) const {
    return has_question_ ? match_bytes<false>(lowered_, lowered)
                         : match_pieces<false>(lowered_, first_star_, last_star_, lowered);
}

void FileFilters::apply(FilterKind kind, std::string_view text) {
    if (text.empty() || (kind == FilterKind::Include && text == "*")) {
        clear(kind);
        return;
    }
    auto& pattern = kind == FilterKind::Include ? include_ : exclude_;
    auto& matcher = kind == FilterKind::Include ? include_matcher_ : exclude_matcher_;
    pattern = FilterPattern{std::string(text), kind};
    matcher.emplace(text);
}

void FileFilters::clear(FilterKind kind) {
    if (kind == FilterKind::Include) {
        include_.reset();
        include_matcher_.reset();
    } else {
        exclude_.reset();
        exclude_matcher_.reset();
    }
}

bool FileFilters::passes_name(std::string_view name) const {
    if (!include_matcher_ && !exclude_matcher_) return true;
    // A name outside ASCII is lower-cased once for both patterns.
    std::string lowered;
    const bool ascii = is_ascii(name);
    if (!ascii) lowered = lower_case(name);
    const auto matches = [&](const GlobMatcher& m) {
        return ascii ? m.matches_ascii(name) : m.matches_lowered(lowered);
    };
    if (include_matcher_ && !matches(*include_matcher_)) return false;
    return !exclude_matcher_ || !matches(*exclude_matcher_);
}

bool passes_filters(const FileFilters& filters, const NodeRef& node) {
    return node.is_dir() || filters.passes(node);
}

}  // namespace vellora
