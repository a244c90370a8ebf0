// The Reclaimable switch of the lists and the colouring by cleanup tier,
// driven through whole frames on a real folder: candidates under their
// tiers, largest first; a click opens a candidate; a tool-managed row opens
// no menu that could remove it; entries inside a candidate take its tier's
// colour in the treemap and the sunburst.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/drawing/reclaim_colour.h"
#include "gui/harness.h"
#include "gui/views/file_colour.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/lists/reclaim_view.h"
#include "gui/views/sunburst/sunburst_draw.h"
#include "gui/views/treemap/treemap_draw.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kAreaY = 44 + 44 + 4;
constexpr float kLinesTop = kAreaY + kListSwitchHeight + 8 + 36;

// Folders each rule proves, one look-alike that no rule does, and a
// folder that the user's own rules leave to its tool.
struct Folder {
    test::TempDir dir;
    Folder() {
        dir.file("web/package.json", 10);
        dir.file("web/node_modules/lib/index.js", 300000);
        dir.file("rust/Cargo.toml", 10);
        dir.file("rust/target/debug/app", 120000);
        dir.file("docs/build/report.odt", 500000);  // a build folder of documents
        dir.file("cmake/build/CMakeCache.txt", 60000);
        dir.file("pkgcache/a.deb", 80000);
    }
};

// The rules the user adds: the package cache below the folder is cleaned by
// its own tool.
void write_own_rules(const std::string& folder) {
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(config + "/vellora");
    std::ofstream(config + "/vellora/reclaimable-rules.tsv")
        << "tool\ttest-pkg-cache\t" << folder << "/pkgcache\t-\tpkgtool clean\n";
}

Tab& scanned(Harness& h) {
    Tab& tab = h.app().active();
    EXPECT_TRUE(h.run_until([&] { return !tab.scanning && !tab.tree.empty(); }));
    return tab;
}

std::string name_of(const Tab& tab, uint64_t node) {
    return std::string(tab.tree[node].name());
}

// The vertical middle of line `index` of the list.
float line_middle(const std::vector<ReclaimLine>& lines, size_t index) {
    float y = kLinesTop;
    for (size_t i = 0; i < index; ++i)
        y += (lines[i].candidate ? kReclaimRowHeight : kReclaimHeaderHeight) + 4;
    return y + (lines[index].candidate ? kReclaimRowHeight : kReclaimHeaderHeight) / 2 - 6;
}

struct Shown {
    Folder folder;
    std::unique_ptr<Harness> h;
    Tab* tab = nullptr;
    Shown() {
        HarnessOptions options;
        options.start_folder = folder.dir.path();
        h = std::make_unique<Harness>(options);
        write_own_rules(folder.dir.path());
        tab = &scanned(*h);
        tab->view.view_mode = ViewMode::Lists;
        lists_state(*tab).kind = ListKind::Reclaimable;
        EXPECT_TRUE(h->run_until([&] { return lists_state(*tab).reclaim.lines.size() == 7; }));
    }
    const std::vector<ReclaimLine>& lines() const { return lists_state(*tab).reclaim.lines; }
    const ReclaimCandidate& candidate(size_t line) const {
        return tab->view.reclaim->candidates()[*lines()[line].candidate];
    }
};

TEST(ReclaimView, CandidatesUnderTheirTiersLargestFirst) {
    Shown s;
    const struct {
        ReclaimTier tier;
        const char* name;  // none for a header
    } expected[] = {
        {ReclaimTier::Safe, nullptr},    {ReclaimTier::Safe, "node_modules"},
        {ReclaimTier::Safe, "target"},   {ReclaimTier::Review, nullptr},
        {ReclaimTier::Review, "build"},  {ReclaimTier::Tool, nullptr},
        {ReclaimTier::Tool, "pkgcache"},
    };
    ASSERT_EQ(s.lines().size(), std::size(expected));
    for (size_t i = 0; i < s.lines().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.lines()[i].tier, expected[i].tier);
        EXPECT_EQ(s.lines()[i].candidate.has_value(), expected[i].name != nullptr);
        if (expected[i].name) {
            EXPECT_EQ(name_of(*s.tab, s.candidate(i).node), expected[i].name);
        }
    }
    // The review row is the CMake folder, not the documents' look-alike.
    EXPECT_EQ(s.candidate(4).marker, "CMakeCache.txt");
    EXPECT_EQ(s.lines()[0].bytes, s.candidate(1).frees + s.candidate(2).frees);
    EXPECT_GT(s.candidate(1).frees, s.candidate(2).frees);
    EXPECT_TRUE(s.candidate(1).newest.has_value());
    EXPECT_EQ(s.candidate(6).rule->command, "pkgtool clean");

    // Inside a candidate's folder only it is listed.
    const uint64_t target = s.candidate(2).node;
    s.tab->current = *s.tab->tree[target].parent();
    s.h->frame();
    ASSERT_EQ(s.lines().size(), 2u);
    EXPECT_EQ(s.tab->view.reclaim->candidates()[*s.lines()[1].candidate].node, target);
}

