#include "settings/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "history/file_io.h"
#include "history/xdg.h"

namespace vellora {

namespace {

// A settings file is a few hundred bytes; anything far larger is not ours and
// is not read into memory.
constexpr off_t kMaxConfigFileSize = 64 * 1024;

std::string errno_text(int error) {
    return std::strerror(error);
}

// Creates `path` and its missing parents (0777 before the umask).
std::optional<ConfigError> make_dirs(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return ConfigError{errno_text(errno)};
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return ConfigError{errno_text(errno)};
    if (!S_ISDIR(info.st_mode)) return ConfigError{errno_text(ENOTDIR)};
    return std::nullopt;
}

std::optional<std::string> read_small_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxConfigFileSize) {
        std::string buffer(static_cast<size_t>(kMaxConfigFileSize) + 1, '\0');
        size_t filled = 0;
        while (filled < buffer.size()) {
            const ssize_t n = read(fd, buffer.data() + filled, buffer.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            filled += static_cast<size_t>(n);
        }
        // A file that grew past the limit while being read is refused too.
        if (filled <= static_cast<size_t>(kMaxConfigFileSize)) {
            buffer.resize(filled);
            text = std::move(buffer);
        }
    }
    close(fd);
    return text;
}

// Writes `text` through the shared atomic writer: readers see either the old
// or the new file, never a part of it.
std::optional<ConfigError> replace_file(const std::string& path, std::string_view text) {
    AtomicFileWriter out;
    int error = out.open(path);
    if (error == 0) {
        out.write(text.data(), text.size());
        error = out.commit();
    }
    if (error != 0) return ConfigError{errno_text(error)};
    return std::nullopt;
}

std::optional<std::string> config_folder() {
    std::optional<std::string> base = config_home();
    if (!base) return std::nullopt;
    if (base->back() != '/') *base += '/';
    return *base + "vellora";
}

}  // namespace

std::string ConfigError::text() const {
    return "IO error: " + detail;
}

std::optional<std::string> config_file_path() {
    std::optional<std::string> folder = config_folder();
    if (!folder) return std::nullopt;
    return *folder + "/config.json";
}

Config load_config() {
    const std::optional<std::string> path = config_file_path();
    if (!path) return Config{};
    const std::optional<std::string> text = read_small_file(*path);
    if (!text) return Config{};
    return parse_config(*text).value_or(Config{});
}

std::optional<ConfigError> save_config(const Config& config) {
    const std::optional<std::string> folder = config_folder();
    if (!folder) return std::nullopt;
    if (auto error = make_dirs(*folder)) return error;
    return replace_file(*folder + "/config.json", encode_config(config));
}

}  // namespace vellora
