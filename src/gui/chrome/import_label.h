#pragma once

// How a tab shows that its tree was imported from an export: a short label
// for the tab strip and the status bar, and the details for their tooltips.

#include <string>
#include <vector>

#include "tree/scan_origin.h"

namespace vellora {

// "Imported: server.json, web1, 15.12.26 21:46" (file name, host, date).
std::string import_label(const ScanOrigin& origin);

// The source file in full, the host and the date, one per line; for an export
// of an unknown place also that it is not rescanned or acted on.
std::vector<std::string> import_details(const ScanOrigin& origin);

}  // namespace vellora
