#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellora {

// Path text with trailing separators and trailing "." components removed, the
// way path component iteration sees it ("a/b/./" → "a/b"; "/" stays "/").
std::string_view trim_path_end(std::string_view path);

// Whether two paths name the same place as text: equal but for trailing
// separators and "." components at the end and repeated separators, names
// compared byte for byte (no links are followed, nothing is read).
bool same_path(std::string_view a, std::string_view b);

// The last component when it is a normal name (not "/", "." or "..").
std::optional<std::string_view> last_normal_component(std::string_view path);

// The last component of any kind ("/" has none).
std::optional<std::string_view> last_component(std::string_view path);

// The parent directory ("" for a single relative component); absent for "/"
// and the empty path.
std::optional<std::string_view> parent_dir(std::string_view path);

// Appends `name` with path-push rules: an absolute name replaces the text,
// otherwise one "/" separates them unless the text is empty or ends in "/".
void push_path(std::string& path, std::string_view name);

// The absolute form of a path typed by the user, computed once where it enters
// the program: relative paths are joined to the working folder, "." components
// and repeated or trailing separators dropped. A path with ".." components is
// resolved by the filesystem (as opening it would), so it names the same
// folder. Returns the text unchanged when the working folder is unknown.
std::string absolute_path(std::string_view path);

}  // namespace vellora
