/*
 * Probes a folder for the two automatic reasons to leave it out. One is a CACHEDIR.TAG file whose
 * start matches the signature; the other is a kernel filesystem mounted there, recognised by
 * matching its statfs type against a fixed table. Both probes open the folder relative to an
 * already open parent without following links.
 */
#include "scanner/exclude_probe.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vellora {

namespace {

// Kernel filesystems: their contents describe the running system and are
// not files taking space on a disk.
struct KernelFs {
    unsigned long magic;
    const char* name;
};
constexpr KernelFs kKernelFilesystems[] = {
    {PROC_SUPER_MAGIC, "proc"},        {SYSFS_MAGIC, "sysfs"},
    {DEVPTS_SUPER_MAGIC, "devpts"},    {DEBUGFS_MAGIC, "debugfs"},
    {TRACEFS_MAGIC, "tracefs"},        {CGROUP_SUPER_MAGIC, "cgroup"},
    {CGROUP2_SUPER_MAGIC, "cgroup2"},  {SECURITYFS_MAGIC, "securityfs"},
    {BPF_FS_MAGIC, "bpf"},             {PSTOREFS_MAGIC, "pstore"},
    {SELINUX_MAGIC, "selinuxfs"},      {BINFMTFS_MAGIC, "binfmt_misc"},
    {EFIVARFS_MAGIC, "efivarfs"},      {0x62656570UL, "configfs"},
};

}  // namespace

bool is_cachedir_tag_text(std::string_view text) {
    // substr clips to the text's length, so text shorter than the signature never compares equal.
    return text.substr(0, kCachedirSignature.size()) == kCachedirSignature;
}

bool has_cachedir_tag(int dirfd, const char* name) {
    const int dir = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return false;
    // O_NONBLOCK keeps the open from waiting when the tag is a FIFO; the folder descriptor is no
    // longer needed once the file is open.
    const int fd = ::openat(dir, "CACHEDIR.TAG", O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    ::close(dir);
    if (fd < 0) return false;
    char buf[kCachedirSignature.size()];
    size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        // Reads until the signature's length is filled, retrying interrupted reads and stopping at
        // end of file or on an error.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return is_cachedir_tag_text(std::string_view(buf, got));
}

std::optional<std::string> kernel_filesystem_at(int dirfd, const char* name) {
    // O_PATH is enough for fstatfs and needs no read permission on the folder.
    const int fd = ::openat(dirfd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct statfs sf;
    const int r = ::fstatfs(fd, &sf);
    ::close(fd);
    if (r != 0) return std::nullopt;
    for (const KernelFs& k : kKernelFilesystems)
        if (static_cast<unsigned long>(sf.f_type) == k.magic) return std::string(k.name);
    return std::nullopt;
}

}  // namespace vellora
