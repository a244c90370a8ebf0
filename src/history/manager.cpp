#include "history/manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <unordered_set>

#include <fmt/format.h>

#include "history/file_io.h"
#include "history/index_json.h"
#include "history/xdg.h"

namespace vellora {

namespace {

std::string bin_path(const HistoryStore& store, const std::string& id) {
    return store.history_dir + "/" + id + ".bin";
}

// Removes the entry's .bin file when it exists; 0 or the errno value.
int remove_bin(const HistoryStore& store, const std::string& id) {
    if (!is_entry_id(id)) return 0;
    const std::string path = bin_path(store, id);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errno;
    return 0;
}

// Another process holds the index lock only while it merges and writes the
// index; waiting longer than this means it is stuck.
constexpr std::chrono::milliseconds kLockPatience{3000};

// A saved scan younger than this may belong to a save in another process that
// has not written its index entry yet.
constexpr std::chrono::hours kUnlistedScanAge{1};

std::vector<std::string> ids_of(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (const HistoryEntry& e : entries) ids.push_back(e.id);
    return ids;
}

bool contains(const std::unordered_set<std::string_view>& set, std::string_view id) {
    return set.find(id) != set.end();
}

bool saved_before(const Timestamp& a, const Timestamp& b) {
    return a.secs != b.secs ? a.secs < b.secs : a.nanos < b.nanos;
}

// Calls `visit(dfd, file_name, id)` for every "<id>.bin" in `folder`.
template <typename Visit>
void for_each_saved_scan_file(const std::string& folder, Visit visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dfd = ::dirfd(dir);
    constexpr std::string_view kExtension = ".bin";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.ends_with(kExtension)) continue;
        const std::string_view id = name.substr(0, name.size() - kExtension.size());
        if (is_entry_id(id)) visit(dfd, entry->d_name, id);
    }
    ::closedir(dir);
}

// Removes "<id>.bin" files that no entry lists, last changed at least `min_age`
// ago. Only plain files that read as saved scans of a version this program
// knows are touched: a file that could not be read when the index was rebuilt,
// or one written by a newer version, was never listed, and is no orphan.
// Errors are ignored.
void remove_unlisted_scans(const std::string& folder, const std::vector<HistoryEntry>& entries,
                           std::chrono::seconds min_age) {
    std::unordered_set<std::string_view> listed;
    for (const HistoryEntry& e : entries) listed.insert(e.id);
    const time_t now = ::time(nullptr);
    for_each_saved_scan_file(folder, [&](int dfd, const char* name, std::string_view id) {
        if (contains(listed, id)) return;
        struct stat st {};
        if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (!S_ISREG(st.st_mode) || now - st.st_mtime < min_age.count()) return;
        if (!read_saved_scan_header(folder + "/" + name, Links::Refuse)) return;
        ::unlinkat(dfd, name, 0);
    });
}

// "index.json.damaged-2026-12-15-214610" beside the index, for a copy of a
// damaged index. A second copy in the same second gets a number.
std::string damaged_copy_path(const std::string& index_path) {
    const time_t now = ::time(nullptr);
    tm parts {};
    ::gmtime_r(&now, &parts);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &parts);
    std::string path = index_path + ".damaged-" + date;
    struct stat st {};
    for (int n = 2; ::lstat(path.c_str(), &st) == 0; ++n)
        path = fmt::format("{}.damaged-{}-{}", index_path, date, n);
    return path;
}

// Copies the damaged index's bytes aside; 0 or the errno value.
int keep_aside(const std::string& from, const std::string& to) {
    FileReader in;
    if (const int err = in.open(from)) return err;
    AtomicFileWriter out;
    if (const int err = out.open(to)) return err;
    char chunk[kFileBufferSize];
    for (uint64_t left = in.remaining(); left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof chunk));
        if (!in.read(chunk, n)) return in.error() != 0 ? in.error() : EIO;
        if (!out.write(chunk, n)) return out.error();
        left -= n;
    }
    return out.commit();
}

