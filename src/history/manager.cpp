#include "history/manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <unordered_set>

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

// Removes "<id>.bin" files that no entry lists, last changed at least `min_age`
// ago. Only plain files named like saved scans are touched; errors are ignored.
void remove_unlisted_scans(const std::string& folder, const std::vector<HistoryEntry>& entries,
                           std::chrono::seconds min_age) {
    std::unordered_set<std::string_view> listed;
    for (const HistoryEntry& e : entries) listed.insert(e.id);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dfd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    constexpr std::string_view kExtension = ".bin";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.ends_with(kExtension)) continue;
        const std::string_view id = name.substr(0, name.size() - kExtension.size());
        if (!is_entry_id(id) || contains(listed, id)) continue;
        struct stat st {};
        if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || now - st.st_mtime < min_age.count()) continue;
        ::unlinkat(dfd, entry->d_name, 0);
    }
    ::closedir(dir);
}

Timestamp now_timestamp(std::chrono::system_clock::time_point t) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    return {ns / 1'000'000'000, static_cast<uint32_t>(ns % 1'000'000'000)};
}

}  // namespace

std::string HistoryError::text() const {
    switch (kind) {
        case Kind::DataDirUnavailable:
            return "Could not determine application data directory";
        case Kind::Io:
            return "IO error: " + detail;
        case Kind::Json:
            return "JSON error: " + detail;
        case Kind::Serialization:
            return "Serialization error: " + scan_error.text();
        case Kind::EntryNotFound:
            return "History entry not found: " + detail;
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

    struct stat st {};
    if (::stat(store.index_path.c_str(), &st) != 0) {
        // Without an index nothing is listed; an index that exists but cannot
        // be examined may list everything, so nothing is removed then.
        if (errno == ENOENT) remove_unlisted_scans(store.history_dir, {}, kUnlistedScanAge);
        return store;
    }
    auto index = read_index(store.index_path);
    if (!index) return index.error();
    store.entries = std::move(index.value().entries);
    store.synced_ids = ids_of(store.entries);
    remove_unlisted_scans(store.history_dir, store.entries, kUnlistedScanAge);
    return store;
}

std::vector<HistoryEntry> merge_entries(const std::vector<HistoryEntry>& mine,
                                        const std::vector<HistoryEntry>& on_disk,
                                        const std::vector<std::string>& synced) {
    const std::unordered_set<std::string_view> base(synced.begin(), synced.end());
    std::unordered_set<std::string_view> disk_ids;
    for (const HistoryEntry& e : on_disk) disk_ids.insert(e.id);
    std::unordered_set<std::string_view> mine_ids;
    for (const HistoryEntry& e : mine) mine_ids.insert(e.id);

    std::vector<HistoryEntry> merged;
    merged.reserve(mine.size() + on_disk.size());
    for (const HistoryEntry& e : mine) {
        // Known to both sides, or added here since the last sync.
        if (contains(disk_ids, e.id) || !contains(base, e.id)) merged.push_back(e);
    }
    for (const HistoryEntry& e : on_disk) {
        if (contains(mine_ids, e.id) || contains(base, e.id)) continue;  // kept, or removed here
        auto at = merged.begin();
        while (at != merged.end() && !saved_before(at->scan_time, e.scan_time)) ++at;
        merged.insert(at, e);
    }
    return merged;
}

std::optional<HistoryError> save_index(HistoryStore& store) {
    FileLock lock;
    if (const int err = lock.lock(store.history_dir + "/index.lock", kLockPatience))
        return HistoryError::io(io_error_text(err));
    struct stat st {};
    if (::stat(store.index_path.c_str(), &st) == 0) {
        auto disk = read_index(store.index_path);
        if (!disk) return disk.error();
        store.entries = merge_entries(store.entries, disk.value().entries, store.synced_ids);
        store.synced_ids = ids_of(disk.value().entries);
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
        if (err->kind == SavedScanError::Kind::Io) return HistoryError::io(err->detail);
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
    store.entries.insert(store.entries.begin(), std::move(entry));
    return save_index(store);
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
