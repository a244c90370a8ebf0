// Hard links counted once, partly read folders, entries gone before they were
// examined, and totals at the top of their range.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tree/scan_tree.h"

namespace vellora {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

ScanMessage started(uint64_t id, uint64_t parent, const std::string& name) {
    return ScanMessage::dir_started(0, id, parent, name);
}
ScanMessage file(uint64_t id, uint64_t parent, const std::string& name, uint64_t size,
                 uint64_t disk = 0) {
    return ScanMessage::file_scanned(0, id, parent, size, disk, Timestamp{1700000000, 5}, name);
}
ScanMessage link(uint64_t id, uint64_t parent, const std::string& name, uint64_t ino) {
    ScanMessage m = file(id, parent, name, 1000, 4096);
    m.dev = 7;
    m.ino = ino;
    m.nlink = 3;
    return m;
}

// root(0) ─ a(1), b(2), a/z(3); three links of one file: b/f(4), a/f(5),
// a/z/f(6), and a plain file a/p(7). The links arrive in `order`.
ScanTree linked_tree(const std::vector<int>& order, bool count_links = false) {
    ScanTree t;
    t.set_count_links(count_links);
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(started(1, 0, "a"));
    t.apply(started(2, 0, "b"));
    t.apply(started(3, 1, "z"));
    t.apply(file(7, 1, "p", 10, 512));
    const ScanMessage links[] = {link(4, 2, "f", 42), link(5, 1, "f", 42), link(6, 3, "f", 42)};
    for (const int i : order) t.apply(links[i]);
    return t;
}

TEST(HardLinks, TheSmallestPathCarriesTheFileWhateverTheOrder) {
    std::vector<int> order = {0, 1, 2};
    do {
        const ScanTree t = linked_tree(order);
        SCOPED_TRACE(::testing::PrintToString(order));
        EXPECT_EQ(t.get(0).size(), 1010u);
        EXPECT_EQ(t.get(0).disk_size(), 4096u + 512u);
        EXPECT_EQ(t.get(1).size(), 1010u);  // a/f carries it
        EXPECT_EQ(t.get(2).size(), 0u);
        EXPECT_EQ(t.get(3).size(), 0u);
        EXPECT_FALSE(t.get(5).counted_elsewhere());
        EXPECT_TRUE(t.get(4).counted_elsewhere());
        EXPECT_TRUE(t.get(6).counted_elsewhere());
        // Every link keeps its own size and its place among the files.
        EXPECT_EQ(t.get(4).size(), 1000u);
        EXPECT_EQ(t.get(0).file_count(), 4u);
        EXPECT_EQ(t.get(4).hard_link(), (HardLink{7, 42, 3}));
        EXPECT_FALSE(t.get(7).hard_link());
        EXPECT_EQ(t.hard_link_count(), 3u);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(HardLinks, CountLinksAddsEveryLink) {
    const ScanTree t = linked_tree({2, 0, 1}, true);
    EXPECT_TRUE(t.count_links());
    EXPECT_EQ(t.get(0).size(), 3010u);
    EXPECT_EQ(t.get(2).size(), 1000u);
    EXPECT_EQ(t.get(3).size(), 1000u);
    for (const NodeIndex i : {4u, 5u, 6u}) EXPECT_FALSE(t.get(i).counted_elsewhere());
}

TEST(HardLinks, SharedWithLinksOutsideAFolder) {
    const ScanTree t = linked_tree({0, 1, 2});
    EXPECT_EQ(t.shared_outside(2).size, 1000u);  // b/f has links in a
    EXPECT_EQ(t.shared_outside(2).disk_size, 4096u);
    EXPECT_EQ(t.shared_outside(3).size, 1000u);
    EXPECT_EQ(t.shared_outside(1).size, 1000u);  // a holds two, b the third
    EXPECT_EQ(t.shared_outside(0).size, 0u);     // all links are inside the root
}

TEST(HardLinks, RemovingTheCarryingLinkHandsTheFileOn) {
    ScanTree t = linked_tree({0, 1, 2});
    t.remove_node(4);  // a link counted elsewhere: the totals do not change
    EXPECT_EQ(t.get(0).size(), 1010u);
    t.remove_node(5);  // the carrier: a/z/f carries the file now
    EXPECT_EQ(t.get(0).size(), 1010u);
    EXPECT_EQ(t.get(3).size(), 1000u);
    EXPECT_FALSE(t.get(6).counted_elsewhere());
    t.remove_node(1);  // the folder with the last link
    EXPECT_EQ(t.get(0).size(), 0u);
    EXPECT_EQ(t.hard_link_count(), 0u);
}

// A removed part comes back in place only when it held no link: which link
// carries a file after a return is for a new scan to say. Links elsewhere in
// the tree do not stand in the way.
TEST(HardLinks, OnlyAPartThatHeldLinksIsNotRestoredInPlace) {
    {
        ScanTree t = linked_tree({0, 1, 2});
        t.remove_node(7);  // a plain file beside the links
        EXPECT_EQ(t.get(0).size(), 1000u);
        EXPECT_TRUE(t.restore_node(7, "p"));
        EXPECT_EQ(t.get(0).size(), 1010u);
        EXPECT_EQ(t.get(1).size(), 1010u);
    }
    {
        ScanTree t = linked_tree({0, 1, 2});
        t.remove_node(1);  // a/f carried the file; b/f carries it now
        EXPECT_EQ(t.get(0).size(), 1000u);
        EXPECT_FALSE(t.restore_node(1, "a"));
        EXPECT_EQ(t.get(0).size(), 1000u);
    }
    {
        // Every link of the file went: its group is gone, and the part that
        // held them is still not restored as if it held none.
        ScanTree t = linked_tree({0, 1, 2});
        t.remove_node(4);
        t.remove_node(1);
        EXPECT_EQ(t.get(0).size(), 0u);
        EXPECT_FALSE(t.restore_node(1, "a"));
        EXPECT_FALSE(t.restore_node(4, "f"));
        EXPECT_EQ(t.get(0).size(), 0u);
    }
}

TEST(HardLinks, SavedTreesKeepTheRuleAndWhichLinkCarries) {
    const ScanTree t = linked_tree({1, 2, 0});
    ScanTree copy;
    for (uint64_t i = 0; i < t.size(); ++i) ASSERT_TRUE(copy.push_node(t.node_data(i)));
    for (uint64_t i = 0; i < t.size(); ++i) EXPECT_EQ(copy.node_data(i), t.node_data(i)) << i;
}

TEST(ScanTreeFaults, ParentsNeverEndBelowTheirChildren) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(started(1, 0, "d"));
    t.apply(file(2, 1, "huge", kMax, kMax - 511));
    EXPECT_EQ(t.get(1).size(), kMax);
    EXPECT_EQ(t.get(0).size(), kMax);
    EXPECT_GE(t.get(0).disk_size(), t.get(2).disk_size());
    t.apply(file(3, 0, "more", 5, 512));
    EXPECT_EQ(t.get(0).size(), kMax);
    EXPECT_GE(t.get(0).disk_size(), t.get(1).disk_size());
}

TEST(ScanTreeFaults, PartlyReadFoldersAndEntriesGoneBeforeExamining) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(file(1, 0, "kept", 10));
    ScanMessage fin = ScanMessage::dir_finished(0, 0, 3);
    fin.text = "Input/output error (os error 5)";
    t.apply(fin);
    EXPECT_EQ(t.get(0).partial_error(), "Input/output error (os error 5)");
    EXPECT_EQ(t.get(0).status_kind(), StatusKind::Pending);
    // A file that became a link is received but never shown or counted.
    t.apply(ScanMessage::entry_gone(0, 2, 0));
    t.apply(ScanMessage::entry_failed(0, 3, 0, "locked", "Permission denied (os error 13)"));
    EXPECT_EQ(t.get(0).status_kind(), StatusKind::Complete);
    EXPECT_FALSE(t.get(2).has_name());
    EXPECT_EQ(t.get(0).children().size(), 2u);
    EXPECT_EQ(t.get(0).size(), 10u);
    EXPECT_EQ(t.get(0).file_count(), 1u);
    EXPECT_EQ(t.node_data(0).partial_error, "Input/output error (os error 5)");
    EXPECT_EQ(t.get(1).partial_error(), "");
}

}  // namespace
}  // namespace vellora

