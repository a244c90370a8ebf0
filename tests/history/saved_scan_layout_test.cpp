// Decodes a file written by the program field by field, the way the layout of a
// saved scan lays them out, so that any change of order, width or tag shows.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>

#include "history/history_test_support.h"
#include "history/saved_scan.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;

// Reads a byte string front to back as little-endian fields. A field that runs past the end raises
// a failed expectation. uint only reads the bytes that exist, so the cursor keeps moving instead
// of reading out of range.
class Cursor {
  public:
    explicit Cursor(std::string data) : data_(std::move(data)) {}

    // Puts the bytes together least significant first, so the bytes 0x34 0x12 read with width 2
    // give 0x1234. Each char is cast to uint8_t before it is widened, so a byte above 0x7F cannot
    // sign-extend into the high bits.
    uint64_t uint(size_t width) {
        EXPECT_LE(pos_ + width, data_.size()) << "file ends inside a field";
        uint64_t v = 0;
        for (size_t i = 0; i < width && pos_ + i < data_.size(); ++i)
            v |= uint64_t{static_cast<uint8_t>(data_[pos_ + i])} << (8 * i);
        // Moves by the full width even when the loop stopped early at the end of the data, so the
        // cursor stays in step with the layout the test expects.
        pos_ += width;
        return v;
    }
    uint64_t u8() { return uint(1); }
    uint64_t u32() { return uint(4); }
    uint64_t u64() { return uint(8); }
    // Takes the eight little-endian bytes as the bit pattern of a double; memcpy copies the bits
    // without converting the value.
    double f64() {
        const uint64_t bits = u64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A string is a u64 byte length followed by exactly that many bytes, with no terminator;
    // "/data/top" is the length 9 followed by its 9 bytes.
    std::string text() {
        const uint64_t len = u64();
        EXPECT_LE(pos_ + len, data_.size());
        std::string s = data_.substr(pos_, len);
        pos_ += len;
        return s;
    }
    // Reads a fixed number of bytes with no length prefix; the magic at the start of the file is
    // read this way.
    std::string raw(size_t n) {
        std::string s = data_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    // True only when every byte has been used, so a test that ends with this check fails on any
    // trailing bytes.
    bool at_end() const { return pos_ == data_.size(); }

  private:
    std::string data_;
    size_t pos_ = 0;
};

// Checks the node fields the sample tree has in common: counts and links.
struct NodeExpect {
    std::string name;
    uint64_t size, disk_size, file_count, dir_count;
    bool has_modified;
    // secs and nanos are compared only when has_modified is set; otherwise no bytes follow the
    // flag.
    uint64_t secs;
    uint32_t nanos;
    bool is_dir;
    bool has_parent;
    // Read only when has_parent is set.
    uint64_t parent;
    bool has_children;
    std::vector<uint64_t> children;
    // Only status 2 carries a message in the file; every other status is followed directly by the
    // expected-count flag.
    uint32_t status;
    std::string message;
    bool has_expected;
    uint64_t expected;
    // Always present, unlike expected, which follows a presence byte.
    uint64_t received;
};

// Checks one node in this order: name, size, disk size, file and folder counts, an optional
// modified time, is_dir, an optional parent, an optional list of children, the status with its
// message, an optional expected count, and the received count. Flags and counts use ASSERT because
// a wrong one misaligns every later read. A fatal failure returns only from this helper.
void expect_node(Cursor& c, const NodeExpect& n) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(c.text(), n.name);
    EXPECT_EQ(c.u64(), n.size);
    EXPECT_EQ(c.u64(), n.disk_size);
    EXPECT_EQ(c.u64(), n.file_count);
    EXPECT_EQ(c.u64(), n.dir_count);
    ASSERT_EQ(c.u8(), n.has_modified ? 1u : 0u);
    if (n.has_modified) {
        EXPECT_EQ(c.u64(), n.secs);
        EXPECT_EQ(c.u32(), n.nanos);
    }
    EXPECT_EQ(c.u8(), n.is_dir ? 1u : 0u);
    ASSERT_EQ(c.u8(), n.has_parent ? 1u : 0u);
    if (n.has_parent) {
        EXPECT_EQ(c.u64(), n.parent);
    }
    ASSERT_EQ(c.u8(), n.has_children ? 1u : 0u);
    if (n.has_children) {
        // The children count comes before the entries and must equal the number the test expects,
        // so the loop reads the right number of u64 values.
        ASSERT_EQ(c.u64(), n.children.size());
        for (uint64_t child : n.children) EXPECT_EQ(c.u64(), child);
    }
    ASSERT_EQ(c.u32(), n.status);
    if (n.status == 2) {
        EXPECT_EQ(c.text(), n.message);
    }
    ASSERT_EQ(c.u8(), n.has_expected ? 1u : 0u);
    if (n.has_expected) {
        EXPECT_EQ(c.u64(), n.expected);
    }
    EXPECT_EQ(c.u64(), n.received);
}

// Writes the sample tree with two skipped entries, a filesystem description and a fixed scan time,
// then reads the file back field by field in the order the writer must use. Any change of order,
// width or tag shifts every later field.
TEST(SavedScanLayout, SmallTreeDecodesFieldByField) {
    test::TempDir dir;
    const ScanTree tree = test::sample_tree();
    std::vector<SkippedEntry> skipped = {
        {"/data/top/net", "net", SkipReason{SkipReason::Kind::NetworkShare, "nfs"}, std::nullopt},
        {"/data/top/other", "other", SkipReason{SkipReason::Kind::DifferentFilesystem, {}},
         FilesystemInfo{7, "xfs", 10, 4, 3, 512, std::nullopt, std::string("sdb1")}},
    };
    const std::optional<FilesystemInfo> fs = FilesystemInfo{
        2049, "ext4", 1000, 600, 500, 4096, std::string("Data"), std::string("sda3")};
    const std::string root_path = "/data/top";
    const Instant start{};
    // 1'700'000'123 s plus 456 ns after the epoch; it is stored as u64 seconds and then u32
    // nanoseconds, as checked further down.
    const auto scan_time = std::chrono::system_clock::time_point{} + 1'700'000'123s + 456ns;
    const std::string path = dir.path() + "/scan.bin";
    // The start and the end 1500 ms later give the duration of 1.5 that is read as an f64 after
    // the root index.
    const FinishedScan scan{root_path, tree, skipped, fs, DriveType::HDD, start, start + 1500ms};
    // write_saved_scan returns an empty optional on success.
    ASSERT_FALSE(write_saved_scan(path, scan, scan_time));

    Cursor c(test::read_file(path));
    // The four-byte magic, then a u32 format version of 4.
    EXPECT_EQ(c.raw(4), "VLRA");
    EXPECT_EQ(c.u32(), 4u);
    EXPECT_EQ(c.text(), "/data/top");
    EXPECT_EQ(c.u64(), 1'700'000'123u);  // scan_time
    EXPECT_EQ(c.u32(), 456u);
    EXPECT_EQ(c.u64(), 100u);   // total_size
    EXPECT_EQ(c.u64(), 4096u);  // total_disk_size
    EXPECT_EQ(c.u64(), 1u);     // file_count
    EXPECT_EQ(c.u64(), 3u);     // dir_count
    // The drive type is a presence byte followed by a u32 variant index: HDD is 1 here and SSD is
    // 0 in the empty-tree test.
    EXPECT_EQ(c.u8(), 1u);      // drive_type present
    EXPECT_EQ(c.u32(), 1u);     // HDD

    // The node count comes before the nodes, which follow in index order 0 to 3.
    ASSERT_EQ(c.u64(), 4u);  // node count
    // Fields in NodeExpect order: no modified time, a folder with no parent, children 1, 2 and 3,
    // status 1 with no message, and an expected count of 3 against 3 received.
    expect_node(
        c,
        {"top", 100, 4096, 1, 3, false, 0, 0, true, false, 0, true, {1, 2, 3}, 1, "", true, 3, 3});
    expect_node(c, {"a.txt",
                    100,
                    4096,
                    1,
                    0,
                    true,
                    1'700'000'000,
                    500'000'000,
                    false,
                    true,
                    0,
                    false,
                    {},
                    1,
                    "",
                    false,
                    0,
                    0});
    // A folder whose list of children is present but empty, with status 2, so its failure message
    // is stored.
    expect_node(c, {"locked",
                    0,
                    0,
                    0,
                    1,
                    false,
                    0,
                    0,
                    true,
                    true,
                    0,
                    true,
                    {},
                    2,
                    "Permission denied (os error 13)",
                    false,
                    0,
                    0});
    expect_node(c, {"net", 0, 0, 0, 1, false, 0, 0, true, true, 0, true, {}, 1, "", false, 0, 0});
    // The root index is written after all the nodes, not before them.
    EXPECT_EQ(c.u64(), 0u);  // root

    EXPECT_EQ(c.f64(), 1.5);  // scan_duration_secs

    ASSERT_EQ(c.u64(), 2u);  // skipped
    // Each skipped entry holds its path, its name, a u32 reason tag, the reason's payload when it
    // has one, and then an optional filesystem description.
    EXPECT_EQ(c.text(), "/data/top/net");
    EXPECT_EQ(c.text(), "net");
    EXPECT_EQ(c.u32(), 2u);  // NetworkShare
    EXPECT_EQ(c.text(), "nfs");
    EXPECT_EQ(c.u8(), 0u);  // no filesystem
    EXPECT_EQ(c.text(), "/data/top/other");
    EXPECT_EQ(c.text(), "other");
    // Tag 0 carries no payload, so the filesystem presence byte comes next.
    EXPECT_EQ(c.u32(), 0u);  // DifferentFilesystem, no payload
    ASSERT_EQ(c.u8(), 1u);
    // Filesystem fields in constructor order: a u64, the type text, four u64 values, then optional
    // volume and device names, each with its own presence byte.
    EXPECT_EQ(c.u64(), 7u);
    EXPECT_EQ(c.text(), "xfs");
    EXPECT_EQ(c.u64(), 10u);
    EXPECT_EQ(c.u64(), 4u);
    EXPECT_EQ(c.u64(), 3u);
    EXPECT_EQ(c.u64(), 512u);
    EXPECT_EQ(c.u8(), 0u);  // volume_name absent
    EXPECT_EQ(c.u8(), 1u);
    EXPECT_EQ(c.text(), "sdb1");

    // The scan-wide filesystem description uses the same layout as the one in a skipped entry.
    ASSERT_EQ(c.u8(), 1u);  // fs_info
    EXPECT_EQ(c.u64(), 2049u);
    EXPECT_EQ(c.text(), "ext4");
    EXPECT_EQ(c.u64(), 1000u);
    EXPECT_EQ(c.u64(), 600u);
    EXPECT_EQ(c.u64(), 500u);
    EXPECT_EQ(c.u64(), 4096u);
    EXPECT_EQ(c.u8(), 1u);
    EXPECT_EQ(c.text(), "Data");
    EXPECT_EQ(c.u8(), 1u);
    EXPECT_EQ(c.text(), "sda3");
    EXPECT_EQ(c.u8(), 0u);   // a file with several links counts once
    EXPECT_EQ(c.u64(), 0u);  // no hard links
    EXPECT_EQ(c.u64(), 0u);  // no folder read in part
    EXPECT_EQ(c.u8(), 0u);  // no origin: a scan, not an import
    // The checksum is XXH3-64 over every byte except the last eight, which hold the checksum
    // itself.
    const std::string bytes = test::read_file(path);
    EXPECT_EQ(c.u64(), XXH3_64bits(bytes.data(), bytes.size() - 8));  // checksum
    EXPECT_TRUE(c.at_end());
}

// With no nodes, all totals and the root index are zero. A missing end time writes a duration of
// 0.0.
TEST(SavedScanLayout, EmptyTreeHasZeroTotalsAndRootZero) {
    test::TempDir dir;
    const ScanTree tree;
    const std::vector<SkippedEntry> skipped;
    const std::optional<FilesystemInfo> fs;
    const std::string root_path = "/";
    const std::string path = dir.path() + "/empty.bin";
    // No recorded end: the duration is 0.0.
    ASSERT_FALSE(write_saved_scan(
        path, FinishedScan{root_path, tree, skipped, fs, DriveType::SSD, Instant{}, std::nullopt}));

    Cursor c(test::read_file(path));
    EXPECT_EQ(c.raw(4), "VLRA");
    EXPECT_EQ(c.u32(), 4u);
    EXPECT_EQ(c.text(), "/");
    // No scan time is passed, so the write time is stored. The seconds vary and are skipped; the
    // nanoseconds must still be below one second.
    c.u64();
    EXPECT_LT(c.u32(), 1'000'000'000u);
    // Total size, disk size, file count and folder count, in that order.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.u64(), 0u);
    EXPECT_EQ(c.u8(), 1u);
    EXPECT_EQ(c.u32(), 0u);  // SSD
    EXPECT_EQ(c.u64(), 0u);  // no nodes
    EXPECT_EQ(c.u64(), 0u);  // root
    EXPECT_EQ(c.f64(), 0.0);
    // No skipped entries, then an absent filesystem presence byte.
    EXPECT_EQ(c.u64(), 0u);
    EXPECT_EQ(c.u8(), 0u);
    EXPECT_EQ(c.u8(), 0u);   // a file with several links counts once
    EXPECT_EQ(c.u64(), 0u);  // no hard links
    EXPECT_EQ(c.u64(), 0u);  // no folder read in part
    EXPECT_EQ(c.u8(), 0u);  // no origin
    const std::string bytes = test::read_file(path);
    EXPECT_EQ(c.u64(), XXH3_64bits(bytes.data(), bytes.size() - 8));  // checksum
    EXPECT_TRUE(c.at_end());
}

}  // namespace
}  // namespace vellora
