#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ncdu/import.h"

namespace vellora {

// The first line of a listing written by GNU find for a server that has no
// scanner: then one record per entry, each ended by a NUL byte,
// "TYPE SIZE BLOCKS MTIME DEV INODE LINKS RELATIVE-PATH" (find's -printf
// "%y %s %b %T@ %D %i %n %P\0"). find lists a folder before what it holds
// and what it holds together, the way an export does. A host whose find
// cannot print (POSIX find only) sends the same records made from `ls`, with
// "-" for the time it cannot tell and 0 for the device (find stays on one
// filesystem there by itself).
inline constexpr std::string_view kFindListingHeader = "#find-listing 1\n";

// Reads such a listing (after its header) into `sink`, as stream_ncdu reads an
// export: the same messages, the same rules (plain files counted, links and
// devices not, folders on another filesystem skipped), and the same end for a
// listing that stops early. `root_path` names the listed folder. A listing
// cut between two records cannot tell by itself: `end_check`, called at the
// end of the input, says why it is not whole (empty when it is).
StreamOutcome stream_find_listing(ExportInput& input, ImportSink& sink, uint64_t scan_id,
                                  const std::string& root_path, const StreamExplain& explain = {},
                                  const std::function<std::string()>& end_check = {});

}  // namespace vellora
