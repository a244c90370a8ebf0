/*
 * Handles POSIX file access for the history: a streaming xxHash3 checksum, a buffered reader that
 * opens only regular files and can feed its bytes to a checksum up to a set offset, and a buffered
 * writer that writes to a fresh temp file and only renames it over the target in commit. Links at
 * the target are resolved first so the file they lead to is replaced rather than the link.
 * FileLock takes an exclusive flock with a bounded polling wait, and remove_stale_temp_files
 * deletes writer temp files that a crash left behind once they are old enough.
 */
#include "history/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <new>
#include <random>
#include <string_view>

#include <xxhash.h>

namespace vellora {

Checksum::Checksum() : state_(XXH3_createState()) {
    // Creation failure is reported as an allocation failure, so a constructed Checksum always has
    // a valid state.
    if (state_ == nullptr) throw std::bad_alloc();
    XXH3_64bits_reset(state_);
}

Checksum::~Checksum() {
    XXH3_freeState(state_);
}

void Checksum::update(const void* data, size_t n) {
    // Empty updates are skipped, so a null pointer with zero length never reaches the hash.
    if (n > 0) XXH3_64bits_update(state_, data, n);
}

uint64_t Checksum::digest() const {
    return XXH3_64bits_digest(state_);
}

int open_regular_file(const std::string& path, int& error, Links links) {
    // O_NONBLOCK keeps the open itself from waiting for the writer of a FIFO.
    const int nofollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    // O_NOFOLLOW makes the open fail when the last path component is a link, but only if links are
    // refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | nofollow);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    // The type is checked on the opened descriptor, not the path, so it describes the very file
    // that will be read.
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        // A folder reports EISDIR; any other non-regular type reports kNotRegularFile. The
        // descriptor is closed in each failure case.
        error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored so later reads wait normally; a failing F_GETFL leaves the flag as
    // it is.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int final_link_target(const std::string& path, std::string& out) {
    // The limit the kernel itself puts on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    // Each pass follows one link; 41 lookups in all before giving up with ELOOP.
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            // A missing path ends the chain successfully: a dangling link resolves to the file it
            // would create.
            out = current;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            out = current;
            return 0;
        }
        // One byte more than the link's stated size, so a result filling the whole buffer shows
        // the link grew between the lstat and the readlink. A size of 0 gets a 4096-byte buffer
        // instead.
        std::string target(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;  // changed meanwhile
        target.resize(static_cast<size_t>(n));
        if (target.empty()) return ENOENT;
        // A relative target is resolved against the link's own folder: the link /a/b pointing to
        // "c" leads to /a/c.
        if (target.front() != '/') {
            const size_t slash = current.rfind('/');
            if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
        }
        current = std::move(target);
    }
    return ELOOP;
}

// ---- reader ------------------------------------------------------------------

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

int FileReader::open(const std::string& path, Links links) {
    int error = 0;
    fd_ = open_regular_file(path, error, links);
    if (fd_ < 0) return error;
    struct stat st {};
    // The size is recorded once at open and does not follow later growth of the file.
    if (::fstat(fd_, &st) != 0) return errno;
    size_ = static_cast<uint64_t>(st.st_size);
    return 0;
}

size_t FileReader::fill(char* out, size_t n) {
    for (;;) {
        // A read interrupted by a signal is retried; 0 is returned both at end of file and on
        // error, and only an error sets `error_`.
        const ssize_t got = ::read(fd_, out, n);
        if (got >= 0) {
            const uint64_t start = file_offset_;
            file_offset_ += static_cast<uint64_t>(got);
            // Only bytes before `sum_end_` are summed: a read of 20 bytes starting at offset 90
            // with `sum_end_` at 100 adds 10 bytes to the checksum.
            if (sum_ != nullptr && start < sum_end_) {
                const uint64_t counted = std::min<uint64_t>(file_offset_, sum_end_) - start;
                sum_->update(out, static_cast<size_t>(counted));
            }
            return static_cast<size_t>(got);
        }
        if (errno != EINTR) {
            error_ = errno;
            return 0;
        }
    }
}

bool FileReader::read_slow(char* out, size_t n) {
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    // The buffer's leftover bytes are handed out first and the buffer is then emptied.
    const size_t have = len_ - pos_;
    std::memcpy(out, buf_.data() + pos_, have);
    out += have;
    n -= have;
    consumed_ += have;
    pos_ = len_ = 0;
    // Large blocks skip the buffer; small ones refill it.
    while (n >= buf_.size()) {
        const size_t got = fill(out, n);
        if (got == 0) return false;
        out += got;
        n -= got;
        consumed_ += got;
    }
    // The remaining smaller part is read into the buffer until it holds at least `n` bytes; extra
    // bytes stay buffered for later reads.
    while (len_ < n) {
        const size_t got = fill(buf_.data() + len_, buf_.size() - len_);
        // End of file or an error before `n` bytes arrive fails the whole read; bytes already
        // copied to `out` remain counted in `consumed_`.
        if (got == 0) return false;
        len_ += got;
    }
    std::memcpy(out, buf_.data(), n);
    pos_ = n;
    consumed_ += n;
    return true;
}

// ---- writer ------------------------------------------------------------------

