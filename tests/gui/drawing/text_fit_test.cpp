/*
 * Checks how file names map to display categories and colours, and how names are shortened to a
 * character budget. category_of decides by the lower-cased last extension, and category_colour
 * gives a folder one colour whatever its name, while a file takes the colour of its category.
 * truncate_end and truncate_keep_extension count UTF-8 characters, not bytes, and the ellipsis
 * they append counts as a single character.
 */
#include <gtest/gtest.h>

#include "gui/drawing/categories.h"
#include "gui/drawing/text_fit.h"

namespace vellora {
namespace {

// Each case is one path of category_of. Only the last extension counts: "archive.tar.gz" is an
// archive, but "photo.jpg.part" is Other. Lower-casing is done on Unicode characters, not on ASCII
// bytes alone. So the KELVIN SIGN before "t" gives "kt", a code extension, and "ÉXE" gives "éxe",
// which matches nothing. A trailing dot leaves an empty extension and so gives Other.
TEST(CategoryOf, DecidesByTheLastExtensionIgnoringCase) {
    const struct {
        const char* name;
        FileCategory expected;
    } cases[] = {
        {"Movie.MKV", FileCategory::Video},
        {"PHOTO.JPEG", FileCategory::Image},
        {"Archive.7Z", FileCategory::Archive},
        {"archive.tar.gz", FileCategory::Archive},
        {"song.opus", FileCategory::Audio},
        {"report.docx", FileCategory::Document},
        {"App.svelte", FileCategory::Code},
        {"c", FileCategory::Code},  // no dot: the whole name is the extension
        {"libfoo.so", FileCategory::System},
        {"setup.msi", FileCategory::Executable},
        {"Makefile", FileCategory::Other},
        {"notes.", FileCategory::Other},
        {".bashrc", FileCategory::Other},
        {"", FileCategory::Other},
        {"photo.jpg.part", FileCategory::Other},
        {"weird.\xC3\x89XE", FileCategory::Other},  // "ÉXE" lower-cases to "éxe"
        {"kelvin.\xE2\x84\xAA"
         "t",
         FileCategory::Code},  // KELVIN SIGN + t lower-cases to "kt"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(category_of(c.name), c.expected) << c.name;
    }
}

// With the second argument true the name is ignored, so a folder called "anything.mp4" does not
// take the video colour that "clip.mp4" gets as a file.
TEST(CategoryColour, FoldersAndFilesUseTheirCategoryColour) {
    EXPECT_EQ(category_colour("anything.mp4", true), Colour::hex(0xf59e0b));
    EXPECT_EQ(category_colour("clip.mp4", false), Colour::hex(0xa855f7));
    EXPECT_EQ(category_colour("README", false), Colour::hex(0x84cc16));
    EXPECT_EQ(category_colour("lib.dylib", false), Colour::hex(0x6366f1));
}

// n is a budget in characters and the ellipsis uses one of them. "abcdef" with 4 keeps three
// letters plus the ellipsis. The Cyrillic word is twelve bytes but six characters, so a budget of
// 6 keeps it whole and 5 keeps four characters plus the ellipsis.
TEST(TruncateEnd, CountsCharactersNotBytes) {
    const struct {
        const char* text;
        size_t n;
        const char* expected;
    } cases[] = {
        {"abc", 3, ""},
        {"anything", 0, ""},
        {"abcdef", 4, "abc\xE2\x80\xA6"},
        {"abcd", 4, "abcd"},
        // "привет": six characters in twelve bytes.
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6,
         "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 5,
         "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xE2\x80\xA6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncate_end(c.text, c.n), c.expected) << c.text << " " << c.n;
    }
}

// The extension is kept whole and the rest of the budget is split around an ellipsis in the stem.
// For "verylongfilename.txt" with 12, ".txt" takes 4, which leaves 8: three stem characters, the
// ellipsis and four more. For the six "é" with ".c" and 6, 4 are left: one, the ellipsis and two.
TEST(TruncateKeepExtension, CutsTheMiddleOfTheStem) {
    const struct {
        const char* name;
        size_t n;
        const char* expected;
    } cases[] = {
        {"verylongfilename.txt", 12, "ver\xE2\x80\xA6name.txt"},
        {"short.txt", 12, "short.txt"},
        // No room for the stem: the end of the whole name is cut instead.
        {"a.verylongextension", 8, "a.veryl\xE2\x80\xA6"},
        {"noextensionatall", 8, "noexten\xE2\x80\xA6"},
        // e = 2, h = 1: one character on each side of the ellipsis.
        {"abcdefgh.md", 6, "a\xE2\x80\xA6h.md"},
        // Multi-byte stems are cut on character boundaries.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.c", 6,
         "\xC3\xA9\xE2\x80\xA6\xC3\xA9\xC3\xA9.c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncate_keep_extension(c.name, c.n), c.expected) << c.name << " " << c.n;
    }
}

}  // namespace
}  // namespace vellora
