/*
 * Describes the filesystem holding a path. stat gives its device id, and statfs its type name,
 * sizes and block size. The mount table and the label links then supply device and volume names.
 * fill_device_names takes the mount text and label directory as arguments, picks the longest mount
 * point containing the path, then looks for a label link whose target has the same leaf as the
 * device node. decode_label turns that link name's \xHH escapes back into characters.
 */
#include "scanner/fs_probe.h"

#include <dirent.h>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <fmt/format.h>

#include "scanner/mounts.h"
#include "tree/utf8.h"

namespace vellora {

std::string fs_type_name(uint64_t magic) {
    switch (magic) {
        case 0x1373:
            return "devfs";
        case 0x4006:
            return "fat";
        case 0x4d44:
            return "msdos";
        case 0x6969:
            return "nfs";
        case 0x9fa0:
            return "proc";
        case 0xef53:
            return "ext4";
        case 0xf15f:
            return "ecryptfs";
        case 0x01021994:
            return "tmpfs";
        case 0x2fc12fc1:
            return "zfs";
        case 0x52654973:
            return "reiserfs";
        case 0x5346544e:
            return "ntfs";
        case 0x58465342:
            return "xfs";
        case 0x62656572:
            return "sysfs";
        case 0x64626720:
            return "debugfs";
        case 0x65735546:
            return "fuse";
        case 0x794c7630:
            return "overlayfs";
        case 0x9123683e:
            return "btrfs";
        case 0xff534d42:
            return "cifs";
        default:
            // Any other magic stays visible in hex, so 0x1234 gives "unknown(0x1234)".
            return fmt::format("unknown(0x{:X})", magic);
    }
}

namespace {

// The value of one hex digit in either case, or -1 for anything else, which parse_hex_byte treats
// as failure.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses up to two characters as a hexadecimal byte; one leading "+" is allowed.
std::optional<unsigned> parse_hex_byte(std::string_view s) {
    // decode_label passes at most two characters, so a value that parses is at most 0xFF; an empty
    // rest or any non-hex character fails.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    unsigned v = 0;
    for (char c : s) {
        const int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return v;
}

// Code points below 0x80 stay one byte. The rest, at most 0xFF here, take the two-byte UTF-8 form:
// 0xE9 gives 0xC3 0xA9.
void append_code_point(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

namespace {

// The part after the last "/".
std::string_view last_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string decode_label(std::string_view name) {
    // Works on characters, so a multi-byte character is copied whole.
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        // Ordinary bytes and a lone backslash at the very end are copied as they are.
        if (name[i] != '\\' || i + 1 >= name.size()) {
            out.push_back(name[i++]);
            continue;
        }
        // A backslash not followed by x is kept, and the next character is handled on the next
        // pass.
        if (name[i + 1] != 'x') {
            out.push_back('\\');
            ++i;
            continue;
        }
        // Take the next two characters (fewer at the end of the name).
        size_t j = i + 2;
        // Each character taken includes its UTF-8 continuation bytes, so a multi-byte character
        // moves j past all of its bytes.
        for (int taken = 0; taken < 2 && j < name.size(); ++taken) {
            ++j;
            while (j < name.size() && is_utf8_continuation(name[j])) ++j;
        }
        const std::string_view taken = name.substr(i + 2, j - i - 2);
        if (const auto v = parse_hex_byte(taken)) {
            append_code_point(out, *v);
        } else {
            // When the two characters are not a hex byte, the backslash, the x and those
            // characters are copied unchanged; \xZ1 stays as it is.
            out.append(name.substr(i, j - i));
        }
        i = j;
    }
    return out;
}

void fill_device_names(FilesystemInfo& info, std::string_view path,
                       std::optional<std::string_view> mounts_text, const std::string& label_dir) {
    if (!mounts_text) return;
    const auto mounts = parse_mounts(*mounts_text);
    const MountEntry* best = nullptr;
    for (const auto& m : mounts) {
        // A mount point contains the path when it equals it or is followed in it by a slash:
        // "/mnt/data" contains "/mnt/data/x" but not "/mnt/data2".
        const bool match = path == m.mount_point ||
                           (path.starts_with(m.mount_point) && path.size() > m.mount_point.size() &&
                            path[m.mount_point.size()] == '/');
        // The longest match wins, so the innermost mount holding the path is chosen; of equal
        // lengths, the first listed stays.
        if (match && (!best || m.mount_point.size() > best->mount_point.size())) best = &m;
    }
    if (!best) return;
    const std::string_view dev = best->device;
    if (dev.empty()) return;
    // "/dev/sda1" gives "sda1". A device given as another absolute path gets no name, and anything
    // else is used whole.
    if (dev.starts_with("/dev/")) {
        info.device_name = std::string(dev.substr(5));
    } else if (dev.front() == '/') {
        return;
    } else {
        info.device_name = std::string(dev);
    }
    // The device node the mount names, with its own links resolved
    // (/dev/mapper/x → dm-0), compared exactly with each label link's
    // target: sda1 is not sda10.
    std::string device_node = "/dev/" + *info.device_name;
    // When realpath fails, the unresolved node path is kept.
    if (char* real = ::realpath(device_node.c_str(), nullptr)) {
        device_node = real;
        std::free(real);
    }
    const std::string_view device_leaf = last_name(device_node);
    DIR* d = ::opendir(label_dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        char target[4096];
        // readlink adds no NUL, so the target is used with the length n it returned; a failed read
        // skips the entry.
        const ssize_t n = ::readlink((label_dir + "/" + e->d_name).c_str(), target, sizeof target);
        if (n < 0) continue;
        if (last_name(std::string_view(target, static_cast<size_t>(n))) == device_leaf) {
            // The label is the link's own name, made valid UTF-8 with its escapes decoded; the
            // first match ends the search.
            info.volume_name = decode_label(lossy_utf8(entry));
            break;
        }
    }
    ::closedir(d);
}

std::optional<FilesystemInfo> probe_filesystem(const std::string& path) {
    struct stat st;
    // The C calls below would cut a path short at an embedded NUL, so such a path is refused.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FilesystemInfo info;
    info.device_id = static_cast<uint64_t>(st.st_dev);
    struct statfs sf;
    // Without statfs, the result still carries the device id but no type or sizes.
    if (::statfs(path.c_str(), &sf) != 0) return info;
    const uint64_t bs = static_cast<uint64_t>(sf.f_bsize);
    // Only the low 32 bits of f_type are kept, so a value widened with its sign still matches the
    // 32-bit cases.
    info.fs_type = fs_type_name(static_cast<uint64_t>(static_cast<uint32_t>(sf.f_type)));
    // Byte counts are blocks times f_bsize; free counts every free block, and available counts
    // those an unprivileged user may take.
    info.total_bytes = bs * static_cast<uint64_t>(sf.f_blocks);
    info.free_bytes = bs * static_cast<uint64_t>(sf.f_bfree);
    info.available_bytes = bs * static_cast<uint64_t>(sf.f_bavail);
    info.block_size = bs;
    // Device names are sought only when the mount table can be read; otherwise fill_device_names
    // returns at once.
    const auto mounts = read_small_file("/proc/mounts");
    fill_device_names(info, lossy_utf8(path),
                      mounts ? std::optional<std::string_view>(*mounts) : std::nullopt,
                      "/dev/disk/by-label");
    return info;
}

}  // namespace vellora
