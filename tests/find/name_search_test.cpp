/*
 * Tests finding entries by name below a folder of a KindsTree. NameMatcher decides whether one
 * name matches. The text matches anywhere in the name, ignoring case, unless it holds a wildcard;
 * then it must match the whole name. find_by_name returns every match in one call, largest first.
 * NameSearch does the same work in bounded steps, and the stepped tests take find_by_name's list
 * as the expected final result, ties included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "filters/filters.h"
#include "find/name_search.h"
#include "types/kinds_test_tree.h"

namespace vellora {
namespace {

using test::KindsTree;

TEST(NameMatcher, SubstringOrWildcardIgnoringCase) {
    struct Case {
        const char* text;
        const char* name;
        bool matches;
    };
    // Without wildcards the text is a substring; with * or ? it must cover the whole name, so
    // "*.am" misses "makefile.am.bak" and "make*" misses "GNUmakefile". Case is ignored even for
    // letters outside ASCII.
    const Case cases[] = {
        {"makefile", "Makefile", true},
        {"makefile", "makefile.am", true},
        {"makefile", "GNUmakefile.in", true},
        {"MAKE", "cmake", true},
        {"makefile", "make", false},
        {"*.am", "makefile.am", true},
        {"*.am", "makefile.am.bak", false},
        {"make*", "GNUmakefile", false},
        {"?akefile", "Makefile", true},
        {"?akefile", "makefile.am", false},
        {"straße", "STRASSE", false},  // lower-casing, not folding of ß
        {"ÄRGER", "das ärgernis", true},
    };
    // The text and name are streamed into the message so a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(NameMatcher(c.text).matches(c.name), c.matches) << c.text << " / " << c.name;
    EXPECT_TRUE(is_wildcard_pattern("*.am"));
    EXPECT_FALSE(is_wildcard_pattern("make"));
}

// Root 0 holds Makefile (500), readme (10) and src; src holds makefile.am (900) and the folder
// Makefiles, which holds x.mk (50).
TEST(NameSearch, FindsFilesAndFoldersBelowTheFolderLargestFirst) {
    KindsTree t;
    const uint64_t src = t.dir(0, "src");
    const uint64_t makefile = t.file(0, "Makefile", 500);
    const uint64_t am = t.file(src, "makefile.am", 900);
    const uint64_t dir = t.dir(src, "Makefiles");
    const uint64_t inner = t.file(dir, "x.mk", 50);
    t.file(0, "readme", 10);
    const auto nodes = [](std::initializer_list<uint64_t> n) {
        std::vector<NodeIndex> out;
        for (const uint64_t i : n) out.push_back(static_cast<NodeIndex>(i));
        return out;
    };
    // A folder is matched by its own name like a file; the order follows size, 900 then 500, then
    // the folder.
    EXPECT_EQ(find_by_name(t.tree, 0, "makefile", SizeMode::FileSize),
              nodes({am, makefile, dir}));
    // Searching below src leaves out the root's Makefile.
    EXPECT_EQ(find_by_name(t.tree, src, "makefile", SizeMode::FileSize), nodes({am, dir}));
    // The wildcard search reaches x.mk two folders down, so the walk descends into subfolders.
    EXPECT_EQ(find_by_name(t.tree, 0, "*.mk", SizeMode::FileSize), nodes({inner}));
    EXPECT_TRUE(find_by_name(t.tree, 0, "nothing", SizeMode::FileSize).empty());
    // Makefile itself matches "makefile" yet nothing is returned, so the node searched from is
    // never a result.
    EXPECT_TRUE(find_by_name(t.tree, makefile, "makefile", SizeMode::FileSize).empty());

    FileFilters filters;
    filters.apply(FilterKind::Exclude, "*.am");
    // Filters are prepared against the tree before they are passed to the search.
    filters.prepare(t.tree, 1);
    EXPECT_EQ(find_by_name(t.tree, 0, "makefile", SizeMode::FileSize, &filters),
              nodes({makefile, dir}));
}

// Run in small steps, the search shows the largest matches found so far and
// ends with exactly what one step finds.
TEST(NameSearch, StepsEndWhereOneStepDoes) {
    KindsTree t;
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint64_t> size(0, 50);
    uint64_t parent = 0;
    // Folders of 100 files each; every third file is named "match", giving 1000 matches, with
    // sizes from a fixed seed so ties repeat on every run.
    for (int i = 0; i < 3000; ++i) {
        if (i % 100 == 0) parent = t.dir(0, "d" + std::to_string(i));
        t.file(parent, (i % 3 == 0 ? "match" : "other") + std::to_string(i), size(rng));
    }
    // "MATCH" in capitals still finds the lower-case names.
    const std::vector<NodeIndex> whole = find_by_name(t.tree, 0, "MATCH", SizeMode::FileSize);
    ASSERT_EQ(whole.size(), 1000u);

    NameSearch search(t.tree, 0, "match", SizeMode::FileSize);
    size_t steps = 0;
    // step returns true once the search is done; a small budget per call spreads the work over
    // many calls.
    while (!search.step(t.tree, 97)) {
        ++steps;
        // Never more than the leaders, each at least as large as the next.
        ASSERT_LE(search.ranked().size(), NameSearch::kLeaders);
        // The ranked list holds at most the matches counted so far.
        ASSERT_LE(search.ranked().size(), search.count());
        for (size_t i = 1; i < search.ranked().size(); ++i)
            ASSERT_GE(t.tree[search.ranked()[i - 1]].size(), t.tree[search.ranked()[i]].size());
    }
    // More than ten steps shows the search really ran in pieces.
    EXPECT_GT(steps, 10u);
    EXPECT_EQ(search.count(), whole.size());
    // The final ranking equals the one-call result exactly, so ties come out in the same order.
    EXPECT_EQ(std::vector<NodeIndex>(search.ranked().begin(), search.ranked().end()), whole);
    EXPECT_TRUE(search.step(t.tree, 1));  // a finished search stays finished
}

// Many matches are ranked in steps too (sorted runs, then merges), and the
// first rows are right as soon as every entry was seen.
TEST(NameSearch, ManyMatchesRankedInSteps) {
    KindsTree t;
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint64_t> size(0, 5000);
    uint64_t parent = 0;
    // All 40000 names start with "f", so every file matches and the full ranking is large.
    for (int i = 0; i < 40000; ++i) {
        if (i % 1000 == 0) parent = t.dir(0, "d" + std::to_string(i));
        t.file(parent, "f" + std::to_string(i), size(rng));
    }
    const std::vector<NodeIndex> whole = find_by_name(t.tree, 0, "F", SizeMode::FileSize);
    ASSERT_EQ(whole.size(), 40000u);
    for (size_t i = 1; i < whole.size(); ++i)
        ASSERT_GE(t.tree[whole[i - 1]].size(), t.tree[whole[i]].size());

    NameSearch search(t.tree, 0, "f", SizeMode::FileSize);
    size_t after_count = 0;
    while (!search.step(t.tree, 2000)) {
        // Steps taken before every entry was seen are skipped; only afterwards is the leading part
        // of the ranking fixed.
        if (!search.counted()) continue;
        ++after_count;
        EXPECT_EQ(search.count(), whole.size());
        // Once counted, the leaders are already full and equal the head of the final list while
        // the rest is still being sorted.
        ASSERT_EQ(search.ranked().size(), NameSearch::kLeaders);
        EXPECT_TRUE(std::equal(search.ranked().begin(), search.ranked().end(), whole.begin()));
    }
    // More than two steps after counting shows that ranking all matches takes steps of its own.
    EXPECT_GT(after_count, 2u);  // the ranking took steps of its own
    EXPECT_EQ(std::vector<NodeIndex>(search.ranked().begin(), search.ranked().end()), whole);
}

}  // namespace
}  // namespace vellora
