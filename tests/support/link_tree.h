#pragma once

#include <cstdint>
#include <utility>

#include "tree/scan_tree.h"

namespace vellora::test {

// A small tree with hard links and a folder read in part:
//   0 r/            the root
//   1 r/b/  3 r/b/f one link of a file (1000 bytes, 4096 on disk; device 5,
//   2 r/a/  4 r/a/f inode 6) and its other link, in the next folder
// `partly_read` (a folder) ends its listing with an input/output error.
// Under the default rule the link with the smaller path, r/a/f, carries the
// sizes; with `count_links` both do.
inline ScanTree linked_tree(bool count_links, uint64_t partly_read) {
    ScanTree t;
    t.set_count_links(count_links);
    t.apply(ScanMessage::dir_started(0, 0, NO_PARENT, "r"));
    t.apply(ScanMessage::dir_started(0, 1, 0, "b"));
    t.apply(ScanMessage::dir_started(0, 2, 0, "a"));
    for (const auto& [id, parent] : {std::pair{3, 1}, std::pair{4, 2}}) {
        ScanMessage m = ScanMessage::file_scanned(0, id, parent, 1000, 4096, std::nullopt, "f");
        m.dev = 5;
        m.ino = 6;
        m.nlink = 2;
        t.apply(m);
    }
    ScanMessage fin = ScanMessage::dir_finished(0, partly_read, 1);
    fin.text = "Input/output error (os error 5)";
    t.apply(fin);
    return t;
}

}  // namespace vellora::test
