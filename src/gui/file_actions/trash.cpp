#include "gui/file_actions/trash.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <gio/gio.h>
#include <glib.h>

#include "gui/file_actions/rename.h"
#include "tree/paths.h"

namespace vellora {
namespace {

// The mount point holding `path`: the last folder upward on the same device.
std::string top_directory(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        const auto parent = parent_dir(path);
        if (!parent || parent->empty()) return "/";
        return top_directory(std::string(*parent));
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

struct TrashInfo {
    std::string original;  // absolute, decoded
    std::string deleted;   // "YYYY-MM-DDThh:mm:ss", which sorts by time
};

// Reads a .trashinfo file; relative paths are below `top`.
std::optional<TrashInfo> read_trash_info(const std::string& file, const std::string& top) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    TrashInfo info;
    std::string line;
    bool in_group = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') {
            in_group = line == "[Trash Info]";
            continue;
        }
        if (!in_group) continue;
        if (line.starts_with("Path=")) {
            char* decoded = g_uri_unescape_string(line.c_str() + 5, nullptr);
            if (decoded == nullptr) return std::nullopt;
            info.original = decoded;
            g_free(decoded);
        } else if (line.starts_with("DeletionDate=")) {
            info.deleted = line.substr(13);
        }
    }
    if (info.original.empty()) return std::nullopt;
    if (info.original.front() != '/') {
        std::string full = top;
        push_path(full, info.original);
        info.original = std::move(full);
    }
    return info;
}

std::string error_text(int error) {
    return std::strerror(error);
}

}  // namespace

std::optional<std::string> trash_path(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    const gboolean trashed = g_file_trash(file, nullptr, &error);
    std::optional<std::string> reason;
    if (!trashed) reason = error != nullptr ? std::string(error->message) : std::string("?");
    if (error != nullptr) g_error_free(error);
    g_object_unref(file);
    return reason;
}

std::vector<std::string> trash_folders_for(const std::string& path) {
    std::vector<std::string> out;
    out.push_back(std::string(g_get_user_data_dir()) + "/Trash");
    const std::string top = top_directory(path);
    const std::string uid = std::to_string(::getuid());
    std::string prefix = top == "/" ? "" : top;
    out.push_back(prefix + "/.Trash/" + uid);
    out.push_back(prefix + "/.Trash-" + uid);
    return out;
}

std::optional<std::string> restore_from_trash(const std::string& path) {
    // The latest entry of this path across the trash folders.
    std::string best_folder, best_name, best_date;
    for (const std::string& folder : trash_folders_for(path)) {
        const std::string info_dir = folder + "/info";
        DIR* dir = ::opendir(info_dir.c_str());
        if (dir == nullptr) continue;
        const bool home = folder == trash_folders_for(path).front();
        const std::string top = home ? std::string() : top_directory(path);
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            constexpr std::string_view kSuffix = ".trashinfo";
            if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) continue;
            const auto info = read_trash_info(info_dir + "/" + name, top);
            if (!info || info->original != path) continue;
            if (best_name.empty() || info->deleted >= best_date) {
                best_folder = folder;
                best_name = name.substr(0, name.size() - kSuffix.size());
                best_date = info->deleted;
            }
        }
        ::closedir(dir);
    }
    if (best_name.empty()) return std::string(g_strerror(ENOENT));
    const std::string from = best_folder + "/files/" + best_name;
    const RenameOutcome moved = rename_no_replace(from, path);
    if (moved == RenameOutcome::Taken) return std::string(g_strerror(EEXIST));
    if (moved != RenameOutcome::Renamed) return error_text(errno);
    (void)::unlink((best_folder + "/info/" + best_name + ".trashinfo").c_str());
    return std::nullopt;
}

}  // namespace vellora
