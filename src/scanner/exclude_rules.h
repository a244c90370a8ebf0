#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellora {

// What a scan leaves out: patterns in the syntax of gitignore files, folders
// marked as caches by a valid CACHEDIR.TAG, and mount points of kernel
// filesystems. A folder left out is never listed; it stays in the tree as a
// skipped entry with the reason. A file left out is never examined.
//
// Patterns, in order, the last one that matches deciding:
//   name, *.iso      any entry of that name at any depth
//   dir/             only folders
//   a/b, /a, a/**/b  anchored: the path below the scan root; ** spans
//                    any number of folders
//   !pattern         takes an entry back in (not below a folder left out,
//                    which is never listed)
// In the settings and on the command line a pattern may also be an absolute
// path (in `add_absolute`): it applies to the scans of folders above it.
// The scanned folder itself is never left out.
class ExcludeRules {
  public:
    struct Rule {
        std::string text;  // as written, for the reason shown
        bool negated = false;
        bool dir_only = false;
        bool anchored = false;
        bool has_double_star = false;
        // Anchored rules: the components; others: one name pattern.
        std::vector<std::string> parts;
    };

    // Adds one line of a gitignore file: blank lines and comments (#) add
    // nothing, trailing blanks are dropped, a backslash escapes a leading
    // # or !. A leading / anchors the pattern at the scan root.
    void add(std::string_view pattern);
    // Adds a pattern of the settings or of --exclude: one that starts with /
    // is an absolute path (bound to a scan by `for_root`), any other is a
    // gitignore pattern.
    void add_user(std::string_view pattern);
    // Adds every line of a gitignore-syntax file; false with the reason when
    // it cannot be read.
    bool add_file(const std::string& path, std::string& error);

    void set_caches(bool on) { caches_ = on; }
    void set_kernfs(bool on) { kernfs_ = on; }
    bool caches() const { return caches_; }
    bool kernfs() const { return kernfs_; }

    // The rules for a scan of `root` (absolute): absolute patterns become
    // anchored ones below it, or go when they cannot match below it; one
    // naming the root itself goes too, as the chosen folder always wins.
    ExcludeRules for_root(std::string_view root) const;

    bool empty() const { return rules_.empty() && !caches_ && !kernfs_; }
    bool has_patterns() const { return !rules_.empty(); }
    // Some pattern may leave out a file (not every pattern ends in /).
    bool can_match_files() const { return can_match_files_; }
    // Some pattern needs the entry's path below the root, not just its name.
    bool needs_path() const { return needs_path_; }
    const std::vector<Rule>& rules() const { return rules_; }

    // The rule that leaves out the entry `name` of the folder `parent` (its
    // path below the scan root, "" for the root itself; read only when
    // needs_path()), or nullptr when the entry is scanned.
    const Rule* match(std::string_view parent, std::string_view name, bool is_dir) const;

  private:
    // Adds a gitignore line; `shown` is the text the reason names.
    void add_line(std::string_view pattern, std::string_view shown);
    void push(Rule rule);
    // The rule's position plus one, 0 for none: literal names and .suffixes
    // are looked up, the rest tried from the last rule back.
    struct Best {
        uint32_t any = 0;       // rules for files and folders
        uint32_t dir_only = 0;  // rules for folders only
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    // Most names match no key: a bit per key's length and end characters
    // turns them away before the table is hashed and its bucket read.
    struct Index {
        std::unordered_map<std::string, Best, StringHash, std::equal_to<>> map;
        std::array<uint64_t, 1024> seen{};
        static uint32_t print(std::string_view key) {
            const auto front = static_cast<unsigned char>(key.front());
            const auto back = static_cast<unsigned char>(key.back());
            return (static_cast<uint32_t>(key.size()) * 0x9E5u ^ front << 7 ^ back) & 0xFFFFu;
        }
        bool empty() const { return map.empty(); }
    };
    static void note(Index& index, const std::string& key, const Rule& rule, uint32_t pos);
    static uint32_t best_in(const Index& index, std::string_view key, bool is_dir);

    std::vector<Rule> rules_;
    // Every pattern added, in order, and whether it is an absolute path: a
    // scan binds them to its root (for_root).
    struct Source {
        std::string text;
        bool absolute = false;
    };
    std::vector<Source> sources_;
    Index literal_names_;
    Index suffixes_;  // "*.ext" patterns by ".ext"
    std::vector<uint32_t> tried_;  // positions of the other rules, in order
    bool caches_ = false;
    bool kernfs_ = false;
    bool can_match_files_ = false;
    bool needs_path_ = false;
};

// Whether `pattern` matches `name` as one path component: * and ? never
// match a /, [...] is a class, a backslash escapes the next character.
bool glob_component_match(std::string_view pattern, std::string_view name);

}  // namespace vellora
