#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vellora {

// Description of the filesystem a scanned folder lives on.
struct FilesystemInfo {
    uint64_t device_id = 0;
    std::string fs_type;
    uint64_t total_bytes = 0;
    uint64_t free_bytes = 0;
    uint64_t available_bytes = 0;
    uint64_t block_size = 0;
    std::optional<std::string> volume_name;
    std::optional<std::string> device_name;

    bool operator==(const FilesystemInfo&) const = default;
};

}  // namespace vellora