// Replaces a damaged index by one rebuilt from the saved scans, after keeping
// a copy of it. Called with the index lock held; `why` is the parse error.
Result<std::vector<HistoryEntry>, HistoryError> replace_damaged_index(HistoryStore& store,
                                                                      const std::string& why) {
    const std::string kept = damaged_copy_path(store.index_path);
    if (const int err = keep_aside(store.index_path, kept))
        return HistoryError::io(io_error_text(err));
    std::vector<HistoryEntry> rebuilt = entries_from_saved_scans(store.history_dir);
    if (auto err = write_index(store.index_path, rebuilt)) return *err;
    store.notice = HistoryNotice{HistoryNotice::Kind::Damaged, why, kept, rebuilt.size()};
    return rebuilt;
}

// The parser's own words, without its "[json.exception.parse_error.101] "
// heading.
std::string strip_json_prefix(const HistoryError& e) {
    if (e.kind != HistoryError::Kind::Json) return e.text();
    std::string why = e.detail;
    if (why.starts_with("[json.exception.")) {
        const size_t end = why.find("] ");
        if (end != std::string::npos) why = why.substr(end + 2);
    }
    return why;
}

}  // namespace

Timestamp now_timestamp(std::chrono::system_clock::time_point t) {
    // Whole seconds rounded down, so that the nanoseconds are never negative.
    const auto since = t.time_since_epoch();
    const auto secs = std::chrono::floor<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
    return {secs.count(), static_cast<uint32_t>(nanos.count())};
}

std::string HistoryError::text() const {
    switch (kind) {
        case Kind::DataDirUnavailable:
            return "Could not determine application data directory";
        case Kind::Io:
            return "IO error: " + detail;
        case Kind::Json:
            return "JSON error: " + detail;
        case Kind::Serialization:
            // The scan file's own text says what kind of failure it was.
            return scan_error.text();
        case Kind::EntryNotFound:
            return "History entry not found: " + detail;
        case Kind::Busy:
            return "The history is busy: another Vellora process has held it for more than 3 "
                   "seconds";
        case Kind::IndexWrite:
            return "Could not write the history index: " + detail;
    }
    return {};
}

std::string HistoryNotice::text() const {
    const std::string found = fmt::format("{} saved {}", recovered, recovered == 1 ? "scan" : "scans");
    switch (kind) {
        case Kind::Missing:
            return fmt::format("The history index was missing; it was rebuilt from {}", found);
        case Kind::Unreadable:
            return fmt::format("The history index could not be read ({}); the history was "
                               "rebuilt from {}",
                               detail, found);
        case Kind::Damaged:
            return fmt::format("The history index was damaged ({}); it was kept as {} and "
                               "rebuilt from {}",
                               detail, kept_as, found);
    }
    return {};
}

bool is_entry_id(std::string_view id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string new_entry_id() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    char text[37];
    uuid_unparse_lower(uuid, text);
    return text;
}

std::optional<std::string> history_dir_path() {
    std::optional<std::string> data = data_home();
    if (!data) return std::nullopt;
    std::string dir = *data;
    if (dir.empty() || dir.back() != '/') dir += '/';
    dir += "vellora/history";
    return dir;
}

