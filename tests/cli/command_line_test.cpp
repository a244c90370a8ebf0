/*
 * End-to-end tests of the command-line front end: each runs the built program as a child process
 * through run_vellora or run_process and checks its exit status, standard output and standard
 * error. They cover argument errors, help and version text, the summary, top and json reports,
 * scanning ".", a folder the user cannot read, and a missing path in graphical mode.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/run_vellora.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_process;
using test::run_vellora;
using test::TempDir;

// Status 2 marks usage errors, each of which must mention Usage; status 1 marks a path that cannot
// be scanned or imported. An empty err only skips the message check, and no case may print to
// standard output.
TEST(CommandLine, ArgumentErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    TempDir d;
    const std::string file = d.file("plain.txt", 3);
    const Case cases[] = {
        {{"--cli"}, 2,
         "error: PATH is required with --cli\n\nUsage: vellora [OPTIONS] [PATH]\n\nFor more "
         "information, try '--help'.\n"},
        {{"--cli", d.path() + "/nope"}, 1, "Error: Path does not exist: " + d.path() + "/nope\n"},
        // Anything but a folder is read as an export.
        {{"--cli", file}, 1,
         "Error: Cannot import " + file + ": not an ncdu-format export: line 1, column 1: "},
        {{"--cli", "--format", "xml", d.path()}, 2, ""},
        {{"--cli", "--top", "-3", d.path()}, 2, ""},
        {{"--cli", "--top", "many", d.path()}, 2, ""},
        {{"--cli", "--top", "99999999999999999999999", d.path()}, 2, ""},
        {{"--bogus"}, 2, ""},
        {{"--cli", "--format"}, 2, ""},
        {{"--cli", "--ssd", "--hdd", d.path()}, 2, "error: --ssd excludes --hdd\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_vellora(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        if (!c.err.empty()) {
            // Only a prefix is compared, since messages such as the import error go on with parser
            // detail.
            EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        }
        if (c.status == 2) {
            EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.out, "");
    }
}

// Each string must appear somewhere in the --help text; -h gives the same text and -V prints the
// version.
TEST(CommandLine, HelpAndVersion) {
    auto r = run_vellora({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* text :
         {"Fast disk space analyzer with treemap visualization",
          "Analyze disk space usage with a fast parallel scanner.\nRun without arguments to start "
          "GUI mode.\nUse --cli flag for command line output.",
          "Run in CLI mode (no GUI)",
          "Output format (summary, json, top, ncdu, types, ages, reclaimable, duplicates)",
          "Number of top items to show (used with --format top)",
          "Force SSD mode (parallel scanning, 3×CPU workers)",
          "Force HDD mode (2 folder workers, 1 file worker: close to sequential)",
          "Path to analyze, or an export to open (required in CLI mode)",
          "Summary with total size, file count, directory count", "Totals and the first level, largest first, as JSON",
          "The N largest files and folders at any depth", "ncdu     Whole tree in ncdu's JSON export format",
          "types    Files by kind: one tab-separated line per extension",
          "ages     Files by age and by size, tab-separated",
          "reclaimable  Cleanup suggestions, tab-separated", "--find PATTERN",
          "Leave out entries matching PATTERN (gitignore syntax; repeatable)",
          "Leave out folders holding a valid CACHEDIR.TAG",
          "duplicates  Files and folders stored more than once, tab-separated",
          "--min-size BYTES"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    r = run_vellora({"-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Run in CLI mode (no GUI)"), std::string::npos);
    r = run_vellora({"-V"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("2.0.0"), std::string::npos);
}

// 2048 + 10 bytes print as 2.01 KiB, and Directories counts the root and a; top with 0 items still
// prints its header and the empty note, and --format=json takes the value after the equals sign.
TEST(CommandLine, ScansAndReports) {
    TempDir d;
    d.file("a/one.bin", 2048);
    d.file("two.txt", 10);
    auto r = run_vellora({"--cli", "--ssd", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Scanning: " + d.path() + " (SSD)\n\n", 0), 0u);
    EXPECT_NE(r.out.find("  Total size:  2.01 KiB\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Files:       2\n  Directories: 2\n"), std::string::npos);
    EXPECT_EQ(r.err, "");

    r = run_vellora({"--cli", "-f", "top", "-n", "0", "--hdd", d.path()});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("(HDD)"), std::string::npos);
    EXPECT_NE(r.out.find("Top 0 by size:"), std::string::npos);
    EXPECT_NE(r.out.find("  (no items found)\n"), std::string::npos);

    r = run_vellora({"--cli", "--format=json", d.path()});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"file_count\": 2,"), std::string::npos) << r.out;
}

TEST(CommandLine, DotPathIsScannedAsTheFolderItNames) {
    TempDir d;
    d.file("sub/f", 5);
    const std::string name = std::filesystem::path(d.path()).filename();
    // The second argument sets the working directory, so "." names d: the header keeps "." as
    // typed while listed paths start with the folder's own name.
    const auto r = run_process({VELLORA_BIN, "--cli", "-f", "top", "."}, d.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Scanning: . (", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(")  " + name + "/sub\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(")  " + name + "/sub/f\n"), std::string::npos) << r.out;
}

TEST(CommandLine, UnreadableChildReportsError) {
    TempDir d;
    d.file("locked/secret", 10);
    d.file("open/f", 1);
    ::chmod(d.path().c_str(), 0755);
    ::chmod((d.path() + "/locked").c_str(), 0);
    std::vector<std::string> args = {VELLORA_BIN, "--cli", "-f", "json", d.path()};
    // root ignores permission bits, so the run switches to nobody through runuser, or skips when
    // runuser is missing.
    if (::geteuid() == 0) {
        // Root reads everything; run the scan as an unprivileged user instead.
        if (::access("/usr/sbin/runuser", X_OK) != 0) GTEST_SKIP() << "runuser is not available";
        args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
    }
    const auto r = run_process(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto pos = r.out.find("\"name\": \"locked\"");
    ASSERT_NE(pos, std::string::npos) << r.out;
    // Cuts from locked's name to the next closing brace, its own object, so the checks cannot
    // match another entry.
    const std::string obj = r.out.substr(pos, r.out.find('}', pos) - pos);
    EXPECT_NE(obj.find("\"file_count\": 0,"), std::string::npos) << obj;
    EXPECT_NE(obj.find("\"error\": \"Permission denied (os error 13)\""), std::string::npos) << obj;
    EXPECT_NE(r.out.find("\"name\": \"open\""), std::string::npos);
}

TEST(CommandLine, GuiModeWithMissingPathWarnsAndIgnoresIt) {
    TempDir d;
    const std::string missing = d.path() + "/missing";
    // Without a display the graphical mode cannot start, which ends the run
    // right after the warning.
    const auto r = run_process(
        {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VELLORA_BIN, missing});
    EXPECT_EQ(r.err.rfind("Warning: " + missing + " does not exist, ignoring\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Error running GUI: "), std::string::npos);
    EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace vellora
