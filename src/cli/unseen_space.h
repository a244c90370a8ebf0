#pragma once

#include <optional>
#include <string>

#include "cli/json_writer.h"
#include "ncdu/export.h"
#include "scanner/unseen_space.h"
#include "tree/scan_tree.h"

namespace vellora {

// The filesystem's figures beside a finished scan of `path`; nullopt unless
// `path` is the root of a filesystem.
std::optional<UnseenSpace> unseen_space_for(const std::string& path, const ScanTree& tree,
                                            const SkipKinds& skipped, uint64_t unreadable);

// The summary report with the filesystem's lines added before its last rule.
std::string with_filesystem_lines(const std::string& summary, const UnseenSpace& space);

// The "filesystem" member of the JSON report.
void put_filesystem_member(JsonWriter& w, const UnseenSpace& space);

}  // namespace vellora
