/*
 * Checks what the command-line program writes to standard output and to standard error, mostly by
 * running the built binary as a separate process. Standard output must carry only the report.
 * Standard error carries the scanning line, warnings, errors and the progress line, which appears
 * only when standard error is a terminal. run_on_terminal gives the child a pseudo-terminal for
 * standard error while its standard output goes to an unlinked temporary file, so both streams can
 * be checked apart. The last test calls run_program in-process, with fake_gui and fake_detect
 * recording into globals what they receive.
 */
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli/args.h"
#include "cli/format.h"
#include "cli/progress.h"
#include "tree/paths.h"
#include "cli/run_vellora.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_process;
using test::run_vellora;
using test::TempDir;

TEST(CliOutput, JsonDocumentStandsAloneOnStdout) {
    TempDir d;
    d.file("a/one.bin", 2048);
    const auto r = run_vellora({"--cli", "-f", "json", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Parsing fails if standard output holds anything besides the JSON document.
    const auto doc = nlohmann::json::parse(r.out);  // throws on anything but the document
    EXPECT_EQ(doc["total_size"], 2048);
    // The parenthesised part is the drive type from the detector, as the "(HDD)" case further down
    // shows.
    EXPECT_EQ(r.err.rfind("Scanning: " + d.path() + " (", 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with(")\n\n")) << r.err;
}

TEST(CliOutput, ControlCharactersAreEscaped) {
    // Valid UTF-8 such as é and the no-break space (C2 A0) passes through unchanged. ESC, BEL, DEL
    // and NUL become \xNN. Newline, tab and carriage return become \n, \t and \r. The C1 control
    // U+0085 is written by its code point, \x85, not by its two bytes. The NUL case gives an
    // explicit length of 5 so the embedded zero byte stays in the string.
    const std::pair<std::string, std::string> cases[] = {
        {"plain é", "plain é"},
        {"a\x1b]0;title\x07" "b", "a\\x1b]0;title\\x07b"},
        {"line\nbreak\ttab\rcr", "line\\nbreak\\ttab\\rcr"},
        {"del\x7f c1\xc2\x85 nbsp\xc2\xa0", "del\\x7f c1\\x85 nbsp\xc2\xa0"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escape_controls(in), out);

    TempDir d;
    // The name's real newline must come out escaped, so the only newline after it in the output
    // ends its line.
    d.file("evil\x1b[31mred\nname", 10);
    auto r = run_vellora({"--cli", "-f", "top", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("evil\\x1b[31mred\\nname\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    // A directory given as the root is escaped in the summary's Path line too.
    const std::string odd = d.dir("odd\x1b" "dir");
    r = run_vellora({"--cli", odd});
    EXPECT_NE(r.out.find("  Path:        " + d.path() + "/odd\\x1bdir\n"), std::string::npos);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
}

TEST(CliOutput, FailedWriteIsAFailure) {
    TempDir d;
    d.file("f", 10);
    // Every write to /dev/full fails with ENOSPC, so every format must exit with status 1 and name
    // the failure. The shell quotes the path in single quotes.
    for (const char* format : {"summary", "json", "top", "ncdu"}) {
        const auto r = run_process({"/bin/sh", "-c",
                                    std::string(VELLORA_BIN) + " --cli -f " + format + " '" +
                                        d.path() + "' > /dev/full"});
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_NE(r.err.find("Error: Failed to write the report: No space left on device\n"),
                  std::string::npos)
            << format << ": " << r.err;
    }
}

TEST(CliOutput, UnreadableEntriesWarnOnStderr) {
    // Root can read a directory with mode 0, so as root the program is run as nobody through
    // runuser. Without runuser the test cannot work as root and is skipped.
    if (::geteuid() == 0 && ::access("/usr/sbin/runuser", X_OK) != 0)
        GTEST_SKIP() << "runuser is not available";
    TempDir d;
    d.file("locked/secret", 10);
    d.file("locked2/secret", 10);
    d.file("open/f", 1);
    ::chmod(d.path().c_str(), 0755);
    for (const char* dir : {"/locked", "/locked2"}) ::chmod((d.path() + dir).c_str(), 0);
    std::vector<std::string> args = {VELLORA_BIN, "--cli", d.path()};
    if (::geteuid() == 0) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
    auto r = run_process(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Warning: 2 entries could not be read\n");
    // Only open/f is counted. The files in the two locked folders are not.
    EXPECT_NE(r.out.find("  Files:       1\n"), std::string::npos) << r.out;
    ::chmod((d.path() + "/locked2").c_str(), 0755);
    // With one folder readable again, the warning switches to the singular "entry".
    r = run_process(args);
    EXPECT_EQ(r.err, "Warning: 1 entry could not be read\n");
}

TEST(CliOutput, UnreadableRootIsAFailure) {
    if (::geteuid() == 0 && ::access("/usr/sbin/runuser", X_OK) != 0)
        GTEST_SKIP() << "runuser is not available";
    TempDir d;
    const std::string locked = d.dir("locked");
    d.file("locked/secret", 10);
    ::chmod(d.path().c_str(), 0755);
    ::chmod(locked.c_str(), 0);
    // Both formats must fail with status 1. The JSON format still writes a document on standard
    // output that carries the error and the unreadable count.
    for (const char* format : {"summary", "json"}) {
        std::vector<std::string> args = {VELLORA_BIN, "--cli", "-f", format, locked};
        if (::geteuid() == 0) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
        const auto r = run_process(args);
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_NE(r.err.find("Error: Cannot read " + locked +
                             ": Permission denied (os error 13)\n"),
                  std::string::npos)
            << r.err;
        if (std::string(format) == "json") {
            const auto doc = nlohmann::json::parse(r.out);
            EXPECT_EQ(doc["error"], "Permission denied (os error 13)");
            EXPECT_EQ(doc["unreadable_count"], 1);
            EXPECT_EQ(doc["format_version"], 2);
        }
    }
}

TEST(CliOutput, JsonChildrenLargestFirst) {
    TempDir d;
    d.file("small", 10);
    d.file("big", 3000);
    d.file("dir/mid", 200);
    const auto r = run_vellora({"--cli", "-f", "json", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    std::vector<std::string> names;
    for (const auto& c : doc["children"]) names.push_back(c["name"]);
    // The order follows total size, not name: big at 3000, dir at 200, small at 10.
    EXPECT_EQ(names, (std::vector<std::string>{"big", "dir", "small"}));
    EXPECT_EQ(doc["unreadable_count"], 0);
}

TEST(CliOutput, AsciiDrawingWhereTheLocaleIsNotUtf8) {
    // Box-drawing lines, arrows, ellipses and the two icons become ASCII. Other non-ASCII text
    // such as é is left as it is.
    EXPECT_EQ(ascii_drawing("══ ── 📁 📄 1 → 2 Scanning… é"), "== -- d f 1 -> 2 Scanning... é");
    TempDir d;
    d.file("a/b", 100);
    const auto all_ascii = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
    };
    for (const char* locale : {"C", "POSIX", "en_US.ISO-8859-1"}) {
        for (const char* format : {"summary", "top"}) {
            // LC_ALL and LC_CTYPE are removed so that LANG alone picks the locale. The tree's
            // names are plain ASCII, so any byte of 0x80 or above would come from the drawing.
            const auto r = run_process({"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_CTYPE",
                                        std::string("LANG=") + locale, VELLORA_BIN, "--cli", "-f",
                                        format, d.path()});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(all_ascii(r.out)) << locale << " " << format << ": " << r.out;
        }
    }
    const auto utf8 = run_process({"/usr/bin/env", "LC_ALL=C.UTF-8", VELLORA_BIN, "--cli", "-f",
                                   "top", d.path()});
    EXPECT_NE(utf8.out.find("📁"), std::string::npos) << utf8.out;
}

// Runs vellora with standard error on a terminal and standard output in a file.
std::pair<std::string, std::string> run_on_terminal(const std::vector<std::string>& args) {
    // The file is unlinked at once, so it disappears when closed while the open descriptor stays
    // usable by both parent and child.
    char out_tmpl[] = "/tmp/vellora-out-XXXXXX";
    const int out_fd = ::mkstemp(out_tmpl);
    ::unlink(out_tmpl);
    int master = -1;
    // forkpty puts the child's standard streams on the pseudo-terminal. The dup2 below then moves
    // only standard output to the temporary file.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::dup2(out_fd, 1);
        // execv takes non-const char pointers, hence the casts. Exit status 127 marks a failed
        // exec.
        std::vector<char*> argv = {const_cast<char*>(VELLORA_BIN)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string term;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the child is gone
        term.append(buf, static_cast<size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    std::string out;
    ::lseek(out_fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(out_fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(out_fd);
    return {term, out};
}

TEST(CliOutput, ProgressOnlyOnATerminal) {
    // Counts are grouped in threes with spaces, 1536 bytes shows as 1.50 KiB, and 2345 ms shows as
    // 2.3 s. A count of one uses the singular "entry".
    EXPECT_EQ(ScanProgress::text(1234567, 1536, std::chrono::milliseconds(2345)),
              "Scanning… 1 234 567 entries, 1.50 KiB, 2.3 s");
    EXPECT_EQ(ScanProgress::text(1, 0, {}), "Scanning… 1 entry, 0 B, 0.0 s");
    TempDir d;
    d.file("a/b", 100);
    const auto [term, out] = run_on_terminal({"--cli", "-f", "json", d.path()});
    EXPECT_NE(term.find("\rScanning… "), std::string::npos) << term;
    EXPECT_TRUE(term.ends_with("\r\x1b[K")) << term;  // erased before the report
    EXPECT_EQ(nlohmann::json::parse(out)["file_count"], 1);
    // Not a terminal: exactly the report (checked in the other tests as well).
    const auto r = run_vellora({"--cli", d.path()});
    EXPECT_EQ(r.err, "");
    // An import shows the same line, named for what it does.
    const std::string exported = d.path() + "/e.json";
    // Writes an ncdu-format export of the "a" folder, which is then read back as an import.
    ASSERT_EQ(run_process({"/bin/sh", "-c", std::string(VELLORA_BIN) + " --cli -f ncdu '" +
                                                d.path() + "/a' > " + exported})
                  .status,
              0);
    const auto [imported, doc] = run_on_terminal({"--cli", "-f", "json", exported});
    EXPECT_NE(imported.find("\rImporting… "), std::string::npos) << imported;
    EXPECT_EQ(nlohmann::json::parse(doc)["total_size"], 100);
    // A terminal without control sequences gets none: the line is blanked with spaces.
    const char* term_before = std::getenv("TERM");
    const std::string saved_term = term_before ? term_before : "";
    ::setenv("TERM", "dumb", 1);
    const auto [dumb, dumb_out] = run_on_terminal({"--cli", "-f", "json", d.path()});
    if (term_before)
        ::setenv("TERM", saved_term.c_str(), 1);
    else
        ::unsetenv("TERM");
    EXPECT_NE(dumb.find("\rScanning… "), std::string::npos) << dumb;
    EXPECT_EQ(dumb.find('\x1b'), std::string::npos) << dumb;
    // Without control sequences, the progress line is overwritten with spaces and the cursor
    // returned with a carriage return.
    EXPECT_TRUE(dumb.ends_with(" \r")) << dumb;
}

// Remembers what the program hands to the graphical mode and the detector.
GuiStartRequest g_request;
// Last path passed to fake_detect.
std::string g_detected;
// Records the request and returns no value, after which run_program returns 0 in the test below.
std::optional<std::string> fake_gui(const GuiStartRequest& request) {
    g_request = request;
    return std::nullopt;
}
// Records the path and always answers HDD, which is the "(HDD)" seen in the scanning line below.
DriveType fake_detect(const std::string& path) {
    g_detected = path;
    return DriveType::HDD;
}

TEST(CliOutput, StartPathBecomesAbsoluteWhereItEnters) {
    TempDir d;
    d.file("sub/f", 5);
    // canonical resolves symbolic links in the temporary path, so the expected start folder
    // matches what run_program produces.
    const std::string real = std::filesystem::canonical(d.path()).string();
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(d.path() + "/sub");
    Args args;
    for (const char* typed : {".", "./", "../sub/."}) {
        args.path = typed;
        // Cleared on each pass so that a request left from the previous pass cannot satisfy the
        // check.
        g_request = {};
        EXPECT_EQ(run_program(args, fake_gui, fake_detect), 0);
        EXPECT_EQ(g_request.start_folder, real + "/sub") << typed;
    }
    // A file (an export, even compressed) or "-" opens in the window as an import.
    const std::string file = d.file("sub/export.json.gz", 1);
    // Neither "-" nor the file is turned into a folder: import_file keeps the typed text, and no
    // start folder is set.
    for (const std::string& typed : {std::string("-"), file}) {
        args.path = typed;
        g_request = {};
        EXPECT_EQ(run_program(args, fake_gui, fake_detect), 0);
        EXPECT_FALSE(g_request.start_folder) << typed;
        EXPECT_EQ(g_request.import_file, typed);
    }
    std::filesystem::current_path(d.path() + "/sub");
    args.cli = true;
    args.path = ".";
    testing::internal::CaptureStdout();
    // In CLI mode the detector receives the absolute path. The scanning line and the Path line
    // still show the "." that was typed.
    EXPECT_EQ(run_program(args, fake_gui, fake_detect), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // Restores the working directory that the test changed.
    std::filesystem::current_path(old);
    EXPECT_EQ(g_detected, real + "/sub");
    EXPECT_EQ(out.rfind("Scanning: . (HDD)\n\n", 0), 0u) << out;  // the typed text
    EXPECT_NE(out.find("  Path:        .\n"), std::string::npos) << out;
    // absolute_path collapses repeated slashes and "." segments and drops a trailing slash. "/"
    // stays "/".
    EXPECT_EQ(absolute_path("/a//b/./c/"), "/a/b/c");
    EXPECT_EQ(absolute_path("/"), "/");
}

}  // namespace
}  // namespace vellora
