/*
 * Checks build_list, which lists files or folders below the shown folder by size, against
 * reference_list, a direct recursive walk followed by a stable sort and a cut at kMaxListRows. A
 * random tree of 3,000 files with many equal sizes tests ordering, ties and the cut in both size
 * modes; small trees test row fields and paths, skipped entries, removed subtrees and invalid
 * names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "../layout/layout_test_tree.h"
#include "lists/build_list.h"

namespace vellora {
namespace {

using test::LayoutTree;

// The list as a plain reading of its rules: a full pre-order walk, a stable
// sort of everything, then the cut.
std::vector<uint64_t> reference_list(const ScanTree& tree, uint64_t current, ListKind kind,
                                     SizeMode mode) {
    // Pairs of size and node in pre-order walk order.
    std::vector<std::pair<uint64_t, uint64_t>> found;  // (size, node)
    std::vector<uint64_t> order;
    const auto walk = [&](auto&& self, uint64_t n) -> void {
        // A node missing from the tree or with an empty name is skipped along with everything
        // below it.
        if (!tree.contains(n) || tree[n].name().empty()) return;
        // The shown folder itself is never listed; the kind decides whether folders or files are
        // taken.
        if (n != current && tree[n].is_dir() == (kind == ListKind::Folders)) {
            const uint64_t size = size_in_mode(tree[n], mode);
            // Zero-size entries are left out.
            if (size != 0) found.emplace_back(size, n);
        }
        for (const NodeIndex c : tree[n].children()) self(self, c);
    };
    walk(walk, current);
    // Stability keeps walk order among equal sizes, which build_list must reproduce exactly.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Keeps at most kMaxListRows, the largest first.
    for (size_t i = 0; i < found.size() && i < kMaxListRows; ++i) order.push_back(found[i].second);
    return order;
}

std::vector<uint64_t> nodes_of(const std::vector<ListRow>& rows) {
    std::vector<uint64_t> out;
    for (const ListRow& r : rows) out.push_back(r.node);
    return out;
}

// 3,000 files in three levels of folders, sizes from a small range so that
// many are equal.
LayoutTree nested_tree(uint64_t& inner) {
    LayoutTree t;
    std::mt19937 rng(7);
    // Sizes are 0 to 40 hundreds, disk size half of that, so equal sizes are common and some files
    // are zero.
    std::uniform_int_distribution<uint64_t> size(0, 40);
    for (int a = 0; a < 10; ++a) {
        const uint64_t da = t.dir(0, "a" + std::to_string(a));
        for (int b = 0; b < 10; ++b) {
            const uint64_t db = t.dir(da, "b" + std::to_string(b));
            // Folder a3/b4 is kept as a second starting point for the comparison.
            if (a == 3 && b == 4) inner = db;
            for (int f = 0; f < 30; ++f) {
                const uint64_t s = size(rng) * 100;
                t.file(db, "f" + std::to_string(f) + ".bin", s, static_cast<int64_t>(s / 2));
            }
        }
    }
    return t;
}

TEST(BuildList, KeepsTheThousandLargestInStableWalkOrder) {
    uint64_t inner = 0;
    const LayoutTree t = nested_tree(inner);
    for (const SizeMode mode : {SizeMode::DiskSize, SizeMode::FileSize}) {
        for (const ListKind kind : {ListKind::Files, ListKind::Folders}) {
            for (const uint64_t current : {uint64_t{0}, inner}) {
                const auto rows = build_list(t.tree, "/data/root", current, kind, mode);
                EXPECT_EQ(nodes_of(rows), reference_list(t.tree, current, kind, mode));
                for (const ListRow& r : rows) {
                    EXPECT_EQ(r.size, size_in_mode(t.tree[r.node], mode));
                    EXPECT_EQ(r.is_dir, kind == ListKind::Folders);
                }
            }
        }
    }
    const auto files = build_list(t.tree, "/data/root", 0, ListKind::Files, SizeMode::FileSize);
    // With about 3,000 non-empty files, the cut is reached.
    EXPECT_EQ(files.size(), kMaxListRows);
    // The folders list reaches every depth: 10 + 100 folders, none empty.
    EXPECT_EQ(build_list(t.tree, "/data/root", 0, ListKind::Folders, SizeMode::FileSize).size(),
              110u);
}

TEST(BuildList, RowsCarryNameAndFullPathButNeverTheShownFolderOrEmptyOnes) {
    LayoutTree t;
    const uint64_t docs = t.dir(0, "docs");
    const uint64_t empty = t.dir(0, "empty");
    const uint64_t zero = t.file(docs, "zero.txt", 0);
    const uint64_t a = t.file(docs, "a.txt", 10);
    const auto folders = build_list(t.tree, "/data/root", 0, ListKind::Folders, SizeMode::FileSize);
    ASSERT_EQ(folders.size(), 1u);  // neither the root nor the empty folder
    // Fields are name, node, size, is_dir and full path; the size of docs comes from its one
    // non-empty file.
    EXPECT_EQ(folders[0], (ListRow{"docs", docs, 10, true, "/data/root/docs"}));
    const auto files = build_list(t.tree, "/data/root", docs, ListKind::Files, SizeMode::FileSize);
    // The zero-byte file is left out.
    EXPECT_EQ(nodes_of(files), std::vector<uint64_t>{a});
    EXPECT_EQ(files[0].path, "/data/root/docs/a.txt");
    EXPECT_TRUE(build_list(t.tree, "/data/root", empty, ListKind::Files, SizeMode::FileSize)
                    .empty());
    (void)zero;
    // A folder outside the arena lists nothing.
    EXPECT_TRUE(
        build_list(t.tree, "/data/root", 999, ListKind::Files, SizeMode::FileSize).empty());
}

TEST(BuildList, ARemovedFolderLeavesWithEverythingBelowIt) {
    LayoutTree t;
    const uint64_t gone = t.dir(0, "gone");
    const uint64_t below = t.dir(gone, "below");
    t.file(below, "deep.bin", 500);
    const uint64_t kept = t.dir(0, "kept");
    const uint64_t small = t.file(kept, "small.bin", 5);
    // Removing a folder leaves its subtree out of both lists.
    t.tree.remove_node(gone);
    EXPECT_EQ(nodes_of(build_list(t.tree, {}, 0, ListKind::Folders, SizeMode::FileSize)),
              std::vector<uint64_t>{kept});
    EXPECT_EQ(nodes_of(build_list(t.tree, {}, 0, ListKind::Files, SizeMode::FileSize)),
              std::vector<uint64_t>{small});
}

TEST(BuildList, InvalidNamesAreShownWithReplacementCharacters) {
    LayoutTree t;
    // 0xFF is not valid UTF-8; the row shows U+FFFD, bytes EF BF BD, in both the name and the
    // path.
    t.file(0, std::string("bad\xff.txt"), 3);
    const auto rows = build_list(t.tree, "/x/root", 0, ListKind::Files, SizeMode::FileSize);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "bad\xEF\xBF\xBD.txt");
    EXPECT_EQ(rows[0].path, "/x/root/bad\xEF\xBF\xBD.txt");
}

}  // namespace
}  // namespace vellora
