/*
 * Builds the three reports of a run compared with a baseline: a framed summary, a short top list
 * and a JSON document. Each one takes the totals of both trees from scan_totals. changes() asks
 * build_change_list for the largest changes below the current root, capped by the request and by
 * the node counts. change_lines renders those rows for the two text reports, while the JSON report
 * lays them out as objects with raw and human-readable differences. Printed paths and names are
 * made valid UTF-8, and the text reports also escape control characters.
 */
#include "cli/compare_report.h"

#include <ctime>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/format.h"
#include "history/saved_scan.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// The command-line reports rank by apparent size; they have no size mode.
constexpr SizeMode kMode = SizeMode::FileSize;

// Gives an empty string when n is zero or below; the rules repeat multibyte glyphs, so the result
// is n times the glyph's byte length.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.append(s);
    return out;
}

// Counts in the reports are not grouped.
std::string signed_count(uint64_t now, uint64_t then) {
    // size_difference gives now minus then as a signed value, printed as sign and magnitude apart:
    // 5 files then and 3 now reads "-2".
    const int64_t d = size_difference(now, then);
    return std::string(sign_of(d, SignStyle::Ascii)) + std::to_string(magnitude(d));
}

// A moment in the local time zone, to the minute.
std::string local_time(const Timestamp& t) {
    const auto secs = static_cast<std::time_t>(t.secs);
    std::tm local{};
    // When the seconds cannot be converted to local time, the raw number of seconds is printed
    // instead.
    if (localtime_r(&secs, &local) == nullptr) return fmt::format("{}", t.secs);
    char text[32];
    // strftime returns 0 when the text does not fit, which would give an empty string; this format
    // needs 16 bytes, well inside the 32 reserved.
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, n);
}

// "saved scan, 2026-12-12 09:05" or "export.json (/home/user, 2026-12-12 09:05)".
std::string baseline_text(const Baseline& b) {
    // A saved scan prints no folder, since latest_saved_scan matched it to the scanned one; an
    // export prints its own root, which may be another folder.
    if (!b.file) return "saved scan" + (b.time ? ", " + local_time(*b.time) : std::string());
    std::string inside = lossy_utf8(b.root_path);
    if (b.time) inside += ", " + local_time(*b.time);
    return escape_controls(lossy_utf8(*b.file)) + " (" + escape_controls(inside) + ")";
}

std::string then_now(uint64_t then, uint64_t now) {
    return fmt::format("{} → {} ({})", format_size(then), format_size(now),
                       signed_size(size_difference(now, then)));
}

std::vector<ChangeRow> changes(const ComparedScans& s, uint64_t top) {
    // A current tree without its root node gives no rows instead of looking up a node that is not
    // there.
    if (!s.now.contains(s.now.root)) return {};
    // Never more rows than nodes, however large the request.
    const uint64_t limit = std::min<uint64_t>(top, s.now.size() + s.baseline.tree.size());
    return build_change_list(s.cmp, s.now, s.baseline.tree, s.now.root, kMode,
                             static_cast<size_t>(limit));
}

std::string change_lines(const std::vector<ChangeRow>& rows) {
    const std::string line = repeat("─", 78);
    std::string out = fmt::format("Top {} changes by size:\n", rows.size());
    out += line + "\n";
    if (rows.empty()) out += "  (no changes found)\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ChangeRow& r = rows[i];
        const char* note = r.kind == ChangeKind::New       ? "  (new)"
                           : r.kind == ChangeKind::Deleted ? "  (deleted)"
                                                           : "";
        // The rank is right-aligned in three columns and each size in twelve, so the rows line up
        // until a value grows wider than that.
        out += fmt::format("{:>3}. {:>12} {} {:>12} → {:>12}  {}{}\n", i + 1,
                           signed_size(r.change()), r.is_dir ? "📁" : "📄",
                           format_size(r.size_then), format_size(r.size_now),
                           escape_controls(r.relative_path), note);
    }
    out += line + "\n";
    return out;
}

}  // namespace

