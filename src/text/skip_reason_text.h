#pragma once

// Why a folder was left out of a scan, in the reader's language where the
// user's own rules left it out ("excluded: pattern *.iso", "excluded:
// cache"); the scanner's English reason otherwise.

#include <string>

#include "i18n/i18n.h"
#include "tree/scan_tree.h"

namespace vellora {

std::string skip_reason_text(const Translations& t, const SkipReason& reason);

// The skipped entry at `path` among `skipped`, or null.
const SkippedEntry* skipped_entry_at(const std::vector<SkippedEntry>& skipped,
                                     std::string_view path);

}  // namespace vellora
