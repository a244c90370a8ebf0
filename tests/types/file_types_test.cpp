#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "types/file_types.h"

namespace vellora {
namespace {

TEST(FileExtension, LinuxNames) {
    struct Case {
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"film.mp4", "mp4"},
        {"FILM.MKV", "mkv"},
        {"Python-3.12.tar.gz", "tar.gz"},
        {"backup.TAR.XZ", "tar.xz"},
        {"disk.img.xz", "img.xz"},
        {"messages.log.gz", "gz"},  // no listed pair: the compressor alone
        {"libx.so.6", "so.6"},
        {"libfoo.so.6.0.1", "so.6.0.1"},
        {"syslog.log.2", "log.2"},
        {"notes.2024", "2024"},
        {"v1.2.3", "3"},  // nothing but numbers after the stem
        {"Makefile", ""},
        {"runme", ""},
        {".bashrc", ""},
        {"..", ""},
        {".config.json", "json"},
        {"trailing.", ""},
        {"Report 2024.final draft", ""},  // a space: not an extension
        {"x.abcdefghijklmnopq", ""},      // 17 bytes: not an extension
        {"x.abcdefghijklmnop", "abcdefghijklmnop"},
        {"ÉTÉ.PNG", "png"},
        {"straße.ÄRGER", "ärger"},  // case folded beyond ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(file_extension(c.name), c.extension) << c.name;
}

TEST(FileExtension, CategoriesOfDerivedExtensions) {
    EXPECT_EQ(category_of_extension("so.6"), TypeCategory::Libraries);
    EXPECT_EQ(category_of_extension("so.6.0.1"), TypeCategory::Libraries);
    EXPECT_EQ(category_of_extension("log.2"), TypeCategory::Logs);
    EXPECT_EQ(category_of_extension("tar.gz"), TypeCategory::Archives);
    EXPECT_EQ(category_of_extension("iso"), TypeCategory::DiskImages);
    EXPECT_EQ(category_of_extension("2024"), TypeCategory::Other);
    EXPECT_EQ(category_of_extension(""), TypeCategory::Other);
    EXPECT_EQ(category_of_extension("nosuchthing"), TypeCategory::Other);
}

TEST(FileExtension, CategoryKeysRoundTrip) {
    for (size_t i = 0; i < kTypeCategoryCount; ++i) {
        const auto c = static_cast<TypeCategory>(i);
        EXPECT_EQ(category_from_key(category_key(c)), c);
    }
    EXPECT_FALSE(category_from_key("movies"));
}

// The data file as the program's users edit it: every listed extension is
// what file_extension makes of a name ending in it, its category is its
// line's, and no extension is listed twice.
TEST(FileTypeTable, EveryListedExtensionMapsToItsLine) {
    std::ifstream in(std::string(VELLORA_SOURCE_DIR) + "/data/file-types.tsv");
    ASSERT_TRUE(in) << "data/file-types.tsv not found";
    std::string line;
    std::set<std::string> seen;
    std::set<TypeCategory> lines;
    size_t listed = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const auto category = category_from_key(line.substr(0, tab));
        ASSERT_TRUE(category) << "unknown category in: " << line;
        EXPECT_NE(*category, TypeCategory::Other);
        EXPECT_TRUE(lines.insert(*category).second) << "second line for " << line.substr(0, tab);
        std::istringstream words(line.substr(tab + 1));
        std::string ext;
        while (words >> ext) {
            ++listed;
            EXPECT_TRUE(seen.insert(ext).second) << ext << " listed twice";
            EXPECT_EQ(file_extension("name." + ext), ext);
            EXPECT_EQ(category_of_extension(ext), *category) << ext;
        }
    }
    EXPECT_EQ(lines.size(), kTypeCategoryCount - 1) << "every category but other has a line";
    // The table compiled into the program is the same file.
    size_t compiled = 0;
    for (const CategoryTableRow& row : category_table()) compiled += row.extensions.size();
    EXPECT_EQ(compiled, listed);
}

}  // namespace
}  // namespace vellora
