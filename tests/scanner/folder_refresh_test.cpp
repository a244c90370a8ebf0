#include "scanner/folder_refresh.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "history/saved_scan.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

struct Scan {
    ScanTree tree;
    std::vector<SkippedEntry> skipped;
};

ScanConfig config_with(std::shared_ptr<const ExcludeRules> rules) {
    ScanConfig c = config_for(DriveType::SSD);
    c.excludes = std::move(rules);
    return c;
}

Scan full_scan(const std::string& root, const ScanConfig& config) {
    Scan s;
    ScanHandle h = start_scan(root, config);
    ScanMessage m;
    while (h.receive_blocking(m)) {
        if (m.kind == MessageKind::ScanFinished) continue;
        if (auto e = s.tree.apply(m)) {
            e->path = s.tree.full_path(m.id, root);
            s.skipped.push_back(*e);
        }
    }
    h.join();
    return s;
}

// The same tree with its nodes in one order whatever order the scan found
// them in (depth first, by name), and without removed nodes: two scans of
// the same folders give the same bytes once saved.
ScanTree canonical(const ScanTree& t) {
    ScanTree out;
    std::map<NodeIndex, uint64_t> index;  // old -> new
    std::vector<NodeIndex> order;
    std::vector<NodeIndex> stack{static_cast<NodeIndex>(t.root)};
    while (!stack.empty()) {
        const NodeIndex n = stack.back();
        stack.pop_back();
        index[n] = order.size();
        order.push_back(n);
        std::vector<NodeIndex> kids;
        for (const NodeIndex c : t[n].children())
            if (t[c].has_name()) kids.push_back(c);
        std::sort(kids.begin(), kids.end(),
                  [&](NodeIndex a, NodeIndex b) { return t[a].name() > t[b].name(); });
        for (const NodeIndex c : kids) stack.push_back(c);
    }
    for (const NodeIndex n : order) {
        NodeData d = t.node_data(n);
        if (d.parent) d.parent = index.at(static_cast<NodeIndex>(*d.parent));
        if (d.children) {
            std::vector<uint64_t> kids;
            for (const uint64_t c : *d.children)
                if (index.count(static_cast<NodeIndex>(c))) kids.push_back(index.at(static_cast<NodeIndex>(c)));
            std::sort(kids.begin(), kids.end());
            d.children = kids;
        }
        EXPECT_TRUE(out.push_node(d));
    }
    out.set_count_links(t.count_links());
    return out;
}

std::string saved_bytes(const std::string& root, const ScanTree& tree,
                        std::vector<SkippedEntry> skipped, const std::string& file) {
    const ScanTree c = canonical(tree);
    std::sort(skipped.begin(), skipped.end(),
              [](const SkippedEntry& a, const SkippedEntry& b) { return a.path < b.path; });
    const std::optional<FilesystemInfo> no_fs;
    const FinishedScan scan{root, c, skipped, no_fs, DriveType::SSD, std::nullopt, std::nullopt};
    EXPECT_FALSE(write_saved_scan(file, scan, std::chrono::system_clock::time_point{}));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

NodeIndex node_at(const ScanTree& tree, std::string_view rel) {
    NodeIndex at = static_cast<NodeIndex>(tree.root);
    while (!rel.empty()) {
        const size_t slash = rel.find('/');
        const std::string_view part = rel.substr(0, slash);
        rel = slash == std::string_view::npos ? std::string_view() : rel.substr(slash + 1);
        for (const NodeIndex c : tree[at].children())
            if (tree[c].has_name() && tree[c].name() == part) at = c;
    }
    return at;
}

TEST(FolderRefresh, EqualsAFreshFullScanByteForByte) {
    TempDir d, out;
    for (int i = 0; i < 30; ++i) d.file("proj/src/f" + std::to_string(i), 100 + i);
    d.file("proj/old.txt", 5000);
    d.file("proj/skip/big", 9999);
    d.file("proj/node_modules/x", 77);
    const std::string linked = d.file("proj/src/linked", 40000);
    ASSERT_EQ(::link(linked.c_str(), (d.path() + "/elsewhere").c_str()), 0);
    const std::string inner = d.file("proj/pair/a", 30000);
    ASSERT_EQ(::link(inner.c_str(), (d.path() + "/proj/pair/b").c_str()), 0);
    d.file("other/g", 12345);
    auto rules = std::make_shared<ExcludeRules>();
    rules->add("node_modules");
    rules->add("/proj/skip/");
    const ScanConfig config = config_with(rules);
    Scan scan = full_scan(d.path(), config);

    // Changes on disk below the folder.
    fs::remove(d.path() + "/proj/old.txt");
    d.file("proj/src/a-linked", 1);  // sorts before the link: no change of carrier
    d.file("proj/src/new/deep/n", 7000);
    d.file("proj/src/f3", 99999);
    fs::remove(d.path() + "/proj/pair/a");

    const NodeIndex proj = node_at(scan.tree, "proj");
    const uint64_t size_of_other = scan.tree[node_at(scan.tree, "other")].size();
    ScanConfig again = config;
    again.exclude_root = d.path();
    FolderRefresh refresh(proj, d.path() + "/proj", again);
    refresh.wait();
    ASSERT_TRUE(refresh.finished());
    replace_skipped_below(scan.skipped, d.path() + "/proj", refresh.apply(scan.tree, d.path()));

    const Scan fresh = full_scan(d.path(), config);
    EXPECT_EQ(scan.tree[scan.tree.root].size(), fresh.tree[fresh.tree.root].size());
    EXPECT_EQ(scan.tree[scan.tree.root].disk_size(), fresh.tree[fresh.tree.root].disk_size());
    EXPECT_EQ(scan.tree[node_at(scan.tree, "other")].size(), size_of_other);
    EXPECT_EQ(scan.skipped.size(), 2u);
    EXPECT_EQ(saved_bytes(d.path(), scan.tree, scan.skipped, out.path() + "/a.bin"),
              saved_bytes(d.path(), fresh.tree, fresh.skipped, out.path() + "/b.bin"));
}

TEST(FolderRefresh, AFolderThatCannotBeReadAnyMore) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder: the failure cannot be made";
    TempDir d;
    d.file("a/x", 10);
    Scan scan = full_scan(d.path(), config_with(nullptr));
    fs::permissions(d.path() + "/a", fs::perms::none);
    const NodeIndex a = node_at(scan.tree, "a");
    FolderRefresh refresh(a, d.path() + "/a", config_with(nullptr));
    refresh.wait();
    refresh.apply(scan.tree, d.path());
    fs::permissions(d.path() + "/a", fs::perms::owner_all);
    EXPECT_EQ(scan.tree[a].status_kind(), StatusKind::Failed);
    EXPECT_EQ(scan.tree[scan.tree.root].size(), 0u);
}

TEST(FolderRefresh, AVanishedFolderLeavesTheTree) {
    TempDir d;
    d.file("a/x", 10);
    d.file("b/y", 20);
    Scan scan = full_scan(d.path(), config_with(nullptr));
    fs::remove_all(d.path() + "/a");
    const NodeIndex a = node_at(scan.tree, "a");
    FolderRefresh refresh(a, d.path() + "/a", config_with(nullptr));
    refresh.wait();
    refresh.apply(scan.tree, d.path());
    EXPECT_FALSE(scan.tree.alive(a));
    EXPECT_EQ(scan.tree[scan.tree.root].size(), 20u);
    EXPECT_EQ(scan.tree[scan.tree.root].file_count(), 1u);
}

}  // namespace
}  // namespace vellora
