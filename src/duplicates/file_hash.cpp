/*
 * Reads files for the duplicate finder through one way of opening that refuses symbolic links and
 * tries not to touch access times. After opening, fstat checks that the handle is still a regular
 * file of the measured size before any bytes are hashed. read_head hashes the first block with
 * 64-bit XXH3. read_tail streams the rest through an incremental 128-bit XXH3 state in the
 * caller's buffer, or takes a hash from the caller's lookup instead, then stamps the file again to
 * catch writes made during the read. shared_extents_digest hashes the FIEMAP extent list, and
 * files_equal compares two files block by block; no state is kept between calls.
 */
#include "duplicates/file_hash.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <xxhash.h>

namespace vellora {
namespace {

// An open file, closed when it goes.
struct Fd {
    // -1 means there is nothing to close, so a failed open can still be wrapped; copying is
    // deleted so that one descriptor is never closed twice.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reading must not change what the user sees in the other views (the access
// time), where the kernel allows it: only the owner may ask for that.
int open_for_reading(const std::string& path) {
    // O_NOFOLLOW makes a path that is now a symbolic link fail with ELOOP instead of opening its
    // target, and O_NONBLOCK keeps the open from waiting on a FIFO. The kernel answers O_NOATIME
    // with EPERM when the caller does not own the file, so only that error retries without it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    return fd;
}

// Two stamps are equal only when device, inode, size and the nanosecond modification time all
// match; read_tail and the removal checks compare stamps this way to notice a file that changed.
FileStamp stamp_of(const struct stat& st) {
    return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<uint64_t>(st.st_size),
                     Timestamp{static_cast<int64_t>(st.st_mtim.tv_sec),
                               static_cast<uint32_t>(st.st_mtim.tv_nsec)}};
}

// Opens `path` as a regular file of `expected_size`.
ReadOutcome open_expected(const std::string& path, uint64_t expected_size, int& fd,
                          FileStamp& stamp) {
    // `fd` is set before any check, so the caller must wrap it to close it even when the outcome
    // is not Ok. ELOOP comes from O_NOFOLLOW when the path now names a link, which is reported as
    // Changed.
    fd = open_for_reading(path);
    if (fd < 0) return errno == ELOOP ? ReadOutcome::Changed : ReadOutcome::Unreadable;
    struct stat st;
    if (::fstat(fd, &st) != 0) return ReadOutcome::Unreadable;
    stamp = stamp_of(st);
    // The stamp is filled before this check, so the caller still sees what it found, for example a
    // file that grew from 8192 to 9000 bytes.
    if (!S_ISREG(st.st_mode) || stamp.size != expected_size) return ReadOutcome::Changed;
    return ReadOutcome::Ok;
}

// Reads up to `n` bytes at `offset`; the count read, or -1 on an error.
ssize_t read_at(int fd, char* out, size_t n, uint64_t offset) {
    // pread does not move the file offset. A short read carries on from where it stopped, EINTR
    // retries, and 0 (end of file) stops early with fewer bytes than asked.
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

std::optional<FileStamp> stamp_file(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stamp_of(st);
}

Hash128 empty_tail() {
    const XXH128_hash_t h = XXH3_128bits(nullptr, 0);
    return {h.low64, h.high64};
}

HeadRead read_head(const std::string& path, uint64_t expected_size) {
    HeadRead r;
    int raw = -1;
    r.outcome = open_expected(path, expected_size, raw, r.stamp);
    Fd fd(raw);
    if (r.outcome != ReadOutcome::Ok) return r;
    char block[kHeadBytes];
    // A 1000-byte file hashes 1000 bytes; a 1 MB file hashes 4096, so the head always covers
    // min(size, kHeadBytes).
    const size_t want = static_cast<size_t>(std::min<uint64_t>(expected_size, kHeadBytes));
    const ssize_t got = read_at(fd.fd, block, want, 0);
    if (got < 0) {
        r.outcome = ReadOutcome::Unreadable;
        return r;
    }
    // The count is kept even when the outcome turns to Changed, so the read totals include reads
    // that were wasted.
    r.bytes = static_cast<uint64_t>(got);
    // A file that shrank while it was read is not the file that was measured.
    if (static_cast<size_t>(got) != want) {
        r.outcome = ReadOutcome::Changed;
        return r;
    }
    r.head = XXH3_64bits(block, want);
    return r;
}

TailRead read_tail(const std::string& path, uint64_t expected_size, char* buffer,
                   size_t buffer_size,
                   const std::function<std::optional<Hash128>(const FileStamp&)>& known) {
    TailRead r;
    int raw = -1;
    r.outcome = open_expected(path, expected_size, raw, r.stamp);
    Fd fd(raw);
    if (r.outcome != ReadOutcome::Ok) return r;
    // Such files have no tail: they all get the same empty-input hash without a read (bytes stays
    // 0), which leaves size and head to tell them apart.
    if (expected_size <= kHeadBytes) {
        r.tail = empty_tail();
        return r;
    }
    // The lookup is asked only after the open and fstat, so a cached hash matches the file as it
    // is now, not as it was scanned.
    if (known) {
        if (const auto tail = known(r.stamp)) {
            r.tail = *tail;
            return r;
        }
    }
    ::posix_fadvise(fd.fd, static_cast<off_t>(kHeadBytes), 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                    &XXH3_freeState);
    XXH3_128bits_reset(state.get());
    uint64_t offset = kHeadBytes;
    // For a size of 200000 and a 65536-byte buffer, the reads start at 4096, 69632 and 135168, the
    // last one taking 64832 bytes.
    while (offset < expected_size) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(expected_size - offset, buffer_size));
        const ssize_t got = read_at(fd.fd, buffer, want, offset);
        if (got < 0) {
            r.outcome = ReadOutcome::Unreadable;
            return r;
        }
        r.bytes += static_cast<uint64_t>(got);
        if (static_cast<size_t>(got) != want) {
            r.outcome = ReadOutcome::Changed;
            return r;
        }
        XXH3_128bits_update(state.get(), buffer, want);
        offset += want;
    }
    // Written to while it was read: the hash may mix two versions.
    struct stat st;
    // A size or modification time that differs from the stamp taken at opening means the file was
    // written during the read.
    if (::fstat(fd.fd, &st) != 0 || stamp_of(st) != r.stamp) {
        r.outcome = ReadOutcome::Changed;
        return r;
    }
    const XXH128_hash_t h = XXH3_128bits_digest(state.get());
    r.tail = {h.low64, h.high64};
    return r;
}

// The extent map is fetched in batches of 128 into one reused buffer.
std::optional<uint64_t> shared_extents_digest(const std::string& path) {
    Fd fd(open_for_reading(path));
    if (fd.fd < 0) return std::nullopt;
    constexpr unsigned kBatch = 128;
    std::vector<char> storage(sizeof(fiemap) + kBatch * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(storage.data());
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                    &XXH3_freeState);
    XXH3_64bits_reset(state.get());
    uint64_t start = 0;
    bool any = false;
    for (;;) {
        // Zeroed each round because the kernel writes the mapped count and the extents back into
        // the same buffer.
        std::memset(storage.data(), 0, storage.size());
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        // Data still in the page cache has no place on disk yet.
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = kBatch;
        // A failure here, including a filesystem without FIEMAP, gives no digest.
        if (::ioctl(fd.fd, FS_IOC_FIEMAP, map) != 0) return std::nullopt;
        if (map->fm_mapped_extents == 0) break;
        bool last = false;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& e = map->fm_extents[i];
            const uint32_t own = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC |
                                 FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_DATA_TAIL |
                                 FIEMAP_EXTENT_NOT_ALIGNED;
            // A single extent that is not shared, or whose place on disk is unknown, delayed,
            // inline, packed into a tail or unaligned, makes the whole file count as holding data
            // of its own.
            if (!(e.fe_flags & FIEMAP_EXTENT_SHARED) || (e.fe_flags & own)) return std::nullopt;
            // The logical offset, physical offset and length of each extent go into the hash in
            // file order, so two files get one digest only when they map the same ranges to the
            // same places on the device.
            const uint64_t fields[3] = {e.fe_logical, e.fe_physical, e.fe_length};
            XXH3_64bits_update(state.get(), fields, sizeof fields);
            any = true;
            // The next batch starts after the last extent seen; the loop ends at the extent marked
            // LAST or when a batch comes back empty.
            start = e.fe_logical + e.fe_length;
            if (e.fe_flags & FIEMAP_EXTENT_LAST) last = true;
        }
        if (last) break;
    }
    // A file with no extents (empty or held inline) has nothing shared.
    if (!any) return std::nullopt;
    return XXH3_64bits_digest(state.get());
}

