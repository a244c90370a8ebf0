/*
 * Checks a duplicate file or folder one last time before it is removed. For a file, it compares
 * the present stamp with the one taken when the file was hashed, sets apart two names for one
 * inode, compares bytes with the kept copy, and stamps the file again afterwards. For a folder, it
 * walks the copy's tree with a stack of folder pairs; each entry must exist under the same name in
 * the kept tree, with the same type and equal content. The first mismatch decides the result.
 */
#include "duplicates/removal_check.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

namespace vellora {

RemovalCheck check_before_removal(const std::string& copy_path, const FileStamp& copy_stamp,
                                  const std::string& kept_path) {
    // stamp_file uses lstat, so a copy that is now a link or a folder reads as Changed.
    const auto before = stamp_file(copy_path);
    if (!before || *before != copy_stamp) return RemovalCheck::Changed;
    const auto kept = stamp_file(kept_path);
    // A kept path that is gone or is no longer a regular file counts as Unreadable.
    if (!kept) return RemovalCheck::Unreadable;
    // Checked before any comparison: one inode would compare equal with itself, yet removing one
    // name frees nothing.
    if (kept->dev == before->dev && kept->ino == before->ino) return RemovalCheck::SameFile;
    bool equal = false;
    if (!files_equal(copy_path, kept_path, equal)) return RemovalCheck::Unreadable;
    if (!equal) return RemovalCheck::Differs;
    // Written to while it was compared: what was compared is not what is there.
    const auto after = stamp_file(copy_path);
    if (!after || *after != copy_stamp) return RemovalCheck::Changed;
    return RemovalCheck::Same;
}

namespace {

// The names in a folder, or nullopt when it cannot be listed.
std::optional<std::vector<std::string>> names_in(const std::string& dir) {
    // closedir runs as the deleter on every return path.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    return names;
}

std::optional<std::string> link_target(const std::string& path) {
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    // A target that fills the whole buffer may have been cut off, so it is refused rather than
    // compared in part.
    if (n < 0 || static_cast<size_t>(n) >= buf.size()) return std::nullopt;
    buf.resize(static_cast<size_t>(n));
    return buf;
}

}  // namespace

RemovalCheck check_folder_before_removal(const std::string& copy_dir, const std::string& kept_dir) {
    struct stat copy_st {}, kept_st {};
    // A copy that is gone or no longer a folder is Changed; a kept folder that is gone is Differs,
    // since nothing would remain.
    if (::lstat(copy_dir.c_str(), &copy_st) != 0 || !S_ISDIR(copy_st.st_mode))
        return RemovalCheck::Changed;
    if (::lstat(kept_dir.c_str(), &kept_st) != 0 || !S_ISDIR(kept_st.st_mode))
        return RemovalCheck::Differs;
    if (copy_st.st_dev == kept_st.st_dev && copy_st.st_ino == kept_st.st_ino)
        return RemovalCheck::SameFile;
    // Folder pairs still to compare; a stack, not recursion, for deep trees.
    std::vector<std::pair<std::string, std::string>> pending{{copy_dir, kept_dir}};
    while (!pending.empty()) {
        auto [copy, kept] = std::move(pending.back());
        pending.pop_back();
        const auto names = names_in(copy);
        if (!names) return RemovalCheck::Unreadable;
        // Only the copy's names are looked up, so extra entries in the kept folder never make it
        // differ.
        for (const std::string& name : *names) {
            const std::string a = copy + "/" + name;
            const std::string b = kept + "/" + name;
            struct stat sa {}, sb {};
            // An entry that vanished from the copy after the listing is Changed; one missing from
            // the kept folder is Differs.
            if (::lstat(a.c_str(), &sa) != 0) return RemovalCheck::Changed;
            if (::lstat(b.c_str(), &sb) != 0) return RemovalCheck::Differs;
            // The type bits must match: a link in the copy against a regular file in the kept
            // folder differs even if the link points at that file.
            if ((sa.st_mode & S_IFMT) != (sb.st_mode & S_IFMT)) return RemovalCheck::Differs;
            if (S_ISDIR(sa.st_mode)) {
                pending.emplace_back(a, b);
            } else if (S_ISREG(sa.st_mode)) {
                if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) continue;  // one file
                // Unequal sizes decide the pair before any bytes are read.
                if (sa.st_size != sb.st_size) return RemovalCheck::Differs;
                bool equal = false;
                if (!files_equal(a, b, equal)) return RemovalCheck::Unreadable;
                if (!equal) return RemovalCheck::Differs;
            } else if (S_ISLNK(sa.st_mode)) {
                const auto ta = link_target(a), tb = link_target(b);
                if (!ta || !tb) return RemovalCheck::Unreadable;
                if (*ta != *tb) return RemovalCheck::Differs;
            } else {
                // Devices, pipes and sockets are not content that a copy
                // of a folder is known to repeat.
                return RemovalCheck::Differs;
            }
        }
    }
    // Reached only after every folder pair was listed and no entry differed.
    return RemovalCheck::Same;
}

}  // namespace vellora
