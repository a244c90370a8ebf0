/*
 * Tests refreshing one folder of a tab in place. scan_into runs a real scan to the end into a tab;
 * files then change on disk, start_tab_refresh rescans only the chosen folder, and wait_for polls
 * until the tab's refresh is gone. The checks cover the new sizes, the raised tree version, the
 * shown folder and selection found again, exclusion patterns anchored at the tab's root, and the
 * states in which a refresh is refused.
 */
#include "gui/tabs/tab_refresh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "gui/base/clock.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Drains a real scan of root, configured for an SSD, into the tab's tree. The ScanFinished message
// is skipped. Each message that apply turns into a skip entry gets its full path and is kept in
// tab.skipped. join waits for the scan to end before root_path is set.
void scan_into(Tab& tab, const std::string& root) {
    ScanHandle h = start_scan(root, config_for(DriveType::SSD));
    ScanMessage m;
    while (h.receive_blocking(m)) {
        if (m.kind == MessageKind::ScanFinished) continue;
        if (auto e = tab.tree.apply(m)) {
            e->path = tab.tree.full_path(m.id, root);
            tab.skipped.push_back(*e);
        }
    }
    h.join();
    tab.root_path = root;
}

// Returns the id of parent's child with this name. A missing name fails the test but still returns
// 0, so the caller goes on.
uint64_t child(const ScanTree& t, uint64_t parent, std::string_view name) {
    for (const NodeIndex c : t[parent].children())
        if (t[c].has_name() && t[c].name() == name) return c;
    ADD_FAILURE() << "no " << name;
    return 0;
}

// Polls at most 500 times, 10 ms apart (about five seconds), and stops early once the refresh is
// cleared or poll_tab_refresh reports it done.
void wait_for(Tab& tab) {
    for (int i = 0; i < 500 && tab.refresh; ++i) {
        if (poll_tab_refresh(tab, Clock::now())) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(TabRefresh, OneFolderAgainWithThePlaceKept) {
    TempDir d;
    d.file("a/deep/x", 100);
    d.file("a/deep/keep", 5);
    d.file("b/y", 1000);
    Tab tab;
    scan_into(tab, d.path());
    const uint64_t a = child(tab.tree, tab.tree.root, "a");
    const uint64_t deep = child(tab.tree, a, "deep");
    tab.current = deep;
    tab.view.selected = child(tab.tree, deep, "keep");
    const uint64_t version = tab.tree_version;

    d.file("a/deep/new", 7000);
    fs::remove(d.path() + "/a/deep/x");
    d.file("b/unseen", 50);  // outside the folder: not read again
    Config config;
    ASSERT_TRUE(start_tab_refresh(tab, a, config));
    // While the first refresh runs, a second request for the same folder is turned down.
    EXPECT_FALSE(start_tab_refresh(tab, a, config)) << "one refresh at a time";
    wait_for(tab);
    ASSERT_FALSE(tab.refresh.has_value());
    // 7000 + 5 + 1000: x is gone and new is counted, but b/unseen's 50 bytes are not, because b
    // was not read again.
    EXPECT_EQ(tab.tree[tab.tree.root].size(), 7000u + 5 + 1000);
    EXPECT_GT(tab.tree_version, version);
    // The shown folder and the selection are the same places, found again.
    EXPECT_EQ(tab.tree[tab.current].name(), "deep");
    EXPECT_TRUE(tab.tree.alive(tab.current));
    ASSERT_TRUE(tab.view.selected.has_value());
    EXPECT_EQ(tab.tree[*tab.view.selected].name(), "keep");
    EXPECT_TRUE(tab.tree.alive(*tab.view.selected));
}

TEST(TabRefresh, RulesOfTheSettingsStayBoundToTheScannedFolder) {
    TempDir d;
    d.file("a/build/out", 100);
    d.file("a/src/build/gen", 10);
    Tab tab;
    scan_into(tab, d.path());
    Config config;
    config.exclude_patterns = {"a/build/"};  // anchored at the tab's folder, not at "a"
    ASSERT_TRUE(start_tab_refresh(tab, child(tab.tree, tab.tree.root, "a"), config));
    wait_for(tab);
    // Only a/src/build/gen's 10 bytes remain. The pattern matches a/build counted from the tab's
    // root, so a/src/build is not excluded.
    EXPECT_EQ(tab.tree[tab.tree.root].size(), 10u);
    ASSERT_EQ(tab.skipped.size(), 1u);
    EXPECT_EQ(tab.skipped[0].path, d.path() + "/a/build");
    EXPECT_EQ(tab.skipped[0].reason.kind, SkipReason::Kind::ExcludedPattern);
}

TEST(TabRefresh, RefusedWhereItCannotRun) {
    Tab tab;
    Config config;
    // An empty tab has no tree to refresh, so any node id is refused.
    EXPECT_FALSE(start_tab_refresh(tab, 0, config));  // no tree
    TempDir d;
    d.file("a/x", 1);
    scan_into(tab, d.path());
    // With an origin set the refresh is refused; after the origin is reset, a running scan refuses
    // it too.
    tab.origin = ScanOrigin{};
    EXPECT_FALSE(start_tab_refresh(tab, child(tab.tree, tab.tree.root, "a"), config));
    tab.origin.reset();
    tab.scanning = true;
    EXPECT_FALSE(start_tab_refresh(tab, child(tab.tree, tab.tree.root, "a"), config));
}

}  // namespace
}  // namespace vellora
