#include <algorithm>
#include <bit>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tree/utf8.h"
#include "history/file_io.h"
#include "history/saved_scan.h"

namespace vellora {

namespace {

constexpr uint64_t kNanosPerSec = 1'000'000'000;

// Carries a decoding failure from deep inside the decoder to read_saved_scan,
// which turns it into a returned error.
struct DecodeFailure {
    SavedScanError error;
};

[[noreturn]] void fail(std::string message) {
    throw DecodeFailure{SavedScanError::encoding(std::move(message))};
}

[[noreturn]] void fail_not_scan_file() {
    throw DecodeFailure{SavedScanError::not_scan_file()};
}

template <typename T>
T from_little_endian(T v) {
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4) return __builtin_bswap32(v);
        if constexpr (sizeof(T) == 8) return __builtin_bswap64(v);
    }
    return v;
}


// Reads values in the order and form the writer put them. Every length is
// checked against the bytes left in the file before anything is allocated.
class Decoder {
  public:
    explicit Decoder(FileReader& in) : in_(in) {}

    bool at_end() const { return in_.remaining() == 0; }

    void bytes(void* out, size_t n) {
        if (!in_.read(out, n)) fail_read();
    }
    uint8_t u8() {
        uint8_t v;
        bytes(&v, 1);
        return v;
    }
    uint32_t u32() {
        uint32_t v;
        bytes(&v, sizeof v);
        return from_little_endian(v);
    }
    uint64_t u64() {
        uint64_t v;
        bytes(&v, sizeof v);
        return from_little_endian(v);
    }
    double f64() { return std::bit_cast<double>(u64()); }

    bool boolean() {
        const uint8_t b = u8();
        if (b > 1)
            fail(fmt::format("invalid u8 while decoding bool, expected 0 or 1, found {}", b));
        return b == 1;
    }
    // The tag of an optional value.
    bool present() {
        const uint8_t b = u8();
        if (b > 1) fail(fmt::format("tag for enum is not valid, found {}", b));
        return b == 1;
    }
    uint32_t variant(uint32_t count) {
        const uint32_t v = u32();
        if (v >= count) {
            fail(fmt::format("invalid value: integer `{}`, expected variant index 0 <= i < {}", v,
                             count));
        }
        return v;
    }

    // A sequence count, refused at once when its elements of at least
    // `min_element_bytes` each could not fit in the rest of the file.
    uint64_t count(uint64_t min_element_bytes) {
        const uint64_t n = u64();
        if (n > in_.remaining() / min_element_bytes) fail_eof();
        return n;
    }

    void text(std::string& out) {
        const uint64_t len = count(1);
        out.resize(len);
        bytes(out.data(), len);
        const Utf8Fault fault = find_utf8_fault(out);
        if (fault.at != std::string_view::npos) {
            fail(fmt::format("string is not valid utf8: {} UTF-8 sequence at byte {}",
                             fault.incomplete ? "incomplete" : "invalid", fault.at));
        }
    }
    std::string text() {
        std::string s;
        text(s);
        return s;
    }
    std::optional<std::string> opt_text() {
        if (!present()) return std::nullopt;
        return text();
    }

    Timestamp timestamp() {
        uint64_t secs = u64();
        uint32_t nanos = u32();
        if (nanos >= kNanosPerSec) {
            const uint64_t carry = nanos / kNanosPerSec;
            if (secs > UINT64_MAX - carry) fail("overflow deserializing SystemTime epoch offset");
            secs += carry;
            nanos = static_cast<uint32_t>(nanos % kNanosPerSec);
        }
        if (secs > static_cast<uint64_t>(INT64_MAX)) fail("overflow deserializing SystemTime");
        return Timestamp{static_cast<int64_t>(secs), nanos};
    }

    FilesystemInfo fs_info() {
        FilesystemInfo fs;
        fs.device_id = u64();
        text(fs.fs_type);
        fs.total_bytes = u64();
        fs.free_bytes = u64();
        fs.available_bytes = u64();
        fs.block_size = u64();
        fs.volume_name = opt_text();
        fs.device_name = opt_text();
        return fs;
    }
    std::optional<FilesystemInfo> opt_fs_info() {
        if (!present()) return std::nullopt;
        return fs_info();
    }

  private:
    [[noreturn]] void fail_read() {
        if (in_.error() == 0) fail_eof();
        fail("io error: " + io_error_text(in_.error()));
    }
    [[noreturn]] void fail_eof() { fail("io error: unexpected end of file"); }

    FileReader& in_;
};

