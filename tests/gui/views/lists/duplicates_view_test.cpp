// The Duplicates switch of the lists, driven through whole frames on a real
// folder: found on demand, a group opened to its copies, copies that leave
// the tree leaving their group, a search stopped before the tree changes.
#include <gtest/gtest.h>

#include <fstream>

#include "gui/file_actions/file_actions.h"
#include "gui/harness.h"
#include "gui/views/lists/duplicates_view.h"
#include "gui/views/lists/lists_view.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kAreaX = 8;
constexpr float kAreaY = 44 + 44 + 4;
constexpr float kBelowSwitch = kAreaY + kListSwitchHeight + 8;
const ImVec2 kFindButton(kAreaX + 8 + 30, kBelowSwitch + 6 + 15);
const ImVec2 kFirstGroup(600, kBelowSwitch + 44 + 20);

struct Folder {
    test::TempDir dir;
    Folder() {
        std::string bytes(30000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 97);
        for (const char* d : {"a", "b", "c"}) {
            dir.dir(d);
            std::ofstream(dir.path() + "/" + d + "/photo.jpg", std::ios::binary) << bytes;
            std::ofstream(dir.path() + "/" + d + "/own", std::ios::binary) << d;
        }
    }
};

Tab& scanned(Harness& h) {
    Tab& tab = h.app().active();
    EXPECT_TRUE(h.run_until([&] { return !tab.scanning && !tab.tree.empty(); }));
    tab.view.view_mode = ViewMode::Lists;
    lists_state(tab).kind = ListKind::Duplicates;
    h.frame();
    h.frame();
    return tab;
}

TEST(DuplicatesView, FoundOnDemandAndOpenedToTheCopies) {
    Folder folder;
    HarnessOptions options;
    options.start_folder = folder.dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    DuplicatesViewState& st = lists_state(tab).duplicates;
    // Nothing is read before it is asked for.
    EXPECT_FALSE(st.result);
    EXPECT_FALSE(st.search->running());
    h.click(kFindButton);
    ASSERT_TRUE(h.run_until([&] { return st.result.has_value(); }));
    ASSERT_EQ(st.result->groups.size(), 1u);
    EXPECT_EQ(st.result->groups[0].copies.size(), 3u);
    EXPECT_EQ(st.wasted, 60000u);
    // The treemap and the sunburst outline every copy.
    h.frame();
    EXPECT_EQ(tab.view.with_copies.size(), 3u);
    h.click(kFirstGroup);
    EXPECT_TRUE(st.open.contains(0));
    h.click(kFirstGroup);
    EXPECT_FALSE(st.open.contains(0));

    // A copy moved to the trash leaves its group; the last but one ends it.
    const NodeIndex first = st.result->groups[0].copies[0].node;
    const NodeIndex second = st.result->groups[0].copies[1].node;
    remove_deleted_node(tab, first);
    h.frame();
    ASSERT_EQ(st.result->groups.size(), 1u);
    EXPECT_EQ(st.result->groups[0].copies.size(), 2u);
    EXPECT_EQ(st.wasted, 30000u);
    remove_deleted_node(tab, second);
    h.frame();
    EXPECT_TRUE(st.result->groups.empty());
    EXPECT_TRUE(tab.view.with_copies.empty());
}

TEST(DuplicatesView, SearchStopsBeforeTheTreeChanges) {
    Folder folder;
    HarnessOptions options;
    options.start_folder = folder.dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    DuplicatesViewState& st = lists_state(tab).duplicates;
    h.click(kFindButton);
    before_tree_edit(tab);
    EXPECT_FALSE(st.search->running());
    // A new tree forgets what was found for the old one.
    h.click(kFindButton);
    ASSERT_TRUE(h.run_until([&] { return st.result.has_value(); }));
    for_each_view(tab, [](View& v) { v.new_tree(); });
    EXPECT_FALSE(st.result);
}

}  // namespace
}  // namespace vellora
