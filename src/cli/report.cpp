/*
 * Builds three reports from a finished ScanTree: a boxed text summary, a JSON document streamed
 * through a JsonWriter, and a list of the largest entries. Each report reads the root's totals
 * through root_totals. The JSON writer is driven in a fixed order: the totals, then the root's
 * children sorted by size, then the optional filesystem member, then finish. Skipped children are
 * matched by node index against SkipKinds to label them with their reason.
 */
#include "cli/report.h"
#include "cli/unseen_space.h"

#include <algorithm>

#include <fmt/format.h>

#include "cli/format.h"
#include "find/name_search.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

struct Totals {
    uint64_t size = 0, disk_size = 0, file_count = 0, dir_count = 0;
};

Totals root_totals(const ScanTree& tree) {
    // A tree without a root yields all-zero totals rather than failing, so every report still
    // prints.
    if (!tree.contains(tree.root)) return {};
    const NodeRef r = tree.get(tree.root);
    return {r.size(), r.disk_size(), r.file_count(), r.dir_count()};
}

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.append(s);
    return out;
}

}  // namespace

size_t excluded_folders(const SkipKinds& skipped) {
    size_t n = 0;
    // Counts only the two kinds that exclusion rules produce; other skips such as permission or
    // filesystem boundaries are not counted.
    for (const auto& [node, kind] : skipped)
        if (kind == SkipReason::Kind::ExcludedPattern || kind == SkipReason::Kind::ExcludedCache)
            ++n;
    return n;
}

std::string summary_report(const std::string& path, const ScanTree& tree, size_t skipped,
                           uint64_t elapsed_ms, ExcludedCounts excluded) {
    const Totals t = root_totals(tree);
    const std::string line = repeat("═", 59);
    std::string out = line + "\n";
    out += "  Path:        " + escape_controls(lossy_utf8(path)) + "\n";
    out += "  Total size:  " + format_size(t.size) + "\n";
    out += "  Disk size:   " + format_size(t.disk_size) + "\n";
    out += fmt::format("  Files:       {}\n", t.file_count);
    out += fmt::format("  Directories: {}\n", t.dir_count);
    // std::min keeps the subtraction from wrapping when more folders are counted excluded than
    // skipped. Example: 5 skipped with 2 excluded prints 3.
    const size_t boundaries = skipped - std::min(skipped, excluded.folders);
    if (boundaries > 0) out += fmt::format("  Skipped:     {} (mount points)\n", boundaries);
    // The line appears when either count is non-zero, each noun chosen by its own count, as in "1
    // folder, 3 files".
    if (excluded.folders > 0 || excluded.files > 0)
        out += fmt::format("  Excluded:    {} {}, {} {}\n", excluded.folders,
                           excluded.folders == 1 ? "folder" : "folders", excluded.files,
                           excluded.files == 1 ? "file" : "files");
    out += fmt::format("  Scan time:   {}ms\n", elapsed_ms);
    out += line + "\n";
    return out;
}

namespace {

// Names for scripts: why a child was not measured.
const char* skip_reason_key(SkipReason::Kind k) {
    switch (k) {
        case SkipReason::Kind::DifferentFilesystem: return "different_filesystem";
        case SkipReason::Kind::AlreadyVisited: return "already_visited";
        case SkipReason::Kind::NetworkShare: return "network_share";
        case SkipReason::Kind::VirtualFilesystem: return "virtual_filesystem";
        case SkipReason::Kind::PermissionDenied: return "permission_denied";
        case SkipReason::Kind::Snapshot: return "snapshot";
        case SkipReason::Kind::ExcludedPattern: return "excluded_pattern";
        case SkipReason::Kind::ExcludedCache: return "excluded_cache";
    }
    return "unknown";
}

void put_size(JsonWriter& w, std::string_view key, uint64_t bytes) {
    w.key(key).value(bytes);
    // Every size goes out twice: the byte count under the key and the formatted text under the key
    // plus "_human", as in "size" and "size_human".
    w.key(std::string(key) + "_human").value(format_size(bytes));
}

void put_totals(JsonWriter& w, const JsonReport& r) {
    const Totals t = root_totals(r.tree);
    w.key("format_version").value(uint64_t{kJsonFormatVersion});
    w.key("path").value(r.path);
    put_size(w, "total_size", t.size);
    put_size(w, "total_disk_size", t.disk_size);
    w.key("file_count").value(t.file_count);
    w.key("dir_count").value(t.dir_count);
    w.key("skipped_count").value(uint64_t{r.skipped.size()});
    // skipped_count counts every skipped child; excluded_count counts only the rule-made ones
    // among them.
    w.key("excluded_count").value(uint64_t{excluded_folders(r.skipped)});
    w.key("excluded_files").value(r.excluded_files);
    w.key("unreadable_count").value(r.unreadable);
    w.key("scan_time_ms").value(r.elapsed_ms);
    if (r.tree.contains(r.tree.root)) {
        const NodeRef root = r.tree.get(r.tree.root);
        if (root.status_kind() == StatusKind::Failed)
            w.key("error").value(root.failure_message());
    }
}

void put_child(JsonWriter& w, const NodeRef& n, const SkipKinds& skipped) {
    w.begin_object();
    w.key("name").value(n.name());
    put_size(w, "size", n.size());
    put_size(w, "disk_size", n.disk_size());
    w.key("is_dir").value(n.is_dir());
    if (n.is_dir()) {
        // Only directories carry file_count and dir_count; file objects leave both out.
        w.key("file_count").value(n.file_count());
        w.key("dir_count").value(n.dir_count());
    }
    if (const auto s = skipped.find(n.index()); s != skipped.end())
        w.key("skipped").value(skip_reason_key(s->second));
    if (n.status_kind() == StatusKind::Failed) w.key("error").value(n.failure_message());
    w.end_object();
}

// The root's children, largest first (ties by name, so that the order does not
// depend on the order the folder listed them in).
std::vector<NodeIndex> children_by_size(const ScanTree& tree) {
    std::vector<NodeIndex> order;
    if (!tree.contains(tree.root) || !tree.get(tree.root).has_children()) return order;
    for (const NodeIndex c : tree.get(tree.root).children())
        if (tree.contains(c) && tree.get(c).has_name()) order.push_back(c);
    std::sort(order.begin(), order.end(), [&](NodeIndex a, NodeIndex b) {
        const NodeRef x = tree.get(a), y = tree.get(b);
        if (x.size() != y.size()) return x.size() > y.size();
        // Equal sizes fall back to name order, so two 10-byte children "b" and "a" come out as a,
        // then b.
        return x.name() < y.name();
    });
    return order;
}

void put_children(JsonWriter& w, const JsonReport& r) {
    w.key("children").begin_array();
    for (const NodeIndex c : children_by_size(r.tree)) put_child(w, r.tree.get(c), r.skipped);
    w.end_array();
}

}  // namespace

