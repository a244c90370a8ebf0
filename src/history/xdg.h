#pragma once

#include <optional>
#include <string>

namespace vellora {

// The user's home folder: HOME when it is set and not empty, else the home
// folder of the password-database entry of the real user. Absent when neither
// gives a folder.
std::optional<std::string> home_dir();

// The per-user configuration folder: XDG_CONFIG_HOME when it is an absolute
// path, else ".config" in the home folder. Absent without a home folder.
std::optional<std::string> config_home();

// The per-user data folder: XDG_DATA_HOME when it is an absolute path, else
// ".local/share" in the home folder. Absent without a home folder.
std::optional<std::string> data_home();

// The per-user cache folder: XDG_CACHE_HOME when it is an absolute path, else
// ".cache" in the home folder. Absent without a home folder.
std::optional<std::string> cache_home();

}  // namespace vellora
