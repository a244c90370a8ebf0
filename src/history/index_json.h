#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"

namespace vellora {

// Reads index.json through an 8 KiB buffer. Unknown keys are skipped; a key
// given twice, a missing required key, a value of the wrong type, a drive type
// other than "SSD" or "HDD" and anything but white space after the document
// are errors. Failing to open the file is Io; everything else is Json.
Result<HistoryIndex, HistoryError> read_index(const std::string& path);

// The same rules on a document held in memory; the error is the JSON message.
Result<HistoryIndex, std::string> parse_index(std::string_view text);

// Writes index.json with two-space indentation and the keys in field order,
// replacing the old file only once the new one is complete.
std::optional<HistoryError> write_index(const std::string& path,
                                        const std::vector<HistoryEntry>& entries);

}  // namespace vellora
