// The text logic every face of the program shares: case folding, signs of
// changes, grouped digits and the version.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "i18n/i18n.h"
#include "text/case_fold.h"
#include "text/number_format.h"
#include "text/version.h"

namespace vellora {
namespace {

TEST(CaseFold, FoldsEveryScriptByTheUnicodeTables) {
    const struct {
        std::string text;
        std::string folded;
    } cases[] = {
        {"", ""},
        {"README.TXT", "readme.txt"},
        {"Ærø-ÉTÉ", "ærø-été"},
        {"ДОКУМЕНТЫ", "документы"},
        {"ΑΡΧΕΙΑ", "αρχεια"},
        {"ԱՐԽԻՎ", "արխիվ"},       // Armenian
        {"ǍRCHIVE", "ǎrchive"},    // Latin Extended-B
        {"\u212A", "k"},           // the Kelvin sign folds to ASCII
        {"I", "i"},                // never a dotless i, whatever the locale
        {"A\xff" "É", "a\xEF\xBF\xBD" "é"},  // invalid bytes are repaired first
    };
    for (const auto& c : cases) EXPECT_EQ(fold_case(c.text), c.folded) << c.text;
    std::string reused = "left over";
    fold_case_into("ÀB", reused);
    EXPECT_EQ(reused, "àb");
    EXPECT_TRUE(contains_folded("/srv/ДОКУМЕНТЫ/2024", "документы/2"));
    EXPECT_FALSE(contains_folded("/srv/a", "b"));
    EXPECT_TRUE(is_ascii("plain name.txt"));
    EXPECT_FALSE(is_ascii("name\xC3\xA9 that is longer than eight bytes"));
}

TEST(Signs, OneRuleForEveryChange) {
    const Translations& en = translations_for(Language::English);
    const Translations& de = translations_for(Language::German);
    const struct {
        int64_t change;
        const char* typographic;
        const char* ascii;
        const char* count;
    } cases[] = {
        {0, "\u00b10 B", "0 B", "\u00b10"},
        {1536, "+1.50 KiB", "+1.50 KiB", "+1,536"},
        {-1536, "\u22121.50 KiB", "-1.50 KiB", "\u22121,536"},
        {std::numeric_limits<int64_t>::min(), "\u22128 EiB", "-8 EiB",
         "\u22129,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_signed_size(c.change, en), c.typographic) << c.change;
        EXPECT_EQ(format_signed_size(c.change, en, SignStyle::Ascii), c.ascii) << c.change;
        EXPECT_EQ(format_signed_count(c.change, en), c.count) << c.change;
    }
    EXPECT_EQ(format_signed_count(-1234567, de), "\u22121.234.567");
    // A share is signed as it is shown: one that rounds to zero has "±".
    EXPECT_EQ(format_signed_percent(0.0004, 1, en), "\u00b10.0%");
    EXPECT_EQ(format_signed_percent(-0.125, 1, en), "\u221212.5%");
    EXPECT_EQ(group_digits(1234567, " "), "1 234 567");
    EXPECT_EQ(group_digits(999, " "), "999");
}

TEST(Version, IsTheProjectsVersion) {
    const std::string_view v = vellora_version();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.find_first_not_of("0123456789."), std::string_view::npos) << v;
}

}  // namespace
}  // namespace vellora
