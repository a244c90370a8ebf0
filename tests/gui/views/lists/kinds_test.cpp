// The Types and Ages switches of the lists and the search by name, driven
// through whole frames on the acceptance folder: videos, ISO images, a
// .tar.gz, a versioned library, a Makefile, an executable without
// extension and a file last changed in 2004.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/harness.h"
#include "gui/views/find/find_view.h"
#include "gui/views/lists/kind_list.h"
#include "gui/views/lists/kinds_view.h"
#include "gui/views/lists/lists_view.h"

namespace vellora {
namespace {

using test::fake_scans;
using test::Harness;

// The first Types or Ages row starts at kBelowSwitch, which is the switch's height plus an 8 px
// gap below the top of the results area.
constexpr float kAreaX = 8;
constexpr float kAreaY = 44 + 44 + 4;
constexpr float kBelowSwitch = kAreaY + kListSwitchHeight + 8;
// The click points are 40 px into buttons that begin 176 and 260 px from the area's left edge, 18
// px down the switch. For Types that is x = 8 + 176 + 40 = 224.
const ImVec2 kTypesButton(kAreaX + 176 + 40, kAreaY + 18);
const ImVec2 kAgesButton(kAreaX + 260 + 40, kAreaY + 18);
constexpr int64_t kIn2004 = 1083369600;

// These are the node ids of the files the tests look for later. acceptance_tab fills them in, and
// the root is always node 0.
struct Ids {
    uint64_t src = 0, makefile = 0, exe = 0, am = 0, iso = 0, old = 0;
};

Tab& acceptance_tab(Harness& h, Ids& ids) {
    Tab& tab = h.app().active();
    // The scan is a fake one: nothing is read from /srv/data. Every message is queued by hand
    // below and drained by the next frame.
    scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    auto& q = scan.channel->messages;
    const uint64_t id = scan.scan_id;
    uint64_t next = 1;
    // Each call takes the next id, queues a file with the same apparent and disk size, and returns
    // the id. Without `m` the file has no date, so nine of the ten files stay undated.
    const auto file = [&](uint64_t parent, const char* name, uint64_t size,
                          std::optional<Timestamp> m = std::nullopt) {
        const uint64_t n = next++;
        q.push_back(ScanMessage::file_scanned(id, n, parent, size, size, m, name));
        return n;
    };
    q.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, "data"));
    // src takes id 1 before any file is queued, so the files get ids 2 to 11 in the order they are
    // pushed.
    ids.src = next++;
    q.push_back(ScanMessage::dir_started(id, ids.src, 0, "src"));
    file(0, "holiday.mp4", 30000);
    file(0, "Film.MKV", 50000);
    ids.iso = file(0, "debian.iso", 90000);
    file(ids.src, "rescue.ISO", 70000);
    file(0, "sources.tar.gz", 7000);
    file(ids.src, "libx.so.6", 3000);
    ids.makefile = file(0, "Makefile", 500);
    ids.exe = file(ids.src, "runme", 4000);
    ids.am = file(ids.src, "makefile.am", 200);
    ids.old = file(0, "letter.txt", 100, Timestamp{kIn2004, 0});
    q.push_back(ScanMessage::scan_finished(id));
    // This frame applies every queued message, up to the scan's end.
    h.frame();
    h.app().toasts.items.clear();
    // The Lists view only draws from the next frame on.
    tab.view.view_mode = ViewMode::Lists;
    h.frame();
    return tab;
}

// Forty frames pass so the rows are settled before a click depends on where they are.
void settle(Harness& h) {
    for (int i = 0; i < 40; ++i) h.frame();
}

// The middle of drawn row `i` of the type rows (categories closed).
ImVec2 type_row(size_t i) {
    // Each category row takes kTypeRowHeight plus 8 px, and the point sits 20 px into it. For
    // example, row 3 is at kBelowSwitch + 3 × (kTypeRowHeight + 8) + 20.
    return ImVec2(600, kBelowSwitch + static_cast<float>(i) * (kTypeRowHeight + 8) + 20);
}

TEST(KindsView, TypesRowsListAKindAndOpenItsFolder) {
    Harness h(fake_scans());
    Ids ids;
    Tab& tab = acceptance_tab(h, ids);
    h.click(kTypesButton);
    ASSERT_EQ(lists_state(tab).kind, ListKind::Types);
    h.frame();
    const KindsViewState& st = lists_state(tab).kinds;
    ASSERT_EQ(st.types.categories.size(), 7u);
    EXPECT_EQ(st.types.categories[0].category, TypeCategory::DiskImages);
    EXPECT_EQ(st.types.categories[0].totals.count, 2u);
    // debian.iso and rescue.ISO add up to 90000 + 70000, so the extension is matched whatever its
    // case.
    EXPECT_EQ(st.types.categories[0].totals.bytes, 160000u);
    EXPECT_EQ(st.types.total_count, 10u);

    // "Other" (the fourth row) opened: its one extension row is "no extension".
    ASSERT_EQ(st.types.categories[3].category, TypeCategory::Other);
    settle(h);
    // The click is near the row's left edge (x = kAreaX + 20), which opens or closes the category.
    h.click(ImVec2(kAreaX + 20, type_row(3).y));
    ASSERT_TRUE(st.open.contains(TypeCategory::Other));
    h.frame();
    // The extension row sits below its category's row.
    const float ext_y = kBelowSwitch + 4 * (kTypeRowHeight + 8) + kExtensionRowHeight / 2;
    h.click(ImVec2(600, ext_y));
    ASSERT_TRUE(st.listed_type);
    // An empty string, not nullopt, stands for files without an extension. Here these are runme
    // (4000 bytes) and Makefile (500 bytes), in that order.
    EXPECT_EQ(st.listed_type->extension, std::optional<std::string>(""));
    h.frame();
    ASSERT_TRUE(st.list);
    EXPECT_EQ(st.list->files,
              (std::vector<NodeIndex>{static_cast<NodeIndex>(ids.exe),
                                      static_cast<NodeIndex>(ids.makefile)}));

    // A click on a file opens the folder that holds it.
    settle(h);
    // runme is the first file row and lives in src, which is why the click must make src current.
    const float first_row = kBelowSwitch + kKindHeaderHeight + 4 + 30;
    h.click(ImVec2(600, first_row));
    EXPECT_EQ(tab.current, ids.src);
}

