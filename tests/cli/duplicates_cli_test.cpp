// --format duplicates run as a user would run it: one line per copy, groups
// numbered by the bytes they waste, folders as groups of folders, the
// minimum size, and the command lines it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/run_vellora.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_vellora;
using test::TempDir;

// Opened in binary mode and truncated, so the file holds exactly these bytes.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string bytes(size_t n, char seed) {
    std::string s(n, seed);
    // Each byte depends on the seed and its position, so the same n and seed always give identical
    // content, while different seeds differ from the first byte on.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + i / 251);
    return s;
}

struct Folder {
    TempDir dir;
    Folder() {
        // "kept copy" has a space in its name, which the output must print as is.
        for (const char* d : {"a", "b", "c", "kept", "kept copy"}) dir.dir(d);
        const std::string photo = bytes(30000, 'p');
        // Three identical 30000-byte photos. Each folder's own one-byte file differs, so a, b and
        // c never match as whole folders.
        for (const char* f : {"/a/p.jpg", "/b/p.jpg", "/c/p.jpg"}) write_file(dir.path() + f, photo);
        write_file(dir.path() + "/a/own", "a");
        write_file(dir.path() + "/b/own", "b");
        write_file(dir.path() + "/c/own", "c");
        for (const char* d : {"/kept", "/kept copy"}) {
            // kept and "kept copy" match in full, each holding 9000 + 1 = 9001 bytes.
            write_file(dir.path() + d + "/doc", bytes(9000, 'd'));
            write_file(dir.path() + d + "/note", "x");
        }
        // Two identical 100-byte files, which the first test's output shows are left out by
        // default.
        write_file(dir.path() + "/small1", bytes(100, 's'));
        write_file(dir.path() + "/small2", bytes(100, 's'));
    }
};

TEST(DuplicatesCli, OneLinePerCopyByWastedBytes) {
    Folder f;
    const std::string& d = f.dir.path();
    const auto r = run_vellora({"--cli", "-f", "duplicates", d});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each line is group, size of one copy, path. The photos waste 2 × 30000 = 60000 bytes, so
    // they form group 1, ahead of the folders' 9001. A matching folder is printed with a trailing
    // slash, and its files do not appear apart from it.
    EXPECT_EQ(r.out, "1\t30000\t" + d + "/a/p.jpg\n"
                     "1\t30000\t" + d + "/b/p.jpg\n"
                     "1\t30000\t" + d + "/c/p.jpg\n"
                     "2\t9001\t" + d + "/kept/\n"
                     "2\t9001\t" + d + "/kept copy/\n");
    // The line that says what is read stays off standard output.
    EXPECT_NE(r.err.find("Scanning:"), std::string::npos);
}

TEST(DuplicatesCli, MinimumSizeLetsSmallFilesIn) {
    Folder f;
    const std::string& d = f.dir.path();
    const auto r = run_vellora({"--cli", "-f", "duplicates", "--min-size", "1", d});
    ASSERT_EQ(r.status, 0) << r.err;
    // The small pair becomes group 3, because it wastes 100 bytes, less than 9001.
    EXPECT_NE(r.out.find("3\t100\t" + d + "/small1\n3\t100\t" + d + "/small2\n"),
              std::string::npos)
        << r.out;
}

TEST(DuplicatesCli, RefusedCommandLines) {
    Folder f;
    const std::string export_file = f.dir.path() + "/export.json";
    // A minimal export file, so that the path given is a file rather than a folder.
    write_file(export_file, "[1,2,{\"progname\":\"x\"},[{\"name\":\"/r\"}]]");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--cli", "-f", "top", "--min-size", "10", f.dir.path()}, "--min-size applies to --format duplicates"},
        {{"--cli", "-f", "duplicates", "--min-size", "-3", f.dir.path()}, "non-negative whole number"},
        {{"--cli", "-f", "duplicates", export_file}, "PATH must be a folder"},
        {{"--cli", "-f", "duplicates", "--compare", "last", f.dir.path()}, "not duplicates"},
    };
    for (const auto& c : cases) {
        const auto r = run_vellora(c.args);
        // The fourth argument labels whichever case fails.
        EXPECT_EQ(r.status, 2) << c.args[3];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A refused command line prints nothing on standard output.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace vellora
