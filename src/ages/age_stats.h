#pragma once

// How old and how large the files below a folder are: histograms of the
// last modification (by year, and by month for the last 24 months) and of
// sizes in powers of two, with the percentiles of size.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"
#include "types/file_walk.h"

namespace vellora {

struct AgeBucket {
    uint64_t count = 0;
    uint64_t bytes = 0;  // in the size mode the histogram was built with
    bool operator==(const AgeBucket&) const = default;
};

// A calendar year, or one month of it (1 to 12; 0 for the whole year), in
// local time.
struct AgeBar {
    int year = 0;
    int month = 0;
    AgeBucket files;
    bool operator==(const AgeBar&) const = default;
};

// Sizes by powers of two: bucket 0 holds the empty files, bucket k (1 to 64)
// the sizes from 2^(k-1) up to below 2^k.
inline constexpr size_t kSizeBuckets = 65;
size_t size_bucket(uint64_t bytes);
uint64_t size_bucket_low(size_t bucket);

struct AgeStats {
    // Every year with files (dated, not in the future), oldest first.
    std::vector<AgeBar> years;
    // The years before the first of the 24 months below (the earliest of
    // them possibly only in part), oldest first: with `months` they cover
    // the past without overlap.
    std::vector<AgeBar> older_years;
    // The 24 months up to the current one, oldest first, empty ones too.
    std::vector<AgeBar> months;
    AgeBucket future;   // modified after `now`
    AgeBucket undated;  // no modification time known
    std::array<AgeBucket, kSizeBuckets> sizes{};
    // Nearest-rank percentiles of the file sizes (0 when there are no files).
    uint64_t p50 = 0;
    uint64_t p90 = 0;
    uint64_t p99 = 0;
    uint64_t files = 0;
    uint64_t bytes = 0;
};

// Counts the files below `current` as for_each_file_below sees them, with
// `now` (seconds since 1970) as the present.
AgeStats build_age_stats(const ScanTree& tree, uint64_t current, SizeMode mode,
                         const FileFilter* filter, int64_t now);

// The same in steps of about `budget` entries, for a window that spreads the
// work over frames. The tree must not change between steps.
class AgeStatsBuilder {
  public:
    AgeStatsBuilder(const ScanTree& tree, uint64_t current, SizeMode mode, int64_t now);
    ~AgeStatsBuilder();
    AgeStatsBuilder(AgeStatsBuilder&&) noexcept;
    AgeStatsBuilder& operator=(AgeStatsBuilder&&) noexcept;
    // True once every file was counted.
    bool step(const ScanTree& tree, size_t budget, const FileFilter* filter = nullptr);
    bool done() const { return walk_.done(); }
    AgeStats finish() &&;

  private:
    struct State;
    FileWalk walk_;
    SizeMode mode_;
    std::unique_ptr<State> st_;
};

// Which files a bar of the histograms holds.
struct AgeSelection {
    enum class Kind : uint8_t { Year, Month, Future, Undated, SizeBucket };
    Kind kind = Kind::Year;
    int year = 0;
    int month = 0;
    size_t bucket = 0;
    bool operator==(const AgeSelection&) const = default;
};

// The files of one bar, largest first (equal sizes in the order of the
// walk). A Year selection holds the whole calendar year; the window asks for
// an older year and gets the part before its months, as shown.
std::vector<NodeIndex> build_age_list(const ScanTree& tree, uint64_t current,
                                      const AgeSelection& bar, SizeMode mode,
                                      const FileFilter* filter, int64_t now,
                                      bool before_months = false);

// The oldest and the newest modification of the files below a folder (the
// folders' own times say nothing about their files); nullopt without a dated
// file.
struct ModificationRange {
    int64_t oldest = 0;
    int64_t newest = 0;
    bool operator==(const ModificationRange&) const = default;
};
std::optional<ModificationRange> modification_range(const ScanTree& tree, uint64_t folder);

}  // namespace vellora
