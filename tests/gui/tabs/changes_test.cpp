// The comparison of a tab's scan with an earlier one: which scan is the
// baseline, loading it in the background, the path bar's toggle and picker,
// results that arrive too late, and rebuilding after a file action.
#include <deque>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gui/chrome/changes_toggle.h"
#include "gui/chrome/header.h"
#include "gui/chrome/path_bar.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/file_actions/file_actions.h"
#include "gui/file_actions/rename.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/tabs/baseline_choice.h"
#include "gui/tabs/changes.h"
#include "gui/views/lists/lists_view.h"

namespace vellora {
namespace {

using test::Harness;

HistoryEntry entry(const std::string& id, const std::string& path, int64_t secs) {
    HistoryEntry e;
    e.id = id;
    e.root_path = path;
    e.scan_time = Timestamp{secs, 0};
    return e;
}

TEST(BaselineChoice, TheDefaultIsTheSameFoldersScanSavedJustBefore) {
    // Newest first, as the store keeps them; "late" was saved after "shown",
    // "other" is another folder, "slash" the same folder written with a
    // trailing slash, "tie" saved at the very moment of "shown".
    const std::vector<HistoryEntry> entries = {
        entry("late", "/data", 500),  entry("other", "/srv", 450), entry("tie", "/data", 400),
        entry("shown", "/data", 400), entry("slash", "/data/", 300), entry("old", "/data", 100),
        entry("lone", "/data/sub", 50),
    };
    struct Case {
        const char* shown;
        std::optional<std::string> baseline;
    };
    const Case cases[] = {
        {"shown", "slash"},  // not itself, not later, not the tie, not another folder
        {"late", "tie"},     // equal times: the one listed first
        {"slash", "old"},
        {"old", std::nullopt},   // a folder's first scan
        {"lone", std::nullopt},  // a sub-folder is another folder
        {"gone", std::nullopt},  // the shown scan is not in the history
    };
    for (const Case& c : cases) {
        const auto got = default_baseline(entries, c.shown);
        std::optional<std::string> id;
        if (got) id = entries[*got].id;
        EXPECT_EQ(id, c.baseline) << c.shown;
    }
    // The picker: every other scan of the folder, newest first.
    std::vector<std::string> ids;
    for (size_t i : baseline_choices(entries, "/data", "shown")) ids.push_back(entries[i].id);
    EXPECT_EQ(ids, (std::vector<std::string>{"late", "tie", "slash", "old"}));
}

// A scan saved while the clock was ahead is still the one saved before the
// next: the store's order of saving decides, not the times.
TEST(BaselineChoice, TheOrderOfSavingDecidesNotTheClock) {
    const std::vector<HistoryEntry> entries = {
        entry("shown", "/data", 1'700'000'000), entry("ahead", "/data", 4'000'000'000),
        entry("old", "/data", 1'600'000'000)};
    const auto got = default_baseline(entries, "shown");
    ASSERT_TRUE(got);
    EXPECT_EQ(entries[*got].id, "ahead");
    EXPECT_EQ(default_baseline(entries, "ahead"), std::optional<size_t>(2));
}

// Loads that the test finishes by hand, in any order.
struct ManualLoads {
    struct Load {
        std::string dir;
        HistoryEntry entry;
        std::promise<BaselineLoad> promise;
    };
    std::deque<Load> loads;
    BaselineLoader loader() {
        return [this](const std::string& dir, const HistoryEntry& e, std::function<void()>) {
            loads.push_back(Load{dir, e, {}});
            return loads.back().promise.get_future();
        };
    }
    void finish(size_t i) { loads[i].promise.set_value(load_baseline(loads[i].dir, loads[i].entry)); }
};

Harness::FakeScan& scan_once(Harness& h, Tab& tab, const std::string& path, size_t files) {
    scan_in_tab(tab, path, h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    Harness::FakeScan& scan = h.fake_scans().back();
    for (auto& m : test::small_scan_messages(scan.scan_id, "photos", files)) {
        scan.channel->messages.push_back(std::move(m));
    }
    h.frame();
    return scan;
}

const std::vector<HistoryEntry>& entries(Harness& h) {
    return h.app().history_store->entries;
}

// Where the path bar puts the toggle's two halves, as it lays them out.
struct ToggleSpots {
    ImVec2 toggle;
    ImVec2 date;
    ImVec2 picker;  // the picker's top-left corner
};
ToggleSpots toggle_spots(const Tab& tab) {
    const float width = ImGui::GetIO().DisplaySize.x;
    const float toggle_w = changes_toggle_width(tab);
    const float left = trail_width(width - toggle_w - 8, tab.view) + 4;
    const float label_w = 10 + text_width(12, "Changes") + 10;
    const float mid = kHeaderHeight + kPathBarHeight / 2;
    return {ImVec2(left + label_w / 2, mid), ImVec2(left + label_w + 20, mid),
            ImVec2(left + label_w, mid + 14 + 4)};
}

TEST(TabChanges, ASecondScanOfAFolderIsComparedWithTheFirstAndOffersTheToggle) {
    Harness h(test::fake_scans());
    Tab& tab = h.app().active();
    scan_once(h, tab, "/data/photos", 2);
    ASSERT_EQ(entries(h).size(), 1u);
    EXPECT_EQ(tab.baseline_state.shown_entry, entries(h)[0].id);
    // The first scan of a folder has nothing to compare with: no toggle.
    EXPECT_FALSE(tab.baseline_state.pending.valid());
    EXPECT_EQ(changes_toggle_width(tab), 0);
    h.click(toggle_spots(tab).toggle);
    EXPECT_FALSE(tab.changes.enabled);

    scan_once(h, tab, "/data/photos", 4);
    ASSERT_EQ(entries(h).size(), 2u);
    ASSERT_TRUE(h.run_until([&] { return has_baseline(tab); }));
    EXPECT_EQ(tab.changes.baseline->entry_id, entries(h)[1].id);
    EXPECT_EQ(tab.changes.baseline->scan_time, entries(h)[1].scan_time);
    // The two files the second scan found are new.
    EXPECT_EQ(node_change_kind(*tab.changes.comparison, tab.tree, tab.changes.baseline->tree, 3,
                               SizeMode::FileSize),
              ChangeKind::New);
    EXPECT_FALSE(active_changes(tab.changes));

    ASSERT_GT(changes_toggle_width(tab), 0);
    h.frame();
    tab.view.layout.layout_dirty = false;
    lists_state(tab).dirty = false;
    h.click(toggle_spots(tab).toggle);
    EXPECT_TRUE(tab.changes.enabled);
    EXPECT_TRUE(active_changes(tab.changes));
    EXPECT_TRUE(tab.view.layout.layout_dirty);
    EXPECT_TRUE(lists_state(tab).dirty);
    // On, the toggle is filled with the accent colour.
    EXPECT_TRUE(h.colour_bounds(h.app().palette.accent.im()));
    h.click(toggle_spots(tab).toggle);
    EXPECT_FALSE(tab.changes.enabled);
}

TEST(TabChanges, ThePickerListsTheFoldersOtherScansAndMakesTheChosenOneTheBaseline) {
    Harness h(test::fake_scans());
    Tab& tab = h.app().active();
    // Four scans; the shown one is the newest.
    for (size_t files : {1, 2, 3, 5}) scan_once(h, tab, "/data/photos", files);
    ASSERT_EQ(entries(h).size(), 4u);
    ASSERT_TRUE(h.run_until([&] { return has_baseline(tab); }));
    EXPECT_EQ(tab.changes.baseline->entry_id, entries(h)[1].id);

    h.click(toggle_spots(tab).date);
    ASSERT_FALSE(h.window_vertices("##baseline_picker").empty());
    // Rows: newest first, without the shown scan; the third is the oldest.
    const ImVec2 picker = toggle_spots(tab).picker;
    h.click(ImVec2(picker.x + 100, picker.y + 8 + 24 + 2 * 30 + 15));
    h.frame();
    EXPECT_TRUE(h.window_vertices("##baseline_picker").empty());
    ASSERT_TRUE(h.run_until([&] {
        return tab.changes.baseline && tab.changes.baseline->entry_id == entries(h)[3].id;
    }));
    EXPECT_TRUE(has_baseline(tab));
    // The oldest scan had one file: files 2 to 5 are new against it.
    EXPECT_EQ(node_change_kind(*tab.changes.comparison, tab.tree, tab.changes.baseline->tree, 2,
                               SizeMode::FileSize),
              ChangeKind::New);

    // A press elsewhere closes an open picker without choosing.
    h.click(toggle_spots(tab).date);
    ASSERT_FALSE(h.window_vertices("##baseline_picker").empty());
    h.click(ImVec2(600, 500));
    EXPECT_TRUE(h.window_vertices("##baseline_picker").empty());
    EXPECT_FALSE(tab.baseline_state.pending.valid());
}

// Deleting the baseline from the history: the comparison, and the date it
// shows, move to the scan saved before it; with none left the toggle goes off.
TEST(TabChanges, ADeletedBaselineGivesWayToTheScanBeforeIt) {
    Harness h(test::fake_scans());
    Tab& tab = h.app().active();
    for (size_t files : {1, 2, 3}) scan_once(h, tab, "/data/photos", files);
    ASSERT_TRUE(h.run_until([&] { return has_baseline(tab); }));
    const std::string middle = entries(h)[1].id;
    const std::string oldest = entries(h)[2].id;
    ASSERT_EQ(tab.changes.baseline->entry_id, middle);
    toggle_changes(tab);

    ASSERT_FALSE(delete_entry(*h.app().history_store, middle));
    follow_deleted_baselines(h.app());  // what the confirmed deletion does
    ASSERT_EQ(entries(h).size(), 2u);
    ASSERT_TRUE(h.run_until([&] { return has_baseline(tab); }));
    EXPECT_EQ(tab.changes.baseline->entry_id, oldest);
    EXPECT_EQ(tab.changes.baseline->scan_time, entries(h)[1].scan_time);
    EXPECT_TRUE(tab.changes.enabled);

    ASSERT_FALSE(delete_entry(*h.app().history_store, oldest));
    follow_deleted_baselines(h.app());
    EXPECT_FALSE(tab.changes.baseline);
    EXPECT_FALSE(tab.changes.enabled);
}

TEST(TabChanges, ResultsForAnEarlierChoiceOrAnEarlierTreeAreDropped) {
    Harness h(test::fake_scans());
    ManualLoads manual;
    h.app().services.load_baseline = manual.loader();
    Tab& tab = h.app().active();
    for (size_t files : {1, 2, 3}) scan_once(h, tab, "/p", files);
    // Scans 2 and 3 each asked for their default baseline.
    ASSERT_EQ(manual.loads.size(), 2u);
    const std::string oldest = entries(h)[2].id;
    const std::string middle = entries(h)[1].id;
    EXPECT_EQ(manual.loads[1].entry.id, middle);

    // Another baseline is picked before the default one has arrived.
    choose_baseline(h.app(), tab, oldest);
    ASSERT_EQ(manual.loads.size(), 3u);
    manual.finish(0);
    manual.finish(1);
    h.frame();
    EXPECT_FALSE(tab.changes.baseline);
    manual.finish(2);
    h.frame();
    ASSERT_TRUE(has_baseline(tab));
    EXPECT_EQ(tab.changes.baseline->entry_id, oldest);

    // The tab moves on to another tree while a load runs: it never lands.
    choose_baseline(h.app(), tab, middle);
    ASSERT_EQ(manual.loads.size(), 4u);
    scan_in_tab(tab, "/elsewhere", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    EXPECT_FALSE(tab.changes.baseline);  // the old comparison is freed with its tree
    manual.finish(3);
    h.frame();
    EXPECT_FALSE(tab.changes.baseline);
    EXPECT_FALSE(tab.changes.comparison);
}

TEST(TabChanges, ABaselineThatCannotBeReadIsReportedAndOffersNoToggle) {
    Harness h(test::fake_scans());
    Tab& tab = h.app().active();
    scan_once(h, tab, "/data/photos", 2);
    std::filesystem::remove(h.history_dir() + "/" + entries(h)[0].id + ".bin");
    scan_once(h, tab, "/data/photos", 3);
    ASSERT_TRUE(h.run_until([&] { return !tab.baseline_state.pending.valid(); }));
    h.frame();
    EXPECT_FALSE(has_baseline(tab));
    EXPECT_EQ(changes_toggle_width(tab), 0);
    const auto texts = test::toast_texts(h.app());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind("Could not load the earlier scan: IO error: ", 0), 0u)
        << texts.back();
}

TEST(TabChanges, RemovingOrRenamingANodeRebuildsTheComparison) {
    Harness h(test::fake_scans());
    test::TempDir folder;
    // On disk as the fake scans name them: "photos" with file0.txt, ...
    for (int i = 0; i < 3; ++i) folder.file("photos/file" + std::to_string(i) + ".txt", 10);
    const std::string root = folder.path() + "/photos";
    Tab& tab = h.app().active();
    scan_once(h, tab, root, 3);
    scan_once(h, tab, root, 3);
    ASSERT_TRUE(h.run_until([&] { return has_baseline(tab); }));
    const NodeIndex removed_then = tab.changes.comparison->baseline_of(2);
    const NodeIndex renamed_then = tab.changes.comparison->baseline_of(3);
    ASSERT_NE(removed_then, NO_NODE);
    ASSERT_NE(renamed_then, NO_NODE);

    remove_deleted_node(tab, 2);
    ASSERT_TRUE(has_baseline(tab));
    // The file is gone from the current tree: its old self counts as deleted.
    EXPECT_FALSE(tab.changes.comparison->baseline_matched(removed_then));
    EXPECT_EQ(tab.changes.comparison->deleted_under(0).size(), 1u);

    // A renamed file no longer matches its old name: deleted plus new.
    ASSERT_TRUE(rename_node(tab, 3, "renamed.txt"));
    ASSERT_TRUE(has_baseline(tab));
    EXPECT_FALSE(tab.changes.comparison->baseline_matched(renamed_then));
    EXPECT_EQ(tab.changes.comparison->baseline_of(3), NO_NODE);
    EXPECT_EQ(tab.changes.comparison->deleted_under(0).size(), 2u);
}

TEST(TabChanges, AReopenedScanIsComparedWithTheOneSavedBeforeIt) {
    Harness h(test::fake_scans());
    Tab& tab = h.app().active();
    for (size_t files : {1, 2, 3}) scan_once(h, tab, "/data/photos", files);
    const std::string middle = entries(h)[1].id;
    const std::string oldest = entries(h)[2].id;
    open_history_entry(h.app(), middle, h.now());
    Tab& reopened = h.app().active();
    EXPECT_EQ(reopened.baseline_state.shown_entry, middle);
    ASSERT_TRUE(h.run_until([&] { return has_baseline(reopened); }));
    EXPECT_EQ(reopened.changes.baseline->entry_id, oldest);
}

TEST(TabChanges, AnImportedExportIsComparedWithTheFoldersLastSavedScan) {
    Harness h(test::fake_scans());
    scan_once(h, h.app().active(), "/srv", 1);
    const std::string scanned = entries(h)[0].id;
    const std::string file = h.home().path() + "/host.json";
    std::ofstream(file) << R"([1,2,{"progname":"ncdu","timestamp":1700000000},
[{"name":"/srv","asize":4096},{"name":"file0.txt","asize":300,"dsize":4096}]])";
    open_imported_scan(h.app(), file, h.now());
    Tab& imported = h.app().active();
    ASSERT_EQ(h.app().tabs.size(), 2u);
    ASSERT_EQ(entries(h).size(), 2u);
    EXPECT_EQ(imported.baseline_state.shown_entry, entries(h)[0].id);
    ASSERT_TRUE(h.run_until([&] { return has_baseline(imported); }));
    EXPECT_EQ(imported.changes.baseline->entry_id, scanned);
    // The file shrank from 1000 to 300 bytes since the scan.
    EXPECT_EQ(node_change_kind(*imported.changes.comparison, imported.tree,
                               imported.changes.baseline->tree, 1, SizeMode::FileSize),
              ChangeKind::Shrunk);
    // Closing the tab frees the comparison with it; the other tab has none.
    h.press(Key::W, true);
    ASSERT_EQ(h.app().tabs.size(), 1u);
    EXPECT_FALSE(h.app().active().changes.baseline);
}

}  // namespace
}  // namespace vellora