// `equal` starts false, so every early return leaves it false.
bool files_equal(const std::string& a, const std::string& b, bool& equal) {
    equal = false;
    Fd fa(open_for_reading(a));
    Fd fb(open_for_reading(b));
    if (fa.fd < 0 || fb.fd < 0) return false;
    struct stat sa, sb;
    if (::fstat(fa.fd, &sa) != 0 || ::fstat(fb.fd, &sb) != 0) return false;
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode)) return false;
    // Different sizes are a definite answer: the call returns true with `equal` false.
    if (sa.st_size != sb.st_size) return true;
    ::posix_fadvise(fa.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(fb.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Each file gets its own 128 KiB block.
    constexpr size_t kBlock = size_t{1} << 17;
    std::vector<char> ba(kBlock), bb(kBlock);
    for (uint64_t offset = 0;;) {
        const ssize_t ga = read_at(fa.fd, ba.data(), kBlock, offset);
        const ssize_t gb = read_at(fb.fd, bb.data(), kBlock, offset);
        if (ga < 0 || gb < 0) return false;
        // Counts that differ mean one file ended earlier than the other; both are compared only up
        // to the count read.
        if (ga != gb || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(ga)) != 0)
            return true;
        // Both reads returning 0 at the same offset means both files ended together after every
        // block before matched.
        if (ga == 0) break;
        offset += static_cast<uint64_t>(ga);
    }
    equal = true;
    return true;
}

}  // namespace vellora
