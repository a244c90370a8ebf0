#pragma once

// "Scan a remote folder…": a field for `[user@]host:/path`, the hosts of the
// user's ssh configuration offered below it (a click puts one in as the host
// part), the reason a text is not a remote folder yet, "Cancel" and "Scan".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/base/actions.h"

namespace vellora {

// The fill of a host offered below the field.
inline constexpr uint32_t kHostChipRgb = 0x334155;

struct RemoteDialog {
    std::string text;
    std::vector<std::string> hosts;  // from ~/.ssh/config, in file order
};

// Why `text` is not a folder on a server yet, in the interface's language;
// nothing when it is one.
std::optional<std::string> remote_form_problem(std::string_view text);

// `text` with `host` as its host part, keeping the user and the folder typed
// so far ("host:" when there is no folder yet).
std::string with_host(std::string_view text, std::string_view host);

// Draws the dialog in this frame; Confirmed only for a text that is a remote
// folder (Enter or "Scan"), Cancelled on "Cancel" or Escape.
DialogResult draw_remote_dialog(RemoteDialog& dialog, bool& frame_requested);

}  // namespace vellora
