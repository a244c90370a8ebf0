#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "tree/scan_tree.h"

namespace vellora {

// Folders that were not descended into, by node, with the reason.
using SkipKinds = std::unordered_map<NodeIndex, SkipReason::Kind>;

// Writes the whole tree in ncdu's JSON export format (version 1.2) to `out`,
// streamed node by node: nothing proportional to the tree is built. The root
// is named `root_path` (the scanned folder, absolute). Folders carry no sizes
// of their own (their totals follow from their entries), skipped folders are
// written as excluded, failed entries with read_error. `timestamp` is the time
// the document is written, in seconds since the epoch; the metadata also names
// this machine ("hostname"). Returns false when a write failed (errno tells
// why).
// This machine's host name, or empty when it cannot be told.
std::string this_host_name();

bool write_ncdu_export(std::FILE* out, const ScanTree& tree, const std::string& root_path,
                       const SkipKinds& skipped, int64_t timestamp);

}  // namespace vellora
