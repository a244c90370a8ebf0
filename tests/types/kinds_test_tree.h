#pragma once

// A small tree of files of many kinds and ages, built through the messages a
// scan sends, for the tests of types, ages and finding by name.

#include <cstdint>
#include <optional>
#include <string>

#include "tree/scan_tree.h"

namespace vellora::test {

class KindsTree {
  public:
    KindsTree() { tree.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "root")); }

    uint64_t dir(uint64_t parent, std::string name) {
        const uint64_t id = next_++;
        tree.apply(ScanMessage::dir_started(1, id, parent, std::move(name)));
        return id;
    }
    // Disk size: the length rounded up to 4 KiB.
    uint64_t file(uint64_t parent, std::string name, uint64_t size,
                  std::optional<int64_t> mtime = std::nullopt) {
        const uint64_t id = next_++;
        const uint64_t disk = (size + 4095) / 4096 * 4096;
        const std::optional<Timestamp> m =
            mtime ? std::optional<Timestamp>(Timestamp{*mtime, 0}) : std::nullopt;
        tree.apply(ScanMessage::file_scanned(1, id, parent, size, disk, m, std::move(name)));
        return id;
    }

    ScanTree tree;

  private:
    uint64_t next_ = 1;
};

// 2004-05-01 00:00:00 UTC and 2026-06-15 12:00:00 UTC.
inline constexpr int64_t kIn2004 = 1083369600;
inline constexpr int64_t kNow = 1781524800;

}  // namespace vellora::test
