#pragma once

namespace vellora {

// What a folder on another device number than its parent is.
enum class SubvolumeKind {
    NotOne,    // a mount point, or anything but a btrfs subvolume
    Writable,  // a btrfs subvolume that is not mounted on its own: part of the scan
    ReadOnly,  // a read-only btrfs subvolume: a snapshot
};

// Classifies the folder `name` of the open folder `parent_fd`, without
// following links. A folder that is the root of a mount is never a
// subvolume to enter, whatever it holds.
SubvolumeKind classify_subvolume(int parent_fd, const char* name);

// True when `dev` is the device of a mount listed in /proc/self/mountinfo;
// used where the kernel does not say whether a folder is a mount's root.
bool is_mounted_device(unsigned long long dev);

}  // namespace vellora
