#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora {

struct MountEntry {
    std::string device;
    std::string mount_point;
};

// Undoes the octal escapes the kernel writes in the mount table for a space
// (\040), a tab (\011), a line break (\012) and a backslash (\134).
std::string decode_mount_escapes(std::string_view field);

// Parses mount table text: one entry per line with at least two fields, fields
// split at runs of white space, device and mount point decoded.
std::vector<MountEntry> parse_mounts(std::string_view text);

// Reads a whole (small) file; nullopt when it cannot be read.
std::optional<std::string> read_small_file(const std::string& path);

}  // namespace vellora
