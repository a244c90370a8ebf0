// Names survive an export and an import byte for byte: those that are not
// UTF-8, those holding Unicode noncharacters, and every mixture of the two.
#include <dirent.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

#include "cli/run_vellora.h"
#include "ncdu/import.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;

std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Every noncharacter, every byte that cannot start or be UTF-8, and mixtures
// in which a real noncharacter pair looks like the import's own marker of a
// byte ("x" U+FDD7 U+FDEF next to "x\xff").
std::vector<std::string> hostile_names() {
    std::vector<std::string> names;
    for (uint32_t c = 0xFDD0; c <= 0xFDEF; ++c) names.push_back("n" + utf8(c));
    for (uint32_t plane = 0; plane <= 0x10; ++plane) {
        names.push_back("p" + utf8(plane * 0x10000 + 0xFFFE));
        names.push_back("q" + utf8(plane * 0x10000 + 0xFFFF));
    }
    for (int b = 0x80; b <= 0xFF; ++b) names.push_back("b" + std::string(1, static_cast<char>(b)));
    names.push_back("x" + utf8(0xFDD7) + utf8(0xFDEF));
    names.push_back("x\xff");
    names.push_back(utf8(0xFDD0) + "\xff" + utf8(0xFDE0) + "\x80" + utf8(0xFDEF));
    names.push_back("\xef\xb7" + std::string("\xff"));  // a cut noncharacter, then a byte
    names.push_back("a\\uFDD0\\uFDE0");                 // the escape's text itself
    return names;
}

// The bytes of every file name below `folder` (one level), by name.
std::set<std::string> names_on_disk(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.insert(n);
    }
    ::closedir(dir);
    return names;
}

TEST(NcduNames, ExportAndImportKeepEveryNameByteForByte) {
    TempDir d;
    const std::string folder = d.dir("names");
    const std::vector<std::string> names = hostile_names();
    std::map<std::string, size_t> sizes;
    for (size_t i = 0; i < names.size(); ++i) {
        // Sizes differ, so that a name read as another shows as a change.
        std::ofstream(folder + "/" + names[i], std::ios::binary) << std::string(i + 1, 'z');
        sizes[names[i]] = i + 1;
    }
    ASSERT_EQ(names_on_disk(folder).size(), names.size());

    const auto exported = test::run_vellora({"--cli", "-f", "ncdu", folder});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string file = d.path() + "/names.json";
    std::ofstream(file, std::ios::binary) << exported.out;

    const ImportResult r = import_ncdu(file);
    ASSERT_TRUE(r.scan) << r.error.text();
    const ScanTree& t = r.scan->tree;
    std::set<std::string> imported;
    for (const NodeIndex c : t.get(t.root).children()) {
        const std::string bytes = t.raw_name(c).value_or(std::string(t.get(c).name()));
        imported.insert(bytes);
        const auto it = sizes.find(bytes);
        ASSERT_NE(it, sizes.end()) << testing::PrintToString(bytes);
        EXPECT_EQ(t.get(c).size(), it->second) << testing::PrintToString(bytes);
    }
    EXPECT_EQ(imported, names_on_disk(folder));

    // The folder compared with its own export: nothing changed.
    const auto compared = test::run_vellora({"--cli", "-f", "json", "--compare", file, folder});
    ASSERT_EQ(compared.status, 0) << compared.err;
    const auto doc = nlohmann::json::parse(compared.out);
    EXPECT_TRUE(doc["changes"].empty()) << doc["changes"].dump();
}

}  // namespace
}  // namespace vellora