// Smallest encoded sizes, for refusing counts that cannot fit.
constexpr uint64_t kMinNodeBytes = 8 + 4 * 8 + 1 + 1 + 1 + 1 + 4 + 1 + 8;
constexpr uint64_t kMinSkippedBytes = 8 + 8 + 4 + 1;

void read_node(Decoder& d, NodeData& node, std::vector<uint64_t>& kids, uint64_t node_count) {
    d.text(node.name);
    node.size = d.u64();
    node.disk_size = d.u64();
    node.file_count = d.u64();
    node.dir_count = d.u64();
    node.modified = d.present() ? std::optional(d.timestamp()) : std::nullopt;
    node.is_dir = d.boolean();
    node.parent.reset();
    if (d.present()) {
        node.parent = d.u64();
        if (*node.parent >= node_count) fail_not_scan_file();
    }
    if (node.children) kids = std::move(*node.children);
    node.children.reset();
    if (d.present()) {
        const uint64_t n = d.count(8);
        kids.clear();
        kids.reserve(n);
        for (uint64_t i = 0; i < n; ++i) {
            kids.push_back(d.u64());
            if (kids.back() >= node_count) fail_not_scan_file();
        }
        node.children = std::move(kids);
    }
    node.status.kind = static_cast<StatusKind>(d.variant(3));
    if (node.status.kind == StatusKind::Failed) {
        d.text(node.status.message);
    } else {
        node.status.message.clear();
    }
    node.expected_children = d.present() ? std::optional(d.u64()) : std::nullopt;
    node.received_children = d.u64();
}

// Views walk the tree down through `children` and up through `parent`. Both
// walks must end: the root has no parent, every listed child names the folder
// that lists it as its parent, and no node is listed twice.
bool links_form_a_tree(const ScanTree& tree) {
    if (tree.empty()) return tree.root == 0;
    if (!tree.contains(tree.root) || tree[tree.root].parent()) return false;
    std::vector<bool> listed(tree.size());
    for (uint64_t id = 0; id < tree.size(); ++id) {
        for (NodeIndex child : tree[id].children()) {
            if (listed[child] || tree[child].parent() != id) return false;
            listed[child] = true;
        }
    }
    return true;
}

SkippedEntry read_skipped(Decoder& d) {
    SkippedEntry s;
    d.text(s.path);
    d.text(s.name);
    s.reason.kind = static_cast<SkipReason::Kind>(d.variant(8));
    if (s.reason.kind == SkipReason::Kind::NetworkShare ||
        s.reason.kind == SkipReason::Kind::VirtualFilesystem ||
        s.reason.kind == SkipReason::Kind::ExcludedPattern) {
        d.text(s.reason.detail);
    }
    s.filesystem = d.opt_fs_info();
    return s;
}

ScanOrigin read_origin(Decoder& d) {
    ScanOrigin o;
    d.text(o.source_file);
    o.host = d.opt_text();
    if (d.present()) o.exported_at = static_cast<int64_t>(d.u64());
    o.root_known = d.boolean();
    return o;
}

void read_body(Decoder& d, SavedScan& scan, uint32_t version) {
    d.text(scan.root_path);
    scan.scan_time = d.timestamp();
    scan.total_size = d.u64();
    scan.total_disk_size = d.u64();
    scan.file_count = d.u64();
    scan.dir_count = d.u64();
    if (d.present()) scan.drive_type = static_cast<DriveType>(d.variant(2));

    const uint64_t node_count = d.count(kMinNodeBytes);
    NodeData node;
    std::vector<uint64_t> kids;
    for (uint64_t i = 0; i < node_count; ++i) {
        read_node(d, node, kids, node_count);
        if (!scan.tree.push_node(node)) fail_not_scan_file();
    }
    scan.tree.root = d.u64();
    if (!links_form_a_tree(scan.tree)) fail_not_scan_file();

    scan.scan_duration_secs = d.f64();
    const uint64_t skipped = d.count(kMinSkippedBytes);
    scan.skipped.reserve(skipped);
    for (uint64_t i = 0; i < skipped; ++i) scan.skipped.push_back(read_skipped(d));
    scan.fs_info = d.opt_fs_info();
    // Files written before hard links and partly read folders were kept end
    // here; their trees counted every link.
    if (version < 4 && d.at_end()) {
        scan.tree.set_count_links(true);
        return;
    }
    scan.tree.set_count_links(d.boolean());
    const uint64_t links = d.count(8 * 3 + 4 + 1);
    for (uint64_t i = 0; i < links; ++i) {
        const uint64_t id = d.u64();
        HardLink link;
        link.dev = d.u64();
        link.ino = d.u64();
        link.nlink = d.u32();
        const bool elsewhere = d.boolean();
        if (id >= node_count || scan.tree[id].is_dir() || scan.tree[id].hard_link())
            fail_not_scan_file();
        scan.tree.note_hard_link(id, link, elsewhere);
    }
    const uint64_t partial = d.count(8 + 8);
    std::string why;
    for (uint64_t i = 0; i < partial; ++i) {
        const uint64_t id = d.u64();
        d.text(why);
        if (id >= node_count || !scan.tree[id].is_dir()) fail_not_scan_file();
        scan.tree.set_partial_error(id, why);
    }
    if (version >= 4 && d.present()) scan.origin = read_origin(d);
}

