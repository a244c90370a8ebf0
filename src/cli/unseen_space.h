#pragma once

#include <optional>
#include <string>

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

// The JSON report (an object) with a "filesystem" object added at its end;
// `error` receives the text of a failure.
std::string with_filesystem_object(const std::string& doc, const UnseenSpace& space,
                                   std::string& error);

}  // namespace vellora
