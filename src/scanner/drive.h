#pragma once

#include <string>
#include <string_view>

#include "tree/scan_tree.h"

namespace vellora {

// Guesses whether the folder lies on a rotating disk. Anything that cannot be
// determined counts as solid-state.
DriveType detect_drive_type(const std::string& path);

// The same with the mount table text and the sysfs block folder given, for tests.
DriveType detect_drive_type_from(std::string_view path_text, std::string_view mounts_text,
                                 const std::string& sys_block_dir);

}  // namespace vellora