void write_json_report(const JsonReport& r, const JsonWriter::Sink& sink) {
    JsonWriter w(sink);
    w.begin_object();
    put_totals(w, r);
    put_children(w, r);
    if (r.space) put_filesystem_member(w, *r.space);
    w.end_object();
    w.finish();
}

std::string top_report(const ScanTree& tree, uint64_t top, const std::optional<std::string>& find) {
    const std::optional<NameMatcher> only =
        find ? std::optional<NameMatcher>(std::in_place, *find) : std::nullopt;
    using Item = std::pair<uint64_t, NodeIndex>;  // (size, index)
    // Greater-than as the heap comparator keeps the smallest kept item at the front, ready to be
    // replaced.
    const auto larger = [](const Item& a, const Item& b) { return a.first > b.first; };
    // Min-heap of the largest items seen so far; never more than the tree holds.
    std::vector<Item> heap;
    // Capped by the tree size, so a huge top reserves no more slots than there are nodes.
    heap.reserve(static_cast<size_t>(std::min<uint64_t>(top, tree.size())));
    for (size_t i = 0; i < tree.size(); ++i) {
        // With top at 0 every node is passed over, leaving the heap empty and printing "(no items
        // found)".
        if (i == tree.root || top == 0) continue;
        const NodeRef n = tree.get(i);
        if (!n.has_name()) continue;
        if (only && !only->matches(n.name())) continue;
        // Until top items are held, every candidate is added. After that, a candidate replaces the
        // smallest kept item only if it is strictly larger. Example: with top 2 and sizes 5, 9, 7
        // in that order, 7 replaces 5.
        if (heap.size() < top) {
            heap.emplace_back(n.size(), static_cast<NodeIndex>(i));
            std::push_heap(heap.begin(), heap.end(), larger);
        } else if (n.size() > heap.front().first) {
            std::pop_heap(heap.begin(), heap.end(), larger);
            heap.back() = {n.size(), static_cast<NodeIndex>(i)};
            std::push_heap(heap.begin(), heap.end(), larger);
        }
    }
    // Sorting with the same comparator lists the kept items largest first.
    std::sort(heap.begin(), heap.end(), larger);

    const std::string line = repeat("─", 78);
    // The heading gives the number actually found, which can be fewer than top.
    std::string out = fmt::format("Top {} by size:\n", heap.size());
    out += line + "\n";
    if (heap.empty()) out += "  (no items found)\n";
    for (size_t i = 0; i < heap.size(); ++i) {
        const NodeRef n = tree.get(heap[i].second);
        out += fmt::format("{:>3}. {} {:>12} ({:>12})  {}\n", i + 1, n.is_dir() ? "📁" : "📄",
                           format_size(n.size()), format_size(n.disk_size()),
                           escape_controls(tree.relative_path(heap[i].second)));
    }
    out += line + "\n";
    const Totals t = root_totals(tree);
    // The total comes from the root, not from the sum of the listed items.
    out += fmt::format("Total: {} (disk: {})\n", format_size(t.size), format_size(t.disk_size));
    return out;
}

}  // namespace vellora
