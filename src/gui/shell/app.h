#pragma once

#include <optional>
#include <string>

namespace vellora {

// Runs the graphical mode until its window is closed, scanning `start_folder`
// (an existing folder) in the first tab when given. Returns nothing on
// success, else the text of the error that kept the window from opening.
std::optional<std::string> start(const std::optional<std::string>& start_folder);

}  // namespace vellora
