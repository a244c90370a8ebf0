#pragma once

#include <optional>
#include <string>

namespace vellora {

// Runs the graphical mode until its window is closed, scanning `start_folder`
// (an existing folder) in the first tab when given, or opening `import_file`
// (an ncdu-format export) there, or scanning `remote_folder`
// ([user@]host:/path) through ssh. Returns nothing on success, else the text of
// the error that kept the window from opening. With `read_only` (or the
// setting) no action that removes files is offered.
std::optional<std::string> start(const std::optional<std::string>& start_folder,
                                 const std::optional<std::string>& import_file = std::nullopt,
                                 const std::optional<std::string>& remote_folder = std::nullopt,
                                 bool read_only = false);

}  // namespace vellora