TEST(ReclaimView, ClicksOpenACandidateAndOnlyRemovableRowsHaveAMenu) {
    Shown s;
    const uint64_t modules = s.candidate(1).node;
    s.h->click(ImVec2(400, line_middle(s.lines(), 1)));
    EXPECT_EQ(s.tab->current, modules);
    s.tab->current = s.tab->tree.root;
    s.h->frame();
    s.h->frame();

    // A tool-managed row opens no menu (whose entries remove); a safe one does.
    s.h->click(ImVec2(400, line_middle(s.lines(), 6)), 1);
    EXPECT_FALSE(s.tab->view.context_target.has_value());
    s.h->click(ImVec2(400, line_middle(s.lines(), 2)), 1);
    ASSERT_TRUE(s.tab->view.context_target.has_value());
    EXPECT_EQ(s.tab->view.context_target->node, s.candidate(2).node);
}

TEST(ReclaimView, SearchStopsBeforeTheTreeChangesAndRunsAgainAfter) {
    Shown s;
    ReclaimMarks& marks = *s.tab->view.reclaim;
    const uint64_t generation = marks.generation();
    ++s.tab->tree_version;  // as any change of the tree does
    s.h->frame();
    EXPECT_TRUE(marks.running());
    before_tree_edit(*s.tab);
    EXPECT_FALSE(marks.running());
    ASSERT_TRUE(s.h->run_until([&] { return marks.generation() != generation; }));
    EXPECT_EQ(s.lines().size(), 7u);
}

// The list's own switch turns the colouring on and off, whatever room the
// status bar leaves its chip.
TEST(ReclaimColouring, TheListsSwitchTurnsItOnAndOff) {
    Shown s;
    const ImVec2 at(1200 - 8 - 12 - 30, kLinesTop - 36 + 14);
    ASSERT_FALSE(s.tab->view.colour_by_reclaim);
    s.h->click(at);
    EXPECT_TRUE(s.tab->view.colour_by_reclaim);
    s.h->click(at);
    EXPECT_FALSE(s.tab->view.colour_by_reclaim);
}

TEST(ReclaimColouring, EntriesInsideACandidateTakeItsTierColour) {
    Folder folder;
    HarnessOptions options;
    options.start_folder = folder.dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    // The treemap alone asks for the candidates once the colouring is on.
    tab.view.colour_by_reclaim = true;
    ASSERT_TRUE(h.run_until([&] { return tab.view.reclaim->found(); }));
    const ScanTree& tree = tab.tree;
    auto child = [&](uint64_t parent, std::string_view name) {
        for (const NodeIndex c : tree[parent].children())
            if (tree[c].name() == name) return static_cast<uint64_t>(c);
        ADD_FAILURE() << name;
        return uint64_t{0};
    };
    const uint64_t web = child(tree.root, "web");
    const uint64_t modules = child(web, "node_modules");
    const uint64_t lib = child(modules, "lib");
    const uint64_t file = child(lib, "index.js");
    const uint64_t json = child(web, "package.json");
    const ReclaimColours& colours = h.app().palette.reclaim;
    for (const uint64_t node : {modules, lib, file})
        EXPECT_EQ(item_colour(tab, node, *tree[node].parent(), 0, 0), colours.safe) << node;
    EXPECT_EQ(arc_fill(tab, SunburstArc{lib, file, 3, 1, 0, 1, 10, 20, false}), colours.safe);
    // Outside every candidate: a grey, no tier's colour.
    const Colour outside = item_colour(tab, json, web, 0, 0);
    EXPECT_EQ(outside.r, outside.g);
    EXPECT_EQ(outside.g, outside.b);
    // Off again: the usual colours.
    tab.view.colour_by_reclaim = false;
    EXPECT_FALSE(reclaim_colour(tab, file, Colour::hex(0x123456)).has_value());
    EXPECT_NE(item_colour(tab, file, lib, 0, 0), colours.safe);
}

}  // namespace
}  // namespace vellora
