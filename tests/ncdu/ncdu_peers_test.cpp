// Vellora's export read by ncdu and gdu, and their exports read by Vellora,
// always agreeing on the totals.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_process;
using test::TempDir;

nlohmann::json vellora_json(const std::string& path) {
    const auto r = run_process({VELLORA_BIN, "--cli", "-f", "json", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

void make_tree(const TempDir& d) {
    d.file("sub/a", 5000);
    d.file("sub/deeper/c", 70000);
    d.file("b", 300);
    d.file("say \"hi\"\\.txt", 12);
    d.file("bad\xff" "name", 1);
    d.dir("empty");
}

// gdu prints "SIZE NAME" for the total with --summarize and --no-prefix.
uint64_t gdu_total(const std::string& file, bool apparent) {
    std::vector<std::string> args = {"/usr/bin/gdu", "-f", file, "-n", "-p", "-s", "--no-prefix"};
    if (apparent) args.push_back("-a");
    const auto r = run_process(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return std::stoull(r.out);
}

// Vellora's export of the tree in `t`, read by gdu and by ncdu (which writes it
// out again, read back by Vellora): all must agree with Vellora's own scan.
void expect_peers_agree(const TempDir& t) {
    ASSERT_EQ(::access("/usr/bin/gdu", X_OK), 0) << "scripts/install-deps.sh installs gdu";
    ASSERT_EQ(::access("/usr/bin/ncdu", X_OK), 0) << "scripts/install-deps.sh installs ncdu";
    TempDir d;
    const auto scan = vellora_json(t.path());
    const std::string ours = d.path() + "/ours.json";
    auto r = run_process({"/bin/sh", "-c",
                          std::string(VELLORA_BIN) + " --cli -f ncdu '" + t.path() + "' > " + ours});
    ASSERT_EQ(r.status, 0) << r.err;
    // gdu gives every folder 4096 bytes of its own, in both sizes, where
    // Vellora counts only what the folders hold.
    const uint64_t folders = scan["dir_count"].get<uint64_t>() * 4096;
    EXPECT_EQ(gdu_total(ours, true), scan["total_size"].get<uint64_t>() + folders);
    EXPECT_EQ(gdu_total(ours, false), scan["total_disk_size"].get<uint64_t>() + folders);

    // ncdu reads it and writes it out again; that copy must hold the same tree.
    const std::string again = d.path() + "/again.json";
    r = run_process({"/usr/bin/ncdu", "-f", ours, "-o", again});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto back = vellora_json(again);
    for (const char* key : {"total_size", "total_disk_size", "file_count", "dir_count"})
        EXPECT_EQ(back[key], scan[key]) << key;
}

TEST(NcduPeers, PeersReadOurExport) {
    TempDir t;
    make_tree(t);
    expect_peers_agree(t);
}

// Every ASCII byte but NUL and '/' in a name, control bytes and DEL included:
// a reader that meets one it cannot take refuses the whole export.
TEST(NcduPeers, PeersReadNamesWithEveryAsciiByte) {
    TempDir t;
    for (int c = 0x01; c <= 0x7F; ++c) {
        if (c == '/') continue;
        t.file("n" + std::string(1, static_cast<char>(c)) + "x", static_cast<size_t>(c));
        t.file("dir" + std::string(1, static_cast<char>(c)) + "/f", 1);
    }
    expect_peers_agree(t);
    const auto scan = vellora_json(t.path());
    EXPECT_EQ(scan["file_count"], 2 * 126);
    EXPECT_EQ(scan["dir_count"], 127);
}

TEST(NcduPeers, WeReadPeerExports) {
    TempDir d;
    make_tree(d);
    const auto scan = vellora_json(d.path());
    TempDir out;
    const std::string n = out.path() + "/n.json", g = out.path() + "/g.json";
    ASSERT_EQ(run_process({"/usr/bin/ncdu", "-o", n, "-x", d.path()}).status, 0);
    ASSERT_EQ(run_process({"/usr/bin/gdu", "-n", "-p", "-x", "-o", g, d.path()}).status, 0);
    for (const std::string& file : {n, g}) {
        const auto imported = vellora_json(file);
        for (const char* key : {"total_size", "total_disk_size", "file_count", "dir_count"})
            EXPECT_EQ(imported[key], scan[key]) << file << " " << key;
        EXPECT_EQ(imported["path"], d.path());
    }
}

TEST(NcduPeers, CommandLineRefusesADamagedExport) {
    TempDir d;
    const std::string file = d.path() + "/broken.json";
    std::ofstream(file) << "[1,2,{},\n[{\"name\":\"/r\"},\n{\"name\":";
    const auto r = run_process({VELLORA_BIN, "--cli", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: Cannot import " + file +
                         ": not an ncdu-format export: line 3, column 8: syntax error while parsing value - unexpected end "
                         "of input; expected '[', '{', or a literal\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace vellora
