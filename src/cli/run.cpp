// The command-line runs: a scan or an import, an optional comparison with an
// earlier scan, an optional save to the history, and the report.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "cli/baseline.h"
#include "cli/compare_report.h"
#include "cli/duplicates_report.h"
#include "cli/format.h"
#include "cli/kind_reports.h"
#include "cli/progress.h"
#include "duplicates/hash_cache.h"
#include "history/retention.h"
#include "cli/report.h"
#include "cli/unseen_space.h"
#include "ncdu/export.h"
#include "ncdu/import.h"
#include "remote/streamed_scan.h"
#include "scanner/fs_probe.h"
#include "scanner/scanner.h"
#include "settings/config.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Messages that may wait between the scanner and the command-line loop. This
// loop keeps up with the workers, so a short backlog costs no speed; each
// message waiting is memory in a worker's arena (with ten workers, 8,192
// messages held about a megabyte more at the peak than 1,024).
constexpr uint64_t kCliBacklog = uint64_t{1} << 10;

// Standard output for the reports; remembers the first failed write, since a
// report that did not reach its file must not end in success.
struct Output {
    bool failed = false;
    int error = 0;
    bool ascii = !output_is_utf8();
    void write(std::string_view s) {
        if (!failed && std::fwrite(s.data(), 1, s.size(), stdout) != s.size()) fail();
    }
    // A text report, drawn in ASCII where the terminal cannot show more.
    void write_text(const std::string& s) { write(ascii ? ascii_drawing(s) : s); }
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
    if (format != OutputFormat::summary && format != OutputFormat::top) {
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
    uint64_t excluded_files = 0;
    // What the filesystem holds beyond the scan, when the scan covered one
    // whole filesystem.
    std::optional<UnseenSpace> space = std::nullopt;
    // How the disk is read again (the duplicates report).
    DriveType drive = DriveType::SSD;
};

// Finds the copies below the scanned folder on a thread of its own, while
// this one draws the progress line: files and bytes of the current stage.
DuplicateResult find_with_progress(const Finished& f, uint64_t min_size) {
    DuplicateOptions options{.min_size = min_size, .drive = f.drive,
                             .cache_file = default_hash_cache_file(), .folders = true};
    DuplicateProgress progress;
    ScanProgress line(stderr, ::isatty(STDERR_FILENO) == 1, std::chrono::steady_clock::now(),
                      "Finding duplicates…");
    DuplicateResult result;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result = find_duplicates(f.tree, static_cast<NodeIndex>(f.tree.root), f.root_path, options,
                                 &progress);
        finished = true;
    });
    while (!finished.load() && line.enabled()) {
        line.update(progress.files_done.load(), progress.bytes_done.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    worker.join();
    line.clear();
    return result;
}

int print_report(Output& out, const Finished& f, OutputFormat format, uint64_t top,
                 const RunOptions& options) {
    switch (format) {
        case OutputFormat::summary: {
            std::string text = summary_report(f.path, f.tree, f.skipped.size(), f.elapsed_ms,
                                              {excluded_folders(f.skipped), f.excluded_files});
            if (f.space) text = with_filesystem_lines(text, *f.space);
            out.write_text(text);
            break;
        }
        case OutputFormat::json:
            write_json_report({f.path, f.tree, f.skipped, f.failures, f.elapsed_ms,
                               f.space ? &*f.space : nullptr, f.excluded_files},
                              [&](std::string_view s) { out.write(s); });
            break;
        case OutputFormat::top:
            out.write_text(top_report(f.tree, top, options.find));
            break;
        case OutputFormat::types:
            out.write(types_report(f.tree));
            break;
        case OutputFormat::ages:
            out.write(ages_report(f.tree, std::time(nullptr)));
            break;
        case OutputFormat::reclaimable:
            out.write(reclaimable_report(f.tree, f.root_path));
            break;
        case OutputFormat::duplicates:
            if (f.tree.contains(f.tree.root))
                out.write(duplicates_report(f.tree, f.path, find_with_progress(f, options.min_size)));
            break;
        case OutputFormat::ncdu:
            if (!write_ncdu_export(stdout, f.tree, f.root_path, f.skipped, std::time(nullptr)))
                out.fail();
            break;
    }
    return out.finish();
}

int print_comparison(Output& out, const Finished& f, const Baseline& baseline,
                     OutputFormat format, uint64_t top) {
    const TreeComparison cmp = compare_trees(f.tree, baseline.tree);
    const ComparedScans s{f.path, f.tree, baseline, cmp, f.skipped.size(), f.elapsed_ms};
    if (format == OutputFormat::json) {
        std::string error;
        const std::string doc = compare_json_report(s, top, error);
        if (!error.empty()) {
            std::fprintf(stderr, "Error serializing JSON: %s\n", error.c_str());
            return 1;
        }
        out.write(doc);
    } else if (format == OutputFormat::top) {
        out.write_text(compare_top_report(s, top));
    } else {
        out.write_text(compare_summary_report(s, top));
    }
    return out.finish();
}

// The history and the baseline a run needs, read before the scan, so that a
// baseline that cannot be read costs no scan and `--save --compare last`
// compares with the scan saved before this run.
struct Prepared {
    std::optional<HistoryStore> store;
    std::optional<std::string> store_error;  // the history could not be opened for saving
    std::optional<Baseline> baseline;
};

// What the history had to repair, told once on standard error.
void tell_notice(HistoryStore& store) {
    if (!store.notice) return;
    std::fprintf(stderr, "Note: %s\n", escape_controls(store.notice->text()).c_str());
    store.notice.reset();
}

// Empty when the run may go on; otherwise the exit status, after the message.
std::optional<int> prepare(const RunOptions& options, const std::string& root_path,
                           const std::string& shown, Prepared& p) {
    const bool wants_last = options.compare && *options.compare == kLastSavedScan;
    if (options.save || wants_last) {
        auto opened = open_history();
        if (opened) {
            p.store = std::move(opened.value());
            tell_notice(*p.store);
        } else if (wants_last) {
            std::fprintf(stderr, "Error: Cannot read the history: %s\n",
                         escape_controls(opened.error().text()).c_str());
            return 1;
        } else {
            p.store_error = opened.error().text();
        }
    }
    if (options.compare) {
        auto loaded = load_baseline(*options.compare, root_path, shown,
                                    p.store ? &*p.store : nullptr, options.count_links);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error().c_str());
            return 1;
        }
        p.baseline = std::move(loaded.value());
    }
    return std::nullopt;
}

