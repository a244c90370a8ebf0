/*
 * Keeps the head and tail hashes of earlier searches in a map keyed by device and inode; an entry
 * is valid only while the file's size and modification time match the stamp it was stored with.
 * load accepts a file only when its header, record count, checksum and length all agree. save
 * writes the entries, cut down to the most recently used, through an atomic writer. find and put
 * mark entries with the caller's `now`, and that mark decides what save keeps.
 */
#include "duplicates/hash_cache.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "history/file_io.h"
#include "history/xdg.h"

namespace vellora {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'D', 'U', 'P', 'H', 'C', '1'};

// One entry on disk, little-endian as the machine writes it (the cache never
// leaves the machine that wrote it).
struct Record {
    uint64_t dev, ino, size;
    int64_t mtime_secs;
    uint32_t mtime_nanos;
    uint32_t has_tail;
    uint64_t head;
    uint64_t tail[2];
    int64_t used;
};
// 3×8 + 8 + 4 + 4 + 8 + 16 + 8 = 72 bytes, with no padding. Records are written and read as raw
// bytes, so changing a field changes the file format.
static_assert(sizeof(Record) == 72);

}  // namespace

bool HashCache::load(const std::string& file) {
    // Cleared first, so every failure below leaves the cache empty.
    entries_.clear();
    FileReader in;
    if (in.open(file, Links::Refuse) != 0) return false;
    char magic[8];
    uint64_t count = 0;
    // The count is checked against the bytes left before anything is reserved, so a damaged count
    // cannot ask for a huge allocation; 1000 bytes left allow at most 13 records.
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
        !in.read(&count, sizeof count) || count > in.remaining() / sizeof(Record))
        return false;
    Checksum sum;
    // Records are gathered aside and moved into the map only after the checksum passes, so a
    // damaged file never leaves the cache half filled.
    std::vector<std::pair<Key, Entry>> read;
    read.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        Record r;
        if (!in.read(&r, sizeof r)) return false;
        sum.update(&r, sizeof r);
        read.push_back({Key{r.dev, r.ino},
                        Entry{r.size, Timestamp{r.mtime_secs, r.mtime_nanos}, r.head,
                              r.has_tail != 0, Hash128{r.tail[0], r.tail[1]}, r.used}});
    }
    uint64_t digest = 0;
    if (!in.read(&digest, sizeof digest) || digest != sum.digest() || in.remaining() != 0)
        return false;
    entries_.reserve(read.size());
    // A key that appears twice keeps the later record.
    for (auto& [k, e] : read) entries_.insert_or_assign(k, e);
    return true;
}

std::optional<CachedHashes> HashCache::find(const FileStamp& stamp, int64_t now) {
    const auto it = entries_.find(Key{stamp.dev, stamp.ino});
    if (it == entries_.end()) return std::nullopt;
    Entry& e = it->second;
    // A stale entry is not removed here; it stays until put overwrites it or save drops it.
    if (e.size != stamp.size || e.mtime != stamp.mtime) return std::nullopt;
    e.used = now;
    CachedHashes h{e.head, std::nullopt};
    if (e.has_tail) h.tail = e.tail;
    return h;
}

void HashCache::put(const FileStamp& stamp, uint64_t head, const std::optional<Hash128>& tail,
                    int64_t now) {
    Entry& e = entries_[Key{stamp.dev, stamp.ino}];
    // A head alone must not drop the tail of the same version of the file.
    const bool same = e.size == stamp.size && e.mtime == stamp.mtime && e.head == head;
    const bool keep_tail = same && e.has_tail && !tail;
    e.size = stamp.size;
    e.mtime = stamp.mtime;
    e.head = head;
    e.has_tail = tail.has_value() || keep_tail;
    if (tail) e.tail = *tail;
    e.used = now;
}

int HashCache::save(const std::string& file, size_t limit) const {
    std::vector<Record> out;
    out.reserve(entries_.size());
    for (const auto& [k, e] : entries_)
        out.push_back(Record{k.dev, k.ino, e.size, e.mtime.secs, e.mtime.nanos,
                             e.has_tail ? 1u : 0u, e.head, {e.tail[0], e.tail[1]}, e.used});
    if (out.size() > limit) {
        // Puts the `limit` most recently used records first (ties in any order); what stays is not
        // sorted.
        std::nth_element(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(limit), out.end(),
                         [](const Record& a, const Record& b) { return a.used > b.used; });
        out.resize(limit);
    }
    std::error_code ec;
    // Its error is ignored; if the folder is still missing, the writer's open reports it.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    AtomicFileWriter w;
    if (const int e = w.open(file)) return e;
    const uint64_t count = out.size();
    Checksum sum;
    w.write(kMagic, sizeof kMagic);
    w.write(&count, sizeof count);
    for (const Record& r : out) {
        w.write(&r, sizeof r);
        sum.update(&r, sizeof r);
    }
    const uint64_t digest = sum.digest();
    w.write(&digest, sizeof digest);
    // Write errors are checked once here, before the new file replaces the old one.
    if (w.error() != 0) return w.error();
    return w.commit();
}

std::optional<std::string> default_hash_cache_file() {
    const auto base = cache_home();
    if (!base) return std::nullopt;
    return *base + "/vellora/duplicate-hashes.bin";
}

}  // namespace vellora
