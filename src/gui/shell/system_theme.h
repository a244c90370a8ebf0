#pragma once

#include <optional>

namespace vellora {

// Whether the desktop prefers dark colours, from the GNOME interface setting
// "color-scheme" ("prefer-dark" is dark). Absent when that setting's schema is
// not installed: opening a schema that is missing would abort the process, so
// it is looked up first.
std::optional<bool> desktop_prefers_dark();

}  // namespace vellora
