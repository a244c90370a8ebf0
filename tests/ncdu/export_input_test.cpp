// Exports from anywhere: plain, compressed, with a byte-order mark, from a
// pipe or standard input; other formats refused by name.
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "ncdu/import.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_process;
using test::TempDir;

// The two sizes add to 5300, the root size every encoding must give back: "a" holds 5000 and "b"
// holds 300 inside folder "d". The root's name "/srv" is the root path each import must report,
// and the newlines split the export over several lines.
const std::string kExport =
    "[1,2,{\"progname\":\"t\"},\n[{\"name\":\"/srv\"},\n{\"name\":\"a\",\"asize\":5000},"
    "[{\"name\":\"d\"},{\"name\":\"b\",\"asize\":300}]]]\n";

// Writes in binary mode so that a byte-order mark, raw bytes and compressed data reach the file
// unchanged. The temporary stream is flushed and closed at the end of the statement, so the file
// is complete before its path is returned.
std::string write_file(const TempDir& d, const std::string& name, const std::string& content) {
    const std::string path = d.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Runs through /bin/sh so that pipes, redirections and `;` work. A non-zero exit is recorded as a
// non-fatal failure together with stderr, and stdout is returned either way.
std::string sh(const std::string& command) {
    const auto r = run_process({"/bin/sh", "-c", command});
    EXPECT_EQ(r.status, 0) << command << ": " << r.err;
    return r.out;
}

// The file's bytes compressed by the real tools (zstd from scripts/install-deps.sh).
std::string compressed(const TempDir& d, const std::string& plain, const std::string& tool,
                       const std::string& ext) {
    // The compressed copy sits next to its source with the extension appended, for example
    // "e.json" becomes "e.json.gz".
    const std::string out = plain + ext;
    // `-c` writes to stdout and leaves the plain file in place, so later calls can compress the
    // same source again.
    sh(tool + " -c '" + plain + "' > '" + out + "'");
    (void)d;
    return out;
}

TEST(ExportInput, ReadsEveryEncoding) {
    TempDir d;
    const std::string plain = write_file(d, "e.json", kExport);
    const std::string gz = compressed(d, plain, "gzip", ".gz");
    const std::string zst = compressed(d, plain, "zstd -q", ".zst");
    // Two gzip members one after the other, as `cat a.gz b.gz` makes: one stream.
    const std::string half = kExport.substr(0, 40);
    const std::string twice = d.path() + "/twice.gz";
    // `tail -c +41` starts at the 41st byte, right after the 40 bytes in `half`, so the two
    // members together decompress to exactly kExport.
    sh("printf '%s' '" + half + "' | gzip -c > '" + twice + "'; tail -c +41 '" + plain +
       "' | gzip -c >> '" + twice + "'");
    // A byte-order mark and more white space than one block of reading holds.
    const std::string bom =
        write_file(d, "bom.json", "\xef\xbb\xbf" + std::string(70000, ' ') + "\n\t" + kExport);
    // A large export, so that decompressed blocks meet the parser's block edges.
    std::string big = "[1,2,{},[{\"name\":\"/srv\"}";
    // Each entry has asize 1, so the root must count 20000 files; the plain text runs to several
    // hundred KiB.
    for (int i = 0; i < 20000; ++i) big += ",{\"name\":\"f" + std::to_string(i) + "\",\"asize\":1}";
    big += "]]";
    const std::string big_plain = write_file(d, "big.json", big);
    const std::string big_zst = compressed(d, big_plain, "zstd -q", ".zst");
    const std::string big_gz = compressed(d, big_plain, "gzip", ".gz");
    // All five files hold the same export. Each must import with size 5300 and root "/srv", and
    // each must also be recognised by looks_like_ncdu_export.
    for (const std::string& file : {plain, gz, zst, twice, bom}) {
        const auto r = import_ncdu(file);
        ASSERT_TRUE(r.scan) << file << ": " << r.error.text();
        EXPECT_EQ(r.scan->tree.get(0).size(), 5300u) << file;
        EXPECT_EQ(r.scan->root_path, "/srv") << file;
        EXPECT_TRUE(looks_like_ncdu_export(file)) << file;
    }
    // For the large files only the file count is checked: one lost or doubled entry at a block
    // edge would change it.
    for (const std::string& file : {big_zst, big_gz}) {
        const auto r = import_ncdu(file);
        ASSERT_TRUE(r.scan) << file << ": " << r.error.text();
        EXPECT_EQ(r.scan->tree.get(0).file_count(), 20000u) << file;
    }
}

TEST(ExportInput, RefusesWithAReason) {
    TempDir d;
    const std::string plain = write_file(d, "e.json", kExport);
    const std::string gz = compressed(d, plain, "gzip", ".gz");
    const std::string zst = compressed(d, plain, "zstd -q", ".zst");
    // Cutting the gzip file at 30 bytes and the zstd file at 20 bytes leaves a valid start with no
    // end, which must be reported as cut short rather than as damaged.
    sh("head -c 30 '" + gz + "' > '" + d.path() + "/cut.gz'");
    sh("head -c 20 '" + zst + "' > '" + d.path() + "/cut.zst'");
    // looks_like_export is the expected verdict of the recognition check, which can differ from
    // import. For example, ncdu's binary export and the cut gzip file are recognised, yet their
    // import is refused.
    struct Case {
        std::string file;
        std::string message;
        bool looks_like_export;
    };
    const Case cases[] = {
        {write_file(d, "binary", std::string("\xbf" "ncduEX1\0\0\0\0", 12)),
         "not an ncdu-format export: it is ncdu's binary export (ncdu -O), which Vellora does not "
         "read; export with ncdu -o instead",
         true},
        {write_file(d, "text", "hello\n"),
         "not an ncdu-format export: line 1, column 1: syntax error while parsing value - invalid "
         "literal; last read: 'h'",
         false},
        {d.path() + "/cut.gz", "the gzip stream is cut short", true},
        {d.path() + "/cut.zst", "the zstd stream is cut short", false},
        {write_file(d, "bad.gz", std::string("\x1f\x8b\x09\0", 4) + std::string(20, '\0')),
         "the gzip stream is damaged: unknown compression method", false},
        {d.path(), "it is a folder", false},
        {d.path() + "/missing", "IO error: No such file or directory (os error 2)", false},
    };
    // Each case must fail with exactly its message, and the recognition check is compared case by
    // case.
    for (const auto& c : cases) {
        const auto r = import_ncdu(c.file);
        EXPECT_FALSE(r.scan) << c.file;
        EXPECT_EQ(r.error.message(), c.message) << c.file;
        EXPECT_EQ(looks_like_ncdu_export(c.file), c.looks_like_export) << c.file;
    }
}

// The pipe idioms of a shell: "-", /dev/stdin, a process substitution, and a
// named pipe that Vellora opens before its writer starts.
TEST(ExportInput, CommandLineReadsPipes) {
    TempDir d;
    const std::string plain = write_file(d, "e.json", kExport);
    const std::string gz = compressed(d, plain, "gzip", ".gz");
    const std::string bin = VELLORA_BIN;
    const std::string fifo = d.path() + "/p";
    // In the first command the program starts in the background and opens the named pipe. The
    // writer waits 0.3 s before writing, and `wait $!` hands back the program's own exit status.
    // The process substitution runs under bash, since `<(...)` is not part of POSIX sh.
    for (const std::string& command :
         {"mkfifo '" + fifo + "' && { " + bin + " --cli -f json '" + fifo +
              "' & sleep 0.3; cat '" + plain + "' > '" + fifo + "'; wait $!; }",
          "cat '" + plain + "' | " + bin + " --cli -f json -",
          "gzip -c '" + plain + "' | " + bin + " --cli -f json /dev/stdin",
          "bash -c \"" + bin + " --cli -f json <(cat '" + gz + "')\"",
          bin + " --cli -f json '" + gz + "'"}) {
        const auto r = run_process({"/bin/sh", "-c", command});
        ASSERT_EQ(r.status, 0) << command << ": " << r.err;
        // Each command must print a JSON document whose total_size is 5300 and whose path is the
        // export's root.
        const auto doc = nlohmann::json::parse(r.out);
        EXPECT_EQ(doc["total_size"], 5300) << command;
        EXPECT_EQ(doc["path"], "/srv") << command;
    }
    // A file that is not an export is named as such, never as "not a directory".
    const std::string text = write_file(d, "notes.txt", "{\"a\":1}");
    // Without -f the program is given a JSON object file. It must exit with status 1 and still
    // report an import error rather than a scan error.
    const auto r = run_process({VELLORA_BIN, "--cli", text});
    EXPECT_EQ(r.status, 1);
    // `rfind(prefix, 0) == 0` tests that stderr starts with the prefix; the parser's detail after
    // it is left unchecked.
    EXPECT_EQ(r.err.rfind("Error: Cannot import " + text + ": not an ncdu-format export: ", 0), 0u)
        << r.err;
    EXPECT_EQ(r.err.find("not a directory"), std::string::npos) << r.err;
    // "-" with empty input must be named "standard input" in the message, not "-".
    const auto empty = run_process({"/bin/sh", "-c", bin + " --cli - < /dev/null"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err.rfind("Error: Cannot import standard input: not an ncdu-format export: ", 0),
              0u)
        << empty.err;
}

}  // namespace
}  // namespace vellora
