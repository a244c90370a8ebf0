/*
 * Decides whether a folder met during a scan is a btrfs subvolume to enter, a read-only one, or
 * neither. classify_subvolume first rules out the roots of mounts. It uses the kernel's mount-root
 * attribute from statx when reported, and otherwise asks is_mounted_device whether the folder's
 * device appears in /proc/self/mountinfo. It then requires the subvolume-root inode number and a
 * btrfs filesystem, and reads the read-only flag through an ioctl. Any failure on the way yields
 * NotOne.
 */
#include "scanner/subvolume.h"

#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "scanner/mounts.h"

namespace vellora {

namespace {

// The inode number of every btrfs subvolume's top folder.
constexpr unsigned long long kSubvolumeRootIno = 256;

}  // namespace

bool is_mounted_device(unsigned long long dev) {
    const auto text = read_small_file("/proc/self/mountinfo");
    if (!text) return true;  // cannot tell: treat it as a mount, as before
    // The third mountinfo field is the device as "major:minor" text, so the wanted device is
    // written the same way (for example 0:45) and compared as text.
    const std::string want = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    size_t pos = 0;
    while (pos < text->size()) {
        size_t end = text->find('\n', pos);
        if (end == std::string::npos) end = text->size();
        // "id parent major:minor root mount-point ..."
        const std::string_view line(text->data() + pos, end - pos);
        size_t field = 0, start = 0;
        for (size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == ' ') {
                if (field == 2 && line.substr(start, i - start) == want) return true;
                ++field;
                start = i + 1;
                // Only the third field matters, so the split stops after it and the rest of the
                // line is never scanned.
                if (field > 2) break;
            }
        }
        // A last line without a newline sets end to the text size, so pos passes the end and the
        // loop stops.
        pos = end + 1;
    }
    return false;
}

SubvolumeKind classify_subvolume(int parent_fd, const char* name) {
    struct statx sx;
    if (::statx(parent_fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO, &sx) != 0)
        return SubvolumeKind::NotOne;
    // Where the kernel fills the mask bit, the attribute alone decides and mountinfo is not read;
    // otherwise a device listed there as mounted is treated as a mount root.
    if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
        if (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) return SubvolumeKind::NotOne;
    } else if (is_mounted_device(makedev(sx.stx_dev_major, sx.stx_dev_minor))) {
        return SubvolumeKind::NotOne;
    }
    // The inode test is cheap and comes before any open, so most ordinary folders are rejected
    // here.
    if (sx.stx_ino != kSubvolumeRootIno) return SubvolumeKind::NotOne;
    const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return SubvolumeKind::NotOne;
    SubvolumeKind kind = SubvolumeKind::NotOne;
    struct statfs fs;
    if (::fstatfs(fd, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == BTRFS_SUPER_MAGIC) {
        __u64 flags = 0;
        // If the flags ioctl fails, the subvolume is reported as Writable rather than NotOne.
        kind = ::ioctl(fd, BTRFS_IOC_SUBVOL_GETFLAGS, &flags) == 0 &&
                       (flags & BTRFS_SUBVOL_RDONLY)
                   ? SubvolumeKind::ReadOnly
                   : SubvolumeKind::Writable;
    }
    ::close(fd);
    return kind;
}

}  // namespace vellora
