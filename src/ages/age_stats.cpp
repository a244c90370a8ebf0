/*
 * Builds the age and size histograms of AgeStats by walking the files below a folder, either in
 * one call or in budgeted steps through AgeStatsBuilder, whose State keeps the partial counts
 * between steps. Each file's local calendar month comes from LocalCalendar, and years and older
 * years are gathered in ordered maps. Only finish turns these into oldest-first bars and computes
 * the percentiles. build_age_list applies the same month and bucket rules to list the files of one
 * bar, and modification_range walks the files for the oldest and newest dates.
 */
#include "ages/age_stats.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <map>
#include <memory>

#include "types/file_walk.h"

namespace vellora {
namespace {

constexpr int kFirstYear = 1900;
constexpr int kMonthsShown = 24;

// Calendar months in local time: the starts of every month from 1900 to the
// one after the present, computed once per build, so that a file's month is
// a binary search instead of a call into the time zone code.
class LocalCalendar {
  public:
    // now_month_ counts months since January 1900. starts_ gets now_month_ + 2 entries, so its
    // last entry is the start of the month after the present and every instant of the current
    // month falls inside the table.
    explicit LocalCalendar(int64_t now) {
        const auto t = static_cast<time_t>(now);
        std::tm tm{};
        localtime_r(&t, &tm);
        now_month_ = (tm.tm_year + 1900 - kFirstYear) * 12 + tm.tm_mon;
        starts_.reserve(static_cast<size_t>(now_month_) + 2);
        for (int m = 0; m <= now_month_ + 1; ++m) {
            std::tm s{};
            s.tm_year = kFirstYear + m / 12 - 1900;
            s.tm_mon = m % 12;
            s.tm_mday = 1;
            // tm_isdst -1 lets mktime decide whether summer time applies on that first day, so
            // each start is the local midnight of the month's first day.
            s.tm_isdst = -1;
            starts_.push_back(static_cast<int64_t>(std::mktime(&s)));
        }
    }
    // Months since January 1900 (negative before it).
    int month_of(int64_t secs) const {
        // Inside the table, a run of files from one month hits the cached index. Otherwise
        // upper_bound finds the first start after secs, and the month is the one before it.
        if (secs >= starts_.front() && secs < starts_.back()) {
            if (last_ >= 0 && secs >= starts_[static_cast<size_t>(last_)] &&
                secs < starts_[static_cast<size_t>(last_) + 1])
                return last_;
            const auto it = std::upper_bound(starts_.begin(), starts_.end(), secs);
            last_ = static_cast<int>(it - starts_.begin()) - 1;
            return last_;
        }
        const auto t = static_cast<time_t>(secs);
        std::tm tm{};
        // Outside the table, localtime_r answers. When it fails, a negative time counts as before
        // every month and a positive one as after the present.
        if (localtime_r(&t, &tm) == nullptr) return secs < 0 ? -1 : now_month_ + 1;
        return (tm.tm_year + 1900 - kFirstYear) * 12 + tm.tm_mon;
    }
    int now_month() const { return now_month_; }
    int first_shown_month() const { return now_month_ - (kMonthsShown - 1); }

