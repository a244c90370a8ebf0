#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tree/fs_info.h"

namespace vellora {

// Describes the filesystem holding `path`; absent when the path cannot be
// examined or contains a NUL byte.
std::optional<FilesystemInfo> probe_filesystem(const std::string& path);

// Name of a filesystem type magic number as statfs reports it.
std::string fs_type_name(uint64_t magic);

// Decodes the \xHH escapes the device manager writes in label link names.
std::string decode_label(std::string_view name);

// The device and volume name steps, with their sources given, for tests.
void fill_device_names(FilesystemInfo& info, std::string_view path_text,
                       std::optional<std::string_view> mounts_text, const std::string& label_dir);

}  // namespace vellora
