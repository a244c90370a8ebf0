#pragma once

// The hashes of earlier searches, so that a later search reads only the
// files that changed: keyed by device and inode, valid while the file's size
// and modification time are those it had when it was read. Kept in one file
// under the user's cache folder, bounded in entries (the least recently
// used go first).

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "duplicates/file_hash.h"

namespace vellora {

struct CachedHashes {
    uint64_t head = 0;
    std::optional<Hash128> tail;
};

class HashCache {
  public:
    // About 5 MB on disk and a little more in memory.
    static constexpr size_t kDefaultLimit = 65536;

    // Reads the file; a missing, damaged or foreign one leaves the cache
    // empty (false), to be replaced on the next save.
    bool load(const std::string& file);
    // The hashes of a file whose stamp is unchanged; marks them used.
    std::optional<CachedHashes> find(const FileStamp& stamp, int64_t now);
    void put(const FileStamp& stamp, uint64_t head, const std::optional<Hash128>& tail,
             int64_t now);
    // Writes the most recently used `limit` entries atomically, creating the
    // folder. 0, or the errno value.
    int save(const std::string& file, size_t limit = kDefaultLimit) const;
    size_t size() const { return entries_.size(); }

  private:
    struct Key {
        uint64_t dev, ino;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
        }
    };
    struct Entry {
        uint64_t size;
        Timestamp mtime;
        uint64_t head;
        bool has_tail;
        Hash128 tail;
        int64_t used;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

// $XDG_CACHE_HOME/vellora/duplicate-hashes.bin; absent without a home folder.
std::optional<std::string> default_hash_cache_file();

}  // namespace vellora
