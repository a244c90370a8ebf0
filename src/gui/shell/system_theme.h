#pragma once

#include <optional>
#include <string_view>

namespace vellora {

// Whether the desktop prefers dark colours, from the GNOME interface setting
// "color-scheme". Absent when the desktop states no preference ("default")
// or when that setting's schema is not installed: opening a schema that is
// missing would abort the process, so it is looked up first.
std::optional<bool> desktop_prefers_dark();

// The preference a "color-scheme" value states: dark, light, or none.
std::optional<bool> dark_from_color_scheme(std::string_view value);

}  // namespace vellora
