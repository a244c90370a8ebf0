/*
 * Measures space that a filesystem's own figures count as used but that a scan of its root cannot
 * see: blocks reserved for the administrator and deleted files still held open.
 * measure_unseen_space runs only on a filesystem root. It takes used and reserved bytes from
 * statvfs and then walks /proc/<pid>/fd for descriptors of unlinked regular files on the same
 * device. Each such file is summed once, but every descriptor that holds one is listed. The caller
 * later fills in its scan totals, and not_found gives what is left. Sums and products saturate at
 * the largest uint64_t instead of wrapping.
 */
#include "scanner/unseen_space.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "scanner/mounts.h"

namespace vellora {

namespace {

// The kernel appends this text to the link target of a descriptor whose file was unlinked.
constexpr std::string_view kDeletedSuffix = " (deleted)";

uint64_t mul_sat(uint64_t a, uint64_t b) {
    // For example a = 2^40 and b = 2^30 would need 70 bits, so the largest value is returned.
    if (a != 0 && b > ~uint64_t{0} / a) return ~uint64_t{0};
    return a * b;
}

bool all_digits(const char* s) {
    // An empty name is rejected, so only names made purely of digits (process ids and descriptor
    // numbers) pass.
    if (*s == 0) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

std::string process_name(const std::string& pid) {
    auto comm = read_small_file("/proc/" + pid + "/comm");
    // A process that exits between listing and reading gives no name, and the holder is then
    // recorded with an empty one.
    if (!comm) return {};
    while (!comm->empty() && comm->back() == '\n') comm->pop_back();
    return *comm;
}

// Every open descriptor of every process we may look at, of a deleted file
// on the device `dev`. Each file counts once, whoever holds it.
void find_deleted_open(uint64_t dev, UnseenSpace& out) {
    DIR* procs = ::opendir("/proc");
    if (!procs) return;
    // Keyed by (device, inode): a file held by several descriptors or processes adds to
    // deleted_open only once.
    std::set<std::pair<uint64_t, uint64_t>> counted;
    while (const dirent* p = ::readdir(procs)) {
        if (!all_digits(p->d_name)) continue;
        const std::string pid = p->d_name;
        const std::string fd_dir = "/proc/" + pid + "/fd";
        DIR* fds = ::opendir(fd_dir.c_str());
        if (!fds) continue;  // gone, or not ours to read
        // Read lazily, once per process, and only for a process that holds at least one deleted
        // file.
        std::string name;
        while (const dirent* f = ::readdir(fds)) {
            if (!all_digits(f->d_name)) continue;
            const std::string link = fd_dir + "/" + f->d_name;
            char target[4096];
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
            // A result that fills the whole buffer may be cut short, so it is skipped rather than
            // misread.
            if (n <= 0 || static_cast<size_t>(n) >= sizeof target) continue;
            std::string_view t(target, static_cast<size_t>(n));
            // Targets such as sockets or anonymous inodes do not start with '/'. A still-linked
            // file whose name merely ends in the suffix is caught by the link-count test below.
            if (t.size() <= kDeletedSuffix.size() || !t.ends_with(kDeletedSuffix) || t[0] != '/')
                continue;
            struct stat st;
            // stat through the /proc link reaches the open file itself even after it was unlinked;
            // a link count of zero confirms that it has no name left.
            if (::stat(link.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 0 ||
                static_cast<uint64_t>(st.st_dev) != dev)
                continue;
            // st_blocks counts 512-byte units, so this is the allocation and not the apparent
            // size.
            const uint64_t bytes = mul_sat(static_cast<uint64_t>(st.st_blocks), 512);
            if (counted.insert({static_cast<uint64_t>(st.st_dev),
                                static_cast<uint64_t>(st.st_ino)})
                    .second) {
                out.deleted_open = bytes > ~uint64_t{0} - out.deleted_open
                                       ? ~uint64_t{0}
                                       : out.deleted_open + bytes;
            }
            if (name.empty()) name = process_name(pid);
            t.remove_suffix(kDeletedSuffix.size());
            // Every descriptor gets its own entry carrying the file's full size, even when the
            // file was already counted.
            out.holders.push_back(
                {std::atoi(pid.c_str()), name, std::string(t), bytes});
        }
        ::closedir(fds);
    }
    ::closedir(procs);
    // Largest holders come first; equal sizes are ordered by pid, so the order does not depend on
    // the order of /proc.
    std::sort(out.holders.begin(), out.holders.end(), [](const auto& a, const auto& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.pid < b.pid;
    });
}

}  // namespace

uint64_t UnseenSpace::not_found() const {
    const uint64_t seen =
        scanned > ~uint64_t{0} - deleted_open ? ~uint64_t{0} : scanned + deleted_open;
    // For example used 100, scanned 70 and deleted_open 20 leaves 10. A scan that found more than
    // used gives 0, not a wrapped value.
    return used > seen ? used - seen : 0;
}

bool is_filesystem_root(const std::string& path) {
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_INO, &sx) != 0) return false;
    // Kernels that report the mount-root attribute answer directly.
    if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Older kernels: the folder is on another device than its parent, or is /.
    struct stat self, up;
    if (::stat(path.c_str(), &self) != 0 || ::stat((path + "/..").c_str(), &up) != 0)
        return false;
    // The parent of / is / itself, so equal inodes mark the top folder.
    return self.st_dev != up.st_dev || self.st_ino == up.st_ino;
}

std::optional<UnseenSpace> measure_unseen_space(const std::string& path) {
    // A scan of a plain folder says nothing about the rest of its filesystem, so there is nothing
    // to compare.
    if (!is_filesystem_root(path)) return std::nullopt;
    struct statvfs vfs;
    struct stat st;
    if (::statvfs(path.c_str(), &vfs) != 0 || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    UnseenSpace out;
    // f_frsize is the unit of the block counts; f_bsize stands in when it is zero.
    const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // Used is total minus free blocks, for example (1000 − 300) × 4096 = 2,867,200 bytes. Reserved
    // is free blocks that unprivileged users cannot take (f_bfree − f_bavail).
    out.used = mul_sat(vfs.f_blocks >= vfs.f_bfree ? vfs.f_blocks - vfs.f_bfree : 0, unit);
    out.reserved = mul_sat(vfs.f_bfree >= vfs.f_bavail ? vfs.f_bfree - vfs.f_bavail : 0, unit);
    // The device of path itself limits the deleted-file search to this filesystem.
    find_deleted_open(static_cast<uint64_t>(st.st_dev), out);
    return out;
}

}  // namespace vellora