TEST(KindsView, ShowOnlyThisTypeSetsTheIncludeFilter) {
    Harness h(fake_scans());
    Ids ids;
    Tab& tab = acceptance_tab(h, ids);
    h.click(kTypesButton);
    settle(h);
    h.click(ImVec2(kAreaX + 20, type_row(0).y));  // open the disk images
    settle(h);
    const ImVec2 ext(600, kBelowSwitch + (kTypeRowHeight + 8) + kExtensionRowHeight / 2);
    // Button 1 is a secondary click, which opens the menu. The next click hits the entry 30 px
    // right of and 14 px below that point.
    h.click(ext, 1);
    h.frame();
    h.click(ImVec2(ext.x + 30, ext.y + 14));
    h.frame();
    ASSERT_TRUE(tab.view.filters.include_pattern());
    // The pattern is lower case even though rescue.ISO is upper case.
    EXPECT_EQ(tab.view.filters.include_pattern()->pattern, "*.iso");
}

TEST(KindsView, AgesHoldTheOldFileInItsYear) {
    Harness h(fake_scans());
    Ids ids;
    Tab& tab = acceptance_tab(h, ids);
    h.click(kAgesButton);
    ASSERT_EQ(lists_state(tab).kind, ListKind::Ages);
    h.frame();
    const KindsViewState& st = lists_state(tab).kinds;
    ASSERT_TRUE(st.ages);
    EXPECT_EQ(st.ages->files, 10u);
    EXPECT_EQ(st.ages->undated.count, 9u);
    ASSERT_FALSE(st.ages->older_years.empty());
    EXPECT_EQ(st.ages->older_years.front().year, 2004);
    EXPECT_EQ(st.ages->older_years.front().files, (AgeBucket{1, 100}));

    // The first bar of the modification histogram is 2004's.
    settle(h);
    // The 1168 px between the 16 px margins is split into one slot per older year plus 25 more.
    // With only 2004 older, that is 1168 / 26 ≈ 44.9 px, and the click lands mid-slot.
    const float slot = (1200 - 16 - 16) / static_cast<float>(st.ages->older_years.size() + 24 + 1);
    h.click(ImVec2(kAreaX + 8 + slot / 2, kBelowSwitch + 120));
    ASSERT_TRUE(st.listed_bar);
    EXPECT_EQ(st.listed_bar->year, 2004);
    h.frame();
    ASSERT_TRUE(st.list);
    EXPECT_EQ(st.list->files, (std::vector<NodeIndex>{static_cast<NodeIndex>(ids.old)}));
}

TEST(KindsView, CtrlFFindsByNameAndOpensTheFolder) {
    Harness h(fake_scans());
    Ids ids;
    Tab& tab = acceptance_tab(h, ids);
    tab.view.view_mode = ViewMode::Treemap;
    // The `true` holds Ctrl, so Ctrl+F opens the search bar from the treemap too.
    h.press(Key::F, true);
    ASSERT_TRUE(tab.view.find.open);
    h.frame();
    h.type("makefile");
    h.frame();
    // The search runs over several frames, so the results are read only once it reports done.
    ASSERT_TRUE(h.run_until([&] { return tab.view.find.search && tab.view.find.search->done(); }));
    const auto ranked = tab.view.find.search->ranked();
    EXPECT_EQ(std::vector<NodeIndex>(ranked.begin(), ranked.end()),
              (std::vector<NodeIndex>{static_cast<NodeIndex>(ids.makefile),
                                      static_cast<NodeIndex>(ids.am)}));
    settle(h);
    // The second result (src/makefile.am) opens src.
    const float second = kAreaY + kFindBarHeight + kKindHeaderHeight + 4 + 86 + 4 + 30;
    h.click(ImVec2(600, second));
    EXPECT_EQ(tab.current, ids.src);
    // Escape in the field closes it.
    tab.view.find.take_focus = true;
    for (int i = 0; i < 3; ++i) h.frame();
    EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the field has the keyboard";
    h.press(Key::Escape);
    h.frame();
    EXPECT_FALSE(tab.view.find.open);
}

}  // namespace
}  // namespace vellora
