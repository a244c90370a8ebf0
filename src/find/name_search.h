#pragma once

// Finding entries by name below a folder: a substring, or a wildcard pattern
// when the text holds "*" or "?", matched without regard to case. The search
// runs in steps of a bounded number of entries, so that a window can spread
// it over frames and show the largest matches found so far.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filters/filters.h"
#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora {

// Whether typed text is a wildcard pattern rather than a substring.
bool is_wildcard_pattern(std::string_view text);

// The typed text as a matcher over whole names: "make" matches any name that
// contains it ("*make*"), "*.am" only names that end in ".am".
class NameMatcher {
  public:
    explicit NameMatcher(std::string_view text);
    bool matches(std::string_view name) const;

  private:
    GlobMatcher glob_;
};

class NameSearch {
  public:
    // Rows kept in rank while the search runs; the full list is ranked when
    // it ends.
    static constexpr size_t kLeaders = 1000;

    // Searches the names below `start` (not `start` itself), files and
    // folders; files that the filter given to each step hides are left out.
    NameSearch(const ScanTree& tree, uint64_t start, std::string_view text, SizeMode mode);

    // Does about `budget` entries' worth of work: first examining entries,
    // then ranking the matches; true once every match is ranked. The tree
    // must not change between steps (a changed tree needs a new search).
    bool step(const ScanTree& tree, size_t budget, const FileFilter* filter = nullptr);
    bool done() const { return phase_ == Phase::Done; }
    // Every entry was examined: count() is final, and the first kLeaders of
    // ranked() are.
    bool counted() const { return stack_.empty(); }

    // Matches so far (all of them once counted).
    size_t count() const { return hits_.size(); }
    // The matches, largest first (equal sizes in the order of the walk):
    // every match once done; before, the largest kLeaders found so far.
    std::span<const NodeIndex> ranked() const { return ranked_; }

  private:
    struct Hit {
        uint64_t bytes;
        uint64_t seq;
        NodeIndex node;
    };
    enum class Phase : uint8_t { Walk, SortRuns, Merge, Done };
    static bool ranks_before(const Hit& a, const Hit& b);
    void walk(const ScanTree& tree, size_t budget, const FileFilter* filter);
    void offer(const Hit& hit);
    void rank_leaders();
    void finish_from_leaders();
    void finish();

    NameMatcher matcher_;
    SizeMode mode_;
    std::vector<std::span<const NodeIndex>> stack_;
    std::vector<Hit> hits_;
    std::vector<Hit> leaders_;
    std::vector<Hit> merged_;  // the other half of each merge pass
    Phase phase_ = Phase::Walk;
    size_t next_ = 0;   // the next run to sort, or the next pair to merge
    size_t width_ = 0;  // the length of the sorted runs being merged
    std::vector<NodeIndex> ranked_;
    uint64_t seq_ = 0;
};

// The whole search at once (the command line's).
std::vector<NodeIndex> find_by_name(const ScanTree& tree, uint64_t start, std::string_view text,
                                    SizeMode mode, const FileFilter* filter = nullptr);

}  // namespace vellora
