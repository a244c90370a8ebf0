/*
 * Calls the report writers directly on hand-built scan trees and compares their exact text: size
 * formatting, the summary, the JSON document and the top-items list. sample_tree feeds a fixed
 * sequence of scan messages into a ScanTree, and each report then reads that tree. The expected
 * strings pin down rounding, ordering, escaping and layout byte for byte.
 */
#include <gtest/gtest.h>

#include <limits>

#include "cli/format.h"
#include "cli/report.h"

namespace vellora {
namespace {

// The streamed document, gathered.
std::string json_report(const JsonReport& r) {
    std::string out;
    // The writer hands the document over in pieces, and this collects them into one string.
    write_json_report(r, [&](std::string_view s) { out.append(s); });
    return out;
}

TEST(FormatSize, Table) {
    // Below 1024 bytes are shown as whole bytes, exact multiples have no decimals, and the rest
    // get two decimals. 1126 / 1024 ≈ 1.0996 gives 1.10 KiB, and 1048575 gives 1024.00 KiB without
    // moving up to MiB.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KiB"},
        {1536, "1.50 KiB"},
        {1048575, "1024.00 KiB"},
        {1048576, "1 MiB"},
        {5ull << 30, "5 GiB"},
        {1126, "1.10 KiB"},
        {std::numeric_limits<uint64_t>::max(), "16 EiB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_size(bytes), text) << bytes;
}

ScanTree sample_tree(const std::string& root_name) {
    ScanTree t;
    // Each entry has an id and its parent's id, and the root's parent is NO_PARENT. big.pdf is
    // 3072 bytes using 4096 on disk, and "locked" is a folder whose listing failed.
    t.apply(ScanMessage::dir_started(0, 0, NO_PARENT, root_name));
    t.apply(ScanMessage::dir_started(0, 1, 0, "docs"));
    t.apply(ScanMessage::file_scanned(0, 2, 1, 3072, 4096, std::nullopt, "big.pdf"));
    t.apply(ScanMessage::file_scanned(0, 3, 0, 100, 4096, std::nullopt, "say \"hi\".txt"));
    t.apply(ScanMessage::dir_started(0, 4, 0, "locked"));
    t.apply(ScanMessage::entry_failed(0, 4, 4, "locked", "Permission denied (os error 13)"));
    return t;
}

TEST(Reports, Summary) {
    const ScanTree t = sample_tree("root");
    std::string bar;
    for (int i = 0; i < 59; ++i) bar += "═";
    // 3072 + 100 = 3172 bytes, which is 3.10 KiB; the disk size is 4096 + 4096 = 8 KiB. The three
    // directories are the root, docs and locked. 42 is shown as the scan time in ms.
    EXPECT_EQ(summary_report("/data/root", t, 0, 42), bar +
                                                          "\n"
                                                          "  Path:        /data/root\n"
                                                          "  Total size:  3.10 KiB\n"
                                                          "  Disk size:   8 KiB\n"
                                                          "  Files:       2\n"
                                                          "  Directories: 3\n"
                                                          "  Scan time:   42ms\n" +
                                                          bar + "\n");
    // A nonzero skip count adds a Skipped line.
    EXPECT_NE(summary_report("/x", t, 2, 1).find("  Skipped:     2 (mount points)\n"),
              std::string::npos);
}

TEST(Reports, Json) {
    ScanTree t = sample_tree("root");
    // A mount point below the root, a name with control bytes (DEL too) and
    // one with a byte that is not UTF-8.
    t.apply(ScanMessage::dir_skipped(0, 5, 0, "mnt", {SkipReason::Kind::DifferentFilesystem, {}}));
    t.apply(ScanMessage::file_scanned(0, 6, 0, 100, 0, std::nullopt, "a\x7f\x01\n"));
    t.apply(ScanMessage::file_scanned(0, 7, 0, 5, 0, std::nullopt, "b\xff"));
    const SkipKinds skipped{{5, SkipReason::Kind::DifferentFilesystem}};
    const std::string path = "/data/root";
    // 3172 + 100 + 5 = 3277 bytes, which is 3.20 KiB. mnt makes four directories, and 7 appears as
    // scan_time_ms.
    const std::string doc = json_report({path, t, skipped, 1, 7});
    EXPECT_EQ(doc, R"json({
  "format_version": 2,
  "path": "/data/root",
  "total_size": 3277,
  "total_size_human": "3.20 KiB",
  "total_disk_size": 8192,
  "total_disk_size_human": "8 KiB",
  "file_count": 4,
  "dir_count": 4,
  "skipped_count": 1,
  "excluded_count": 0,
  "excluded_files": 0,
  "unreadable_count": 1,
  "scan_time_ms": 7,
  "children": [
    {
      "name": "docs",
      "size": 3072,
      "size_human": "3 KiB",
      "disk_size": 4096,
      "disk_size_human": "4 KiB",
      "is_dir": true,
      "file_count": 1,
      "dir_count": 1
    },
    {
      "name": "a\u007f\u0001\n",
      "size": 100,
      "size_human": "100 B",
      "disk_size": 0,
      "disk_size_human": "0 B",
      "is_dir": false
    },
    {
      "name": "say \"hi\".txt",
      "size": 100,
      "size_human": "100 B",
      "disk_size": 4096,
      "disk_size_human": "4 KiB",
      "is_dir": false
    },
    {
      "name": "b�",
      "size": 5,
      "size_human": "5 B",
      "disk_size": 0,
      "disk_size_human": "0 B",
      "is_dir": false
    },
    {
      "name": "locked",
      "size": 0,
      "size_human": "0 B",
      "disk_size": 0,
      "disk_size_human": "0 B",
      "is_dir": true,
      "file_count": 0,
      "dir_count": 1,
      "error": "Permission denied (os error 13)"
    },
    {
      "name": "mnt",
      "size": 0,
      "size_human": "0 B",
      "disk_size": 0,
      "disk_size_human": "0 B",
      "is_dir": true,
      "file_count": 0,
      "dir_count": 1,
      "skipped": "different_filesystem"
    }
  ]
}
)json");
    ScanTree empty;
    empty.apply(ScanMessage::dir_started(0, 0, NO_PARENT, "e"));
    // A root with no children still gets an empty children array.
    EXPECT_NE(json_report({path, empty, {}, 0, 0}).find("\"children\": []"), std::string::npos);
    // A root that could not be listed carries its error.
    empty.apply(ScanMessage::entry_failed(0, 0, 0, "e", "Permission denied (os error 13)"));
    // The root's error follows scan_time_ms at the top level.
    EXPECT_NE(json_report({path, empty, {}, 1, 0})
                  .find("\"scan_time_ms\": 0,\n  \"error\": \"Permission denied (os error 13)\",\n"),
              std::string::npos);
}

TEST(Reports, Top) {
    const ScanTree t = sample_tree(".");
    std::string rule;
    for (int i = 0; i < 78; ++i) rule += "─";
    // Items are taken from every depth and prefixed with the root name. docs and big.pdf are both
    // 3 KiB, and the folder comes first.
    EXPECT_EQ(top_report(t, 2), "Top 2 by size:\n" + rule +
                                    "\n"
                                    "  1. 📁        3 KiB (       4 KiB)  ./docs\n"
                                    "  2. 📄        3 KiB (       4 KiB)  ./docs/big.pdf\n" +
                                    rule + "\nTotal: 3.10 KiB (disk: 8 KiB)\n");
    // More requested than there are items: all of them, counted as they are.
    EXPECT_EQ(top_report(t, 1000000000000ull).rfind("Top 4 by size:\n", 0), 0u);
    // Asking for zero items prints a placeholder line instead of an empty list.
    EXPECT_NE(top_report(t, 0).find("Top 0 by size:\n" + rule + "\n  (no items found)\n"),
              std::string::npos);
}

}  // namespace
}  // namespace vellora