Result<HistoryStore, HistoryError> open_history() {
    std::optional<std::string> dir = history_dir_path();
    if (!dir) return HistoryError::data_dir_unavailable();
    HistoryStore store;
    store.history_dir = std::move(*dir);
    store.index_path = store.history_dir + "/index.json";

    std::error_code ec;
    std::filesystem::create_directories(store.history_dir, ec);
    if (ec) return HistoryError::io(io_error_text(ec.value()));
    // A save cut short by a crash leaves its temporary file, as large as a
    // saved scan; after an hour no writer can still be at work on it.
    remove_stale_temp_files(store.history_dir, std::chrono::hours(1));

    // Without a usable index the saved scans are listed from their own files;
    // none is ever removed for not being listed by an index that was not read.
    const auto rebuild = [&](HistoryNotice::Kind kind, std::string detail) {
        store.entries = entries_from_saved_scans(store.history_dir);
        if (!store.entries.empty())
            store.notice = HistoryNotice{kind, std::move(detail), {}, store.entries.size()};
    };
    struct stat st {};
    if (::stat(store.index_path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            rebuild(HistoryNotice::Kind::Missing, {});
        } else {
            rebuild(HistoryNotice::Kind::Unreadable, io_error_text(errno));
        }
        return store;
    }
    auto index = read_index(store.index_path);
    if (!index && index.error().kind == HistoryError::Kind::Json) {
        FileLock lock;
        if (const int err = lock.lock(store.history_dir + "/index.lock", kLockPatience))
            return err == EWOULDBLOCK ? HistoryError::busy() : HistoryError::io(io_error_text(err));
        // Another process may have replaced it meanwhile.
        index = read_index(store.index_path);
        if (!index && index.error().kind == HistoryError::Kind::Json) {
            auto rebuilt = replace_damaged_index(store, strip_json_prefix(index.error()));
            if (!rebuilt) return rebuilt.error();
            store.entries = std::move(rebuilt.value());
            store.synced_ids = ids_of(store.entries);
            return store;
        }
    }
    if (!index) {
        rebuild(HistoryNotice::Kind::Unreadable, strip_json_prefix(index.error()));
        return store;
    }
    store.entries = std::move(index.value().entries);
    store.synced_ids = ids_of(store.entries);
    remove_unlisted_scans(store.history_dir, store.entries, kUnlistedScanAge);
    return store;
}

std::vector<HistoryEntry> entries_from_saved_scans(const std::string& folder) {
    std::vector<HistoryEntry> entries;
    for_each_saved_scan_file(folder, [&](int, const char* name, std::string_view id) {
        auto header = read_saved_scan_header(folder + "/" + name, Links::Refuse);
        if (!header) return;
        HistoryEntry e;
        e.id = std::string(id);
        e.root_path = std::move(header.value().root_path);
        e.scan_time = header.value().scan_time;
        e.total_size = header.value().total_size;
        e.file_count = header.value().file_count;
        e.dir_count = header.value().dir_count;
        e.drive_type = header.value().drive_type;
        entries.push_back(std::move(e));
    });
    std::sort(entries.begin(), entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        return a.scan_time != b.scan_time ? a.scan_time > b.scan_time : a.id < b.id;
    });
    return entries;
}

std::vector<HistoryEntry> merge_entries(const std::vector<HistoryEntry>& mine,
                                        const std::vector<HistoryEntry>& on_disk,
                                        const std::vector<std::string>& synced) {
    const std::unordered_set<std::string_view> base(synced.begin(), synced.end());
    std::unordered_set<std::string_view> disk_ids;
    for (const HistoryEntry& e : on_disk) disk_ids.insert(e.id);
    std::unordered_set<std::string_view> mine_ids;
    for (const HistoryEntry& e : mine) mine_ids.insert(e.id);

    // New on either side since the last sync: saved after everything both
    // sides know. The clock only orders new entries among themselves.
    std::vector<HistoryEntry> fresh;
    std::vector<HistoryEntry> known;
    for (const HistoryEntry& e : mine) {
        if (!contains(base, e.id)) {
            fresh.push_back(e);
        } else if (contains(disk_ids, e.id)) {
            known.push_back(e);  // removed elsewhere otherwise
        }
    }
    const size_t own = fresh.size();
    for (const HistoryEntry& e : on_disk) {
        if (contains(mine_ids, e.id) || contains(base, e.id)) continue;  // kept, or removed here
        fresh.push_back(e);
    }
    std::stable_sort(fresh.begin() + static_cast<std::ptrdiff_t>(own), fresh.end(),
                     [](const HistoryEntry& a, const HistoryEntry& b) {
                         return saved_before(b.scan_time, a.scan_time);
                     });
    std::inplace_merge(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(own), fresh.end(),
                       [](const HistoryEntry& a, const HistoryEntry& b) {
                           return saved_before(b.scan_time, a.scan_time);
                       });
    fresh.insert(fresh.end(), known.begin(), known.end());
    return fresh;
}

