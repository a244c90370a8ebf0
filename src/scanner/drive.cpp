/*
 * Decides whether a path lies on a rotating disk. The longest mount point covering the path gives
 * the device, whose name is reduced to a block device name and looked up in its sysfs
 * queue/rotational file. Every failure along the way answers SSD.
 */
#include "scanner/drive.h"

#include "scanner/mounts.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// A mount point covers the path itself and whatever lies below it; "/" covers
// every absolute path.
bool covers(std::string_view mount_point, std::string_view path) {
    if (mount_point.empty() || !path.starts_with(mount_point)) return false;
    if (path.size() == mount_point.size() || mount_point == "/") return true;
    // Stops "/home" from covering "/homework" while still covering "/home" and "/home/x".
    return mount_point.back() == '/' || path[mount_point.size()] == '/';
}

}  // namespace

DriveType detect_drive_type_from(std::string_view path, std::string_view mounts_text,
                                 const std::string& sys_block_dir) {
    const MountEntry* best = nullptr;
    const auto mounts = parse_mounts(mounts_text);
    for (const auto& m : mounts) {
        if (!covers(m.mount_point, path)) continue;
        // The longest covering mount point is the innermost one.
        if (!best || m.mount_point.size() > best->mount_point.size()) best = &m;
    }
    if (!best) return DriveType::SSD;
    // For example, "/dev/sda1" loses its "/dev/" prefix and then its trailing digits, leaving
    // "sda".
    std::string_view dev = best->device;
    while (dev.starts_with("/dev/")) dev.remove_prefix(5);
    while (!dev.empty() && dev.back() >= '0' && dev.back() <= '9') dev.remove_suffix(1);
    // A name that could climb out of the block folder is no block device.
    if (dev.empty() || dev.find('/') != std::string_view::npos || dev == "." || dev == "..")
        return DriveType::SSD;
    const auto content =
        read_small_file(sys_block_dir + "/" + std::string(dev) + "/queue/rotational");
    if (!content) return DriveType::SSD;
    std::string_view v = *content;
    const auto ws = " \t\n\r\f\v";
    const size_t b = v.find_first_not_of(ws);
    v = b == std::string_view::npos ? std::string_view{}
                                    : v.substr(b, v.find_last_not_of(ws) - b + 1);
    // After blanks are trimmed, only "0" means solid-state; any other content counts as rotating.
    return v == "0" ? DriveType::SSD : DriveType::HDD;
}

DriveType detect_drive_type(const std::string& path) {
    const auto mounts = read_small_file("/proc/mounts");
    if (!mounts) return DriveType::SSD;
    return detect_drive_type_from(lossy_utf8(path), *mounts, "/sys/block");
}

}  // namespace vellora
