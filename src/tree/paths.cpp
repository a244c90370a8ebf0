/*
 * Text-only path helpers: trimming trailing separators and '.' components, comparing, splitting
 * off the last component or parent, and joining; absolute_path alone asks the system, for the
 * working folder and, when '..' appears, for realpath.
 */
#include "tree/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace vellora {

// Repeats until stable: 'a/b/./' loses the slash, then '/.' drops its dot leaving 'a/b/', whose
// slash goes too, giving 'a/b'. '/.' ends as '/'.
std::string_view trim_path_end(std::string_view p) {
    for (;;) {
        while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
        if (p.size() >= 2 && p.ends_with("/.")) {
            p.remove_suffix(1);
            continue;
        }
        return p;
    }
}

// std::filesystem::path equality compares element by element, which also ignores repeated
// separators.
bool same_path(std::string_view a, std::string_view b) {
    return std::filesystem::path(trim_path_end(a)) == std::filesystem::path(trim_path_end(b));
}

std::optional<std::string_view> last_component(std::string_view path) {
    const std::string_view t = trim_path_end(path);
    if (t.empty() || t == "/") return std::nullopt;
    const size_t slash = t.rfind('/');
    return slash == std::string_view::npos ? t : t.substr(slash + 1);
}

std::optional<std::string_view> last_normal_component(std::string_view path) {
    const auto last = last_component(path);
    if (!last || *last == "." || *last == "..") return std::nullopt;
    return last;
}

// '/a' gives '/', 'a/b//' gives 'a', and 'a' gives the empty string.
std::optional<std::string_view> parent_dir(std::string_view path) {
    const std::string_view t = trim_path_end(path);
    if (t.empty() || t == "/") return std::nullopt;
    const size_t slash = t.rfind('/');
    if (slash == std::string_view::npos) return std::string_view{};
    std::string_view parent = t.substr(0, slash);
    if (parent.empty()) return std::string_view("/");
    return trim_path_end(parent);
}

void push_path(std::string& path, std::string_view name) {
    if (!name.empty() && name.front() == '/') {
        path.assign(name);
        return;
    }
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(name);
}

// Relative paths take the working folder as prefix; '..' is kept in the text, and when realpath
// fails, as for a path that does not exist, that lexical form is returned.
std::string absolute_path(std::string_view path) {
    if (path.empty()) return std::string(path);
    std::string full;
    if (path.front() != '/') {
        const std::unique_ptr<char, decltype(&::free)> cwd(::getcwd(nullptr, 0), &::free);
        if (!cwd) return std::string(path);
        full = cwd.get();
        full += '/';
    }
    full += path;
    std::string out;
    bool has_parent_ref = false;
    for (size_t i = 0; i < full.size();) {
        const size_t end = std::min(full.find('/', i), full.size());
        const std::string_view part = std::string_view(full).substr(i, end - i);
        i = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") has_parent_ref = true;
        out += '/';
        out += part;
    }
    // Dropping every part, as for '/./', leaves the root.
    if (out.empty()) out = "/";
    if (has_parent_ref) {
        // "link/.." is the parent of the link's target, not the folder holding
        // the link; only the filesystem knows.
        char resolved[PATH_MAX];
        if (::realpath(out.c_str(), resolved)) return resolved;
    }
    return out;
}

}  // namespace vellora