  private:
    std::vector<int64_t> starts_;
    int now_month_ = 0;
    mutable int last_ = -1;
};

// Floor division for negative months: month -1 gives (-12)/12 = -1, which is year 1899, and
// month_in_year(-1) gives 12, which is December.
int year_of_month(int m) { return kFirstYear + (m >= 0 ? m / 12 : (m - 11) / 12); }
int month_in_year(int m) { return ((m % 12) + 12) % 12 + 1; }

void add(AgeBucket& b, uint64_t bytes) {
    ++b.count;
    b.bytes += bytes;
}

// Nearest rank: with 10 sizes, the 90th percentile is rank (900 + 99) / 100 = 9, the ninth
// smallest. nth_element only partly reorders sizes, and later calls with another percent still
// accept that order.
uint64_t nearest_rank(std::vector<uint64_t>& sizes, unsigned percent) {
    if (sizes.empty()) return 0;
    const size_t n = sizes.size();
    const size_t rank = (n * percent + 99) / 100;  // ceil, at least 1
    const auto at = sizes.begin() + static_cast<std::ptrdiff_t>(std::max<size_t>(rank, 1) - 1);
    std::nth_element(sizes.begin(), at, sizes.end());
    return *at;
}

}  // namespace

// bit_width gives 0 for 0 bytes and 10 for 1000 bytes, which is the bucket of 512 to 1023.
// size_bucket_low(10) is then 1 << 9 = 512.
size_t size_bucket(uint64_t bytes) { return static_cast<size_t>(std::bit_width(bytes)); }

uint64_t size_bucket_low(size_t bucket) {
    return bucket == 0 ? 0 : uint64_t{1} << (std::min<size_t>(bucket, 64) - 1);
}

struct AgeStatsBuilder::State {
    // cal must stay declared before first_shown, which reads it during construction.
    State(int64_t now_) : now(now_), cal(now_), first_shown(cal.first_shown_month()) {}
    int64_t now;
    LocalCalendar cal;
    int first_shown;
    AgeStats s;
    std::map<int, AgeBucket> years, older;
    std::vector<AgeBucket> months = std::vector<AgeBucket>(kMonthsShown);
    std::vector<uint64_t> sizes;
};

AgeStatsBuilder::AgeStatsBuilder(const ScanTree& tree, uint64_t current, SizeMode mode,
                                 int64_t now)
    : walk_(tree, current), mode_(mode), st_(std::make_unique<State>(now)) {}
AgeStatsBuilder::~AgeStatsBuilder() = default;
AgeStatsBuilder::AgeStatsBuilder(AgeStatsBuilder&&) noexcept = default;
AgeStatsBuilder& AgeStatsBuilder::operator=(AgeStatsBuilder&&) noexcept = default;

bool AgeStatsBuilder::step(const ScanTree& tree, size_t budget, const FileFilter* filter) {
    State& st = *st_;
    AgeStats& s = st.s;
    return walk_.step(tree, budget, mode_, filter, [&](const NodeRef& file, uint64_t bytes) {
        ++s.files;
        s.bytes += bytes;
        st.sizes.push_back(bytes);
        add(s.sizes[size_bucket(bytes)], bytes);
        const std::optional<Timestamp> m = file.modified();
        if (!m) {
            add(s.undated, bytes);
            return;
        }
        // Files dated after now go only to future, and undated ones only to undated. Neither
        // enters the years.
        if (m->secs > st.now) {
            add(s.future, bytes);
            return;
        }
        const int month = st.cal.month_of(m->secs);
        const int year = year_of_month(month);
        add(st.years[year], bytes);
        // The min keeps a month past the present, such as the fallback for a failing localtime_r,
        // in the last of the 24 bars. Months before the 24 go to older as well as to years.
        if (month >= st.first_shown)
            add(st.months[static_cast<size_t>(std::min(month - st.first_shown, kMonthsShown - 1))],
                bytes);
        else
            add(st.older[year], bytes);
    });
}

// Consumes the builder. The counts are moved out, and the maps, ordered by year, give the bars
// oldest first.
AgeStats AgeStatsBuilder::finish() && {
    State& st = *st_;
    AgeStats s = std::move(st.s);
    for (const auto& [y, b] : st.years) s.years.push_back({y, 0, b});
    for (const auto& [y, b] : st.older) s.older_years.push_back({y, 0, b});
    for (int i = 0; i < kMonthsShown; ++i) {
        const int m = st.first_shown + i;
        s.months.push_back({year_of_month(m), month_in_year(m), st.months[static_cast<size_t>(i)]});
    }
    s.p50 = nearest_rank(st.sizes, 50);
    s.p90 = nearest_rank(st.sizes, 90);
    s.p99 = nearest_rank(st.sizes, 99);
    return s;
}

AgeStats build_age_stats(const ScanTree& tree, uint64_t current, SizeMode mode,
                         const FileFilter* filter, int64_t now) {
    AgeStatsBuilder builder(tree, current, mode, now);
    builder.step(tree, SIZE_MAX, filter);
    return std::move(builder).finish();
}

std::vector<NodeIndex> build_age_list(const ScanTree& tree, uint64_t current,
                                      const AgeSelection& bar, SizeMode mode,
                                      const FileFilter* filter, int64_t now, bool before_months) {
    const LocalCalendar cal(now);
    struct Hit {
        uint64_t bytes;
        NodeIndex node;
    };
    std::vector<Hit> hits;
    const int first_shown = cal.first_shown_month();
    for_each_file_below(tree, current, mode, filter, [&](const NodeRef& file, uint64_t bytes) {
        bool in = false;
        const std::optional<Timestamp> m = file.modified();
        switch (bar.kind) {
            case AgeSelection::Kind::SizeBucket:
                in = size_bucket(bytes) == bar.bucket;
                break;
            case AgeSelection::Kind::Undated:
                in = !m;
                break;
            case AgeSelection::Kind::Future:
                in = m && m->secs > now;
                break;
            case AgeSelection::Kind::Year:
            case AgeSelection::Kind::Month: {
                // Undated and future files never belong to a year or month bar, the same as in the
                // builder.
                if (!m || m->secs > now) break;
                const int month = cal.month_of(m->secs);
                if (bar.kind == AgeSelection::Kind::Month)
                    in = year_of_month(month) == bar.year && month_in_year(month) == bar.month;
                else
                    in = year_of_month(month) == bar.year &&
                         (!before_months || month < first_shown);
                break;
            }
        }
        if (in) hits.push_back({bytes, file.index()});
    });
    // stable_sort keeps files of equal size in the order of the walk.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.bytes > b.bytes; });
    std::vector<NodeIndex> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.node);
    return out;
}

std::optional<ModificationRange> modification_range(const ScanTree& tree, uint64_t folder) {
    std::optional<ModificationRange> range;
    // File sizes are used and no filter is applied, since only the dates matter here. Files
    // without a date are left out.
    for_each_file_below(tree, folder, SizeMode::FileSize, nullptr,
                        [&](const NodeRef& file, uint64_t) {
                            const std::optional<Timestamp> m = file.modified();
                            if (!m) return;
                            if (!range) {
                                range = ModificationRange{m->secs, m->secs};
                            } else {
                                range->oldest = std::min(range->oldest, m->secs);
                                range->newest = std::max(range->newest, m->secs);
                            }
                        });
    return range;
}

}  // namespace vellora
