#include "settings/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "history/file_io.h"
#include "history/xdg.h"
#include "tree/utf8.h"

namespace vellora {

namespace {

// A settings file is a few hundred bytes; anything far larger is not ours and
// is not read into memory.
constexpr off_t kMaxConfigFileSize = 64 * 1024;

std::string errno_text(int error) {
    if (error == kNotRegularFile) return "not a regular file";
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

// What is found at the settings path.
struct StoredFile {
    enum Kind { Missing, Text, TooLarge, NotRegular, Unreadable } kind = Missing;
    std::string text;  // Text: the whole file; TooLarge: its first bytes
    int error = 0;     // Unreadable: the errno value
};

// Reads the file the way the history reads its own: the open never waits (a
// FIFO in its place has no writer), and only a regular file is read.
StoredFile read_stored_file(const std::string& path) {
    StoredFile out;
    int error = 0;
    const int fd = open_regular_file(path, error);
    if (fd < 0) {
        if (error == ENOENT) return out;
        out.kind = error == kNotRegularFile || error == EISDIR ? StoredFile::NotRegular
                                                               : StoredFile::Unreadable;
        out.error = error;
        return out;
    }
    std::string buffer(static_cast<size_t>(kMaxConfigFileSize) + 1, '\0');
    size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t n = read(fd, buffer.data() + filled, buffer.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.kind = StoredFile::Unreadable;
            out.error = errno;
            close(fd);
            return out;
        }
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    close(fd);
    buffer.resize(filled);
    // A file that grew past the limit while being read is refused too.
    out.kind = filled <= static_cast<size_t>(kMaxConfigFileSize) ? StoredFile::Text
                                                                 : StoredFile::TooLarge;
    out.text = std::move(buffer);
    return out;
}

// Copies the whole file at `from` to `to`, replacing `to` only once the copy
// is complete. 0 or the errno value.
int copy_file(const std::string& from, const std::string& to) {
    FileReader in;
    if (const int error = in.open(from)) return error == kNotRegularFile ? EINVAL : error;
    AtomicFileWriter out;
    if (const int error = out.open(to)) return error;
    std::array<char, kFileBufferSize> chunk;
    for (uint64_t left = in.remaining(); left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
        if (!in.read(chunk.data(), n)) return in.error() != 0 ? in.error() : EIO;
        if (!out.write(chunk.data(), n)) return out.error();
        left -= n;
    }
    return out.commit();
}

// Before settings are written over a file that does not hold valid settings
// (a typo by hand, a value out of range), that file is kept beside it: the
// user's own edits are never replaced by defaults without a copy.
std::optional<ConfigError> keep_invalid_file(const std::string& path) {
    const StoredFile stored = read_stored_file(path);
    switch (stored.kind) {
        case StoredFile::Missing:
        case StoredFile::NotRegular:  // a FIFO or the like holds nothing to keep
            return std::nullopt;
        case StoredFile::Unreadable:  // cannot be checked, so not written over
            return ConfigError{errno_text(stored.error)};
        case StoredFile::Text:
            if (parse_config(stored.text)) return std::nullopt;
            break;
        case StoredFile::TooLarge:
            break;
    }
    const std::string kept = path + ".invalid";
    if (const int error = copy_file(path, kept)) return ConfigError{errno_text(error)};
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr, "The settings file %s was not valid; it was kept as %s\n",
                     path.c_str(), kept.c_str());
    }
    return std::nullopt;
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

// A settings path whose final target is a device, a FIFO or anything else but
// a regular file: the user's way to keep no settings (config.json linked to
// /dev/null). Settings are then neither read nor written, and this is said
// once. True when so.
bool keeps_no_settings(const std::string& path) {
    std::string target;
    if (final_link_target(path, target) != 0) return false;  // errors are told on writing
    if (regular_or_absent(target) != kNotRegularFile) return false;
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr,
                     "The settings file %s is not a regular file; the settings are neither "
                     "read nor saved\n",
                     escape_controls(lossy_utf8(path)).c_str());
    }
    return true;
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
    if (keeps_no_settings(*path)) return Config{};
    const StoredFile stored = read_stored_file(*path);
    if (stored.kind != StoredFile::Text) return Config{};
    Config config = parse_config(stored.text).value_or(Config{});
    config.window_state = clamp_window_state(config.window_state);
    return config;
}

std::optional<ConfigError> save_config(const Config& config) {
    const std::optional<std::string> folder = config_folder();
    if (!folder) return std::nullopt;
    if (auto error = make_dirs(*folder)) return error;
    const std::string path = *folder + "/config.json";
    if (keeps_no_settings(path)) return std::nullopt;
    if (auto error = keep_invalid_file(path)) return error;
    Config bounded = config;
    bounded.window_state = clamp_window_state(config.window_state);
    return replace_file(path, encode_config(bounded));
}

}  // namespace vellora
