#include <gtest/gtest.h>

#include <random>

#include "../layout/layout_test_tree.h"
#include "filters/filters.h"
#include "layout/layout_grouping.h"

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
    EXPECT_EQ(lower_case(std::string("A\xffÉ")), "a\xEF\xBF\xBD" "é");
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

TEST(FileFilters, OnlyFilesAreFilteredFromTheLayout) {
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
    const auto shown = visible_children(t.source(SizeMode::FileSize, &f), 0);
    EXPECT_EQ(shown, (std::vector<SizedNode>{{photos, 10}, {a, 30}, {b, 20}}));
}

}  // namespace
}  // namespace vellora
