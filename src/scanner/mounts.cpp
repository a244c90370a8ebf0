/*
 * Reads and parses the kernel mount table. read_small_file loads a whole file under a size cap.
 * parse_mounts splits the text into lines and keeps the first two whitespace-separated fields of
 * each. decode_mount_escapes restores the characters the kernel escapes in those fields.
 */
#include "scanner/mounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vellora {

std::string decode_mount_escapes(std::string_view f) {
    std::string out;
    out.reserve(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        // An escape needs a backslash and three more characters, so one cut short at the end of
        // the field is copied literally.
        if (f[i] == '\\' && i + 3 < f.size()) {
            const std::string_view code = f.substr(i + 1, 3);
            char c = 0;
            if (code == "040")
                c = ' ';
            else if (code == "011")
                c = '\t';
            else if (code == "012")
                c = '\n';
            else if (code == "134")
                c = '\\';
            // Any other code leaves c at zero, and the backslash is then copied like an ordinary
            // character.
            if (c) {
                out.push_back(c);
                i += 3;
                continue;
            }
        }
        out.push_back(f[i]);
    }
    return out;
}

std::vector<MountEntry> parse_mounts(std::string_view text) {
    std::vector<MountEntry> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        // pos moves past the line break, so a last line without one still ends the loop.
        pos = eol + 1;
        // Lines ending in CR LF lose the CR as well.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view fields[2];
        int n = 0;
        size_t i = 0;
        while (n < 2 && i < line.size()) {
            while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
            const size_t start = i;
            while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) ++i;
            if (i > start) fields[n++] = line.substr(start, i - start);
        }
        // Blank lines and lines with one field are skipped, and fields beyond the second are
        // ignored.
        if (n < 2) continue;
        out.push_back({decode_mount_escapes(fields[0]), decode_mount_escapes(fields[1])});
    }
    return out;
}

std::optional<std::string> read_small_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // Kernel tables are small; refuse anything absurd instead of growing
        // without bound.
        if (out.size() > (size_t{64} << 20)) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

}  // namespace vellora
