/*
 * Tests how the interface language is picked from the locale variables. An Env holds LANGUAGE,
 * LC_ALL, LC_MESSAGES and LANG in that order. language_from_locale maps only the first usable
 * candidate, and English is the result when that candidate is unsupported. locale_candidates
 * exposes the candidate list: codeset and modifier are cut, "_" becomes "-", and repeats are
 * dropped. resolve_language lets an explicit setting win over detect_system_language, which reads
 * the process environment.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/config_scoped_env.h"
#include "i18n/i18n.h"

namespace vellora {
namespace {

using Env = LocaleEnvironment;
// Shorthand so each case row reads as four slots, one per variable.
constexpr std::nullopt_t unset = std::nullopt;

TEST(LangResolution, FirstCandidateDecides) {
    struct Case {
        const char* what;
        Env env;
        Language expected;
    };
    const Case cases[] = {
        {"nothing set", {unset, unset, unset, unset}, Language::English},
        {"only LANG", {unset, unset, unset, "ru_RU.UTF-8"}, Language::Russian},
        {"LANGUAGE before LANG", {"de:fr", unset, unset, "ru_RU.UTF-8"}, Language::German},
        {"empty LANGUAGE is skipped", {"", "pl_PL.UTF-8", unset, unset}, Language::Polish},
        {"empty first piece of LANGUAGE", {":nl", unset, unset, unset}, Language::English},
        {"unsupported first piece", {"ja_JP:de", unset, unset, unset}, Language::English},
        {"C locale", {unset, unset, unset, "C"}, Language::English},
        {"POSIX locale", {unset, unset, unset, "POSIX"}, Language::English},
        {"lower-cased before comparing", {unset, unset, "PT_br", unset}, Language::Portuguese},
        {"LC_ALL before LC_MESSAGES", {unset, "it_IT", "fr_FR", "es_ES"}, Language::Italian},
        {"LC_MESSAGES before LANG", {unset, unset, "fr_FR.UTF-8", "es_ES"}, Language::French},
        {"empty LC_ALL is skipped", {unset, "", unset, "es_ES.UTF-8"}, Language::Spanish},
        {"modifier is cut", {unset, unset, unset, "nl_BE@euro"}, Language::Dutch},
        {"codeset before modifier",
         {unset, unset, unset, "de_DE.ISO-8859-1@euro"},
         Language::German},
        {"bare language code", {"pl", unset, unset, unset}, Language::Polish},
        {"one letter", {unset, unset, unset, "r"}, Language::English},
        {"starts with a dot", {unset, unset, unset, ".UTF-8"}, Language::English},
        {"invalid UTF-8 is skipped", {"\xff\xfe", unset, unset, "de_DE"}, Language::German},
        {"prefix only counts", {unset, unset, unset, "rust"}, Language::Russian},
    };
    // The case name is streamed into the failure message to say which row broke.
    for (const Case& c : cases) {
        EXPECT_EQ(language_from_locale(c.env), c.expected) << c.what;
    }
}

TEST(LangResolution, CandidatesAreNormalizedAndDeduplicated) {
    // "ru_RU.UTF-8" and "ru_RU@latin" both become "ru-RU" and are kept once, the empty piece stays
    // as "", and LC_ALL "de" and LANG "ru_RU.KOI8-R" repeat earlier entries, so three candidates
    // remain.
    const Env env = {"ru_RU.UTF-8:ru_RU@latin::de", "de", unset, "ru_RU.KOI8-R"};
    const std::vector<std::string> expected = {"ru-RU", "", "de"};
    EXPECT_EQ(locale_candidates(env), expected);
    // With nothing set the list is empty, and language_from_locale then answers English.
    EXPECT_TRUE(locale_candidates({unset, unset, unset, unset}).empty());
}

using test::ScopedEnv;

TEST(LangResolution, SettingWinsOverTheProcessEnvironment) {
    // LANGUAGE and LC_ALL are given nullptr so that LC_MESSAGES, not LANG, is the first candidate
    // and detection yields Russian.
    ScopedEnv language("LANGUAGE", nullptr);
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "ru_RU.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(detect_system_language(), Language::Russian);
    // Auto defers to detection, while an explicit language is returned unchanged even when the
    // environment says otherwise.
    EXPECT_EQ(resolve_language(Language::Auto), Language::Russian);
    EXPECT_EQ(resolve_language(Language::Dutch), Language::Dutch);
    EXPECT_EQ(resolve_language(Language::English), Language::English);
}

}  // namespace
}  // namespace vellora
