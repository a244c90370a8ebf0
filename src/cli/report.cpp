#include "cli/report.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/format.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

struct Totals {
    uint64_t size = 0, disk_size = 0, file_count = 0, dir_count = 0;
};

Totals root_totals(const ScanTree& tree) {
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

std::string summary_report(const std::string& path, const ScanTree& tree, size_t skipped,
                           uint64_t elapsed_ms) {
    const Totals t = root_totals(tree);
    const std::string line = repeat("═", 59);
    std::string out = line + "\n";
    out += "  Path:        " + escape_controls(lossy_utf8(path)) + "\n";
    out += "  Total size:  " + format_size(t.size) + "\n";
    out += "  Disk size:   " + format_size(t.disk_size) + "\n";
    out += fmt::format("  Files:       {}\n", t.file_count);
    out += fmt::format("  Directories: {}\n", t.dir_count);
    if (skipped > 0) out += fmt::format("  Skipped:     {} (mount points)\n", skipped);
    out += fmt::format("  Scan time:   {}ms\n", elapsed_ms);
    out += line + "\n";
    return out;
}

std::string json_report(const std::string& path, const ScanTree& tree, size_t skipped,
                        uint64_t elapsed_ms, std::string& error) {
    using ojson = nlohmann::ordered_json;
    const Totals t = root_totals(tree);
    ojson doc;
    doc["path"] = lossy_utf8(path);
    doc["total_size"] = t.size;
    doc["total_size_human"] = format_size(t.size);
    doc["total_disk_size"] = t.disk_size;
    doc["total_disk_size_human"] = format_size(t.disk_size);
    doc["file_count"] = t.file_count;
    doc["dir_count"] = t.dir_count;
    doc["skipped_count"] = skipped;
    doc["scan_time_ms"] = elapsed_ms;
    if (tree.contains(tree.root) && tree.get(tree.root).has_children()) {
        ojson children = ojson::array();
        for (const NodeIndex c : tree.get(tree.root).children()) {
            if (!tree.contains(c)) continue;
            const NodeRef n = tree.get(c);
            ojson o;
            o["name"] = std::string(n.name());
            o["size"] = n.size();
            o["size_human"] = format_size(n.size());
            o["disk_size"] = n.disk_size();
            o["disk_size_human"] = format_size(n.disk_size());
            o["is_dir"] = n.is_dir();
            if (n.is_dir()) {
                o["file_count"] = n.file_count();
                o["dir_count"] = n.dir_count();
            }
            if (n.status_kind() == StatusKind::Failed)
                o["error"] = std::string(n.failure_message());
            children.push_back(std::move(o));
        }
        doc["children"] = std::move(children);
    }
    try {
        return doc.dump(2) + "\n";
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}

std::string top_report(const ScanTree& tree, uint64_t top) {
    using Item = std::pair<uint64_t, NodeIndex>;  // (size, index)
    const auto larger = [](const Item& a, const Item& b) { return a.first > b.first; };
    // Min-heap of the largest items seen so far; never more than the tree holds.
    std::vector<Item> heap;
    heap.reserve(static_cast<size_t>(std::min<uint64_t>(top, tree.size())));
    for (size_t i = 0; i < tree.size(); ++i) {
        if (i == tree.root || top == 0) continue;
        const NodeRef n = tree.get(i);
        if (!n.has_name()) continue;
        if (heap.size() < top) {
            heap.emplace_back(n.size(), static_cast<NodeIndex>(i));
            std::push_heap(heap.begin(), heap.end(), larger);
        } else if (n.size() > heap.front().first) {
            std::pop_heap(heap.begin(), heap.end(), larger);
            heap.back() = {n.size(), static_cast<NodeIndex>(i)};
            std::push_heap(heap.begin(), heap.end(), larger);
        }
    }
    std::sort(heap.begin(), heap.end(), larger);

    const std::string line = repeat("─", 78);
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
    out += fmt::format("Total: {} (disk: {})\n", format_size(t.size), format_size(t.disk_size));
    return out;
}

}  // namespace vellora
