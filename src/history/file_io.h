#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct XXH3_state_s;

namespace vellora {

// The running checksum of the bytes of a file as they pass (XXH3, 64 bits).
class Checksum {
  public:
    Checksum();
    Checksum(const Checksum&) = delete;
    Checksum& operator=(const Checksum&) = delete;
    ~Checksum();
    void update(const void* data, size_t n);
    uint64_t digest() const;

  private:
    XXH3_state_s* state_;
};

// Size of the buffers through which history files are read and written.
inline constexpr size_t kFileBufferSize = 8192;

// Returned by open_regular_file for a path that names a FIFO, device or socket:
// reading one could block forever or never end.
inline constexpr int kNotRegularFile = -1;

// Whether opening a path may follow a symbolic link in its last component.
// Settings and the history index may be links into a dotfiles folder; files the
// program names itself (saved scans, its lock file) never are, and a link in
// their place is refused (ELOOP) rather than followed wherever it points.
enum class Links { Follow, Refuse };

// Opens an existing file for reading without blocking, whatever it is. Returns
// the descriptor, or -1 with `error` set to the errno value (EISDIR for a
// folder, ELOOP for a refused link) or to kNotRegularFile.
int open_regular_file(const std::string& path, int& error, Links links = Links::Follow);

// The file a path finally names once every symbolic link in its last
// component is followed: `path` itself when it is no link, else the target of
// the chain, made absolute against each link's own folder. A dangling link
// gives the missing target (so that writing creates it there). 0 on success,
// else the errno value (ELOOP after 40 links).
int final_link_target(const std::string& path, std::string& out);

// Reads a regular file through an 8 KiB buffer and knows how many bytes the
// file still holds, so that decoders can refuse a length that cannot fit
// instead of allocating for it.
class FileReader {
  public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // 0 on success, else an errno value or kNotRegularFile.
    int open(const std::string& path, Links links = Links::Follow);

    // Copies exactly `n` bytes. False at the end of the file or on a read error;
    // error() then tells which (0 is the end of the file).
    bool read(void* out, size_t n) {
        // An empty text may come with a null pointer, which memcpy must not see.
        if (n == 0) return true;
        if (len_ - pos_ >= n) {
            std::memcpy(out, buf_.data() + pos_, n);
            pos_ += n;
            consumed_ += n;
            return true;
        }
        return read_slow(static_cast<char*>(out), n);
    }

    // Bytes left before the end of the file as it was when opened.
    uint64_t remaining() const { return consumed_ >= size_ ? 0 : size_ - consumed_; }
    uint64_t size() const { return size_; }
    int error() const { return error_; }

    // From now on, every byte read from the file below offset `end` also goes
    // into `sum`. Call before the first read.
    void checksum_below(Checksum* sum, uint64_t end) {
        sum_ = sum;
        sum_end_ = end;
    }

  private:
    bool read_slow(char* out, size_t n);
    size_t fill(char* out, size_t n);  // one read(2), retried on EINTR

    Checksum* sum_ = nullptr;
    uint64_t sum_end_ = 0;
    uint64_t file_offset_ = 0;  // bytes taken from the file so far
    int fd_ = -1;
    int error_ = 0;
    uint64_t size_ = 0;
    uint64_t consumed_ = 0;
    size_t pos_ = 0;
    size_t len_ = 0;
    std::array<char, kFileBufferSize> buf_;
};

// Writes a file so that the previous version stays whole until the new one is
// complete: the bytes go through an 8 KiB buffer into a temporary file beside
// the target, which commit() flushes to the disk and renames over the target.
// A target that is a symbolic link stays one: the temporary file goes beside
// the link's final target and replaces that file. Only a regular file or
// nothing is ever replaced: a final target that is a device, a FIFO, a socket
// or a folder (a settings file linked to /dev/null, say) fails with
// kNotRegularFile and is left as it is.
// Destroying the writer without a successful commit removes the temporary file.
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    // Creates the temporary file (permission bits 0666 before the umask)
    // beside the final target of `target`. 0 on success, else the errno value
    // or kNotRegularFile.
    int open(const std::string& target);

    // Buffers the bytes; a block larger than the buffer goes straight to the
    // file. After the first failure every call returns false and error() keeps
    // the errno value of that failure.
    bool write(const void* data, size_t n) {
        if (error_ != 0) return false;
        // An empty name comes as a null pointer, which memcpy must not see.
        if (n == 0) return true;
        if (n <= buf_.size() - used_) {
            std::memcpy(buf_.data() + used_, data, n);
            used_ += n;
            return true;
        }
        return write_slow(static_cast<const char*>(data), n);
    }

    // Writes out what the buffer holds.
    bool flush();

    // Flushes the buffer, syncs the file to the disk, closes it and renames it
    // over the target. 0 on success, else the errno value; on failure the
    // temporary file is removed and the target is left as it was.
    int commit();

    int error() const { return error_; }
    const std::string& temp_path() const { return temp_; }

    // From now on every byte that reaches the file also goes into `sum`
    // (flush() first to count what the buffer holds).
    void checksum_into(Checksum* sum) { sum_ = sum; }

  private:
    bool write_slow(const char* data, size_t n);
    bool write_all(const char* data, size_t n);
    void discard();

    Checksum* sum_ = nullptr;
    int fd_ = -1;
    int error_ = 0;
    std::string target_;
    std::string temp_;
    size_t used_ = 0;
    std::array<char, kFileBufferSize> buf_;
};

// An exclusive advisory lock (flock) on a lock file, held from lock() until the
// object goes away. Processes that share a folder take it around each
// read-merge-write of a shared file, so that none of them drops what another
// has just written.
class FileLock {
  public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Creates `path` if needed (never through a symbolic link) and waits up to
    // `patience` for the lock. 0 once held, else the errno value (EWOULDBLOCK
    // when another process kept it the whole time).
    int lock(const std::string& path, std::chrono::milliseconds patience);

  private:
    int fd_ = -1;
};

// 0 when `path` (not followed if it is a link) is a regular file or does not
// exist, EISDIR for a folder, kNotRegularFile when it is anything else, else
// the errno value.
int regular_or_absent(const std::string& path);

// Removes what writers interrupted by a crash left in `folder`: files named
// like AtomicFileWriter's temporary files ("<name>.<8 hex digits>.tmp") that
// were last changed at least `min_age` ago. Younger ones may belong to a
// writer still at work in another process. Errors are ignored.
void remove_stale_temp_files(const std::string& folder, std::chrono::seconds min_age);

}  // namespace vellora
