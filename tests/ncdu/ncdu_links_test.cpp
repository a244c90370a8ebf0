// Hard links and partly read folders through ncdu's export format.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ncdu/export.h"
#include "ncdu/import.h"
#include "support/link_tree.h"
#include "support/test_support.h"

namespace vellora {
namespace {

// Import options with the given hard-link rule.
ImportOptions rule(bool count_links) {
    // count_links true counts every link of a file in full; false counts an inode once.
    ImportOptions o;
    o.count_links = count_links;
    return o;
}


using test::TempDir;

std::string write_file(const TempDir& d, const std::string& content) {
    const std::string path = d.path() + "/x.json";
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Returns nullopt when no child has the name; the tests dereference the result directly.
std::optional<NodeIndex> child(const ScanTree& t, NodeIndex dir, std::string_view name) {
    for (const NodeIndex c : t.get(dir).children())
        if (t.get(c).name() == name) return c;
    return std::nullopt;
}

// Two links of one file in two folders, as ncdu 1.x writes them (the
// second folder first), and one with no inode to go by.
constexpr const char* kLinks = R"([1,2,{"progname":"ncdu","progver":"1.18"},
[{"name":"/r","dev":9},
[{"name":"z"},{"name":"f","asize":1000,"dsize":4096,"ino":77,"hlnkc":true}],
[{"name":"a"},{"name":"f","asize":1000,"dsize":4096,"ino":77,"nlink":2}],
{"name":"odd","asize":5,"dsize":0,"hlnkc":true}]])";

TEST(NcduLinks, LinksOfOneInodeCountOnceUnlessEveryLinkIsAsked) {
    TempDir d;
    const std::string path = write_file(d, kLinks);
    struct Case {
        bool count_links;
        uint64_t root, a, z;
    };
    // With the rule off, root = 1000 + "odd" 5 = 1005, and the copy under "z", though listed
    // first, counts 0. With the rule on, both copies count: 2000 + 5 = 2005.
    for (const Case c : {Case{false, 1005, 1000, 0}, Case{true, 2005, 1000, 1000}}) {
        const ImportResult r = import_ncdu(path, rule(c.count_links));
        ASSERT_TRUE(r.scan) << r.error.text();
        const ScanTree& t = r.scan->tree;
        EXPECT_EQ(t.get(t.root).size(), c.root) << c.count_links;
        EXPECT_EQ(t.get(*child(t, t.root, "a")).size(), c.a) << c.count_links;
        EXPECT_EQ(t.get(*child(t, t.root, "z")).size(), c.z) << c.count_links;
        const NodeIndex zf = *child(t, *child(t, t.root, "z"), "f");
        // The entry under "z" has no dev or nlink of its own, yet it gets the root's dev 9 and a
        // link count of 2.
        EXPECT_EQ(t.get(zf).hard_link(), (HardLink{9, 77, 2}));
        // Only the uncounted copy is marked as counted elsewhere, and only when the rule is off.
        EXPECT_EQ(t.get(zf).counted_elsewhere(), !c.count_links);
    }
}

TEST(NcduLinks, ExportCarriesWhatTheRuleNeedsAndPartlyReadFolders) {
    const ScanTree t = test::linked_tree(false, 1);
    ASSERT_EQ(t.get(0).size(), 1000u);

    TempDir d;
    const std::string path = d.path() + "/out.json";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(write_ncdu_export(f, t, "/r", {}, 0));
    std::fclose(f);
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    // The export must carry the device, inode, link count and link flag that the counting rule
    // needs to pair the links again.
    EXPECT_NE(text.str().find(R"("dev":5,"ino":6,"nlink":2,"hlnkc":true)"), std::string::npos)
        << text.str();

    const ImportResult r = import_ncdu(path);
    ASSERT_TRUE(r.scan) << r.error.text();
    const ScanTree& back = r.scan->tree;
    EXPECT_EQ(back.get(back.root).size(), 1000u);
    const NodeIndex b = *child(back, back.root, "b");
    // The one counted copy is the one under "a", so "b" shows 0 and the root total stays 1000.
    EXPECT_EQ(back.get(b).size(), 0u);
    EXPECT_EQ(back.get(*child(back, back.root, "a")).size(), 1000u);
    // A partly read folder keeps status Complete with its partial error text, yet it still counts
    // as one failure.
    EXPECT_EQ(back.get(b).partial_error(), "Could not be read completely");
    EXPECT_EQ(back.get(b).status_kind(), StatusKind::Complete);
    EXPECT_EQ(r.scan->failures, 1u);
}

}  // namespace
}  // namespace vellora

namespace vellora {
namespace {

// Inputs kept from the import's fuzzer: each imports (under both rules) or is
// refused with a reason, and an import exports to a file that imports to the
// same totals.
TEST(NcduLinks, FuzzerRegressionInputs) {
    // Each file in this folder is one saved input; the loop below tries it under both rules.
    const std::string folder =
        std::string(VELLORA_SOURCE_DIR) + "/fuzz/regressions/ncdu_import_fuzz";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        for (const bool every : {false, true}) {
            const ImportResult first = import_ncdu(entry.path().string(), rule(every));
            // A refused input must still come with a reason.
            if (!first.scan) {
                EXPECT_FALSE(first.error.text().empty());
                continue;
            }
            TempDir d;
            const std::string again = d.path() + "/again.json";
            std::FILE* f = std::fopen(again.c_str(), "wb");
            // The first import is written out again and must import a second time under the same
            // rule.
            ASSERT_TRUE(write_ncdu_export(f, first.scan->tree, first.scan->root_path,
                                          first.scan->skipped, 0));
            std::fclose(f);
            const ImportResult second = import_ncdu(again, rule(every));
            ASSERT_TRUE(second.scan) << second.error.text();
            const ScanTree& a = first.scan->tree;
            const ScanTree& b = second.scan->tree;
            EXPECT_EQ(a.get(a.root).size(), b.get(b.root).size());
            EXPECT_EQ(a.get(a.root).disk_size(), b.get(b.root).disk_size());
            // Every child that is not counted elsewhere must be no larger than its parent, so
            // sizes add up through the tree.
            for (uint64_t i = 0; i < a.size(); ++i) {
                for (const NodeIndex c : a.get(i).children()) {
                    if (!a.get(c).counted_elsewhere()) {
                        EXPECT_GE(a.get(i).size(), a.get(c).size());
                    }
                }
            }
        }
    }
    // Fails if the folder is empty, which would otherwise pass without testing anything.
    EXPECT_GT(seen, 0) << "no regression inputs in " << folder;
}

}  // namespace
}  // namespace vellora
