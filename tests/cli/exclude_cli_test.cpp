/*
 * Runs the program with a temporary home and config folder and checks its exclusion options: cache
 * folders marked by CACHEDIR.TAG, glob patterns, pattern files with negation, and the settings'
 * exclude list. The tests read the outcome from the text summary, the ncdu export and the JSON
 * report. Excluded items are reported apart from skipped ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/run_vellora.h"

namespace vellora {
namespace {

using test::run_vellora;
using test::TempDir;

// A home with its own settings, so that the user's exclude list is known.
struct Home {
    TempDir dir;
    std::vector<std::string> env(std::vector<std::string> args) const {
        // HOME and XDG_CONFIG_HOME both point into the temporary folder, so only the settings a
        // test writes are read.
        std::vector<std::string> out{"/usr/bin/env", "HOME=" + dir.path(),
                                     "XDG_CONFIG_HOME=" + dir.path() + "/config", VELLORA_BIN};
        out.insert(out.end(), args.begin(), args.end());
        return out;
    }
};

TEST(ExcludeCli, CachesAndPatternsArePrunedAndReported) {
    TempDir d;
    d.file("iso/ubuntu.iso", 7000);
    d.file("iso/readme.txt", 10);
    d.file("cache/blob", 9000);
    // The tag file is what --exclude-caches looks for to prune the cache folder.
    std::ofstream(d.path() + "/cache/CACHEDIR.TAG") << "Signature: 8a477f597d28d172789f06886806bc55";
    d.file("docs/a.txt", 20);
    const Home home;
    auto r = test::run_process(
        home.env({"--cli", "--exclude-caches", "--exclude", "*.iso", d.path()}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Only iso/readme.txt (10 bytes) and docs/a.txt (20 bytes) remain, giving 30 bytes.
    EXPECT_NE(r.out.find("  Total size:  30 B\n"), std::string::npos) << r.out;
    // The excluded folder is cache and the excluded file is ubuntu.iso. Neither counts as skipped,
    // so no Skipped line is printed.
    EXPECT_NE(r.out.find("  Excluded:    1 folder, 1 file\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  Skipped:"), std::string::npos) << r.out;

    r = test::run_process(home.env({"--cli", "-f", "ncdu", "--exclude-caches", d.path()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"({"name":"cache","excluded":"pattern"})"), std::string::npos) << r.out;

    // A pattern with a trailing slash is meant to match the docs folder.
    r = test::run_process(home.env({"--cli", "-f", "json", "--exclude", "docs/", d.path()}));
    EXPECT_NE(r.out.find("\"skipped\": \"excluded_pattern\""), std::string::npos) << r.out;
}

TEST(ExcludeCli, PatternFilesAndTheSettingsList) {
    TempDir d;
    d.file("a/keep.log", 1);
    d.file("a/drop.log", 2);
    d.file("vm/disk.img", 4);
    d.file("b/c", 8);
    const Home home;
    std::filesystem::create_directories(home.dir.path() + "/config/vellora");
    std::ofstream(home.dir.path() + "/config/vellora/config.json")
        << R"({"exclude_patterns": [")" << d.path() << R"(/vm"]})";
    // The "!keep.log" line re-includes a file that "*.log" would exclude; the "#" line is a
    // comment.
    std::ofstream(home.dir.path() + "/ignore") << "# logs\n*.log\n!keep.log\n";
    auto r = test::run_process(home.env(
        {"--cli", "-f", "json", "--exclude-from", home.dir.path() + "/ignore", d.path()}));
    ASSERT_EQ(r.status, 0) << r.err;
    // keep.log (1 byte) plus b/c (8 bytes) gives 9. The excluded folder is vm and the excluded
    // file is drop.log.
    EXPECT_NE(r.out.find("\"total_size\": 9,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"excluded_count\": 1,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"excluded_files\": 1,"), std::string::npos) << r.out;

    r = test::run_process(
        home.env({"--cli", "--exclude-from", home.dir.path() + "/absent", d.path()}));
    // An exclude file that cannot be read stops the run with status 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: Cannot read " + home.dir.path() + "/absent: "), std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace vellora
