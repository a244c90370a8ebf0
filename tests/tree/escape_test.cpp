#include <gtest/gtest.h>

#include "tree/utf8.h"

namespace vellora {
namespace {

// Whatever a name or a typed path holds is printed so that it can neither
// steer the terminal nor show itself as another text.
TEST(EscapeControls, ControlsBidiAndFormatCharactersAreWrittenAsEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain é 漢", "plain é 漢"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x9b", "c1\\x9b"},
        {"evil\u202Etxt.exe", "evil\\u{202e}txt.exe"},  // right-to-left override
        {"\u2066iso\u2069", "\\u{2066}iso\\u{2069}"},    // isolates
        {"\u200Ezw\u200Bj\u200D", "\\u{200e}zw\\u{200b}j\\u{200d}"},
        {"\uFEFFbom", "\\u{feff}bom"},
        {"soft\u00ADhyphen", "soft\\u{00ad}hyphen"},
        {"tag\U000E0041", "tag\\u{e0041}"},
        {"line\u2028para\u2029", "line\\u{2028}para\\u{2029}"},
        {"bad \xff byte", "bad \xff byte"},  // not UTF-8: passed through
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escape_controls(in), out) << in;
}

}  // namespace
}  // namespace vellora
