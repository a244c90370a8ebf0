/*
 * Checks the lossy UTF-8 conversion and the code-point count, then the two path helpers that take
 * a path apart lexically: its last normal component and its parent directory.
 */
#include <gtest/gtest.h>

#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

TEST(Utf8, LossyConversion) {
    // Invalid bytes become U+FFFD, one per maximal invalid part: a truncated sequence that began
    // well counts once, while each byte of a surrogate or overlong form gets its own replacement.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Fran\xC3\xA7"
         "ais",
         "Fran\xC3\xA7"
         "ais"},
        {"bad\xFF.txt", "bad\xEF\xBF\xBD.txt"},
        {"\xC3", "\xEF\xBF\xBD"},      // truncated sequence
        {"\xE2\x82", "\xEF\xBF\xBD"},  // one replacement for the maximal part
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogates are invalid
        {"\xF0\x9F\x93\x81", "\xF0\x9F\x93\x81"},                  // 📁 stays
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(lossy_utf8(in), out);
    // One, two and four bytes make seven bytes but three code points.
    EXPECT_EQ(utf8_length("a\xC3\xA7\xF0\x9F\x93\x81"), 3u);
}

TEST(Paths, Components) {
    struct Case {
        const char* path;
        std::optional<std::string> normal;
        std::optional<std::string> parent;
    };
    // Absent and empty differ: "/" has no parent at all, while a bare name or "." has the empty
    // parent; ".." is not resolved, so "/a/.." keeps "/a" as its parent.
    const Case cases[] = {
        {"/home/user/Documents", "Documents", "/home/user"},
        {"/home/user/Documents/", "Documents", "/home/user"},
        {"/home/user/Documents/.", "Documents", "/home/user"},
        {"/", std::nullopt, std::nullopt},
        {".", std::nullopt, ""},
        {"..", std::nullopt, ""},
        {"/a/..", std::nullopt, "/a"},
        {"name", "name", ""},
        {"/top", "top", "/"},
    };
    for (const auto& c : cases) {
        const auto n = last_normal_component(c.path);
        EXPECT_EQ(n ? std::optional<std::string>(*n) : std::nullopt, c.normal) << c.path;
        const auto p = parent_dir(c.path);
        EXPECT_EQ(p ? std::optional<std::string>(*p) : std::nullopt, c.parent) << c.path;
    }
}

}  // namespace
}  // namespace vellora
