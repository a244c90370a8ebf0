/*
 * Tests write_saved_scan and read_saved_scan from both sides. Full scans, placeholder nodes, times
 * before 1970, invalid UTF-8 and import origins must survive a round trip. Malformed files must be
 * refused with exact error texts: header faults, body decode faults, hostile lengths, broken
 * parent and child links, and checksum damage. Malformed input is built byte by byte with the
 * Bytes and NodeBytes helpers, or by changing a written file, and goes through read_text, which
 * reduces the result to "ok" or the error text. Tests set the fixture's skipped and fs members
 * before calling save, which bundles them into a FinishedScan.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "history/history_test_support.h"
#include "history/saved_scan.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::NodeBytes;

// The largest u64, used for counts, lengths and times that must overflow or exceed the file.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

class SavedScanTest : public ::testing::Test {
  protected:
    // Writes `data` to a file and reads it as a saved scan; the error text, or
    // "ok".
    std::string read_text(std::string_view data) {
        // A fresh file each time: truncating one that was just written makes
        // some filesystems flush it to the disk first.
        const std::string path = dir.path() + "/in" + std::to_string(++files_) + ".bin";
        // files_ gives each call its own path, so no file is ever truncated and rewritten.
        test::write_file(path, data);
        auto r = read_saved_scan(path);
        ::unlink(path.c_str());
        // A successful read becomes "ok", so cases compare one string whether the read succeeded
        // or failed.
        return r ? "ok" : r.error().text();
    }

    // Saves with a fixed SSD drive type and a duration of 2 s, plus whatever skipped and fs hold
    // at call time. No scan time is passed, so the write time is stored.
    std::optional<SavedScanError> save(const ScanTree& tree, const std::string& path,
                                       const std::string& root_path = "/data/top") {
        const FinishedScan scan{root_path,      tree,      skipped,       fs,
                                DriveType::SSD, Instant{}, Instant{} + 2s};
        return write_saved_scan(path, scan);
    }

    test::TempDir dir;
    std::vector<SkippedEntry> skipped;
    std::optional<FilesystemInfo> fs;
    int files_ = 0;
};

// A save followed by a read must give back every value given to the writer; only the scan time is
// checked loosely, because it is the current time.
TEST_F(SavedScanTest, RoundTripKeepsEveryField) {
    const ScanTree tree = test::sample_tree();
    skipped = {{"/data/top/net", "net", SkipReason{SkipReason::Kind::VirtualFilesystem, "proc"},
                FilesystemInfo{1, "proc", 0, 0, 0, 4096, std::nullopt, std::nullopt}},
               {"/x", "x", SkipReason{SkipReason::Kind::PermissionDenied, {}}, std::nullopt}};
    fs = FilesystemInfo{2049, "ext4", 1000, 600, 500, 4096, "Dätä", "sda3"};
    const std::string path = dir.path() + "/scan.bin";
    const auto before = std::chrono::system_clock::now();
    ASSERT_FALSE(save(tree, path));

    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    const SavedScan& s = r.value();
    EXPECT_EQ(s.root_path, "/data/top");
    const auto saved_at = std::chrono::system_clock::time_point{} +
                          std::chrono::seconds(s.scan_time.secs) +
                          std::chrono::nanoseconds(s.scan_time.nanos);
    // Both sides are compared at nanosecond precision, which is what the file stores.
    EXPECT_GE(saved_at, std::chrono::time_point_cast<std::chrono::nanoseconds>(before));
    EXPECT_EQ(s.total_size, 100u);
    EXPECT_EQ(s.total_disk_size, 4096u);
    EXPECT_EQ(s.file_count, 1u);
    EXPECT_EQ(s.dir_count, 3u);
    EXPECT_EQ(s.drive_type, DriveType::SSD);
    EXPECT_EQ(s.scan_duration_secs, 2.0);
    EXPECT_EQ(s.skipped, skipped);
    EXPECT_EQ(s.fs_info, fs);
    ASSERT_EQ(s.tree.size(), tree.size());
    // The root index must match too, not only the node data.
    EXPECT_EQ(s.tree.root, tree.root);
    for (uint64_t i = 0; i < tree.size(); ++i) EXPECT_EQ(s.tree.node_data(i), tree.node_data(i));
}

// Nodes without a name (placeholders for ids that never arrived, entries that
// could not be examined) have no text bytes at all; writing them must not hand
// a null pointer to the copy, which the sanitizer build aborts on.
TEST_F(SavedScanTest, TreeHoldingAPlaceholderRoundTrips) {
    // The file message names node 2 under parent 0. The asserts below confirm the result: three
    // nodes, and node 1 has an empty name.
    ScanTree tree;
    tree.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "top"));
    tree.apply(ScanMessage::file_scanned(1, 2, 0, 7, 512, std::nullopt, "late"));
    ASSERT_EQ(tree.size(), 3u);
    ASSERT_TRUE(tree[1].name().empty());
    const std::string path = dir.path() + "/placeholder.bin";
    ASSERT_FALSE(save(tree, path));
    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    ASSERT_EQ(r.value().tree.size(), tree.size());
    for (uint64_t i = 0; i < tree.size(); ++i)
        EXPECT_EQ(r.value().tree.node_data(i), tree.node_data(i)) << "node " << i;
}

// Inputs the saved-scan fuzzer once crashed on: each reads (or is refused)
// and, when it reads, writes back to a file that reads the same.
TEST_F(SavedScanTest, FuzzerRegressionInputs) {
    // The regression inputs are kept in the source tree, found through the VELLORA_SOURCE_DIR
    // macro.
    const std::string folder = std::string(VELLORA_SOURCE_DIR) + "/fuzz/regressions/saved_scan_fuzz";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        auto first = read_saved_scan(entry.path().string());
        // A refused input passes; only inputs that read must write back and read the same.
        if (!first) continue;
        const SavedScan& s = first.value();
        const FinishedScan again{s.root_path, s.tree, s.skipped, s.fs_info,
                                 s.drive_type.value_or(DriveType::SSD), {}, {}};
        const std::string path = dir.path() + "/again.bin";
        ASSERT_FALSE(write_saved_scan(path, again));
        auto second = read_saved_scan(path);
        ASSERT_TRUE(second) << second.error().text();
        ASSERT_EQ(second.value().tree.size(), s.tree.size());
        for (uint64_t i = 0; i < s.tree.size(); ++i)
            EXPECT_EQ(second.value().tree.node_data(i), s.tree.node_data(i));
    }
    // Without this check, an empty or moved folder would let the test pass without reading
    // anything.
    EXPECT_GT(seen, 0) << "no regression inputs in " << folder;
}

// A file of the current version ends with its checksum, so bytes added after
// it are damage.
TEST_F(SavedScanTest, ExtraBytesAfterTheChecksumAreDamage) {
    const std::string path = dir.path() + "/scan.bin";
    ASSERT_FALSE(save(test::sample_tree(), path));
    // The appended text comes after the stored checksum, so the checksum no longer matches the
    // bytes before it.
    const std::string damaged = read_text(test::read_file(path) + "trailing garbage");
    EXPECT_NE(damaged.find("is damaged: its checksum does not match"), std::string::npos)
        << damaged;
}

TEST_F(SavedScanTest, AbsentDriveTypeReadsBackAsNone) {
    // The 0 given to body_start is the drive-type presence byte: the same position set to 7 gives
    // the bad enum tag in BodyDecodeErrors. The u64(0) after it is an empty node count.
    Bytes b = test::file_header();
    b.append(test::body_start("/r", 0)).u64(0).append(test::body_end());
    const std::string path = dir.path() + "/nodrive.bin";
    test::write_file(path, b.s);
    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_FALSE(r.value().drive_type);
    EXPECT_TRUE(r.value().tree.empty());
}

// A file dated before 1970 cannot be stored; it is written without a time and
// the rest of the scan is saved.
TEST_F(SavedScanTest, NodeDatedBefore1970IsSavedWithoutModified) {
    ScanTree tree;
    tree.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "top"));
    // -86400 s is one day before the epoch; that node loses only its time. The node at exactly 0
    // keeps its time, which marks the edge of the rule.
    tree.apply(ScanMessage::file_scanned(1, 1, 0, 5, 512, Timestamp{-86400, 7}, "old"));
    tree.apply(ScanMessage::file_scanned(1, 2, 0, 5, 512, Timestamp{0, 0}, "epoch"));
    const std::string path = dir.path() + "/old.bin";
    ASSERT_FALSE(save(tree, path));
    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_FALSE(r.value().tree[1].modified());
    EXPECT_EQ(r.value().tree[2].modified(), (Timestamp{0, 0}));
    EXPECT_EQ(r.value().tree[1].size(), 5u);
}

// Both failures must come before the file is opened, so the folder stays empty.
TEST_F(SavedScanTest, UnsavableScansFailBeforeAnyFileIsCreated) {
    const ScanTree tree = test::sample_tree();
    const std::string path = dir.path() + "/bad.bin";
    // Invalid UTF-8 in the root path is refused, while the same bytes inside tree texts are
    // repaired (see the next test).
    auto err = save(tree, path, "/data/\xff\xfe");
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "Serialization error: path contains invalid UTF-8 characters");

    const std::string root_path = "/data";
    const FinishedScan scan{root_path, tree, skipped, fs, DriveType::SSD, {}, {}};
    // A scan time one second before the epoch cannot be stored, so the save is refused.
    err = write_saved_scan(path, scan, std::chrono::system_clock::time_point{} - 1s);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "Serialization error: SystemTime must be later than UNIX_EPOCH");
    EXPECT_TRUE(test::folder_names(dir.path()).empty());
}

// Texts in the tree that are not UTF-8 would make the file unreadable; they
// are repaired on the way out.
TEST_F(SavedScanTest, InvalidUtf8InTreeTextsIsRepaired) {
    // The tree is built with push_node, so invalid bytes reach the names and messages directly.
    // children.emplace() marks the node as a folder with an empty list of children.
    ScanTree tree;
    NodeData root;
    root.name = "bad\xff";
    root.is_dir = true;
    root.children.emplace();
    root.status.kind = StatusKind::Failed;
    root.status.message = "no\xc3";
    tree.push_node(root);
    skipped = {{"/p\xff", "n", SkipReason{}, std::nullopt}};
    const std::string path = dir.path() + "/fixed.bin";
    ASSERT_FALSE(save(tree, path));
    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    // Each invalid byte becomes U+FFFD (EF BF BD). The lone lead byte 0xC3 at the end of the
    // message becomes a single replacement.
    EXPECT_EQ(r.value().tree[0].name(), "bad\xEF\xBF\xBD");
    EXPECT_EQ(r.value().tree[0].failure_message(), "no\xEF\xBF\xBD");
    EXPECT_EQ(r.value().skipped[0].path, "/p\xEF\xBF\xBD");
}

// Fewer than four bytes, or the magic with only part of the version, fail as an IO end of file. A
// wrong or lowercase magic is not a valid scan. Versions 2 and 5 are unsupported. A complete
// header with no body fails as a serialization end of file.
TEST_F(SavedScanTest, HeaderErrors) {
    struct Case {
        std::string data;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"", "IO error: unexpected end of file"},
        {"V", "IO error: unexpected end of file"},
        {"VLR", "IO error: unexpected end of file"},
        {"VLRB", "Not a valid Vellora scan file"},
        {"vlra" + test::scan_file({}).substr(4), "Not a valid Vellora scan file"},
        {"VLRA\x03", "IO error: unexpected end of file"},
        {test::file_header(2).s + "anything", "Unsupported format version: 2"},
        {test::file_header(5).s, "Unsupported format version: 5"},
        {test::file_header().s, "Serialization error: io error: unexpected end of file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_text(c.data), c.text) << testing::PrintToString(c.data);
}

// The opening flag marks errors that came from opening the path rather than from decoding its
// bytes.
TEST_F(SavedScanTest, FilesThatCannotBeOpened) {
    auto r = read_saved_scan(dir.path() + "/missing.bin");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "IO error: No such file or directory (os error 2)");
    EXPECT_TRUE(r.error().opening);

    r = read_saved_scan(dir.dir("folder.bin"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "IO error: Is a directory (os error 21)");

    // Reading a FIFO would wait for a writer forever.
    const std::string fifo = dir.path() + "/fifo.bin";
    // No writer ever opens this FIFO; the read must still return, with the not-valid error.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    r = read_saved_scan(fifo);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "Not a valid Vellora scan file");
}

// Each case changes one field of an otherwise well-formed file. The expected text is what follows
// "Serialization error: ".
TEST_F(SavedScanTest, BodyDecodeErrors) {
    NodeBytes dir_node;
    NodeBytes bad_bool = dir_node;
    // Flag bytes accept only 0 or 1.
    bad_bool.is_dir = 2;
    NodeBytes bad_status = dir_node;
    // The status has three variants, 0 to 2, so 3 is out of range.
    bad_status.status = 3;
    NodeBytes bad_name = dir_node;
    // 0x80 is a continuation byte with no lead byte, found at byte 1.
    bad_name.name = "a\x80z";
    NodeBytes cut_name = dir_node;
    // E2 82 is the start of a three-byte sequence cut off at the end of the name, reported as
    // incomplete at byte 2.
    cut_name.name = "ab\xe2\x82";
    NodeBytes epoch_overflow = dir_node;
    // kMax seconds plus a whole second of nanoseconds overflows when the nanoseconds carry into
    // the seconds.
    epoch_overflow.modified = {{kMax, 1'000'000'000}};
    NodeBytes time_overflow = dir_node;
    // 2^63 seconds fits in the u64 field but not in the time value it is read into.
    time_overflow.modified = {{uint64_t{1} << 63, 0}};

    Bytes bad_tag = test::file_header();
    bad_tag.append(test::body_start("/r", 7));
    Bytes bad_drive = test::file_header();
    // Drive type present with index 2, while only 0 and 1 exist.
    bad_drive.append(test::body_start("/r", 1, 2)).u64(0).append(test::body_end());
    Bytes bad_reason = test::file_header();
    // No nodes, root 0, duration 0, then one skipped entry whose reason tag 8 is past the eight
    // reasons.
    bad_reason.append(test::body_start()).u64(0).u64(0).f64(0).u64(1).text("/p").text("p").u32(8);
    Bytes bad_fs_tag = test::file_header();
    // No skipped entries, then a filesystem presence byte of 2.
    bad_fs_tag.append(test::body_start()).u64(0).u64(0).f64(0).u64(0).u8(2);

    const std::string prefix = "Serialization error: ";
    struct Case {
        std::string data;
        std::string text;
    };
    const std::vector<Case> cases = {
        {test::scan_file({bad_bool}), "invalid u8 while decoding bool, expected 0 or 1, found 2"},
        {bad_tag.s, "tag for enum is not valid, found 7"},
        {bad_fs_tag.s, "tag for enum is not valid, found 2"},
        {bad_drive.s, "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {test::scan_file({bad_status}),
         "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {bad_reason.s, "invalid value: integer `8`, expected variant index 0 <= i < 8"},
        {test::scan_file({bad_name}), "string is not valid utf8: invalid UTF-8 sequence at byte 1"},
        {test::scan_file({cut_name}),
         "string is not valid utf8: incomplete UTF-8 sequence at byte 2"},
        {test::scan_file({epoch_overflow}), "overflow deserializing SystemTime epoch offset"},
        {test::scan_file({time_overflow}), "overflow deserializing SystemTime"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_text(c.data), prefix + c.text) << c.text;
}

// Nanoseconds of a whole second or more carry into the seconds. The node's 10 s and 2'500'000'000
// ns become 12 s and 500'000'000 ns; the scan time of 5 s and 1'000'000'000 ns becomes 6 s and 0
// ns.
TEST_F(SavedScanTest, NanosecondsOfAWholeSecondOrMoreCarryIntoSeconds) {
    NodeBytes n;
    n.modified = {{10, 2'500'000'000}};
    Bytes b = test::file_header();
    b.append(test::body_start("/r", 1, 0, 5, 1'000'000'000)).u64(1).append(n.bytes());
    b.append(test::body_end());
    const std::string path = dir.path() + "/carry.bin";
    test::write_file(path, b.s);
    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r.value().scan_time, (Timestamp{6, 0}));
    EXPECT_EQ(r.value().tree[0].modified(), (Timestamp{12, 500'000'000}));
}

// Every prefix of a file of the earlier version is a truncated file: the
// header part fails as an IO error, the body part as a serialization error,
// both at the end of file.
TEST_F(SavedScanTest, EveryTruncationOfAnEarlierVersionIsAnEndOfFileError) {
    NodeBytes root;
    root.children = std::vector<uint64_t>{1};
    NodeBytes file;
    file.is_dir = 0;
    file.parent = 0;
    file.children.reset();
    file.modified = {{1'700'000'000, 5}};
    // scan_file builds a file of the earlier version, which has no checksum, so a truncation can
    // only show up as an end of file.
    const std::string full = test::scan_file({root, file});
    ASSERT_EQ(read_text(full), "ok");
    for (size_t len = 0; len < full.size(); ++len) {
        // The first 8 bytes are the magic and the u32 version. A cut inside them is a header IO
        // error; any later cut fails while the body is decoded.
        const std::string expected = len < 8
                                         ? "IO error: unexpected end of file"
                                         : "Serialization error: io error: unexpected end of file";
        ASSERT_EQ(read_text(full.substr(0, len)), expected) << "prefix of " << len << " bytes";
    }
}

// A saved scan of the current version carries a checksum: every truncation
// and every changed byte after the header is an error that names the file,
// never a scan read back with other values.
TEST_F(SavedScanTest, EveryTruncationOrChangedByteIsCaughtByTheChecksum) {
    skipped = {{"/data/top/net", "net", SkipReason{SkipReason::Kind::NetworkShare, "nfs"},
                FilesystemInfo{1, "nfs", 1, 1, 1, 1, "v", "d"}}};
    fs = FilesystemInfo{2049, "ext4", 1000, 600, 500, 4096, "Data", std::nullopt};
    const std::string path = dir.path() + "/scan.bin";
    ASSERT_FALSE(save(test::sample_tree(), path));
    const std::string full = test::read_file(path);
    ASSERT_EQ(read_text(full), "ok");
    // Only the start and end of the text are checked, because read_text uses a new path for each
    // call.
    const auto is_damage = [](const std::string& text) {
        return text.starts_with("The saved scan " + std::string()) &&
               text.ends_with(".bin is damaged: its checksum does not match");
    };
    // Starts at 8 because shorter prefixes already fail in the header.
    for (size_t len = 8; len < full.size(); ++len)
        ASSERT_TRUE(is_damage(read_text(full.substr(0, len)))) << "prefix of " << len << " bytes";
    // Each byte is flipped three ways: the lowest bit, the highest bit and all bits.
    for (size_t at = 8; at < full.size(); ++at) {
        for (const unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string changed = full;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            ASSERT_TRUE(is_damage(read_text(changed))) << "byte " << at << " ^ " << int(flip);
        }
    }
    // The full message names the damaged file by its whole path.
    const std::string named = dir.path() + "/named.bin";
    test::write_file(named, full.substr(0, full.size() - 1));
    auto r = read_saved_scan(named);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(),
              "The saved scan " + named + " is damaged: its checksum does not match");
}

// An imported tree keeps where it came from across a save.
TEST_F(SavedScanTest, OriginOfAnImportedTreeRoundTrips) {
    const ScanTree tree = test::sample_tree();
    const std::string path = dir.path() + "/origin.bin";
    for (const ScanOrigin& origin :
         {ScanOrigin{"/home/u/exports/server.json", "server", 1'700'000'123, true},
          ScanOrigin{"/tmp/x.json", std::nullopt, std::nullopt, false}}) {
        FinishedScan scan{"/data/top", tree, skipped, fs, DriveType::SSD, {}, {}};
        // The scan holds the origin by pointer; the loop variable lives until the write has
        // finished.
        scan.origin = &origin;
        ASSERT_FALSE(write_saved_scan(path, scan));
        auto r = read_saved_scan(path);
        ASSERT_TRUE(r) << r.error().text();
        EXPECT_EQ(r.value().origin, origin);
    }
    // A save without an origin overwrites the file, and the origin read back must be absent.
    ASSERT_FALSE(save(tree, path));
    auto r = read_saved_scan(path);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_FALSE(r.value().origin);
}

// Lengths and counts far beyond the file must fail at once, not allocate.
TEST_F(SavedScanTest, HostileLengthsEndInEndOfFile) {
    Bytes children = test::file_header();
    // One node named "n", with size 0, disk size 0, no files and one folder. Then come no modified
    // time, a folder, no parent and a present list of children whose count is kMax / 8.
    children.append(test::body_start())
        .u64(1)
        .append(Bytes{}.text("n").u64(0).u64(0).u64(0).u64(1));
    children.u8(0).u8(1).u8(0).u8(1).u64(kMax / 8);

    Bytes root_path = test::file_header();
    // The root path length is kMax, while only two bytes follow.
    root_path.u64(kMax).raw("/r");
    Bytes name = test::file_header();
    // A node name of 2^40 bytes with only three present.
    name.append(test::body_start()).u64(1).u64(uint64_t{1} << 40).raw("abc");
    Bytes nodes = test::file_header();
    nodes.append(test::body_start()).u64(kMax);
    Bytes nodes_some = test::file_header();
    // About kMax / 200 nodes claimed, with only one encoded.
    nodes_some.append(test::body_start()).u64(kMax / 200).append(NodeBytes{}.bytes());
    Bytes skipped_count = test::file_header();
    skipped_count.append(test::body_start()).u64(0).u64(0).f64(0).u64(kMax);
    Bytes fs_type = test::file_header();
    // The filesystem description is present, and its type text claims kMax - 3 bytes.
    fs_type.append(test::body_start()).u64(0).u64(0).f64(0).u64(0).u8(1).u64(1).u64(kMax - 3);

    for (const Bytes* b :
         {&children, &root_path, &name, &nodes, &nodes_some, &skipped_count, &fs_type}) {
        EXPECT_EQ(read_text(b->s), "Serialization error: io error: unexpected end of file");
    }
}

// Each case decodes as bytes, but its parent and child links do not form one tree from the root.
// That is reported as not a valid scan file rather than as a decode error.
TEST_F(SavedScanTest, LinksOutsideTheNodesOrLoopingAreRejected) {
    NodeBytes root;
    root.children = std::vector<uint64_t>{1};
    NodeBytes child;
    child.parent = 0;

    struct Case {
        const char* what;
        std::vector<NodeBytes> nodes;
        uint64_t root = 0;
    };
    NodeBytes far_child = root;
    far_child.children = std::vector<uint64_t>{7};
    NodeBytes max_child = root;
    max_child.children = std::vector<uint64_t>{kMax};
    NodeBytes far_parent = child;
    far_parent.parent = 99;
    NodeBytes twice = root;
    twice.children = std::vector<uint64_t>{1, 1};
    NodeBytes stranger = child;
    stranger.parent = 2;
    NodeBytes root_with_parent = root;
    root_with_parent.parent = 1;
    NodeBytes loops_to_root = child;
    loops_to_root.children = std::vector<uint64_t>{0};
    const std::vector<Case> cases = {
        {"child index past the end", {far_child, child}},
        {"child index u64 max", {max_child, child}},
        {"parent index past the end", {root, far_parent}},
        {"root index past the end", {root, child}, 2},
        {"root index with no nodes", {}, 1},
        {"child listed twice", {twice, child}},
        {"child whose parent is another node", {root, stranger, NodeBytes{}}},
        {"root with a parent", {root_with_parent, child}},
        {"root listed as a child", {root, loops_to_root}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_text(test::scan_file(c.nodes, c.root)), "Not a valid Vellora scan file")
            << c.what;
    // The unchanged root and child read fine, so each case fails because of its single change.
    EXPECT_EQ(read_text(test::scan_file({root, child})), "ok");
}

// The previous file stays whole when a new one cannot be completed.
TEST_F(SavedScanTest, FailedWriteLeavesTheOldFile) {
    const std::string path = dir.path() + "/scan.bin";
    ASSERT_FALSE(save(test::sample_tree(), path));
    const std::string old = test::read_file(path);

    ScanTree big;
    big.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "top"));
    // 2000 named files make the file larger than the 16 KiB limit below.
    for (uint64_t i = 1; i <= 2000; ++i)
        big.apply(
            ScanMessage::file_scanned(1, i, 0, i, i, std::nullopt, "file-" + std::to_string(i)));
    {
        // The limit applies only inside this block. Writing past it fails with the error text of
        // errno 27.
        test::FileSizeLimit limit(16 * 1024);
        auto err = save(big, path);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->text(), "IO error: File too large (os error 27)");
    }
    // The earlier bytes are still there, and the folder holds no leftover file from the failed
    // save.
    EXPECT_EQ(test::read_file(path), old);
    EXPECT_EQ(test::folder_names(dir.path()), std::vector<std::string>{"scan.bin"});

    // A target that is not a file is never replaced: refused before anything
    // is written.
    const std::string folder = dir.dir("taken.bin");
    // A folder at the target path is refused when it is opened, and it is kept.
    auto err = save(test::sample_tree(), folder);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "IO error: Is a directory (os error 21)");
    EXPECT_TRUE(err->opening);
    EXPECT_EQ(test::folder_names(dir.path()), (std::vector<std::string>{"scan.bin", "taken.bin"}));

    // Missing parent folders are not created; the save fails while opening.
    err = save(test::sample_tree(), dir.path() + "/no/such/folder/scan.bin");
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "IO error: No such file or directory (os error 2)");
    EXPECT_TRUE(err->opening);
}

}  // namespace
}  // namespace vellora
