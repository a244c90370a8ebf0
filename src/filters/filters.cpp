#include "filters/filters.h"

#include <cstring>
#include <memory>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "text/case_fold.h"
#include "tree/quantities.h"

namespace vellora {
namespace {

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

bool glob_match(std::string_view pattern, std::string_view name) {
    return match_bytes<false>(fold_case(pattern), fold_case(name));
}

GlobMatcher::GlobMatcher(std::string_view pattern)
    : lowered_(fold_case(pattern)),
      has_question_(lowered_.find('?') != std::string::npos),
      first_star_(lowered_.find('*')),
      last_star_(lowered_.rfind('*')) {}

bool GlobMatcher::matches(std::string_view name) const {
    return is_ascii(name) ? matches_ascii(name) : matches_lowered(fold_case(name));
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
    ++patterns_serial_;
}

void FileFilters::clear(FilterKind kind) {
    if (kind == FilterKind::Include) {
        include_.reset();
        include_matcher_.reset();
    } else {
        exclude_.reset();
        exclude_matcher_.reset();
    }
    ++patterns_serial_;
}

bool FileFilters::passes_name(std::string_view name) const {
    if (!include_matcher_ && !exclude_matcher_) return true;
    // A name outside ASCII is lower-cased once for both patterns, into a
    // buffer that is reused rather than allocated per name.
    thread_local std::string lowered;
    const bool ascii = is_ascii(name);
    if (!ascii) fold_case_into(name, lowered);
    const auto matches = [&](const GlobMatcher& m) {
        return ascii ? m.matches_ascii(name) : m.matches_lowered(lowered);
    };
    if (include_matcher_ && !matches(*include_matcher_)) return false;
    return !exclude_matcher_ || !matches(*exclude_matcher_);
}

const FileFilters::Shown* FileFilters::shown_of(const NodeRef& node) const {
    // Sums of another tree (or of this one before a rescan grew it) are not
    // this node's.
    if (prepared_serial_ != patterns_serial_ || prepared_tree_ != &node.tree() ||
        shown_.size() != node.tree().size() || node.index() >= shown_.size())
        return nullptr;
    return &shown_[node.index()];
}

bool FileFilters::passes(const NodeRef& file) const {
    if (const Shown* s = shown_of(file)) return s->files != 0;
    return passes_name(file.name());
}

uint64_t FileFilters::shown_size(const NodeRef& node, SizeMode mode) const {
    if (!any()) return size_in_mode(node, mode);
    if (const Shown* s = shown_of(node)) return mode == SizeMode::FileSize ? s->size : s->disk_size;
    if (!node.is_dir()) return passes_name(node.name()) ? size_in_mode(node, mode) : 0;
    // Not prepared: the folder's files are matched here, the slow way.
    uint64_t sum = 0;
    std::vector<NodeRef> stack{node};
    while (!stack.empty()) {
        const NodeRef n = stack.back();
        stack.pop_back();
        for (const NodeIndex c : n.children()) {
            const NodeRef child = n.tree().get(c);
            if (!child.has_name()) continue;
            if (child.is_dir()) {
                stack.push_back(child);
            } else if (!child.counted_elsewhere() && passes_name(child.name())) {
                sum = add_saturating(sum, size_in_mode(child, mode));
            }
        }
    }
    return sum;
}

std::optional<uint64_t> FileFilters::passing_files(const ScanTree& tree, uint64_t tree_version,
                                                   uint64_t node) const {
    if (prepared_serial_ != patterns_serial_ || prepared_tree_ != &tree ||
        prepared_version_ != tree_version || shown_.size() != tree.size() || node >= shown_.size())
        return std::nullopt;
    return shown_[node].files;
}

std::vector<uint8_t> FileFilters::match_names(const ScanTree& tree) const {
    // Matching is most of the work after a pattern changes and every name is
    // independent, so a large tree's names are matched on all cores, and each
    // node's own sums are written there too (a file's size when it passes,
    // nothing for the rest); the folders' sums that follow need the tree's
    // order and stay on one thread, reading one byte per entry.
    std::vector<uint8_t> kinds(tree.size(), kSkipped);
    const auto match_range = [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const NodeRef n = tree[static_cast<NodeIndex>(i)];
            shown_[i] = Shown{};
            if (!n.has_name()) continue;
            if (n.is_dir()) {
                kinds[i] = kFolder;
            } else if (passes_name(n.name())) {
                shown_[i] = Shown{n.size(), n.disk_size(), 1};
                kinds[i] = n.counted_elsewhere() ? kPassingLink : kPassing;
            }
        }
    };
    constexpr size_t kGrain = 1 << 15;
    if (tree.size() < 2 * kGrain) {
        match_range(0, tree.size());
    } else {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, tree.size(), kGrain),
                          [&](const tbb::blocked_range<size_t>& r) { match_range(r.begin(), r.end()); });
    }
    return kinds;
}

void FileFilters::prepare(const ScanTree& tree, uint64_t tree_version) const {
    if (!any()) {
        shown_.clear();
        prepared_tree_ = nullptr;
        return;
    }
    if (prepared_tree_ == &tree && prepared_version_ == tree_version &&
        prepared_serial_ == patterns_serial_ && shown_.size() == tree.size()) {
        return;
    }
    prepared_tree_ = &tree;
    prepared_version_ = tree_version;
    prepared_serial_ = patterns_serial_;
    // Every element is written by match_names.
    shown_.resize(tree.size());
    const std::vector<uint8_t> kinds = match_names(tree);
    if (tree.empty() || !tree.contains(tree.root)) return;
    // Depth first with one frame per open folder; a folder's sums go to its
    // parent when it is left.
    struct Frame {
        NodeIndex node;
        std::span<const NodeIndex> rest;
    };
    std::vector<Frame> stack;
    const auto root = static_cast<NodeIndex>(tree.root);
    stack.push_back({root, tree[root].children()});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.rest.empty()) {
            const Shown done = shown_[top.node];
            stack.pop_back();
            if (!stack.empty()) {
                Shown& up = shown_[stack.back().node];
                up.size = add_saturating(up.size, done.size);
                up.disk_size = add_saturating(up.disk_size, done.disk_size);
                up.files += done.files;
            }
            continue;
        }
        const NodeIndex id = top.rest.front();
        top.rest = top.rest.subspan(1);
        if (id >= kinds.size()) continue;
        switch (kinds[id]) {
            case kFolder:
                stack.push_back({id, tree[id].children()});
                break;
            case kPassing: {
                const Shown& s = shown_[id];
                Shown& up = shown_[stack.back().node];
                up.size = add_saturating(up.size, s.size);
                up.disk_size = add_saturating(up.disk_size, s.disk_size);
                up.files += 1;
                break;
            }
            case kPassingLink:
                // A link whose file another link carries is one more file,
                // but its bytes are in its folder only once, as without
                // filters.
                shown_[stack.back().node].files += 1;
                break;
            default:
                break;
        }
    }
}

bool passes_filters(const FileFilters& filters, const NodeRef& node) {
    return node.is_dir() || filters.passes(node);
}

}  // namespace vellora
