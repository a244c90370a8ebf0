/*
 * Runs the built program as a user would, with its saved-scan history under a temporary
 * XDG_DATA_HOME, and checks --save, --compare and --keep end to end. Each test builds folders with
 * known byte sizes, so every total, difference and rendered size can be worked out by hand. The
 * JSON output is read back through nlohmann::json, and the history is checked through its index
 * file. The tests also cover the failure paths: unreadable baselines, a damaged index, a save that
 * cannot thin older scans, and a save that fails outright.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "cli/run_vellora.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_process;
using test::TempDir;

// The program with its history in `data_home`.
test::RunResult run_with_history(const std::string& data_home, std::vector<std::string> args) {
    // env sets XDG_DATA_HOME for the child alone, so the program's history lands in data_home and
    // the real user's history is never read or written.
    args.insert(args.begin(), {"/usr/bin/env", "XDG_DATA_HOME=" + data_home, VELLORA_BIN});
    return run_process(args);
}

size_t saved_entries(const std::string& data_home) {
    std::ifstream in(data_home + "/vellora/history/index.json");
    // A missing index means nothing was ever saved, so the count is 0 rather than a parse failure.
    if (!in) return 0;
    return nlohmann::json::parse(in)["entries"].size();
}

// Each change is flattened to "path kind change". Comparing whole vectors therefore also checks
// the order the program lists changes in.
std::vector<std::string> change_texts(const nlohmann::json& doc) {
    std::vector<std::string> out;
    for (const auto& c : doc["changes"])
        out.push_back(c["path"].get<std::string>() + " " + c["kind"].get<std::string>() + " " +
                      std::to_string(c["change"].get<int64_t>()));
    return out;
}

TEST(CompareCli, SavedScansBuildASeriesThatLastComparesWith) {
    TempDir home, d;
    const std::string data = home.path();
    // 1000 + 100 + 5000 = 6100 bytes, which is 5.96 KiB (6100 / 1024 ≈ 5.957) in the summary
    // below.
    d.file("keep.bin", 1000);
    d.file("grow/log", 100);
    d.file("gone/old.iso", 5000);

    // Without --save nothing is written, not even an empty history.
    auto r = run_with_history(data, {"--cli", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data + "/vellora"));

    r = run_with_history(data, {"--cli", "--save", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Total size:  5.96 KiB\n"), std::string::npos) << r.out;
    EXPECT_EQ(saved_entries(data), 1u);

    // After this the folder holds 1000 + 300 + 2048 = 3348 bytes in three files, against 6100
    // bytes in three files before.
    std::filesystem::remove_all(d.path() + "/gone");
    d.file("grow/log", 300);
    d.file("fresh/new.bin", 2048);
    // With --save the baseline is the scan saved before this run.
    r = run_with_history(data, {"--cli", "--save", "--compare", "last", "-f", "json", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);  // the document alone on standard output
    EXPECT_EQ(doc["baseline"]["root_path"], d.path());
    // The baseline came from the history and not from an export file, so there is no file name to
    // report.
    EXPECT_TRUE(doc["baseline"]["file"].is_null());
    EXPECT_EQ(doc["then"]["total_size"], 6100);
    EXPECT_EQ(doc["now"]["total_size"], 3348);
    EXPECT_EQ(doc["difference"]["total_size"], -2752);
    EXPECT_EQ(doc["difference"]["file_count"], 0);
    // The expected order puts the larger changes first (5000, then 2048, then 200), and each
    // folder comes before the file inside it.
    EXPECT_EQ(change_texts(doc),
              (std::vector<std::string>{"gone deleted -5000", "gone/old.iso deleted -5000",
                                        "fresh new 2048", "fresh/new.bin new 2048",
                                        "grow grown 200", "grow/log grown 200"}));
    EXPECT_EQ(saved_entries(data), 2u);

    // Compared with the second save: nothing changed; the text reports say so.
    r = run_with_history(data, {"--cli", "--compare", "last", "-f", "top", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Top 0 changes by size:\n"), std::string::npos) << r.out;
    // 3348 / 1024 ≈ 3.27 KiB on both sides.
    EXPECT_NE(r.out.find("Total: 3.27 KiB → 3.27 KiB (0 B)\n"), std::string::npos) << r.out;
    EXPECT_EQ(saved_entries(data), 2u);

    d.file("fresh/more.bin", 1024);
    // The trailing slash on the path must still match the scan saved for d.path(). With -n 1, only
    // one change is listed.
    r = run_with_history(data, {"--cli", "--compare", "last", "-n", "1", d.path() + "/"});
    ASSERT_EQ(r.status, 0) << r.err;
    // 3348 + 1024 = 4372 bytes, which is 4.27 KiB; the file count goes from 3 to 4.
    EXPECT_NE(r.out.find("  Total size:  3.27 KiB → 4.27 KiB (+1 KiB)\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Files:       3 → 4 (+1)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Top 1 changes by size:\n"), std::string::npos) << r.out;
    // fresh grows from 2048 to 3072 bytes. The folder is listed rather than fresh/more.bin, though
    // both changed by 1 KiB.
    EXPECT_NE(r.out.find("  1.       +1 KiB 📁        2 KiB →        3 KiB  fresh\n"),
              std::string::npos)
        << r.out;
}

TEST(CompareCli, AnExportOfAnotherFolderIsComparedByRelativePaths) {
    TempDir elsewhere, d;
    elsewhere.file("docs/a.txt", 10);
    elsewhere.file("docs/b.txt", 20);
    d.file("docs/a.txt", 15);
    // The export is written into the parent of elsewhere, so that it lies inside neither scanned
    // folder.
    const std::string exported = elsewhere.path() + "/../" +
                                 std::filesystem::path(elsewhere.path()).filename().string() +
                                 "-export.json";
    // A shell is used only to redirect the ncdu export on standard output into the file.
    auto r = run_process({"/bin/sh", "-c",
                          std::string(VELLORA_BIN) + " --cli -f ncdu '" + elsewhere.path() +
                              "' > '" + exported + "'"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The data home points at a folder that does not exist, so any history access would show up in
    // the final check.
    r = run_with_history(d.path() + "/no-history",
                         {"--cli", "-f", "json", "--compare", exported, d.path()});
    // The export is removed before the assertions, so a failing assertion does not leave it
    // behind.
    std::filesystem::remove(exported);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["baseline"]["root_path"], elsewhere.path());
    // The file is reported exactly as given, including its "/../".
    EXPECT_EQ(doc["baseline"]["file"], exported);
    EXPECT_FALSE(doc["baseline"]["scan_time"].is_null());
    // The paths are relative to each root. docs/b.txt loses 20 bytes; docs goes from 30 to 15
    // bytes (-15); docs/a.txt goes from 10 to 15 bytes (+5).
    EXPECT_EQ(change_texts(doc),
              (std::vector<std::string>{"docs/b.txt deleted -20", "docs shrunk -15",
                                        "docs/a.txt grown 5"}));
    // Comparing reads no history and writes none.
    EXPECT_FALSE(std::filesystem::exists(d.path() + "/no-history"));
}

TEST(CompareCli, SavedScansAreThinnedToKeep) {
    TempDir data, d, other;
    d.file("f", 1);
    other.file("g", 1);
    // One scan of a second folder is saved first, to show that --keep thins only the scanned
    // folder's entries.
    ASSERT_EQ(run_with_history(data.path(), {"--cli", "--save", other.path()}).status, 0);
    for (int i = 0; i < 3; ++i) {
        const auto r = run_with_history(data.path(), {"--cli", "--save", "--keep", "2", d.path()});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Two of this folder's scans, and the other folder's untouched.
    EXPECT_EQ(saved_entries(data.path()), 3u);
    // Each entry is expected to have its own .bin file, so thinning must remove the files along
    // with the index entries.
    size_t bins = 0;
    for (const auto& f : std::filesystem::directory_iterator(data.path() + "/vellora/history"))
        bins += f.path().extension() == ".bin";
    EXPECT_EQ(bins, 3u);
    const auto r = run_with_history(data.path(), {"--cli", "--keep", "2", d.path()});
    // Status 2 marks a refused command line, as against 1 for a failed run.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--keep requires --save"), std::string::npos) << r.err;
}

TEST(CompareCli, BaselinesThatCannotBeReadStopBeforeTheScan) {
    TempDir home, d, broken;
    d.file("f", 1);
    // A regular file that is not an export, which the baseline reader must refuse.
    const std::string not_export = d.file("notes.txt", 0);
    { std::ofstream(not_export) << "hello"; }
    const std::string index = broken.path() + "/vellora/history/index.json";
    std::filesystem::create_directories(broken.path() + "/vellora/history");
    { std::ofstream(index) << "{ not json"; }
    struct Case {
        std::string data_home;
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    // Each case gives a data home, the arguments after --cli, the expected exit status and the
    // expected start of standard error.
    const Case cases[] = {
        {home.path(), {"--compare", "last", d.path()}, 1,
         "Error: No saved scan of " + d.path() + " to compare with\n"},
        {home.path(), {"--compare", d.path() + "/missing.json", d.path()}, 1,
         "Error: Cannot read the baseline " + d.path() +
             "/missing.json: IO error: No such file or directory (os error 2)\n"},
        {home.path(), {"--compare", not_export, d.path()}, 1,
         "Error: Cannot read the baseline " + not_export + ": not an ncdu-format export: "},
        {home.path(), {"--compare", d.path(), d.path()}, 1,
         "Error: Cannot read the baseline " + d.path() + ": it is a folder\n"},
        // A damaged index is kept aside and rebuilt (here from no saved scan).
        {broken.path(), {"--compare", "last", d.path()}, 1,
         "Note: The history index was damaged (parse error at line 1, column 4: syntax error "
         "while parsing object key - invalid literal; last read: '{ no'; expected string "
         "literal); it was kept as " +
             index + ".damaged-"},
        {home.path(), {"--compare", "last", "-f", "ncdu", d.path()}, 2,
         "error: --compare reports in the summary, json or top format, not ncdu\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--cli"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_with_history(c.data_home, args);
        EXPECT_EQ(r.status, c.status) << c.err;
        // Only a prefix is compared, because some messages end in text that varies, such as parse
        // details or the .damaged- suffix.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.out, "") << c.err;  // not even the "Scanning" line
    }
    // None of the failing runs saved anything into home's history.
    EXPECT_EQ(saved_entries(home.path()), 0u);
}

// An export as the baseline is summed by the scan's hard-link rule: with
// --count-links a folder compared with its own export shows no change.
TEST(CompareCli, AnExportBaselineFollowsTheHardLinkRule) {
    TempDir home, d, out;
    d.file("a/f", 1000);
    d.dir("b");
    // a/f and b/f are one inode, so the folder holds 1000 bytes on disk under two names.
    std::filesystem::create_hard_link(d.path() + "/a/f", d.path() + "/b/f");
    const auto exported = run_with_history(home.path(), {"--cli", "-f", "ncdu", d.path()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The export goes to a separate folder, so that it is not part of the scan it is compared
    // with.
    const std::string file = out.path() + "/e.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next run reads it.
    std::ofstream(file) << exported.out;
    for (const bool count_links : {false, true}) {
        std::vector<std::string> args{"--cli", "-f", "json", "--compare", file};
        if (count_links) args.push_back("--count-links");
        args.push_back(d.path());
        const auto r = run_with_history(home.path(), args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Both with and without --count-links, the export must be summed the same way the live
        // scan is, leaving no change.
        EXPECT_EQ(change_texts(nlohmann::json::parse(r.out)), std::vector<std::string>{})
            << count_links;
    }
}

// A scan that was saved, after which the folder's older scans could not be
// removed (the index's second write fails, made to by strace), is a warning
// and no failure: the save the user asked for happened.
TEST(CompareCli, AScanSavedButNotThinnedIsAWarning) {
    // This test needs strace to make a rename fail, so it is skipped when strace is missing.
    if (run_process({"/bin/sh", "-c", "command -v strace"}).status != 0)
        GTEST_SKIP() << "strace is not installed";
    TempDir home, d;
    d.file("f", 10);
    ASSERT_EQ(run_with_history(home.path(), {"--cli", "--save", d.path()}).status, 0);
    // The saved scan, the index with it, then the thinned index: the third
    // rename fails.
    // LeakSanitizer cannot run under ptrace: in a sanitised build it would fail
    // the traced program at its exit.
    const auto r = run_process({"/usr/bin/env", "XDG_DATA_HOME=" + home.path(),
                                "ASAN_OPTIONS=detect_leaks=0", "strace", "-f",
                                "-o", "/dev/null", "-e", "trace=rename",
                                "-e", "inject=rename:error=EIO:when=3", VELLORA_BIN, "--cli",
                                "--save", "--keep", "1", d.path()});
    // A failing status together with a message from strace means tracing itself was refused (for
    // example, ptrace not allowed), so the test skips rather than fails.
    if (r.err.find("strace:") != std::string::npos && r.status != 0)
        GTEST_SKIP() << "strace cannot trace here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Total size:  10 B\n"), std::string::npos) << r.out;
    // rfind at position 0 checks that standard error begins with the warning.
    EXPECT_EQ(r.err.rfind("Warning: The scan was saved, but older saved scans could not be "
                          "removed: ",
                          0),
              0u)
        << r.err;
    // With --keep 1 the older scan would have been removed. Two entries show that the new save
    // stayed and the thinning did not happen.
    EXPECT_EQ(saved_entries(home.path()), 2u);
}

TEST(CompareCli, AFailedSaveStillPrintsTheReportButFails) {
    TempDir home, d;
    d.file("f", 10);
    // The history folder cannot be created where a file stands.
    { std::ofstream(home.path() + "/vellora") << "in the way"; }
    const auto r = run_with_history(home.path(), {"--cli", "--save", d.path()});
    // Status 1 reports the failed save, yet the summary is still printed in full on standard
    // output.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("  Total size:  10 B\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.rfind("Failed to save to history: IO error: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace vellora