// Stores the scan as the window does, then thins the folder's saved scans;
// false after telling why the scan could not be saved. A scan that was saved
// but whose folder could not be thinned is a warning: the save happened.
bool save_scan(Prepared& p, const FinishedScan& scan, const RunOptions& options) {
    std::optional<std::string> error = p.store_error;
    if (!error && p.store) {
        if (const auto failed = add_scan(*p.store, scan)) error = failed->text();
        tell_notice(*p.store);
    }
    if (error) {
        std::fprintf(stderr, "Failed to save to history: %s\n", escape_controls(*error).c_str());
        return false;
    }
    if (!p.store) return true;
    const Retention retention{options.keep ? *options.keep : load_config().history_keep};
    const PruneResult pruned =
        prune_history(*p.store, scan.root_path, now_timestamp(), retention);
    if (pruned.error)
        std::fprintf(stderr,
                     "Warning: The scan was saved, but older saved scans could not be removed: "
                     "%s\n",
                     escape_controls(pruned.error->text()).c_str());
    return true;
}

int report(Output& out, const Finished& f, const Prepared& p, OutputFormat format,
           uint64_t top, const RunOptions& options) {
    const int status = p.baseline ? print_comparison(out, f, *p.baseline, format, top)
                                  : print_report(out, f, format, top, options);
    // A folder that could not be listed at all has no total to trust: the
    // report says what is known, the status says it failed.
    if (f.tree.contains(f.tree.root)) {
        const NodeRef root = f.tree.get(f.tree.root);
        if (root.status_kind() == StatusKind::Failed && root.received_children() == 0) {
            std::fprintf(stderr, "Error: Cannot read %s: %s\n",
                         escape_controls(lossy_utf8(f.path)).c_str(),
                         escape_controls(std::string(root.failure_message())).c_str());
            return 1;
        }
    }
    if (status == 0 && f.failures > 0)
        std::fprintf(stderr, "Warning: %s could not be read\n",
                     f.failures == 1 ? "1 entry"
                                     : fmt::format("{} entries", f.failures).c_str());
    return status;
}

// How long one wait for a message lasts before the progress line is drawn
// again.
constexpr std::chrono::milliseconds kReceiveWait{100};

