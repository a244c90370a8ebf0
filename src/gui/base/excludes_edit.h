#pragma once

// The exclude-list editor while it is open: what is being typed, and why the
// last pattern was refused. The list itself is the settings'.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vellora {

struct ExcludesEditor {
    std::string new_pattern;
    std::optional<size_t> editing;  // the pattern whose text is being changed
    std::string edit_text;
    std::string refusal;  // shown under the list; empty for none
    bool focus_new = true;  // the new pattern's field is to take the keyboard
};

// What the settings leave out after a change in the editor; the frame keeps
// and saves it at once.
struct ExcludesChange {
    std::vector<std::string> patterns;
    bool caches = false;
    bool kernfs = false;
    bool operator==(const ExcludesChange&) const = default;
};

}  // namespace vellora
