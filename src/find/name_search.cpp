#include "find/name_search.h"

#include <algorithm>

namespace vellora {
namespace {

std::string glob_of(std::string_view text) {
    if (is_wildcard_pattern(text)) return std::string(text);
    return "*" + std::string(text) + "*";
}

// The full ranking is a bottom-up merge sort done in steps too: runs of this
// many matches are sorted one step at a time, then merged pairwise, so that a
// search that matches a million names never holds a frame for the sort.
constexpr size_t kRun = 16384;
// Merging costs about an eighth of examining an entry.
constexpr size_t kMergeCheapness = 8;

}  // namespace

bool is_wildcard_pattern(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

NameMatcher::NameMatcher(std::string_view text) : glob_(glob_of(text)) {}

bool NameMatcher::matches(std::string_view name) const { return glob_.matches(name); }

NameSearch::NameSearch(const ScanTree& tree, uint64_t start, std::string_view text,
                       SizeMode mode)
    : matcher_(text), mode_(mode) {
    if (!tree.contains(start)) return;
    const NodeRef node = tree.get(start);
    if (node.has_name() && node.is_dir() && !node.children().empty())
        stack_.push_back(node.children());
}

bool NameSearch::step(const ScanTree& tree, size_t budget, const FileFilter* filter) {
    budget = std::max<size_t>(budget, 1);
    if (!stack_.empty()) {
        walk(tree, budget, filter);
        return done();
    }
    if (phase_ == Phase::Walk) {
        phase_ = Phase::SortRuns;
        next_ = 0;
    }
    if (phase_ == Phase::SortRuns) {
        // At least one run per step; a step costs about its budget.
        for (size_t spent = 0; next_ < hits_.size() && (spent == 0 || spent < budget);) {
            const size_t end = std::min(next_ + kRun, hits_.size());
            std::sort(hits_.begin() + static_cast<std::ptrdiff_t>(next_),
                      hits_.begin() + static_cast<std::ptrdiff_t>(end), ranks_before);
            spent += end - next_;
            next_ = end;
        }
        if (next_ >= hits_.size()) {
            phase_ = Phase::Merge;
            width_ = kRun;
            next_ = 0;
            merged_.resize(hits_.size());
        }
    }
    if (phase_ == Phase::Merge) {
        const size_t n = hits_.size();
        for (size_t spent = 0; width_ < n && (spent == 0 || spent < budget * kMergeCheapness);) {
            const size_t mid = std::min(next_ + width_, n);
            const size_t end = std::min(next_ + 2 * width_, n);
            const auto at = [&](size_t i) { return hits_.begin() + static_cast<std::ptrdiff_t>(i); };
            std::merge(at(next_), at(mid), at(mid), at(end),
                       merged_.begin() + static_cast<std::ptrdiff_t>(next_), ranks_before);
            spent += end - next_;
            next_ = end;
            if (next_ >= n) {  // a pass is over: the merged runs are twice as long
                hits_.swap(merged_);
                width_ *= 2;
                next_ = 0;
            }
        }
        if (width_ >= n) finish();
    }
    return done();
}

void NameSearch::walk(const ScanTree& tree, size_t budget, const FileFilter* filter) {
    const size_t before = hits_.size();
    for (size_t seen = 0; seen < budget && !stack_.empty();) {
        std::span<const NodeIndex>& rest = stack_.back();
        if (rest.empty()) {
            stack_.pop_back();
            continue;
        }
        const NodeIndex id = rest.front();
        rest = rest.subspan(1);
        ++seen;
        if (!tree.contains(id)) continue;
        const NodeRef node = tree.get(id);
        if (!node.has_name()) continue;
        const bool dir = node.is_dir();
        const uint64_t seq = seq_++;
        if (dir && node.has_children() && !node.children().empty())
            stack_.push_back(node.children());
        if (!dir && filter != nullptr && !filter->passes(node)) continue;
        if (!matcher_.matches(node.name())) continue;
        hits_.push_back({shown_size(node, mode_, filter), seq, id});
        offer(hits_.back());
    }
    if (hits_.size() != before) rank_leaders();
    // Few matches are ranked at once: the leaders are all of them.
    if (stack_.empty() && hits_.size() <= kLeaders) finish_from_leaders();
}

bool NameSearch::ranks_before(const Hit& a, const Hit& b) {
    return a.bytes != b.bytes ? a.bytes > b.bytes : a.seq < b.seq;
}

void NameSearch::offer(const Hit& hit) {
    // A heap whose top is the weakest of the leaders; seq only grows, so an
    // equal size never displaces it.
    if (leaders_.size() < kLeaders) {
        leaders_.push_back(hit);
        std::push_heap(leaders_.begin(), leaders_.end(), ranks_before);
        return;
    }
    if (hit.bytes <= leaders_.front().bytes) return;
    std::pop_heap(leaders_.begin(), leaders_.end(), ranks_before);
    leaders_.back() = hit;
    std::push_heap(leaders_.begin(), leaders_.end(), ranks_before);
}

void NameSearch::rank_leaders() {
    std::vector<Hit> top = leaders_;
    std::sort(top.begin(), top.end(), ranks_before);
    ranked_.clear();
    for (const Hit& h : top) ranked_.push_back(h.node);
}

void NameSearch::finish_from_leaders() {
    phase_ = Phase::Done;
    leaders_.clear();
    merged_.clear();
}

void NameSearch::finish() {
    ranked_.clear();
    ranked_.reserve(hits_.size());
    for (const Hit& h : hits_) ranked_.push_back(h.node);
    phase_ = Phase::Done;
    leaders_.clear();
    leaders_.shrink_to_fit();
    merged_.clear();
    merged_.shrink_to_fit();
}

std::vector<NodeIndex> find_by_name(const ScanTree& tree, uint64_t start, std::string_view text,
                                    SizeMode mode, const FileFilter* filter) {
    NameSearch search(tree, start, text, mode);
    while (!search.step(tree, SIZE_MAX / kMergeCheapness, filter)) {
    }
    const std::span<const NodeIndex> r = search.ranked();
    return {r.begin(), r.end()};
}

}  // namespace vellora
