#include "history/manager.h"

#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <filesystem>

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
    if (::stat(store.index_path.c_str(), &st) != 0) return store;
    auto index = read_index(store.index_path);
    if (!index) return index.error();
    store.entries = std::move(index.value().entries);
    return store;
}

std::optional<HistoryError> save_index(const HistoryStore& store) {
    return write_index(store.index_path, store.entries);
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
    auto scan = read_saved_scan(bin_path(store, id));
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
