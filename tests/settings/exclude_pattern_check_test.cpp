// Which patterns the window's exclude list takes, and why it refuses the
// others; and how a folder left out says why.
#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "settings/scan_excludes.h"
#include "text/skip_reason_text.h"

namespace vellora {
namespace {

// check_exclude_pattern trims surrounding blanks and returns nullopt for a usable pattern, or a
// problem: Empty (including a lone !), Comment for a leading #, Control for tabs or newlines, Dots
// for a whole . or .. path part, Everything for patterns that match all, Bracket for an unclosed
// class, Listed when already present.
TEST(ExcludePatternCheck, TakesWorkingPatternsAndSaysWhyNotOthers) {
    using P = ExcludePatternProblem;
    // The list the window already holds; as the padded /home/me/vm case shows, a pattern counts as
    // listed after trimming.
    const std::vector<std::string> list{"*.iso", "/home/me/vm"};
    const struct {
        const char* pattern;
        std::optional<P> problem;
    } cases[] = {
        {"node_modules", std::nullopt},
        {"  build/ ", std::nullopt},  // blanks around it are dropped
        {"/mnt/backup", std::nullopt},
        {"src/**/gen", std::nullopt},
        {"!keep.iso", std::nullopt},
        {"[abc]*.tmp", std::nullopt},
        {"[]]x", std::nullopt},  // a class may start with ]
        {"\\#literal", std::nullopt},
        {"..hidden", std::nullopt},
        {"!*", std::nullopt},  // takes everything back in: harmless
        {"", P::Empty},
        {"   ", P::Empty},
        {"!", P::Empty},
        {"# note", P::Comment},
        {"a\tb", P::Control},
        {"bad\nname", P::Control},
        {"/home/me/../other", P::Dots},
        {"./build", P::Dots},
        {"..", P::Dots},
        {"*", P::Everything},
        {"**", P::Everything},
        {"/", P::Everything},
        {"*/", P::Everything},
        {"[abc", P::Bracket},
        {"x[]", P::Bracket},
        {"*.iso", P::Listed},
        {" /home/me/vm ", P::Listed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_exclude_pattern(c.pattern, list), c.problem) << '"' << c.pattern << '"';
    }
    // Tidying removes tabs and spaces at both ends but keeps the blank inside.
    EXPECT_EQ(tidy_exclude_pattern("\t x y \t"), "x y");
}

// skip_reason_text words a reason through the given Translations, adding the pattern for
// ExcludedPattern.
TEST(SkipReasonText, ExcludedFoldersSayWhyInTheReadersLanguage) {
    const Translations& en = translations_for(Language::English);
    const Translations& de = translations_for(Language::German);
    using K = SkipReason::Kind;
    EXPECT_EQ(skip_reason_text(en, {K::ExcludedPattern, "*.iso"}), "excluded: pattern *.iso");
    EXPECT_EQ(skip_reason_text(en, {K::ExcludedCache, {}}), "excluded: cache");
    EXPECT_EQ(skip_reason_text(de, {K::ExcludedCache, {}}), "ausgeschlossen: Cache");
    EXPECT_EQ(skip_reason_text(en, {K::PermissionDenied, {}}), "Permission denied");
    const std::vector<SkippedEntry> skipped{{"/a/b", "b", {K::ExcludedCache, {}}, std::nullopt}};
    // skipped_entry_at matches a whole path and returns a pointer into the given vector, so the
    // parent path /a finds nothing.
    EXPECT_EQ(skipped_entry_at(skipped, "/a/b"), &skipped[0]);
    EXPECT_EQ(skipped_entry_at(skipped, "/a"), nullptr);
}

}  // namespace
}  // namespace vellora
