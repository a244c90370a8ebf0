// The types and ages reports and --find, run as a user would run them on a
// real folder, and agreeing with the views' own sums.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/kind_reports.h"
#include "cli/run_vellora.h"
#include "support/test_support.h"
#include "types/kinds_test_tree.h"

namespace vellora {
namespace {

using test::run_vellora;
using test::TempDir;

// Splits text into lines, then each line at every tab. Consecutive tabs give an empty cell, so
// "other\t\t2" gives three cells with an empty middle one. A line with no tab gives one cell,
// because substr with npos takes the rest of the line.
std::vector<std::vector<std::string>> tsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// Sets both the access and the modification time to secs. If utimes fails, the ASSERT returns only
// from this helper, so the calling test goes on.
void set_mtime(const std::string& path, int64_t secs) {
    const struct timeval times[2] = {{secs, 0}, {secs, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// The acceptance folder, on disk.
struct Folder {
    // Owns the temporary directory, which holds all ten files below.
    TempDir dir;
    // Sizes are all different, so every ordering by size has one answer. Only letter.txt gets an
    // old timestamp, which is why it alone lands in the 2004 year row.
    Folder() {
        dir.file("holiday.mp4", 30000);
        dir.file("Film.MKV", 50000);
        dir.file("debian.iso", 90000);
        dir.file("src/rescue.ISO", 70000);
        dir.file("sources.tar.gz", 7000);
        dir.file("src/libx.so.6", 3000);
        dir.file("Makefile", 500);
        dir.file("src/runme", 4000);
        dir.file("src/makefile.am", 200);
        set_mtime(dir.file("letter.txt", 100), test::kIn2004);
    }
};

// Both ISO files fall into one "iso" row, since "ISO" and "iso" count as the same extension,
// giving 2 files and 90000 + 70000 = 160000 bytes. Makefile and src/runme have no extension, so
// they share the "other" row with an empty extension cell: 500 + 4000 = 4500. Rows are ordered by
// total bytes, largest first.
TEST(KindReports, TypesLinesPerExtensionLargestFirst) {
    Folder f;
    const auto r = run_vellora({"--cli", "-f", "types", f.dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The line naming the folder goes to standard error: the output is data.
    EXPECT_NE(r.err.find("Scanning: "), std::string::npos);
    const std::vector<std::vector<std::string>> expected = {
        {"disk-images", "iso", "2", "160000"}, {"video", "mkv", "1", "50000"},
        {"video", "mp4", "1", "30000"},        {"archives", "tar.gz", "1", "7000"},
        {"other", "", "2", "4500"},            {"libraries", "so.6", "1", "3000"},
        {"source", "am", "1", "200"},          {"documents", "txt", "1", "100"},
    };
    EXPECT_EQ(tsv(r.out), expected) << r.out;
}

TEST(KindReports, AgesYearsSizesAndPercentiles) {
    Folder f;
    // The long --format spelling is used here where the other tests use -f.
    const auto r = run_vellora({"--cli", "--format", "ages", f.dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = tsv(r.out);
    std::map<std::string, std::vector<std::string>> years;
    std::vector<std::vector<std::string>> sizes, percentiles;
    for (const auto& row : rows) {
        // Year and size rows carry a label, a key, a count and bytes. Percentile rows carry only a
        // label, a percent and a size.
        ASSERT_EQ(row.size(), row[0] == "percentile" ? 3u : 4u) << r.out;
        if (row[0] == "year") years[row[1]] = row;
        if (row[0] == "size") sizes.push_back(row);
        if (row[0] == "percentile") percentiles.push_back(row);
    }
    ASSERT_TRUE(years.count("2004")) << r.out;
    EXPECT_EQ(years["2004"], (std::vector<std::string>{"year", "2004", "1", "100"}));
    // std::map orders the years as strings, so begin() is the lowest year. For four-digit years
    // this means no year earlier than 2004 appears.
    EXPECT_EQ(years.begin()->first, "2004");  // oldest first
    // 100 bytes is in the bucket from 64; 90000 in the one from 65536; the
    // buckets between are listed too, empty or not.
    ASSERT_FALSE(sizes.empty());
    // Size buckets start at powers of two from 64 up to 65536, which makes 11 buckets. The 65536
    // bucket holds 70000 and 90000, hence the count of 2.
    EXPECT_EQ(sizes.front(), (std::vector<std::string>{"size", "64", "1", "100"}));
    EXPECT_EQ(sizes.back()[1], "65536");
    EXPECT_EQ(sizes.back()[2], "2");
    // The ten sizes in ascending order are 100, 200, 500, 3000, 4000, 7000, 30000, 50000, 70000
    // and 90000.
    EXPECT_EQ(sizes.size(), 11u);
    // Ten files: the 5th, 9th and 10th smallest.
    EXPECT_EQ(percentiles, (std::vector<std::vector<std::string>>{
                               {"percentile", "50", "4000"},
                               {"percentile", "90", "70000"},
                               {"percentile", "99", "90000"}}));
}

TEST(KindReports, FindListsTheLargestMatches) {
    Folder f;
    // "makefile" matches both Makefile and src/makefile.am, whatever the case, but not src/runme.
    const auto r = run_vellora({"--cli", "--find", "makefile", f.dir.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Top 2 by size:"), std::string::npos) << r.out;
    const size_t am = r.out.find("src/makefile.am");
    // The slash makes this find the top-level Makefile by its full path.
    const size_t mk = r.out.find("/Makefile");
    ASSERT_NE(am, std::string::npos) << r.out;
    ASSERT_NE(mk, std::string::npos) << r.out;
    EXPECT_LT(mk, am);  // 500 bytes before 200
    EXPECT_EQ(r.out.find("runme"), std::string::npos);

    // debian.iso shows although the pattern says ".ISO", so the match ignores case. Both ISO files
    // therefore match, and -n 1 keeps only the larger one: 90000 against 70000 for rescue.ISO.
    const auto wild = run_vellora({"--cli", "-f", "top", "-n", "1", "--find", "*.ISO", f.dir.path()});
    ASSERT_EQ(wild.status, 0) << wild.err;
    EXPECT_NE(wild.out.find("debian.iso"), std::string::npos) << wild.out;
    EXPECT_EQ(wild.out.find("rescue"), std::string::npos);
}

TEST(KindReports, FindRefusesOtherFormatsAndComparisons) {
    Folder f;
    // Each argument set must be refused with status 2 and no output: --find with JSON output, an
    // empty pattern, --find with --compare, and the types report with --compare.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--cli", "-f", "json", "--find", "x", f.dir.path()},
          std::vector<std::string>{"--cli", "--find", "", f.dir.path()},
          std::vector<std::string>{"--cli", "--find", "x", "--compare", "last", f.dir.path()},
          std::vector<std::string>{"--cli", "-f", "types", "--compare", "last", f.dir.path()}}) {
        const auto r = run_vellora(args);
        EXPECT_EQ(r.status, 2) << args[2] << args[3];
        EXPECT_TRUE(r.out.empty());
    }
}

// The reports sum what the views sum.
TEST(KindReports, AgreeWithTheRowsOfTheViews) {
    test::KindsTree t;
    // The same extension in two cases merges into one row of 2 files and 10 + 30 = 40 bytes.
    t.file(0, "a.tar.gz", 10, test::kIn2004);
    t.file(0, "b.TAR.GZ", 30, test::kIn2004);
    // With no timestamp given, this entry lands in the "undated" ages row. With no extension, it
    // lands in the "other" types row.
    t.file(0, "noext", 5);
    EXPECT_EQ(types_report(t.tree), "archives\ttar.gz\t2\t40\nother\t\t1\t5\n");
    const std::string ages = ages_report(t.tree, test::kNow);
    EXPECT_NE(ages.find("year\t2004\t2\t40\n"), std::string::npos) << ages;
    EXPECT_NE(ages.find("undated\t\t1\t5\n"), std::string::npos) << ages;
}

}  // namespace
}  // namespace vellora
