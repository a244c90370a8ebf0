#include "history/xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace vellora {

namespace {

std::optional<std::string> passwd_home() {
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    size_t size = hint > 0 ? static_cast<size_t>(hint) : 4096;
    // The entry may not fit the suggested size; grow a few times, then give up
    // rather than allocate without bound.
    for (int attempt = 0; attempt < 6; ++attempt, size *= 4) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) continue;
        if (rc != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
            return std::nullopt;
        }
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

// An XDG base-directory variable counts only when it holds an absolute path;
// otherwise the folder below the home folder applies.
std::optional<std::string> base_dir(const char* variable, const char* under_home) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return std::string(value);
    std::optional<std::string> home = home_dir();
    if (!home) return std::nullopt;
    std::string path = *home;
    if (path.back() != '/') path += '/';
    path += under_home;
    return path;
}

}  // namespace

std::optional<std::string> home_dir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home);
    return passwd_home();
}

std::optional<std::string> config_home() { return base_dir("XDG_CONFIG_HOME", ".config"); }

std::optional<std::string> data_home() { return base_dir("XDG_DATA_HOME", ".local/share"); }

std::optional<std::string> cache_home() { return base_dir("XDG_CACHE_HOME", ".cache"); }

}  // namespace vellora
