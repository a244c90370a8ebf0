/*
 * Turns a saved-scan error into the message shown for it, and gives the text for a file error
 * code, naming the non-regular-file code itself and leaving every other code to the system's text.
 */
#include <fmt/format.h>

#include "history/file_io.h"
#include "history/saved_scan.h"
#include "scanner/scanner.h"

namespace vellora {

std::string SavedScanError::text() const {
    switch (kind) {
        case Kind::NotScanFile:
            return "Not a valid Vellora scan file";
        case Kind::UnsupportedVersion:
            return fmt::format("Unsupported format version: {}", version);
        case Kind::Encoding:
            return "Serialization error: " + detail;
        case Kind::Io:
            return "IO error: " + detail;
        case Kind::Checksum:
            return fmt::format("The saved scan {} is damaged: its checksum does not match",
                               detail);
    }
    // Reached only when kind holds a value none of the cases match; the message is then empty.
    return {};
}

std::string io_error_text(int err) {
    if (err == kNotRegularFile) return "not a regular file";
    return os_error_text(err);
}

}  // namespace vellora