std::string compare_summary_report(const ComparedScans& s, uint64_t top) {
    // The totals of both trees are computed once here and shared by every line of the summary.
    const ScanTotals then = scan_totals(s.baseline.tree), now = scan_totals(s.now);
    const std::string line = repeat("═", 59);
    std::string out = line + "\n";
    out += "  Path:        " + escape_controls(lossy_utf8(s.path)) + "\n";
    out += "  Baseline:    " + baseline_text(s.baseline) + "\n";
    out += "  Total size:  " + then_now(then.size, now.size) + "\n";
    out += "  Disk size:   " + then_now(then.disk_size, now.disk_size) + "\n";
    out += fmt::format("  Files:       {} → {} ({})\n", then.file_count, now.file_count,
                       signed_count(now.file_count, then.file_count));
    out += fmt::format("  Directories: {} → {} ({})\n", then.dir_count, now.dir_count,
                       signed_count(now.dir_count, then.dir_count));
    if (s.skipped > 0) out += fmt::format("  Skipped:     {} (mount points)\n", s.skipped);
    out += fmt::format("  Scan time:   {}ms\n", s.elapsed_ms);
    out += line + "\n";
    out += change_lines(changes(s, top));
    return out;
}

std::string compare_top_report(const ComparedScans& s, uint64_t top) {
    const ScanTotals then = scan_totals(s.baseline.tree), now = scan_totals(s.now);
    std::string out = change_lines(changes(s, top));
    out += "Total: " + then_now(then.size, now.size) + "\n";
    out += "Disk:  " + then_now(then.disk_size, now.disk_size) + "\n";
    out += "Since: " + baseline_text(s.baseline) + "\n";
    return out;
}

std::string compare_json_report(const ComparedScans& s, uint64_t top, std::string& error) {
    using ojson = nlohmann::ordered_json;
    const ScanTotals then = scan_totals(s.baseline.tree), now = scan_totals(s.now);
    const auto totals = [](const ScanTotals& t) {
        ojson o;
        o["total_size"] = t.size;
        o["total_disk_size"] = t.disk_size;
        o["file_count"] = t.file_count;
        o["dir_count"] = t.dir_count;
        return o;
    };
    ojson doc;
    doc["path"] = lossy_utf8(s.path);
    ojson base;
    base["root_path"] = lossy_utf8(s.baseline.root_path);
    base["file"] = s.baseline.file ? ojson(lossy_utf8(*s.baseline.file)) : ojson(nullptr);
    base["scan_time"] = s.baseline.time ? ojson(s.baseline.time->secs) : ojson(nullptr);
    doc["baseline"] = std::move(base);
    doc["then"] = totals(then);
    doc["now"] = totals(now);
    ojson diff;
    // Every difference is signed, the current value minus the baseline's.
    diff["total_size"] = size_difference(now.size, then.size);
    diff["total_size_human"] = signed_size(size_difference(now.size, then.size));
    diff["total_disk_size"] = size_difference(now.disk_size, then.disk_size);
    diff["total_disk_size_human"] = signed_size(size_difference(now.disk_size, then.disk_size));
    diff["file_count"] = size_difference(now.file_count, then.file_count);
    diff["dir_count"] = size_difference(now.dir_count, then.dir_count);
    doc["difference"] = std::move(diff);
    doc["skipped_count"] = s.skipped;
    doc["scan_time_ms"] = s.elapsed_ms;
    ojson rows = ojson::array();
    for (const ChangeRow& r : changes(s, top)) {
        ojson o;
        // relative_path goes in as it is; nlohmann throws during dump on invalid UTF-8, and the
        // catch below turns that into the error text.
        o["path"] = r.relative_path;
        o["kind"] = change_kind_name(r.kind);
        o["is_dir"] = r.is_dir;
        o["size_then"] = r.size_then;
        o["size_now"] = r.size_now;
        o["change"] = r.change();
        o["change_human"] = signed_size(r.change());
        rows.push_back(std::move(o));
    }
    doc["changes"] = std::move(rows);
    try {
        return doc.dump(2) + "\n";
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}

}  // namespace vellora
