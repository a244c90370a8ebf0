#pragma once

// Shared between the stages of the duplicate finder (not for other callers).

#include <functional>
#include <string>
#include <vector>

#include "duplicates/duplicates.h"

namespace vellora::duplicates_detail {

// Runs `work(i)` for every i below `count` on `threads` threads (the calling
// one among them), taking items in order; stops early once `stop()` is true.
void run_parallel(size_t count, unsigned threads, const std::function<bool()>& stop,
                  const std::function<void(size_t, std::vector<char>&)>& work);

// The content of a file, for comparing folders: sizes, first block and the
// rest in one value. Absent when it could not be read.
using ContentOf = std::function<std::optional<Hash128>(NodeIndex)>;

// Groups of folders below `root` whose whole content is the same, as
// duplicate groups (each folder's total length; most wasted first is left to
// the caller). Reads files only inside folders of equal shape (same names
// and sizes all the way down).
std::vector<DuplicateGroup> duplicate_folders(const ScanTree& tree, NodeIndex root,
                                              uint64_t min_size, const ContentOf& content_of,
                                              const std::function<bool()>& stop);

// The one value for a file's content from its stages' hashes.
Hash128 content_value(uint64_t size, uint64_t head, const Hash128& tail);

}  // namespace vellora::duplicates_detail
