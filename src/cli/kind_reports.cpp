/*
 * Produces three tab-separated reports from a scan tree, all on apparent sizes: totals per
 * extension, file ages with size buckets, and cleanup candidates. Each report reads statistics
 * built by another module and only orders and formats them, one record per line.
 */
#include "cli/kind_reports.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "ages/age_stats.h"
#include "cli/format.h"
#include "history/xdg.h"
#include "reclaim/reclaimable.h"
#include "types/type_stats.h"

namespace vellora {

std::string types_report(const ScanTree& tree) {
    const TypeRows rows = build_type_rows(tree, tree.root, SizeMode::FileSize);
    struct Line {
        TypeCategory category;
        const ExtensionRow* row;
    };
    std::vector<Line> lines;
    for (const CategoryRow& c : rows.categories)
        for (const ExtensionRow& e : c.extensions) lines.push_back({c.category, &e});
    // Extensions of all categories are ranked together: more bytes first, then more files, then
    // extension name; stable_sort keeps the category order for full ties.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.row->totals.bytes != b.row->totals.bytes)
            return a.row->totals.bytes > b.row->totals.bytes;
        if (a.row->totals.count != b.row->totals.count)
            return a.row->totals.count > b.row->totals.count;
        return a.row->extension < b.row->extension;
    });
    std::string out;
    for (const Line& l : lines)
        out += fmt::format("{}\t{}\t{}\t{}\n", category_key(l.category),
                           escape_controls(l.row->extension), l.row->totals.count,
                           l.row->totals.bytes);
    return out;
}

std::string ages_report(const ScanTree& tree, int64_t now) {
    const AgeStats s = build_age_stats(tree, tree.root, SizeMode::FileSize, nullptr, now);
    std::string out;
    for (const AgeBar& y : s.years)
        out += fmt::format("year\t{:04}\t{}\t{}\n", y.year, y.files.count, y.files.bytes);
    if (s.future.count != 0)
        out += fmt::format("future\t\t{}\t{}\n", s.future.count, s.future.bytes);
    if (s.undated.count != 0)
        out += fmt::format("undated\t\t{}\t{}\n", s.undated.count, s.undated.bytes);
    // first and last bracket the buckets that hold files, so empty buckets between them are still
    // printed but empty ones at either end are not; with no files at all first stays kSizeBuckets
    // and the loop prints no size line.
    size_t first = kSizeBuckets, last = 0;
    for (size_t b = 0; b < kSizeBuckets; ++b) {
        if (s.sizes[b].count == 0) continue;
        first = std::min(first, b);
        last = b;
    }
    for (size_t b = first; b <= last && first < kSizeBuckets; ++b)
        out += fmt::format("size\t{}\t{}\t{}\n", size_bucket_low(b), s.sizes[b].count,
                           s.sizes[b].bytes);
    out += fmt::format("percentile\t50\t{}\n", s.p50);
    out += fmt::format("percentile\t90\t{}\n", s.p90);
    out += fmt::format("percentile\t99\t{}\n", s.p99);
    return out;
}

std::string reclaimable_report(const ScanTree& tree, const std::string& root_path) {
    const std::optional<std::string> config = config_home();
    std::string warning;
    // The user's rules file is looked for only under the config home; when that is unknown,
    // nullopt is passed.
    const std::vector<ReclaimRule> rules = load_reclaim_rules(
        config ? std::optional<std::string>(*config + "/vellora/reclaimable-rules.tsv")
               : std::nullopt,
        warning);
    if (!warning.empty())
        std::fprintf(stderr, "Warning: Own cleanup rules not used: %s\n",
                     escape_controls(warning).c_str());
    // With no home folder known, an empty string is passed to find_reclaimable.
    const std::string home = home_dir().value_or(std::string());
    std::string out;
    // Lines follow the order find_reclaimable returns; the report sorts nothing itself.
    for (const ReclaimCandidate& c : find_reclaimable(tree, root_path, rules, home))
        out += fmt::format("{}\t{}\t{}\t{}\n", tier_key(c.rule->tier), c.frees, c.rule->name,
                           escape_controls(tree.full_path(c.node, root_path)));
    return out;
}

}  // namespace vellora
