#include <gtest/gtest.h>

#include <random>

#include "../layout/layout_test_tree.h"
#include "filters/filters.h"
#include "text/case_fold.h"
#include "layout/layout_grouping.h"
#include "lists/build_list.h"
#include "sunburst_layout/legend_rows.h"
#include "sunburst_layout/sunburst_arcs.h"

#include <clocale>

namespace vellora {
namespace {

struct GlobCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(GlobMatch, CasesOfTheMatcher) {
    const GlobCase cases[] = {
        // whole-name matching
        {"*.txt", "a.txt", true},
        {"txt", "a.txt", false},
        {"a.txt", "a.txt", true},
        {"a", "ab", false},
        {"", "", true},
        {"", "a", false},
        // case is ignored, also beyond ASCII
        {"*.JPG", "photo.jpg", true},
        {"*.jpg", "PHOTO.Jpg", true},
        {"ДОКУМЕНТ*", "документ.odt", true},
        {"straße", "STRASSE", false},  // lower-casing, not case folding
        {"ÉTÉ.txt", "été.TXT", true},
        // "?" is one byte
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"?", "я", false},
        {"??", "я", true},
        {"?.txt", "Я.txt", false},
        {"??.txt", "Я.txt", true},
        // runs of "*"
        {"*", "", true},
        {"**", "anything", true},
        {"a**b", "ab", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxcyyb", false},
        {"*ab*ab*", "abab", true},
        {"*aab", "aaab", true},
        {"*a*", "bbb", false},
        {"a*a", "a", false},
        {"*?", "", false},
        {"*?*", "x", true},
        {"old*", "old-notes.txt", true},
    };
    for (const GlobCase& c : cases) {
        EXPECT_EQ(glob_match(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
        EXPECT_EQ(GlobMatcher(c.pattern).matches(c.name), c.matches)
            << c.pattern << " / " << c.name;
    }
}

// The matcher's shortcuts (pieces between stars, ASCII names folded on the
// fly) give the same answers as the plain matcher over lower-cased texts.
TEST(GlobMatch, ShortcutsAgreeWithThePlainMatcher) {
    std::mt19937 rng(11);
    const std::vector<std::string> atoms = {"a", "B", "b", "*", "?", ".", "é", "É", "x"};
    const auto random_text = [&](bool pattern) {
        std::string s;
        const int n = static_cast<int>(rng() % 7);
        for (int i = 0; i < n; ++i) {
            const std::string& a = atoms[rng() % atoms.size()];
            if (!pattern && (a == "*" || a == "?")) continue;
            s += a;
        }
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string p = random_text(true);
        const std::string n = random_text(false);
        ASSERT_EQ(GlobMatcher(p).matches(n), glob_match(p, n)) << p << " / " << n;
    }
}

TEST(GlobMatch, InvalidBytesAreReplacedBeforeLowerCasing) {
    EXPECT_TRUE(glob_match("BAD*", std::string("bad\xff\xfe")));
    EXPECT_EQ(fold_case(std::string("A\xffÉ")), "a\xEF\xBF\xBD" "é");
}

TEST(FileFilters, AppliedTextsFollowTheRules) {
    FileFilters f;
    f.apply(FilterKind::Include, "*");
    EXPECT_FALSE(f.include_pattern());  // same as no include filter
    f.apply(FilterKind::Exclude, "*");
    ASSERT_TRUE(f.exclude_pattern());  // kept: hides every file
    EXPECT_FALSE(f.passes_name("a.txt"));
    f.apply(FilterKind::Exclude, "");
    EXPECT_FALSE(f.exclude_pattern());
    f.apply(FilterKind::Include, "*.txt");
    EXPECT_EQ(f.include_pattern(), (FilterPattern{"*.txt", FilterKind::Include}));
    f.apply(FilterKind::Exclude, "old*");
    EXPECT_EQ(f.exclude_pattern(), (FilterPattern{"old*", FilterKind::Exclude}));
    EXPECT_TRUE(f.passes_name("notes.txt"));
    EXPECT_FALSE(f.passes_name("old-notes.txt"));
    EXPECT_FALSE(f.passes_name("notes.md"));
    EXPECT_TRUE(f.passes_name("NOTES.TXT"));
    f.clear(FilterKind::Include);
    EXPECT_TRUE(f.passes_name("notes.md"));
    f.clear(FilterKind::Exclude);
    EXPECT_FALSE(f.any());
}

// Under filters a folder is as large as the files below it that pass, and
// one with none is left out (prepared or not, the sizes are the same).
TEST(FileFilters, FoldersShowWhatPassesAndFoldersWithoutMatchesAreLeftOut) {
    test::LayoutTree t;
    const uint64_t photos = t.dir(0, "photos");  // nothing inside matches
    t.file(photos, "readme.md", 10);
    const uint64_t a = t.file(0, "photo.jpg", 30);
    const uint64_t b = t.file(0, "PHOTO.Jpg", 20);
    const uint64_t notes = t.file(0, "notes.txt", 40);
    FileFilters f;
    f.apply(FilterKind::Include, "*.JPG");
    EXPECT_TRUE(passes_filters(f, t.tree[photos]));
    EXPECT_FALSE(passes_filters(f, t.tree[notes]));
    const uint64_t album = t.dir(0, "album");
    const uint64_t deep = t.dir(album, "deep");
    const uint64_t c = t.file(deep, "c.jpg", 7);
    t.file(album, "big.raw", 1000);
    for (const bool prepared : {false, true}) {
        if (prepared) f.prepare(t.tree, 1);
        const auto shown = visible_children(t.source(SizeMode::FileSize, &f), 0);
        EXPECT_EQ(shown, (std::vector<SizedNode>{{a, 30}, {b, 20}, {album, 7}})) << prepared;
        EXPECT_EQ(f.shown_size(t.tree[0], SizeMode::FileSize), 57u);
        EXPECT_EQ(f.shown_size(t.tree[c], SizeMode::FileSize), 7u);
        EXPECT_EQ(f.shown_size(t.tree[notes], SizeMode::FileSize), 0u);
    }
    EXPECT_EQ(f.passing_files(t.tree, 1, 0), 3u);
    EXPECT_EQ(f.passing_files(t.tree, 1, photos), 0u);
    // A changed pattern is not answered from the old sums.
    f.apply(FilterKind::Include, "*.md");
    EXPECT_EQ(f.passing_files(t.tree, 1, 0), std::nullopt);
    EXPECT_EQ(f.shown_size(t.tree[photos], SizeMode::FileSize), 10u);
}

// A tree large enough for its names to be matched on several threads gives
// the sums that matching each folder's files one by one gives.
TEST(FileFilters, LargeTreesPrepareTheSumsOfTheSlowWay) {
    test::LayoutTree t;
    std::vector<uint64_t> dirs;
    for (int d = 0; d < 40; ++d) dirs.push_back(t.dir(d % 3 == 0 ? 0 : dirs[d - 1], "d" + std::to_string(d)));
    std::mt19937 rng(7);
    static constexpr const char* kSuffixes[] = {".jpg", ".JPG", ".txt", ".jpeg", "", ".Jpg.bak"};
    for (int i = 0; i < 100000; ++i)
        t.file(dirs[rng() % dirs.size()], "f" + std::to_string(i) + kSuffixes[rng() % 6], rng() % 5000);
    FileFilters f;
    f.apply(FilterKind::Include, "*.jpg");
    f.apply(FilterKind::Exclude, "f1*");
    std::vector<uint64_t> slow;
    for (const uint64_t d : dirs) slow.push_back(f.shown_size(t.tree[d], SizeMode::FileSize));
    f.prepare(t.tree, 1);
    for (size_t i = 0; i < dirs.size(); ++i)
        EXPECT_EQ(f.shown_size(t.tree[dirs[i]], SizeMode::FileSize), slow[i]) << i;
    EXPECT_GT(f.shown_size(t.tree[0], SizeMode::FileSize), 0u);
}

// Under filters a file with two links still adds its bytes to the folders
// once, as without them (the link with the smaller path carries it), and sums
// near the top of the range stop there instead of wrapping.
TEST(FileFilters, FilteredSumsCountLinkedFilesOnceAndSaturate) {
    test::LayoutTree t;
    const uint64_t a = t.dir(0, "a");
    const uint64_t b = t.dir(0, "b");
    t.link(a, "f.bin", 1000, 42);
    const uint64_t other = t.link(b, "f.bin", 1000, 42);
    t.file(b, "x.txt", 10);
    const uint64_t huge = t.dir(0, "huge");
    const uint64_t half = uint64_t{1} << 63;
    t.file(huge, "1.iso", half);
    t.file(huge, "2.iso", half);
    ASSERT_TRUE(t.tree[other].counted_elsewhere());
    struct Case {
        const char* include;
        uint64_t root, b, passing;
    };
    const Case cases[] = {
        {"*.bin", 1000, 0, 2},
        {"*.iso", UINT64_MAX, 0, 2},
        {"*", UINT64_MAX, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.include);
        FileFilters f;
        f.apply(FilterKind::Exclude, "nothing-is-called-this");
        f.apply(FilterKind::Include, c.include);
        for (const bool prepared : {false, true}) {
            if (prepared) f.prepare(t.tree, 1);
            EXPECT_EQ(f.shown_size(t.tree[0], SizeMode::FileSize), c.root) << prepared;
            EXPECT_EQ(f.shown_size(t.tree[b], SizeMode::FileSize), c.b) << prepared;
            EXPECT_EQ(f.shown_size(t.tree[other], SizeMode::FileSize),
                      std::string_view(c.include) == "*.iso" ? 0u : 1000u);
        }
        EXPECT_EQ(f.passing_files(t.tree, 1, 0), c.passing);
    }
}

// Sums prepared for one tree are never read for another one, nor for the
// same tree once it changed (a rescan, a new tree in the same place).
TEST(FileFilters, SumsOfAnotherTreeOrVersionAreNotRead) {
    test::LayoutTree first;
    first.file(0, "a.jpg", 30);
    test::LayoutTree second;
    second.file(0, "b.jpg", 5);
    second.file(0, "c.jpg", 6);
    FileFilters f;
    f.apply(FilterKind::Include, "*.jpg");
    f.prepare(first.tree, 1);
    EXPECT_EQ(f.passing_files(first.tree, 1, 0), 1u);
    EXPECT_EQ(f.passing_files(first.tree, 2, 0), std::nullopt);
    EXPECT_EQ(f.passing_files(second.tree, 1, 0), std::nullopt);
    EXPECT_EQ(f.shown_size(second.tree[0], SizeMode::FileSize), 11u);
    // The same tree, grown since it was prepared.
    first.file(0, "d.jpg", 4);
    EXPECT_EQ(f.shown_size(first.tree[0], SizeMode::FileSize), 34u);
    f.prepare(first.tree, 2);
    EXPECT_EQ(f.passing_files(first.tree, 2, 0), 2u);
}

// The sunburst's rings, its legend and the lists show the same: under an
// include filter a folder without a match is in none of them, and a file
// that fails is in no list.
TEST(FileFilters, TheSunburstTheLegendAndTheListsFollowTheFilters) {
    test::LayoutTree t;
    const uint64_t logs = t.dir(0, "logs");
    t.file(logs, "huge.log", 9000);
    const uint64_t docs = t.dir(0, "docs");
    const uint64_t txt = t.file(docs, "a.txt", 100);
    FileFilters f;
    f.apply(FilterKind::Include, "*.txt");
    f.prepare(t.tree, 1);
    const SunburstParams params;
    const SunburstGeometry g = sunburst_geometry(Rect{0, 0, 600, 600}, params);
    for (const SunburstArc& arc : sunburst_arcs(t.tree, SizeMode::FileSize, params, 0, g, &f)) {
        EXPECT_NE(arc.node, logs);
    }
    LegendRows legend(t.tree, SizeMode::FileSize, 0, &f);
    ASSERT_EQ(legend.size(), 1u);
    EXPECT_EQ(legend.at(0).node, docs);
    const auto folders = build_list(t.tree, "/r", 0, ListKind::Folders, SizeMode::FileSize, &f);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].node, docs);
    const auto files = build_list(t.tree, "/r", 0, ListKind::Files, SizeMode::FileSize, &f);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].node, txt);
}

// Case folding is the Unicode tables' own, whatever the process locale: a
// Turkish locale does not fold "I" to a dotless "ı".
TEST(FileFilters, CaseFoldingDoesNotDependOnTheLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool turkish = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
    EXPECT_EQ(fold_case("FILE-Ä.TXT"), "file-ä.txt");
    EXPECT_EQ(fold_case("I\xC3\x84"), "i\xC3\xA4");
    EXPECT_TRUE(glob_match("*.TXT", "NOTIZ-Ä.txt"));
    std::setlocale(LC_ALL, before.c_str());
    if (!turkish) GTEST_SKIP() << "no Turkish locale here: folded only in the current one";
}

}  // namespace
}  // namespace vellora