std::optional<HistoryError> save_index(HistoryStore& store) {
    FileLock lock;
    if (const int err = lock.lock(store.history_dir + "/index.lock", kLockPatience))
        return err == EWOULDBLOCK ? HistoryError::busy() : HistoryError::io(io_error_text(err));
    struct stat st {};
    if (::stat(store.index_path.c_str(), &st) == 0) {
        auto disk = read_index(store.index_path);
        std::vector<HistoryEntry> on_disk;
        if (disk) {
            on_disk = std::move(disk.value().entries);
        } else if (disk.error().kind == HistoryError::Kind::Json) {
            auto rebuilt = replace_damaged_index(store, strip_json_prefix(disk.error()));
            if (!rebuilt) return rebuilt.error();
            on_disk = std::move(rebuilt.value());
        } else {
            return disk.error();
        }
        store.entries = merge_entries(store.entries, on_disk, store.synced_ids);
        store.synced_ids = ids_of(on_disk);
    }
    // A missing index tells nothing about other processes: this one's own
    // entries are written as they are.
    auto err = write_index(store.index_path, store.entries);
    if (!err) store.synced_ids = ids_of(store.entries);
    return err;
}

std::optional<HistoryError> add_scan(HistoryStore& store, const FinishedScan& scan) {
    const auto now = std::chrono::system_clock::now();
    HistoryEntry entry;
    entry.id = new_entry_id();
    if (auto err = write_saved_scan(bin_path(store, entry.id), scan, now)) {
        if (err->kind == SavedScanError::Kind::Io)
            return HistoryError::io(err->detail);
        return HistoryError::serialization(std::move(*err));
    }
    const ScanTotals totals = scan_totals(scan.tree);
    entry.root_path = scan.root_path;
    entry.scan_time = now_timestamp(now);
    entry.total_size = totals.size;
    entry.file_count = totals.file_count;
    entry.dir_count = totals.dir_count;
    entry.drive_type = scan.drive_type;
    entry.fs_info = scan.fs_info;
    const std::string id = entry.id;
    store.entries.insert(store.entries.begin(), std::move(entry));
    auto err = save_index(store);
    if (err) {
        // Unlisted, the file would only wait to be removed as a leftover.
        std::erase_if(store.entries, [&](const HistoryEntry& e) { return e.id == id; });
        remove_bin(store, id);
    }
    return err;
}

Result<SavedScan, HistoryError> load_history_entry(const HistoryStore& store,
                                                   const std::string& id) {
    bool listed = false;
    for (const HistoryEntry& e : store.entries) listed = listed || e.id == id;
    if (!listed || !is_entry_id(id)) return HistoryError::entry_not_found(id);
    // The program writes every saved scan itself; a link in place of one could
    // lead anywhere and is not followed.
    auto scan = read_saved_scan(bin_path(store, id), Links::Refuse);
    if (scan) return std::move(scan.value());
    const SavedScanError& err = scan.error();
    if (err.kind == SavedScanError::Kind::Io && err.opening) return HistoryError::io(err.detail);
    return HistoryError::serialization(err);
}

std::optional<HistoryError> delete_entry(HistoryStore& store, const std::string& id) {
    auto it = store.entries.begin();
    while (it != store.entries.end() && it->id != id) ++it;
    if (it == store.entries.end()) return HistoryError::entry_not_found(id);
    store.entries.erase(it);
    if (auto err = save_index(store)) return err;
    if (const int err = remove_bin(store, id)) return HistoryError::io(io_error_text(err));
    return std::nullopt;
}

std::optional<HistoryError> clear_history(HistoryStore& store) {
    for (const HistoryEntry& e : store.entries) remove_bin(store, e.id);
    store.entries.clear();
    return save_index(store);
}

}  // namespace vellora
