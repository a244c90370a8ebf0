#include "basket/trash_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "scanner/scanner.h"
#include "tree/paths.h"

namespace vellora {

namespace {

// A folder made (or found) with owner-only access; false when it is not a
// plain folder (a link in its place is refused).
bool ensure_private_dir(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool ensure_trash(const std::string& folder) {
    return ensure_private_dir(folder) && ensure_private_dir(folder + "/files") &&
           ensure_private_dir(folder + "/info");
}

// The device of `path`, or of its nearest existing folder upward.
bool device_of(std::string path, dev_t& dev) {
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            dev = st.st_dev;
            return true;
        }
        const auto parent = parent_dir(path);
        if (!parent || parent->empty() || *parent == path) return false;
        path = std::string(*parent);
    }
}

std::string deletion_date(int64_t now) {
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm tm {};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// The trash folder for an entry on device `dev` below the mount point `top`,
// or empty when none can be used.
std::string topdir_trash(const std::string& top, dev_t dev) {
    const std::string uid = std::to_string(::getuid());
    const std::string base = top == "/" ? "" : top;
    struct stat st {};
    const std::string shared = base + "/.Trash";
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        st.st_dev == dev) {
        const std::string mine = shared + "/" + uid;
        if (ensure_trash(mine)) return mine;
    }
    const std::string own = base + "/.Trash-" + uid;
    if (ensure_trash(own) && ::lstat(own.c_str(), &st) == 0 && st.st_dev == dev) return own;
    return {};
}

}  // namespace

std::string trash_info_escape(std::string_view path) {
    std::string out;
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("/-_.!~*'()").find(ch) != std::string_view::npos;
        if (plain)
            out += ch;
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string top_directory_of(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Gone already (an entry being restored): its folder's mount point.
        const auto parent = parent_dir(path);
        if (!parent || parent->empty()) return "/";
        return top_directory_of(std::string(*parent));
    }
    std::string top = path;
    for (;;) {
        const auto parent = parent_dir(top);
        if (!parent || parent->empty() || *parent == top) return top;
        struct stat up {};
        if (::stat(std::string(*parent).c_str(), &up) != 0 || up.st_dev != st.st_dev) return top;
        top = std::string(*parent);
        if (top == "/") return top;
    }
}

TrashMove move_to_trash(const std::string& path, const std::string& data_home, int64_t now) {
    TrashMove out;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        out.error = os_error_text(errno);
        return out;
    }
    const auto name = last_normal_component(path);
    if (!name) {
        out.error = os_error_text(EINVAL);
        return out;
    }
    const std::string home_trash = data_home + "/Trash";
    dev_t home_dev{};
    std::string info_path = path;  // absolute in the home trash
    if (!data_home.empty() && device_of(home_trash, home_dev) && home_dev == st.st_dev) {
        // The home trash, made with its folders where missing; when it cannot
        // be made, no other trash on this filesystem stands in for it.
        std::error_code ec;
        std::filesystem::create_directories(data_home, ec);
        if (ensure_trash(home_trash)) out.folder = home_trash;
    } else {
        const std::string top = top_directory_of(path);
        out.folder = topdir_trash(top, st.st_dev);
        if (top != "/" && path.size() > top.size() + 1) info_path = path.substr(top.size() + 1);
        else if (top == "/") info_path = path.substr(1);
    }
    if (out.folder.empty()) {
        out.no_trash = true;
        out.error = "No trash can be made on this filesystem";
        return out;
    }
    const std::string info = "[Trash Info]\nPath=" + trash_info_escape(info_path) +
                             "\nDeletionDate=" + deletion_date(now) + "\n";
    for (unsigned attempt = 1; attempt < 10000; ++attempt) {
        const std::string candidate =
            attempt == 1 ? std::string(*name) : fmt::format("{}.{}", *name, attempt);
        const std::string info_file = out.folder + "/info/" + candidate + ".trashinfo";
        const int fd = ::open(info_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            out.error = os_error_text(errno);
            return out;
        }
        const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            out.error = os_error_text(errno ? errno : EIO);
            ::unlink(info_file.c_str());
            return out;
        }
        const std::string target = out.folder + "/files/" + candidate;
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            out.name = candidate;
            return out;
        }
        const int err = errno;
        ::unlink(info_file.c_str());
        if (err == EEXIST) continue;  // a leftover without its info: another name
        out.error = os_error_text(err);
        // Never a copy: a trash on another filesystem is no trash for it.
        out.no_trash = err == EXDEV;
        return out;
    }
    out.error = os_error_text(EEXIST);
    return out;
}

}  // namespace vellora