namespace vellora {
namespace {

// A tree built depth first with deferred totals ends exactly as one built
// without: sizes, counts and statuses of every node, with a skipped folder,
// a failed file, a folder that failed after its listing, a folder left open
// and links whose carrier moves to a folder already finished.
TEST(DeferredTotals, EndAsATreeBuiltWithoutDeferring) {
    std::vector<ScanMessage> depth_first = {
        started(0, NO_PARENT, "root"),
        started(1, 0, "b"),  // finished before the smaller path of the link arrives
        link(2, 1, "f", 42),
        file(3, 1, "p", 10, 512),
        ScanMessage::dir_finished(0, 1, 2),
        started(4, 0, "a"),
        started(5, 4, "z"),
        link(6, 5, "f", 42),
        file(7, 5, "q", 5, 512),
        ScanMessage::entry_failed(0, 8, 5, "bad", "Could not be read"),
        ScanMessage::dir_finished(0, 5, 3),
        ScanMessage::dir_skipped(0, 9, 4, "mnt", {SkipReason::Kind::DifferentFilesystem, {}}),
        link(10, 4, "f", 42),
        started(11, 4, "empty"),
        ScanMessage::dir_finished(0, 11, 0),
        ScanMessage::entry_failed(0, 11, 11, {}, "Could not be read completely"),
        ScanMessage::dir_finished(0, 4, 5),
        started(12, 0, "open"),  // never finished
        file(13, 12, "r", 7, 512),
        file(14, 0, "top", 1000, 1024),
    };
    for (const bool count_links : {false, true}) {
        ScanTree plain, deferred;
        plain.set_count_links(count_links);
        deferred.set_count_links(count_links);
        deferred.begin_deferred_totals();
        for (const ScanMessage& m : depth_first) {
            plain.apply(m);
            deferred.apply(m);
        }
        deferred.end_deferred_totals();
        ASSERT_EQ(plain.size(), deferred.size());
        for (uint64_t id = 0; id < plain.size(); ++id)
            EXPECT_EQ(plain.node_data(id), deferred.node_data(id)) << id << " " << count_links;
        // Seven files (the failed one too) and seven folders (the root, the
        // skipped one and the one left open too).
        EXPECT_EQ(deferred.get(0).file_count(), 7u);
        EXPECT_EQ(deferred.get(0).dir_count(), 7u);
    }
}

}  // namespace
}  // namespace vellora