namespace {

// Makes a rename in the folder of `path` durable. The new file itself is
// already on the disk; a failure here only means a crash could bring back the
// previous version, so it is not reported.
void sync_folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    // Without a slash the folder is "."; a file at the root uses "/"; otherwise everything before
    // the last slash, so "/a/b" gives "/a".
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

int regular_or_absent(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
}

int AtomicFileWriter::open(const std::string& target) {
    // Renaming over a link would put a plain file in its place; the new
    // version replaces the file the link leads to instead.
    if (const int error = final_link_target(target, target_)) {
        // Errors are kept in `error_` as well as returned, so later calls see them.
        error_ = error;
        return error_;
    }
    // Renaming over a device or a FIFO would replace a system's /dev/null by
    // a file, when run as root.
    if (const int error = regular_or_absent(target_)) {
        error_ = error;
        return error_;
    }
    // The temp file sits next to the target, with a random eight-hex-digit suffix, so the rename
    // stays within one file system.
    std::random_device random;
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        temp_ = target_ + suffix;
        // O_EXCL never reuses an existing file; a name clash tries a new suffix, up to 32 times.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) return 0;
        if (errno != EEXIST) break;
    }
    // After 32 clashes this is EEXIST; otherwise the error of the failed open.
    error_ = errno;
    temp_.clear();
    return error_;
}

bool AtomicFileWriter::write_all(const char* data, size_t n) {
    // The whole block is summed before writing, so a failed write still leaves it counted.
    if (sum_ != nullptr) sum_->update(data, n);
    while (n > 0) {
        // Partial writes continue from where they stopped; EINTR retries the same write.
        const ssize_t put = ::write(fd_, data, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        data += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

bool AtomicFileWriter::write_slow(const char* data, size_t n) {
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    // Buffered bytes are flushed first so the file keeps its order.
    if (!flush()) return false;
    // A block at least as large as the buffer is written directly; a smaller one starts the
    // now-empty buffer.
    if (n >= buf_.size()) return write_all(data, n);
    std::memcpy(buf_.data(), data, n);
    used_ = n;
    return true;
}

bool AtomicFileWriter::flush() {
    // An earlier error makes every later flush fail, so commit cannot rename a partly written
    // file.
    if (error_ != 0) return false;
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    const size_t n = used_;
    // The buffer is marked empty before writing, even if the write then fails.
    used_ = 0;
    return write_all(buf_.data(), n);
}

int AtomicFileWriter::commit() {
    if (!flush()) {
        discard();
        return error_;
    }
    // The data is forced to disk before the rename, so the renamed file is never seen with missing
    // contents after a crash.
    if (::fsync(fd_) != 0) {
        error_ = errno;
        discard();
        return error_;
    }
    const int fd = fd_;
    // The descriptor is cleared before closing, so discard does not close it a second time if the
    // close fails.
    fd_ = -1;
    if (::close(fd) != 0) {
        error_ = errno;
        discard();
        return error_;
    }
    // The target may have been replaced since open(); checked once more
    // right before the rename.
    if (const int error = regular_or_absent(target_)) {
        error_ = error;
        discard();
        return error_;
    }
    // On failure discard removes the temp file and the target keeps its previous contents.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        discard();
        return error_;
    }
    // Clearing the temp name keeps the destructor's discard from deleting the renamed file.
    temp_.clear();
    sync_folder_of(target_);
    return 0;
}

void AtomicFileWriter::discard() {
    // Safe to call repeatedly: it closes and unlinks only what is still held and clears both.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

// ---- lock ----------------------------------------------------------------------

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

int FileLock::lock(const std::string& path, std::chrono::milliseconds patience) {
    // The lock file is created if absent and never followed through a link; O_NONBLOCK keeps the
    // open from hanging.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd_ < 0) return errno;
    // Another process holds the lock only while it merges and writes a small
    // file; a bounded wait keeps a stuck one from freezing this one.
    constexpr auto kStep = std::chrono::milliseconds(10);
    for (auto waited = std::chrono::milliseconds(0);; waited += kStep) {
        // The lock is polled without blocking every 10 ms; with a patience of 100 ms that is about
        // 11 attempts before EWOULDBLOCK is returned.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
        const int error = errno;
        if (error == EINTR) continue;
        // On any failure the descriptor is closed and cleared, so a failed lock holds nothing.
        if (error != EWOULDBLOCK || waited >= patience) {
            ::close(fd_);
            fd_ = -1;
            return error;
        }
        const timespec pause{0, std::chrono::duration_cast<std::chrono::nanoseconds>(kStep).count()};
        ::nanosleep(&pause, nullptr);
    }
}

// ---- leftovers ---------------------------------------------------------------

namespace {

bool is_temp_name(std::string_view name) {
    constexpr std::string_view kEnd = ".tmp";
    constexpr size_t kHex = 8;
    // The shortest accepted name is 14 characters: one character, a dot, eight hex digits and
    // ".tmp", matching what AtomicFileWriter::open creates, as in "h.0a1b2c3d.tmp".
    if (name.size() < 1 + 1 + kHex + kEnd.size() || !name.ends_with(kEnd)) return false;
    // The dot must sit right before the eight hex digits.
    const size_t dot = name.size() - kEnd.size() - kHex - 1;
    if (name[dot] != '.') return false;
    for (size_t i = dot + 1; i < dot + 1 + kHex; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

}  // namespace

void remove_stale_temp_files(const std::string& folder, std::chrono::seconds min_age) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dfd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_temp_name(entry->d_name)) continue;
        struct stat st {};
        // The entry is examined without following links, relative to the opened folder.
        if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Only regular files whose last change is at least `min_age` old are deleted, so a writer
        // still at work is left alone; a failing unlink is ignored.
        if (!S_ISREG(st.st_mode) || now - st.st_mtime < min_age.count()) continue;
        ::unlinkat(dfd, entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace vellora
