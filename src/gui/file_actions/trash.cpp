/*
 * Moves paths into the freedesktop.org trash through GIO and finds the trash entry each move
 * created, so that Undo can restore exactly that entry. trash_path lists the sorted .trashinfo
 * names in every folder from trash_folders_for, calls g_file_trash, and then looks for a new info
 * file whose decoded Path equals the trashed path. restore_from_trash checks the spot against the
 * same folder list and against that info file. It then moves files/<name> back with
 * rename_no_replace and deletes the info file.
 */
#include "gui/file_actions/trash.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <gio/gio.h>
#include <glib.h>

#include "basket/trash_move.h"
#include "gui/file_actions/rename.h"
#include "tree/paths.h"

namespace vellora {
namespace {

struct TrashInfo {
    std::string original;  // absolute, decoded
};

// Reads a .trashinfo file; relative paths are below `top`.
std::optional<TrashInfo> read_trash_info(const std::string& file, const std::string& top) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    TrashInfo info;
    std::string line;
    bool in_group = false;
    while (std::getline(in, line)) {
        // A line starting with '[' opens a group; only keys inside [Trash Info] count, so a Path=
        // in any other group is ignored.
        if (!line.empty() && line.front() == '[') {
            in_group = line == "[Trash Info]";
            continue;
        }
        if (!in_group) continue;
        if (line.starts_with("Path=")) {
            // The value after the five-character "Path=" prefix is percent-decoded; if several
            // Path lines appear, the last one wins.
            char* decoded = g_uri_unescape_string(line.c_str() + 5, nullptr);
            if (decoded == nullptr) return std::nullopt;
            info.original = decoded;
            g_free(decoded);
        }
    }
    // An info file without a usable Path gives nothing.
    if (info.original.empty()) return std::nullopt;
    // A relative path is joined to top: with top /media/disk and Path dir/a, the result is
    // /media/disk/dir/a.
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

std::vector<std::string> trash_folders_for(const std::string& path) {
    std::vector<std::string> out;
    // The home trash is always first; info_top recognises it by that position.
    out.push_back(std::string(g_get_user_data_dir()) + "/Trash");
    const std::string top = top_directory_of(path);
    const std::string uid = std::to_string(::getuid());
    // For the root filesystem the prefix is empty, so the folders read /.Trash/<uid> instead of
    // //.Trash/<uid>.
    std::string prefix = top == "/" ? "" : top;
    out.push_back(prefix + "/.Trash/" + uid);
    out.push_back(prefix + "/.Trash-" + uid);
    return out;
}

namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";

// The names (without ".trashinfo") of the trash info files in `folder`.
std::vector<std::string> trash_info_names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir((folder + "/info").c_str());
    if (dir == nullptr) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        // A name equal to the bare suffix is skipped, so no empty name is returned.
        if (name.size() > kInfoSuffix.size() && name.ends_with(kInfoSuffix))
            names.emplace_back(name.substr(0, name.size() - kInfoSuffix.size()));
    }
    ::closedir(dir);
    // Sorted so that trash_path can binary_search the listing taken before the move.
    std::sort(names.begin(), names.end());
    return names;
}

// Relative paths in a trash info are below the top directory, except in the
// home trash.
std::string info_top(const std::string& folder, const std::vector<std::string>& folders,
                     const std::string& path) {
    return folder == folders.front() ? std::string() : top_directory_of(path);
}

}  // namespace

TrashOutcome trash_path(const std::string& path) {
    // The trash info names before the move: the one that appears for this
    // path is the entry the move made, whatever its deletion date says (one
    // second apart at best, and in local time).
    const std::vector<std::string> folders = trash_folders_for(path);
    std::vector<std::vector<std::string>> before;
    for (const std::string& folder : folders) before.push_back(trash_info_names(folder));
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    const gboolean trashed = g_file_trash(file, nullptr, &error);
    std::optional<std::string> reason;
    // A failure without a GError still gets a non-empty placeholder reason.
    if (!trashed) reason = error != nullptr ? std::string(error->message) : std::string("?");
    if (error != nullptr) g_error_free(error);
    g_object_unref(file);
    if (reason) return TrashOutcome(std::move(reason));
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::string top = info_top(folders[i], folders, path);
        for (const std::string& name : trash_info_names(folders[i])) {
            // Only info files that were absent before the move are candidates.
            if (std::binary_search(before[i].begin(), before[i].end(), name)) continue;
            const auto info = read_trash_info(
                folders[i] + "/info/" + name + std::string(kInfoSuffix), top);
            // The first new info that names this path is taken as the entry this move made.
            if (info && info->original == path) return TrashOutcome(TrashSpot{folders[i], name});
        }
    }
    // The move succeeded but no matching info was found, so the spot stays unknown.
    return TrashOutcome();
}

std::optional<std::string> restore_from_trash(const std::string& path, const TrashSpot& spot) {
    // A name with '/' or a dot name could reach outside the trash folder's subfolders, so it is
    // refused like a missing entry.
    if (!spot.known() || spot.name.find('/') != std::string::npos || spot.name == "." ||
        spot.name == "..")
        return std::string(g_strerror(ENOENT));
    const std::vector<std::string> folders = trash_folders_for(path);
    // The folder must be one that this path could have been trashed into.
    if (std::find(folders.begin(), folders.end(), spot.folder) == folders.end())
        return std::string(g_strerror(ENOENT));
    const std::string info_file = spot.folder + "/info/" + spot.name + std::string(kInfoSuffix);
    const auto info = read_trash_info(info_file, info_top(spot.folder, folders, path));
    // The info must still name this path; an entry whose info names another path is left alone.
    if (!info || info->original != path) return std::string(g_strerror(ENOENT));
    const std::string from = spot.folder + "/files/" + spot.name;
    const RenameOutcome moved = rename_no_replace(from, path);
    if (moved == RenameOutcome::Taken) return std::string(g_strerror(EEXIST));
    // errno still holds the error of the last system call made inside rename_no_replace.
    if (moved != RenameOutcome::Renamed) return error_text(errno);
    (void)::unlink(info_file.c_str());
    return std::nullopt;
}

}  // namespace vellora