// Applies a scan's messages to `tree` as they come, to its end: counts the
// entries that failed, keeps what was skipped (with its path under `root`
// when the scan is saved) and keeps the progress line current. Messages of
// another scan than `scan_id` are passed over.
template <class Receive>
uint64_t apply_messages(Receive&& receive, std::optional<uint64_t> scan_id, bool keep_paths,
                        const std::string& root, ScanProgress& progress, ScanTree& tree,
                        SkipKinds& skipped, std::vector<SkippedEntry>& skipped_entries) {
    uint64_t failures = 0;
    const auto show = [&] {
        if (!tree.contains(tree.root)) return progress.update(0, 0);
        const NodeRef r = tree.get(tree.root);
        progress.update(r.file_count() + r.dir_count(), r.size());
    };
    show();
    ScanMessage m;
    for (uint64_t n = 0;; ++n) {
        const RecvStatus got = receive(m);
        if (got == RecvStatus::Closed) break;
        if (got == RecvStatus::Message && (!scan_id || m.scan_id == *scan_id)) {
            if (m.kind == MessageKind::ScanFinished) break;
            if (m.kind == MessageKind::EntryFailed ||
                (m.kind == MessageKind::DirFinished && !m.text.empty()))
                ++failures;
            if (auto entry = tree.apply(m)) {
                skipped.emplace(static_cast<NodeIndex>(m.id), m.skip_kind);
                if (keep_paths) {
                    entry->path = tree.full_path(m.id, root);
                    skipped_entries.push_back(std::move(*entry));
                }
            }
        }
        if (progress.enabled() && (got == RecvStatus::Timeout || n % 4096 == 0)) show();
    }
    return failures;
}

}  // namespace

int run_cli(const std::string& path, const std::string& shown, OutputFormat format, uint64_t top,
            DriveType drive, const RunOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    Prepared prepared;
    if (const auto status = prepare(options, path, shown, prepared)) return *status;
    Output out;
    announce(out, format,
             fmt::format("Scanning: {} ({})\n\n", escape_controls(lossy_utf8(shown)),
                         drive_type_text(drive)));

    ScanProgress progress(stderr, ::isatty(STDERR_FILENO) == 1, start);
    // Probed before the scan starts, as the window does, so that a saved scan
    // records the filesystem as it was scanned.
    const std::optional<FilesystemInfo> fs_info =
        options.save ? probe_filesystem(path) : std::nullopt;
    ScanConfig config = config_for(drive);
    // This loop takes messages as fast as they come; a short backlog is enough
    // to keep the workers busy, and it is memory the tree can use.
    config.max_backlog = kCliBacklog;
    config.release_freed_memory_every = uint64_t{1} << 15;
    config.excludes = options.excludes;
    ScanHandle handle = start_scan(path, config);
    ScanTree tree;
    tree.set_count_links(options.count_links);
    SkipKinds skipped;
    std::vector<SkippedEntry> skipped_entries;  // with their paths, for the history
    const uint64_t failures =
        apply_messages([&](ScanMessage& m) { return handle.receive(m, kReceiveWait); },
                       handle.scan_id, options.save, path, progress, tree, skipped,
                       skipped_entries);
    handle.join();
    progress.clear();
    const auto end = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    bool saved = true;
    if (options.save && tree.contains(tree.root) && tree.get(tree.root).has_name())
        saved = save_scan(prepared,
                          FinishedScan{path, tree, skipped_entries, fs_info, drive, start, end},
                          options);
    Finished f{tree, shown, path, skipped, failures, static_cast<uint64_t>(elapsed),
               handle.excluded_files()};
    f.drive = drive;
    if (format == OutputFormat::summary || format == OutputFormat::json)
        f.space = unseen_space_for(path, tree, skipped, failures);
    const int status = report(out, f, prepared, format, top, options);
    return status != 0 ? status : saved ? 0 : 1;
}

