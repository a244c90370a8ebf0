// The views while a tab shows what changed since an earlier scan: the
// treemap keeps its rectangles and colours them by change, the tooltip tells
// the change, the sunburst colours its arcs alike, and the lists offer the
// Changes list, whose deleted rows are struck through and lead nowhere.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/base/ui_language.h"
#include "gui/views/change_view.h"
#include "gui/views/lists/lists_changes.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/node_tooltip.h"
#include "gui/views/sunburst/sunburst_draw.h"
#include "gui/views/treemap/treemap_draw.h"
#include "gui/views/sunburst/sunburst_view.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {
namespace {

using test::fake_scans;
using test::Harness;

constexpr uint64_t kMiB = 1 << 20;
// The shown scan: data/{grown/big.bin 60, shrunk/s.bin 10, same.dat 30,
// fresh.iso 40} (MiB). The earlier one: data/{grown/big.bin 20,
// shrunk/{s.bin 50, gone.log 8}, same.dat 30, old.iso 25}.
constexpr uint64_t kGrown = 1, kShrunk = 2, kBig = 3, kS = 4, kSame = 5, kFresh = 6;
constexpr int64_t kThen = 1765530000;  // 12.12.25 09:00 UTC

ScanMessage file(uint64_t id, uint64_t node, uint64_t parent, uint64_t mib, const char* name) {
    return ScanMessage::file_scanned(id, node, parent, mib * kMiB, mib * kMiB, std::nullopt, name);
}

ScanTree earlier_tree() {
    ScanTree tree;
    for (const ScanMessage& m : {
             ScanMessage::dir_started(1, 0, NO_PARENT, "data"),
             ScanMessage::dir_started(1, 1, 0, "grown"),
             ScanMessage::dir_started(1, 2, 0, "shrunk"),
             file(1, 3, 1, 20, "big.bin"),
             file(1, 4, 2, 50, "s.bin"),
             file(1, 5, 2, 8, "gone.log"),
             file(1, 6, 0, 30, "same.dat"),
             file(1, 7, 0, 25, "old.iso"),
             ScanMessage::dir_finished(1, 1, 1),
             ScanMessage::dir_finished(1, 2, 2),
             ScanMessage::dir_finished(1, 0, 4),
         }) {
        tree.apply(m);
    }
    return tree;
}

// A scanned tab whose comparison is ready, with the toggle as given.
Tab& compared_tab(Harness& h, bool enabled, const std::string& root = "/srv/data") {
    Tab& tab = h.app().active();
    scan_in_tab(tab, root, h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    for (const ScanMessage& m : {
             ScanMessage::dir_started(id, 0, NO_PARENT, "data"),
             ScanMessage::dir_started(id, kGrown, 0, "grown"),
             ScanMessage::dir_started(id, kShrunk, 0, "shrunk"),
             file(id, kBig, kGrown, 60, "big.bin"),
             file(id, kS, kShrunk, 10, "s.bin"),
             file(id, kSame, 0, 30, "same.dat"),
             file(id, kFresh, 0, 40, "fresh.iso"),
             ScanMessage::dir_finished(id, kGrown, 1),
             ScanMessage::dir_finished(id, kShrunk, 1),
             ScanMessage::dir_finished(id, 0, 4),
             ScanMessage::scan_finished(id),
         }) {
        scan.channel->messages.push_back(m);
    }
    h.frame();
    h.app().toasts.items.clear();
    auto baseline = std::make_shared<ChangesBaseline>();
    baseline->entry_id = "earlier";
    baseline->scan_time = Timestamp{kThen, 0};
    baseline->tree = earlier_tree();
    tab.changes.comparison = compare_trees(tab.tree, baseline->tree);
    tab.changes.baseline = std::move(baseline);
    tab.changes.enabled = enabled;
    h.move_to(ImVec2(2, 2));
    h.frame();
    return tab;
}

const ChangeColours& colours(Harness& h) {
    return h.app().palette.changes;
}

bool warm(Colour c) {
    return c.r > c.b + 40;
}
bool cool(Colour c) {
    return c.b > c.r + 40;
}

const LayoutItem* item_of(const Tab& tab, uint64_t node) {
    for (const LayoutItem& item : tab.view.layout.layout) {
        if (item.node == node) return &item;
    }
    return nullptr;
}

ImVec2 centre(const Rect& r) {
    return ImVec2((r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2);
}

bool window_drew(const Harness& h, const char* window, Colour colour) {
    for (const ImDrawVert& v : h.window_vertices(window)) {
        if (v.col == colour.im()) return true;
    }
    return false;
}

TEST(ChangesTreemap, KeepsItsRectanglesAndColoursItemsByTheirChange) {
    Harness h(fake_scans());
    Tab& tab = compared_tab(h, false);
    const Layout before = tab.view.layout.layout;
    ASSERT_EQ(before.size(), 4u);
    const double now = layout_seconds(h.now());
    const Colour usual_same = item_colour(tab, kSame, 0, 0, now);

    tab.changes.enabled = true;
    mark_layout_dirty(tab);  // what the toggle does
    h.frame();
    EXPECT_EQ(tab.view.layout.layout, before) << "the same rectangles, in the same order";

    EXPECT_TRUE(warm(item_colour(tab, kGrown, 0, 0, now)));
    EXPECT_TRUE(cool(item_colour(tab, kShrunk, 0, 0, now)));
    EXPECT_TRUE(warm(item_colour(tab, kFresh, 0, 0, now)));
    const Colour same = item_colour(tab, kSame, 0, 0, now);
    EXPECT_NE(same, usual_same);
    EXPECT_FALSE(warm(same) || cool(same)) << "unchanged items lean neither way";
    // Strength by the share of the folder: grown/ gained 40 of the folder's
    // 140, fresh.iso as much, shrunk/ lost 48 of it.
    EXPECT_NEAR(shown_change(tab, kGrown, 0)->share, 40.0 / 140, 1e-9);
    EXPECT_EQ(item_colour(tab, kGrown, 0, 0, now), item_colour(tab, kFresh, 0, 0, now));
    // Inside an opened folder the share is of that folder: s.bin lost 40 of
    // the 58 MiB shrunk/ held.
    const auto inner = shown_change(tab, kS, kShrunk);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->kind, ChangeKind::Shrunk);
    EXPECT_NEAR(inner->share, 40.0 / 58, 1e-9);
    EXPECT_TRUE(cool(item_colour(tab, kS, kShrunk, 1, now)));

    // Only the new item carries the outline.
    const auto outline = h.colour_bounds(colours(h).new_outline.im());
    ASSERT_TRUE(outline);
    const Rect fresh = item_of(tab, kFresh)->rect;
    // Vertices are floats, the rectangle doubles: allow their rounding.
    constexpr float kSlack = 1e-3f;
    EXPECT_GE(outline->Min.x, fresh.min_x - kSlack);
    EXPECT_LE(outline->Max.x, fresh.max_x + kSlack);
    EXPECT_GE(outline->Min.y, fresh.min_y - kSlack);
    EXPECT_LE(outline->Max.y, fresh.max_y + kSlack);

    // Off again: the usual colours, still the same rectangles.
    tab.changes.enabled = false;
    mark_layout_dirty(tab);
    h.frame();
    EXPECT_EQ(tab.view.layout.layout, before);
    EXPECT_EQ(item_colour(tab, kSame, 0, 0, now), usual_same);
    EXPECT_FALSE(h.drew_colour(colours(h).new_outline.im()));
}

TEST(ChangesTreemap, OpenedFoldersDrawTheirItemsByChange) {
    Harness h(fake_scans());
    Tab& tab = compared_tab(h, true);
    tab.view.layout.expanded_folders.insert(kShrunk);
    mark_layout_dirty(tab);
    h.frame();
    const Rect shrunk = item_of(tab, kShrunk)->rect;
    // The shaded fill of s.bin is drawn from its change colour at depth 1.
    const Colour s = item_colour(tab, kS, kShrunk, 1, layout_seconds(h.now()));
    const Colour rim{static_cast<uint8_t>(s.r * 0.8), static_cast<uint8_t>(s.g * 0.8),
                     static_cast<uint8_t>(s.b * 0.8), 255};
    const auto drawn = h.colour_bounds(rim.im());
    ASSERT_TRUE(drawn) << "the outline of s.bin's shaded fill";
    EXPECT_GE(drawn->Min.y, shrunk.min_y + 20) << "below the opened folder's header";
}

TEST(ChangesTreemap, TheGroupShowsTheSummedChangeOfAllItsFiles) {
    // A large file beside two hundred small ones that merge into "Other":
    // the first hundred, the largest, did not change; the other hundred grew
    // from 5 to 40 KiB each. The group lists only its largest files, but
    // stands for all of them.
    Harness h(fake_scans());
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/many", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    ScanTree earlier;
    auto both = [&](const ScanMessage& now, const ScanMessage& then) {
        scan.channel->messages.push_back(now);
        earlier.apply(then);
    };
    const uint64_t id = scan.scan_id;
    both(ScanMessage::dir_started(id, 0, NO_PARENT, "many"),
         ScanMessage::dir_started(1, 0, NO_PARENT, "many"));
    both(file(id, 1, 0, 900, "huge.iso"), file(1, 1, 0, 900, "huge.iso"));
    for (uint64_t i = 0; i < 200; ++i) {
        const std::string name = "tiny" + std::to_string(i);
        const uint64_t now = (i < 100 ? 50 : 40) * 1024, then = (i < 100 ? 50 : 5) * 1024;
        both(ScanMessage::file_scanned(id, 2 + i, 0, now, now, std::nullopt, name),
             ScanMessage::file_scanned(1, 2 + i, 0, then, then, std::nullopt, name));
    }
    both(ScanMessage::dir_finished(id, 0, 201), ScanMessage::dir_finished(1, 0, 201));
    scan.channel->messages.push_back(ScanMessage::scan_finished(id));
    h.frame();
    h.app().toasts.items.clear();
    auto baseline = std::make_shared<ChangesBaseline>();
    baseline->tree = std::move(earlier);
    tab.changes.comparison = compare_trees(tab.tree, baseline->tree);
    tab.changes.baseline = std::move(baseline);
    tab.changes.enabled = true;
    mark_layout_dirty(tab);
    h.move_to(ImVec2(2, 2));
    h.frame();

    ASSERT_TRUE(item_of(tab, GROUP_NODE)) << "the small files are grouped";
    const auto& groups = treemap_state(tab).group_changes.by_group;
    ASSERT_EQ(groups.size(), 1u);
    const ItemChange& change = groups.begin()->second;
    EXPECT_EQ(change.kind, ChangeKind::Grown);
    EXPECT_EQ(change.change, 100 * 35 * 1024);
    const float area = static_cast<float>(groups.begin()->first.bucket) * 500;
    EXPECT_TRUE(warm(group_colour(tab, 0, area, 0, layout_seconds(h.now()))));
    // Its tooltip tells the summed change too.
    h.move_to(centre(item_of(tab, GROUP_NODE)->rect));
    h.frame();
    EXPECT_TRUE(window_drew(h, "##Tooltip_00", h.app().palette.changes.grown_strong));
    h.move_to(ImVec2(2, 2));
    h.frame();

    // Another size mode sums again.
    tab.view.size_mode = SizeMode::FileSize;
    h.frame();
    EXPECT_EQ(treemap_state(tab).group_changes.mode, SizeMode::FileSize);
    ASSERT_EQ(treemap_state(tab).group_changes.by_group.size(), 1u);
}

TEST(ChangesTooltip, TellsTheChangeSinceTheEarlierScan) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    const Timestamp then{kThen, 0};
    const Timestamp days_later{kThen + 3 * 86400, 0};
    const Timestamp same_day{kThen + 3600, 0};
    const int64_t gib = int64_t{1} << 30;
    const struct {
        Language language;
        int64_t change;
        Timestamp now;
        const char* line;
    } cases[] = {
        {Language::English, gib + gib / 5, days_later, "+1.20 GiB since 12/12/2025"},
        {Language::English, -512, days_later, "\u2212512 B since 12/12/2025"},
        {Language::English, 0, days_later, "Unchanged since 12/12/2025"},
        {Language::English, 3 * gib, same_day, "+3 GiB since 12/12/2025 09:00"},
        {Language::German, -gib, days_later, "\u22121 GiB seit 12.12.2025"},
        {Language::German, gib + gib / 5, same_day, "+1,20 GiB seit 12.12.2025 09:00"},
        {Language::Russian, 0, days_later, "Без изменений с 12.12.2025"},
        {Language::French, 1536, days_later, "+1,50 KiB depuis le 12/12/2025"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(change_since_line(translations_for(c.language), c.change, then, c.now), c.line);
    }
    if (saved) {
        ::setenv("TZ", saved->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();

    // Through a frame: hovering an item adds the line in the colour of its
    // change; an unchanged one in the muted text colour.
    Harness h(fake_scans());
    Tab& tab = compared_tab(h, true);
    const ThemePalette& p = h.app().palette;
    h.move_to(centre(item_of(tab, kFresh)->rect));
    h.frame();
    EXPECT_TRUE(window_drew(h, "##Tooltip_00", p.changes.grown_strong));
    h.move_to(centre(item_of(tab, kShrunk)->rect));
    h.frame();
    EXPECT_TRUE(window_drew(h, "##Tooltip_00", p.changes.shrunk_strong));
    EXPECT_FALSE(window_drew(h, "##Tooltip_00", p.changes.grown_strong));
    tab.changes.enabled = false;
    h.frame();
    EXPECT_FALSE(window_drew(h, "##Tooltip_00", p.changes.shrunk_strong));
}

TEST(ChangesSunburst, ColoursItsArcsByChange) {
    Harness h(fake_scans());
    Tab& tab = compared_tab(h, false);
    tab.view.view_mode = ViewMode::Sunburst;
    mark_layout_dirty(tab);
    h.frame();
    ASSERT_FALSE(sunburst_state(tab).arcs.empty());
    std::vector<Colour> usual;
    for (const SunburstArc& a : sunburst_state(tab).arcs) usual.push_back(arc_fill(tab, a));

    tab.changes.enabled = true;
    h.frame();
    const ChangeColours& c = colours(h);
    EXPECT_FALSE(h.drew_colour(usual.front().im()));
    for (const SunburstArc& a : sunburst_state(tab).arcs) {
        const Colour fill = arc_fill(tab, a);
        EXPECT_TRUE(h.drew_colour(fill.im())) << "arc of node " << a.node;
        const bool grew = a.node == kGrown || a.node == kBig || a.node == kFresh;
        const bool shrank = a.node == kShrunk || a.node == kS;
        EXPECT_EQ(warm(fill), grew) << "arc of node " << a.node;
        EXPECT_EQ(cool(fill), shrank) << "arc of node " << a.node;
        if (a.node == kSame) {
            EXPECT_LT(std::abs(fill.r - c.unchanged.r) + std::abs(fill.b - c.unchanged.b),
                      std::abs(fill.r - usual[&a - &sunburst_state(tab).arcs[0]].r) +
                          std::abs(fill.b - usual[&a - &sunburst_state(tab).arcs[0]].b));
        }
    }
    // big.bin grew by two thirds of grown/ (its folder), fresh.iso by 40 of
    // 140 of data: the stronger change is the stronger colour.
    const SunburstArc* big = nullptr;
    const SunburstArc* fresh = nullptr;
    for (const SunburstArc& a : sunburst_state(tab).arcs) {
        if (a.node == kBig) big = &a;
        if (a.node == kFresh) fresh = &a;
    }
    ASSERT_TRUE(big && fresh);
    EXPECT_EQ(arc_fill(tab, *big), change_fill(c, ChangeKind::Grown, 40.0 / 60, {}));
    EXPECT_TRUE(h.drew_colour(c.new_outline.im())) << "the new arc is outlined";
}

// Where the lists' results area starts in a 1200 × 800 window.
constexpr float kAreaX = 8;
constexpr float kAreaY = 44 + 44 + 4;
constexpr float kRowsY = kAreaY + kListSwitchHeight + 8;
const ImVec2 kChangesButton(kAreaX + 216, kAreaY + 18);

float pitch() {
    return kListRowHeight + ImGui::GetStyle().ItemSpacing.y;
}

ImVec2 row_point(size_t i) {
    return ImVec2(400, kRowsY + static_cast<float>(i) * pitch() + 30);
}

void settle(Harness& h) {
    for (int i = 0; i < 40; ++i) h.frame();
}

// Where text of `colour` lies in the switch bar of the last frame.
std::optional<ImRect> switch_text_bounds(Colour colour) {
    std::optional<ImRect> box;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            if (v.col != colour.im() || v.pos.y < kAreaY || v.pos.y > kAreaY + 36) continue;
            if (!box) box = ImRect(v.pos, v.pos);
            box->Add(v.pos);
        }
    }
    return box;
}

std::vector<std::string> change_names(const Tab& tab) {
    std::vector<std::string> out;
    for (const ChangeRow& r : lists_state(tab).change_rows) out.push_back(r.name);
    return out;
}

TEST(ChangesList, TheSwitchIsOfferedOnlyWithChangesAndRebuildsTheRows) {
    Harness h(fake_scans());
    Tab& tab = compared_tab(h, false);
    tab.view.view_mode = ViewMode::Lists;
    h.frame();
    // Without changes the Types button takes the Changes button's place.
    h.click(kChangesButton);
    EXPECT_EQ(lists_state(tab).kind, ListKind::Types) << "no Changes button without changes";
    lists_state(tab).kind = ListKind::Folders;
    h.frame();
    const auto folders = switch_text_bounds(Colour::hex(0x06b6d4));
    ASSERT_TRUE(folders);
    EXPECT_LE(folders->Max.x, kAreaX + 88) << "the Folders button is the chosen one";

    tab.changes.enabled = true;
    h.frame();
    h.click(kChangesButton);
    ASSERT_EQ(lists_state(tab).kind, ListKind::Changes);
    EXPECT_TRUE(lists_state(tab).rows.empty());
    ASSERT_EQ(lists_state(tab).change_rows.size(), 7u) << "built in the frame of the click";
    // The chosen button carries the selected text colour, and only it.
    h.frame();
    const auto selected = switch_text_bounds(Colour::hex(0x06b6d4));
    ASSERT_TRUE(selected);
    EXPECT_GE(selected->Min.x, kAreaX + 176);
    EXPECT_LE(selected->Max.x, kAreaX + 256);

    // Toggle off: the folders, whatever marked the rows stale or not; back on:
    // the changes again.
    tab.changes.enabled = false;
    h.frame();
    EXPECT_EQ(shown_list_kind(tab), ListKind::Folders);
    EXPECT_EQ(lists_state(tab).rows.size(), 2u);
    EXPECT_EQ(lists_state(tab).kind, ListKind::Changes) << "the choice waits for the changes";
    tab.changes.enabled = true;
    h.frame();
    EXPECT_EQ(lists_state(tab).change_rows.size(), 7u);

    // The size mode marks the lists stale, and the Changes list is built again.
    lists_state(tab).change_rows.front().name = "stale";
    lists_state(tab).dirty = true;
    h.frame();
    EXPECT_NE(lists_state(tab).change_rows.front().name, "stale");
}

TEST(ChangesList, RanksChangesAndKeepsDeletedRowsOutOfReach) {
    Harness h(fake_scans());
    Tab& tab = compared_tab(h, true);
    tab.view.view_mode = ViewMode::Lists;
    lists_state(tab).kind = ListKind::Changes;
    lists_state(tab).dirty = true;
    settle(h);
    // Largest change first whichever its sign; equal changes in walk order,
    // a folder's deleted entries after its present ones.
    ASSERT_EQ(change_names(tab),
              (std::vector<std::string>{"shrunk", "grown", "big.bin", "s.bin", "fresh.iso",
                                        "old.iso", "gone.log"}));
    const auto& rows = lists_state(tab).change_rows;
    const int64_t mib = static_cast<int64_t>(kMiB);
    EXPECT_EQ(rows[0].change(), -48 * mib);
    EXPECT_EQ(rows[1].change(), 40 * mib);
    EXPECT_EQ(rows[4].kind, ChangeKind::New);
    EXPECT_EQ(rows[5].kind, ChangeKind::Deleted);
    EXPECT_EQ(rows[5].change(), -25 * mib);
    EXPECT_EQ(format_change(rows[0].change()), "\u221248 MiB");
    EXPECT_EQ(format_change(rows[4].change()), "+40 MiB");
    // Shares of the shown folder, which held 140 MiB now and 133 then.
    const auto changes = active_changes(tab.changes);
    EXPECT_EQ(change_share_base(*changes, tab), 140 * kMiB);
    EXPECT_EQ(signed_share(rows[0].change(), 48.0 / 140), "\u221234.3%");
    EXPECT_EQ(change_row_path(*changes, tab, rows[6]), "/srv/data/shrunk/gone.log");
    EXPECT_EQ(change_row_path(*changes, tab, rows[2]), "/srv/data/grown/big.bin");

    // Deleted names are struck through: a line in their colour starts just
    // left of the name, where no glyph reaches.
    const auto struck = h.colour_bounds(colours(h).deleted_text.im());
    ASSERT_TRUE(struck);
    EXPECT_GE(struck->Min.y, row_point(5).y - 30);
    EXPECT_LT(struck->Min.x, kAreaX + 52 - 0.5f);

    // A deleted row takes no click: no navigation, no menu.
    h.click(row_point(5), 1);
    EXPECT_FALSE(tab.view.context_target) << "no menu for what is not on disk";
    settle(h);
    h.click(row_point(5));
    settle(h);
    EXPECT_EQ(tab.current, 0u);
    // Present ones act like in the other lists.
    h.click(row_point(2), 1);
    ASSERT_TRUE(tab.view.context_target);
    EXPECT_EQ(tab.view.context_target->node, kBig);
    tab.view.context_target.reset();
    settle(h);
    h.click(row_point(0));
    EXPECT_EQ(tab.current, kShrunk);
    h.frame();
    EXPECT_EQ(change_names(tab), (std::vector<std::string>{"s.bin", "gone.log"}))
        << "rebuilt for the new folder";
}

// Moving a present entry of the Changes list to the trash and renaming
// another through the menu: the rows follow at once (what went to the trash
// and had no earlier self leaves the list; the renamed file is deleted under
// its old name and new under its new one), and resting the pointer on every
// row, where the trashed one was too, is safe.
TEST(ChangesList, TrashAndRenameThroughTheMenuRebuildTheRowsAtOnce) {
    Harness h(fake_scans());
    test::TempDir disk;
    for (const char* f : {"data/grown/big.bin", "data/shrunk/s.bin", "data/same.dat", "data/fresh.iso"})
        disk.file(f);
    std::vector<std::string> trashed;
    h.app().services.move_to_trash = [&](const std::string& path) {
        trashed.push_back(path);
        return TrashOutcome();
    };
    Tab& tab = compared_tab(h, true, disk.path() + "/data");
    tab.view.view_mode = ViewMode::Lists;
    lists_state(tab).kind = ListKind::Changes;
    lists_state(tab).dirty = true;
    settle(h);
    ASSERT_EQ(change_names(tab)[4], "fresh.iso");
    const auto row_of = [&](const std::string& name) {
        const auto names = change_names(tab);
        return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const auto hover_every_row = [&] {
        for (size_t i = 0; i <= lists_state(tab).change_rows.size(); ++i) {
            h.move_to(row_point(i));
            settle(h);
        }
    };

    h.click(row_point(row_of("fresh.iso")), 1);
    ImGuiWindow* menu = ImGui::FindWindowByName("##context_menu");
    ASSERT_TRUE(menu != nullptr && menu->Active);
    h.click(ImVec2(menu->Pos.x + 90, menu->Pos.y + 208));
    ASSERT_EQ(trashed, std::vector<std::string>{disk.path() + "/data/fresh.iso"});
    EXPECT_EQ(row_of("fresh.iso"), change_names(tab).size()) << "no earlier self: gone";
    hover_every_row();

    h.click(row_point(row_of("big.bin")), 1);
    menu = ImGui::FindWindowByName("##context_menu");
    ASSERT_TRUE(menu != nullptr && menu->Active);
    h.click(ImVec2(menu->Pos.x + 90, menu->Pos.y + 178));
    ASSERT_TRUE(tab.pending_rename.has_value());
    h.frame();
    h.type("-2");
    h.press_enter();
    settle(h);
    const auto& rows = lists_state(tab).change_rows;
    ASSERT_LT(row_of("big.bin-2"), rows.size());
    EXPECT_EQ(rows[row_of("big.bin-2")].kind, ChangeKind::New);
    ASSERT_LT(row_of("big.bin"), rows.size());
    EXPECT_EQ(rows[row_of("big.bin")].kind, ChangeKind::Deleted);
    hover_every_row();
    for (const Toast& t : h.app().toasts.items) EXPECT_NE(t.kind, ToastKind::Error) << t.message;
}

}  // namespace
}  // namespace vellora
