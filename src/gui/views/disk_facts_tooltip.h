#pragma once

// The tooltip lines of what the disk made of an item: a hard link counted
// here or elsewhere, a folder's share of files linked from outside it, and a
// folder read only in part.

#include <cstdint>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "tree/scan_tree.h"

namespace vellora {

struct DiskFactLine {
    std::string text;
    bool warning = false;  // drawn in the failure colour
};

// The lines for `node`, in the order they are shown; none for most items.
std::vector<DiskFactLine> disk_fact_lines(const Translations& t, const ScanTree& tree,
                                          uint64_t node);

// Why an entry was not read, in the interface's language where the words are
// the program's own (an export's mark of a folder not read completely); the
// system's words, made printable, otherwise.
std::string read_error_text(const Translations& t, std::string_view why);

// A list row's second line: `text`, followed for a link counted elsewhere by
// the mark that says so.
std::string with_link_mark(const Translations& t, const ScanTree& tree, uint64_t node,
                           std::string_view text);

}  // namespace vellora
