#pragma once

// Whether a file action may touch the local file of an entry of an imported
// tree. An export describes another place, often another machine: a file at
// the same path here is acted on only when it is the very file the export
// describes.

#include <cstdint>
#include <optional>
#include <string>

namespace vellora {

struct Tab;

// Nothing when the action may go ahead: the tab is a local scan, or the
// export is of this machine (its host name, where it names one, is
// `this_host`) and the entry's file at `disk_path` exists with the type, size
// and modification time the export gives. Otherwise the reason, in the
// current language.
std::optional<std::string> imported_action_refusal(const Tab& tab, uint64_t node,
                                                   const std::string& disk_path,
                                                   const std::string& this_host);

}  // namespace vellora