// After a decoding failure: reads the whole file again and compares the
// checksum of its bytes with its last 8. A file that cannot be read to its end
// counts as matching, so that its own error is told.
bool checksum_matches(const std::string& path, Links links) {
    FileReader in;
    if (in.open(path, links) != 0 || in.size() < 8) return true;
    Checksum sum;
    in.checksum_below(&sum, in.size() - 8);
    char chunk[kFileBufferSize];
    while (in.remaining() > 8) {
        const uint64_t n = std::min<uint64_t>(in.remaining() - 8, sizeof chunk);
        if (!in.read(chunk, static_cast<size_t>(n))) return true;
    }
    uint64_t stored = 0;
    if (!in.read(&stored, sizeof stored)) return true;
    return from_little_endian(stored) == sum.digest();
}

// The checksum takes every byte before the last 8, which hold it.
constexpr uint64_t kChecksumBytes = 8;

// Opens a saved scan and reads its first bytes (magic and layout version):
// the version, or why the file is not one this program reads. With `sum`,
// every byte before the file's last 8 (which hold the checksum) is summed.
Result<uint32_t, SavedScanError> open_scan_file(FileReader& in, const std::string& path,
                                                Links links, Checksum* sum) {
    if (const int err = in.open(path, links)) {
        if (err == kNotRegularFile) return SavedScanError::not_scan_file();
        return SavedScanError::io(io_error_text(err), true);
    }
    if (sum != nullptr && in.size() >= kChecksumBytes)
        in.checksum_below(sum, in.size() - kChecksumBytes);
    const auto header_error = [&] {
        return SavedScanError::io(in.error() == 0 ? "unexpected end of file"
                                                  : io_error_text(in.error()));
    };
    char magic[4];
    if (!in.read(magic, sizeof magic)) return header_error();
    if (std::string_view(magic, 4) != std::string_view(SCAN_FILE_MAGIC, 4))
        return SavedScanError::not_scan_file();
    uint32_t version;
    if (!in.read(&version, sizeof version)) return header_error();
    version = from_little_endian(version);
    if (version < SCAN_FILE_OLDEST_VERSION || version > SCAN_FILE_VERSION)
        return SavedScanError::unsupported_version(version);
    return version;
}

}  // namespace

Result<SavedScan, SavedScanError> read_saved_scan(const std::string& path, Links links) {
    FileReader in;
    Checksum sum;
    auto opened = open_scan_file(in, path, links, &sum);
    if (!opened) return opened.error();
    const uint32_t version = opened.value();

    SavedScan scan;
    try {
        Decoder d(in);
        read_body(d, scan, version);
        if (version >= 4) {
            // A body that ends early or late was cut or grown: the checksum
            // must be the file's last 8 bytes.
            if (in.remaining() != kChecksumBytes) return SavedScanError::checksum(path);
            if (d.u64() != sum.digest()) return SavedScanError::checksum(path);
        }
    } catch (DecodeFailure& f) {
        // A damaged version 4 file says so, whatever its bytes now decode to.
        if (version >= 4 && !checksum_matches(path, links)) return SavedScanError::checksum(path);
        return std::move(f.error);
    }
    return scan;
}

Result<SavedScanHeader, SavedScanError> read_saved_scan_header(const std::string& path,
                                                               Links links) {
    FileReader in;
    auto opened = open_scan_file(in, path, links, nullptr);
    if (!opened) return opened.error();
    SavedScanHeader h;
    try {
        Decoder d(in);
        d.text(h.root_path);
        h.scan_time = d.timestamp();
        h.total_size = d.u64();
        (void)d.u64();  // size on disk
        h.file_count = d.u64();
        h.dir_count = d.u64();
        if (d.present()) h.drive_type = static_cast<DriveType>(d.variant(2));
    } catch (DecodeFailure& f) {
        return std::move(f.error);
    }
    return h;
}

}  // namespace vellora
