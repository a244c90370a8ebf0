#pragma once

// Reading files for the duplicate finder: the hash of a file's first block,
// the hash of the rest, the extents a file shares with others, and the byte
// comparison of two files. Every function opens the file itself, checks that
// it is still the regular file of the size the caller expects, and reports
// what it read, so that the finder can count its reads.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tree/scan_tree.h"

namespace vellora {

// The first block is hashed on its own: most files of equal size already
// differ there, so one short read rules them out.
inline constexpr uint64_t kHeadBytes = 4096;

using Hash128 = std::array<uint64_t, 2>;

// What identifies a file's content on disk, as seen when it was read.
struct FileStamp {
    uint64_t dev = 0;
    uint64_t ino = 0;
    uint64_t size = 0;
    Timestamp mtime;
    bool operator==(const FileStamp&) const = default;
};

enum class ReadOutcome : uint8_t {
    Ok = 0,
    Unreadable = 1,  // could not be opened or read
    Changed = 2,     // no longer a regular file of the expected size
};

struct HeadRead {
    ReadOutcome outcome = ReadOutcome::Unreadable;
    FileStamp stamp;
    uint64_t head = 0;    // XXH3 of the first min(size, kHeadBytes) bytes
    uint64_t bytes = 0;   // bytes read
};

struct TailRead {
    ReadOutcome outcome = ReadOutcome::Unreadable;
    FileStamp stamp;
    Hash128 tail{};       // XXH3-128 of the bytes from kHeadBytes to the end
    uint64_t bytes = 0;
};

// The stamp of a file without reading it (stat, links not followed).
std::optional<FileStamp> stamp_file(const std::string& path);

HeadRead read_head(const std::string& path, uint64_t expected_size);
// `buffer` is the caller's scratch space (kept between files), at least 64 KiB.
// `known`, when given, is asked once the file is open and stamped: a hash it
// returns is taken instead of reading (`bytes` stays 0).
TailRead read_tail(const std::string& path, uint64_t expected_size, char* buffer,
                   size_t buffer_size,
                   const std::function<std::optional<Hash128>(const FileStamp&)>& known = {});

// The hash of what lies past the first block of a file no longer than it.
Hash128 empty_tail();

// A digest of where a file's data lies on its device, when the filesystem
// says that all of its extents are shared (FIEMAP): two files with the same
// digest are one copy on disk (reflinks, snapshots), whatever their names.
// Absent for a file with any extent of its own, one without extents (held
// inline), or where the filesystem does not tell.
std::optional<uint64_t> shared_extents_digest(const std::string& path);

// Compares two files byte for byte. Sets `equal`; false when either could not
// be read to its end.
bool files_equal(const std::string& a, const std::string& b, bool& equal);

}  // namespace vellora
