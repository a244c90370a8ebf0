// Saved scans keep the hard-link rule, each link's identity and which link
// carries its file, and the folders read in part; files written before they
// did still open.
#include <gtest/gtest.h>

#include "history/saved_scan.h"
#include "history_test_support.h"
#include "support/link_tree.h"
#include "support/test_support.h"

namespace vellora {
namespace {

ScanTree tree_with_links(bool count_links) {
    return test::linked_tree(count_links, 1);
}

TEST(SavedScanLinks, RuleLinksAndPartlyReadFoldersRoundTrip) {
    test::TempDir dir;
    const std::vector<SkippedEntry> skipped;
    const std::optional<FilesystemInfo> fs;
    const std::string root = "/r";
    for (const bool every : {false, true}) {
        const ScanTree t = tree_with_links(every);
        const std::string path = dir.path() + "/s.bin";
        ASSERT_FALSE(write_saved_scan(path, {root, t, skipped, fs, DriveType::SSD, {}, {}}));
        auto r = read_saved_scan(path);
        ASSERT_TRUE(r) << r.error().text();
        const ScanTree& back = r.value().tree;
        EXPECT_EQ(back.count_links(), every);
        ASSERT_EQ(back.size(), t.size());
        for (uint64_t i = 0; i < t.size(); ++i) EXPECT_EQ(back.node_data(i), t.node_data(i)) << i;
        EXPECT_EQ(back.get(3).counted_elsewhere(), !every);
        EXPECT_EQ(back.get(1).partial_error(), "Input/output error (os error 5)");
        EXPECT_EQ(back.get(0).size(), every ? 2000u : 1000u);
    }
}

TEST(SavedScanLinks, FilesWithoutTheSectionCountedEveryLink) {
    test::TempDir dir;
    const ScanTree t;
    const std::vector<SkippedEntry> skipped;
    const std::optional<FilesystemInfo> fs;
    const std::string root = "/r", path = dir.path() + "/old.bin";
    ASSERT_FALSE(write_saved_scan(path, {root, t, skipped, fs, DriveType::SSD, {}, {}}));
    // The same scan as a version 3 file: no links section (a flag and two
    // counts), no origin flag and no checksum at the end.
    std::string old = test::read_file(path);
    old.resize(old.size() - (1 + 8 + 8) - 1 - 8);
    old[4] = 3;  // the version, little-endian, after the four-byte magic
    test::write_file(path, old);
    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_TRUE(r.value().tree.count_links());
}

}  // namespace
}  // namespace vellora
