#include "cli/report.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <queue>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/format.h"
#include "cli/progress.h"
#include "ncdu/export.h"
#include "ncdu/import.h"
#include "scanner/scanner.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Messages that may wait between the scanner and the command-line loop.
constexpr uint64_t kCliBacklog = uint64_t{1} << 13;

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

// Standard output for the reports; remembers the first failed write, since a
// report that did not reach its file must not end in success.
struct Output {
    bool failed = false;
    int error = 0;
    void write(std::string_view s) {
        if (!failed && std::fwrite(s.data(), 1, s.size(), stdout) != s.size()) fail();
    }
    void fail() {
        if (!failed) error = errno;
        failed = true;
    }
    // Flushes; returns the exit status after telling what went wrong.
    int finish() {
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail();
        if (!failed) return 0;
        std::fprintf(stderr, "Error: Failed to write the report: %s\n",
                     std::strerror(error ? error : EIO));
        return 1;
    }
};

// The line that says what is read: on standard output before the text
// reports, on standard error before a document, which must stand alone.
void announce(Output& out, OutputFormat format, const std::string& line) {
    if (format == OutputFormat::json || format == OutputFormat::ncdu) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    } else {
        out.write(line);
        std::fflush(stdout);
    }
}

struct Finished {
    const ScanTree& tree;
    std::string path;       // the path the reports print
    std::string root_path;  // the absolute scanned folder (ncdu export)
    const SkipKinds& skipped;
    uint64_t failures;
    uint64_t elapsed_ms;
};

int print_report(Output& out, const Finished& f, OutputFormat format, uint64_t top) {
    switch (format) {
        case OutputFormat::summary:
            out.write(summary_report(f.path, f.tree, f.skipped.size(), f.elapsed_ms));
            break;
        case OutputFormat::json: {
            std::string error;
            const std::string doc = json_report(f.path, f.tree, f.skipped.size(), f.elapsed_ms, error);
            if (!error.empty()) {
                std::fprintf(stderr, "Error serializing JSON: %s\n", error.c_str());
            } else {
                out.write(doc);
            }
            break;
        }
        case OutputFormat::top:
            out.write(top_report(f.tree, top));
            break;
        case OutputFormat::ncdu:
            if (!write_ncdu_export(stdout, f.tree, f.root_path, f.skipped, std::time(nullptr)))
                out.fail();
            break;
    }
    const int status = out.finish();
    if (status == 0 && f.failures > 0)
        std::fprintf(stderr, "Warning: %s could not be read\n",
                     f.failures == 1 ? "1 entry"
                                     : fmt::format("{} entries", f.failures).c_str());
    return status;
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

int run_cli(const std::string& path, const std::string& shown, OutputFormat format, uint64_t top,
            DriveType drive) {
    const auto start = std::chrono::steady_clock::now();
    Output out;
    announce(out, format,
             fmt::format("Scanning: {} ({})\n\n", escape_controls(lossy_utf8(shown)),
                         drive_type_text(drive)));

    ScanProgress progress(stderr, ::isatty(STDERR_FILENO) == 1, start);
    ScanConfig config = config_for(drive);
    // This loop takes messages as fast as they come; a short backlog is enough
    // to keep the workers busy, and it is memory the tree can use.
    config.max_backlog = kCliBacklog;
    ScanHandle handle = start_scan(path, config);
    ScanTree tree;
    SkipKinds skipped;
    uint64_t failures = 0;
    const auto show = [&] {
        if (!tree.contains(tree.root)) return progress.update(0, 0);
        const NodeRef r = tree.get(tree.root);
        progress.update(r.file_count() + r.dir_count(), r.size());
    };
    show();
    ScanMessage m;
    for (uint64_t n = 0;; ++n) {
        const RecvStatus got = handle.receive(m, std::chrono::milliseconds(100));
        if (got == RecvStatus::Closed) break;
        if (got == RecvStatus::Message && m.scan_id == handle.scan_id) {
            if (m.kind == MessageKind::ScanFinished) break;
            if (m.kind == MessageKind::EntryFailed) ++failures;
            if (tree.apply(m)) skipped.emplace(static_cast<NodeIndex>(m.id), m.skip_kind);
        }
        if (progress.enabled() && (got == RecvStatus::Timeout || n % 4096 == 0)) show();
    }
    handle.join();
    progress.clear();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const Finished f{tree, shown, path, skipped, failures, static_cast<uint64_t>(elapsed)};
    return print_report(out, f, format, top);
}

int run_cli_import(const std::string& file, const std::string& shown, OutputFormat format,
                   uint64_t top) {
    const auto start = std::chrono::steady_clock::now();
    Output out;
    const std::string shown_text = escape_controls(lossy_utf8(shown));
    ImportResult r = import_ncdu(file);
    if (!r.scan) {
        std::fprintf(stderr, "Error: Cannot import %s: %s\n", shown_text.c_str(),
                     escape_controls(r.error.text()).c_str());
        return 1;
    }
    announce(out, format, fmt::format("Imported: {}\n\n", shown_text));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const ImportedScan& s = *r.scan;
    const Finished f{s.tree, s.root_path, s.root_path, s.skipped, s.failures,
                     static_cast<uint64_t>(elapsed)};
    return print_report(out, f, format, top);
}

}  // namespace vellora