int run_cli_import(const std::string& file, const std::string& shown, OutputFormat format,
                   uint64_t top, const RunOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    Output out;
    const std::string shown_text = escape_controls(lossy_utf8(shown));
    ImportResult r;
    {
        ScanProgress progress(stderr, ::isatty(STDERR_FILENO) == 1, start, "Importing…");
        r = import_ncdu(file, {.count_links = options.count_links,
                               .progress = [&](uint64_t entries, uint64_t bytes) {
                                   progress.update(entries, bytes);
                               }});
    }
    if (!r.scan) {
        std::fprintf(stderr, "Error: Cannot import %s: %s\n", shown_text.c_str(),
                     escape_controls(r.error.message()).c_str());
        return 1;
    }
    const ImportedScan& s = *r.scan;
    Prepared prepared;
    if (const auto status = prepare(options, s.root_path, s.root_path, prepared)) return *status;
    announce(out, format, fmt::format("Imported: {}\n\n", shown_text));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    bool saved = true;
    if (options.save) {
        // An import ran in no scan mode; the window records its default as well.
        const std::optional<FilesystemInfo> no_fs;
        // Reopened from the history, the tree still acts only on what the
        // export describes, never on the local files at its paths.
        const ScanOrigin origin = import_origin(s, file);
        FinishedScan finished{s.root_path, s.tree, s.skipped_entries, no_fs,
                              DriveType::SSD, std::nullopt, std::nullopt};
        finished.origin = &origin;
        saved = save_scan(prepared, finished, options);
    }
    const Finished f{s.tree, s.root_path, s.root_path, s.skipped, s.failures,
                     static_cast<uint64_t>(elapsed)};
    const int status = report(out, f, prepared, format, top, options);
    return status != 0 ? status : saved ? 0 : 1;
}

// Scans and remote folders: a scan made by another process, read as it streams.
int run_cli_stream(const StreamRequest& request, const std::string& key, const std::string& shown,
                   const std::optional<ScanOrigin>& origin, OutputFormat format, uint64_t top,
                   const RunOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    Prepared prepared;
    if (const auto status = prepare(options, key, shown, prepared)) return *status;
    Output out;
    const std::string shown_text = escape_controls(lossy_utf8(shown));
    announce(out, format, fmt::format("Scanning: {}\n\n", shown_text));
    ScanProgress progress(stderr, ::isatty(STDERR_FILENO) == 1, start);
    auto stream = StreamedScan::start(request, kCliBacklog * 16);
    ScanTree tree;
    tree.set_count_links(options.count_links);
    SkipKinds skipped;
    std::vector<SkippedEntry> skipped_entries;
    const uint64_t failures =
        apply_messages([&](ScanMessage& m) { return stream->receive(m, kReceiveWait); },
                       std::nullopt, options.save, key, progress, tree, skipped, skipped_entries);
    progress.clear();
    const StreamResult result = stream->result().value_or(StreamResult{});
    stream.reset();
    const auto end = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    const bool complete = result.complete;
    const bool root_unread = tree.contains(tree.root) &&
                             tree.get(tree.root).status_kind() == StatusKind::Failed &&
                             tree.get(tree.root).received_children() == 0;
    if (!complete && !root_unread) {
        // Told before the report, which still shows what arrived, marked as
        // read in part (a root never read is told by the report itself).
        std::fprintf(stderr, "Error: The scan of %s is incomplete: %s\n", shown_text.c_str(),
                     escape_controls(result.error).c_str());
    } else if (!result.producer.empty()) {
        std::fprintf(stderr, "Scanned by %s\n", escape_controls(result.producer).c_str());
    }
    bool saved = true;
    if (options.save && complete && tree.contains(tree.root)) {
        // An incomplete tree is never saved: a later comparison would take
        // what did not arrive for deleted.
        const std::optional<FilesystemInfo> no_fs;
        std::optional<ScanOrigin> from = origin;
        if (from) {
            if (result.host && !from->host) from->host = result.host;
            from->exported_at = result.timestamp;
        }
        FinishedScan finished{key, tree, skipped_entries, no_fs, DriveType::SSD, start, end};
        if (from) finished.origin = &*from;
        saved = save_scan(prepared, finished, options);
    } else if (options.save && !complete) {
        std::fprintf(stderr, "Failed to save to history: the scan is incomplete\n");
        saved = false;
    }
    Finished f{tree, shown, result.root_path.empty() ? request.root_path : result.root_path,
               skipped, failures, static_cast<uint64_t>(elapsed)};
    const int status = report(out, f, prepared, format, top, options);
    if (!complete) return 1;
    return status != 0 ? status : saved ? 0 : 1;
}

int run_cli_remote(const RemoteTarget& target, const std::string& shown, OutputFormat format,
                   uint64_t top, const RunOptions& options) {
    StreamRequest request{ssh_command_from_environment(target), target.path, {}};
    const ScanOrigin origin{shown, target.host, std::nullopt, true};
    return run_cli_stream(request, target.key(), shown, origin, format, top, options);
}

}  // namespace vellora
