#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vellora {

// Where a tree that was not scanned here came from: an export read from a
// file. Such a tree describes another place (often another machine), so
// nothing in it may be acted on as if it were the local disk by guess.
struct ScanOrigin {
    std::string source_file;               // the export, as an absolute path
    std::optional<std::string> host;       // the machine the export names, if it names one
    std::optional<int64_t> exported_at;    // seconds since 1970, when the export says
    // False when the export's root is not an absolute path: the tree belongs
    // to no known folder, so it is neither rescanned nor acted on.
    bool root_known = true;
    bool operator==(const ScanOrigin&) const = default;
};

}  // namespace vellora
