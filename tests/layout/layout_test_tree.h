#pragma once

// Small hand-made trees for the layout tests, built through the same messages
// a scan sends.

#include <cstdint>
#include <string>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora::test {

inline constexpr uint64_t MiB = uint64_t{1} << 20;

class LayoutTree {
  public:
    LayoutTree() { tree.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "root")); }

    uint64_t dir(uint64_t parent, std::string name) {
        const uint64_t id = next_++;
        tree.apply(ScanMessage::dir_started(1, id, parent, std::move(name)));
        return id;
    }
    // A file whose size on disk equals its apparent size unless given.
    uint64_t file(uint64_t parent, std::string name, uint64_t size, int64_t disk = -1) {
        const uint64_t id = next_++;
        const uint64_t d = disk < 0 ? size : static_cast<uint64_t>(disk);
        tree.apply(
            ScanMessage::file_scanned(1, id, parent, size, d, std::nullopt, std::move(name)));
        return id;
    }
    // A link of a file with two links (identity `ino`); the link with the
    // smaller path carries the file's sizes.
    uint64_t link(uint64_t parent, std::string name, uint64_t size, uint64_t ino) {
        const uint64_t id = next_++;
        ScanMessage m =
            ScanMessage::file_scanned(1, id, parent, size, size, std::nullopt, std::move(name));
        m.dev = 1;
        m.ino = ino;
        m.nlink = 2;
        tree.apply(m);
        return id;
    }
    LayoutSource source(SizeMode mode = SizeMode::DiskSize,
                        const FileFilter* filter = nullptr) const {
        return {tree, mode, filter};
    }

    ScanTree tree;

  private:
    uint64_t next_ = 1;
};

inline Rect rect_wh(float w, float h) {
    return {0, 0, w, h};
}

}  // namespace vellora::test
