#pragma once

// Include and exclude wildcard patterns over file names. A file takes part in
// the treemap when it matches the include pattern (if any) and does not match
// the exclude pattern (if any); folders always take part.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora {

enum class FilterKind : uint8_t { Include = 0, Exclude = 1 };

struct FilterPattern {
    std::string pattern;
    FilterKind kind = FilterKind::Include;
    bool operator==(const FilterPattern&) const = default;
};

// A pattern being typed; at most one at a time.
struct PendingFilter {
    FilterKind kind = FilterKind::Include;
    std::string text;
    bool operator==(const PendingFilter&) const = default;
};

// Whether `name` as a whole matches `pattern`, ignoring case: "*" matches
// any run of bytes (also none), "?" exactly one byte (so a two-byte letter
// needs "??"), every other byte itself. There is no escape.
bool glob_match(std::string_view pattern, std::string_view name);

// A pattern lower-cased once, matched against many names. Patterns without
// "?" are matched piece by piece; names in plain ASCII are lower-cased on the
// fly instead of copied.
class GlobMatcher {
  public:
    explicit GlobMatcher(std::string_view pattern);
    bool matches(std::string_view name) const;
    // The same for a name known to be plain ASCII, and for one already
    // lower-cased with fold_case (text/case_fold.h).
    bool matches_ascii(std::string_view name) const;
    bool matches_lowered(std::string_view lowered) const;

  private:
    std::string lowered_;
    bool has_question_ = false;
    size_t first_star_ = std::string::npos;  // of the lowered pattern
    size_t last_star_ = std::string::npos;
};

// The two patterns of a tab and their matchers. Changing a pattern goes
// through `apply` and `clear`, so the matchers always follow the patterns.
class FileFilters final : public FileFilter {
  public:
    const std::optional<FilterPattern>& include_pattern() const { return include_; }
    const std::optional<FilterPattern>& exclude_pattern() const { return exclude_; }
    bool any() const { return include_ || exclude_; }

    // Sets the pattern of `kind` from typed text. An empty text removes it,
    // and so does an include of exactly "*" (it would let everything pass);
    // an exclude of "*" is kept and hides every file.
    void apply(FilterKind kind, std::string_view text);
    void clear(FilterKind kind);

    // Whether a file of this name takes part.
    bool passes_name(std::string_view name) const;
    bool passes(const NodeRef& file) const override;
    uint64_t shown_size(const NodeRef& node, SizeMode mode) const override;

    // Matches every name of `tree` once and sums what passes into each
    // folder, so that layouts and lists read sizes instead of matching names
    // again. Done again only when `tree_version` (which the owner changes
    // whenever the tree does) or a pattern changed. Without it, a folder
    // shows its whole size.
    void prepare(const ScanTree& tree, uint64_t tree_version) const;
    // The files below `node` that pass, once prepared for this very tree
    // and version; absent before.
    std::optional<uint64_t> passing_files(const ScanTree& tree, uint64_t tree_version,
                                          uint64_t node) const;

  private:
    struct Shown {
        uint64_t size = 0;
        uint64_t disk_size = 0;
        uint64_t files = 0;
    };
    const Shown* shown_of(const NodeRef& node) const;
    // What each node of `tree` is to the sums (a kind below), with the
    // passing files' own sums written into shown_, which has its size.
    enum : uint8_t { kSkipped = 0, kFolder = 1, kPassing = 2, kPassingLink = 3 };
    std::vector<uint8_t> match_names(const ScanTree& tree) const;

    std::optional<FilterPattern> include_;
    std::optional<FilterPattern> exclude_;
    std::optional<GlobMatcher> include_matcher_;
    std::optional<GlobMatcher> exclude_matcher_;
    uint64_t patterns_serial_ = 1;  // changes with every apply and clear
    mutable std::vector<Shown> shown_;
    mutable const ScanTree* prepared_tree_ = nullptr;
    mutable uint64_t prepared_version_ = 0;
    mutable uint64_t prepared_serial_ = 0;
};

// A folder always passes; a file when the filters let its name through.
bool passes_filters(const FileFilters& filters, const NodeRef& node);

}  // namespace vellora
