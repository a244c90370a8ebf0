#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellora {

// A process that holds open a file that was deleted from the filesystem.
struct DeletedFileHolder {
    int pid = 0;
    std::string process;  // the process's name (comm)
    std::string path;     // where the file was, as the kernel remembers it
    uint64_t bytes = 0;   // the file's allocation
    bool operator==(const DeletedFileHolder&) const = default;
};

// What a whole filesystem holds beside what a scan of its root found.
struct UnseenSpace {
    uint64_t used = 0;      // allocated blocks, as df counts them (statvfs)
    uint64_t reserved = 0;  // free blocks kept for the administrator
    uint64_t deleted_open = 0;  // deleted files still held open, each once
    std::vector<DeletedFileHolder> holders;
    // Filled in by the caller from its scan.
    uint64_t scanned = 0;     // the scan's size on disk
    uint64_t skipped = 0;     // folders left out (mount points, repeats)
    uint64_t snapshots = 0;   // read-only subvolumes left out
    uint64_t unreadable = 0;  // entries that could not be read

    // Used space that neither the scan nor the deleted files account for.
    uint64_t not_found() const;
};

// True when `path` is the top folder of a mounted filesystem.
bool is_filesystem_root(const std::string& path);

// The filesystem's figures for a scan of `path`; nullopt when `path` is not
// the root of a filesystem (a scan of a folder says nothing about the rest).
// Deleted files are found through /proc/*/fd, as far as this user may read
// them (all of them as root).
std::optional<UnseenSpace> measure_unseen_space(const std::string& path);

}  // namespace vellora
