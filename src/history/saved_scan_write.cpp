#include <bit>
#include <string_view>

#include "history/file_io.h"
#include "history/saved_scan.h"
#include "tree/utf8.h"

namespace vellora {

namespace {

constexpr uint64_t kNanosPerSec = 1'000'000'000;
constexpr uint64_t kMaxSecs = static_cast<uint64_t>(INT64_MAX);

template <typename T>
T little_endian(T v) {
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4) return __builtin_bswap32(v);
        if constexpr (sizeof(T) == 8) return __builtin_bswap64(v);
    }
    return v;
}

// Puts values into the file in their fixed-width little-endian form. Write
// failures are remembered by the writer and checked by the caller.
class Encoder {
  public:
    explicit Encoder(AtomicFileWriter& out) : out_(out) {}

    void u8(uint8_t v) { out_.write(&v, 1); }
    void u32(uint32_t v) {
        v = little_endian(v);
        out_.write(&v, sizeof v);
    }
    void u64(uint64_t v) {
        v = little_endian(v);
        out_.write(&v, sizeof v);
    }
    void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }

    // Texts must read back as UTF-8; the odd invalid one is repaired the way
    // names are everywhere else rather than making the whole file unreadable.
    void text(std::string_view s) {
        if (!is_valid_utf8(s)) {
            const std::string fixed = lossy_utf8(s);
            raw_text(fixed);
        } else {
            raw_text(s);
        }
    }

    void opt_text(const std::optional<std::string>& s) {
        boolean(s.has_value());
        if (s) text(*s);
    }

    void timestamp(uint64_t secs, uint32_t nanos) {
        u64(secs);
        u32(nanos);
    }

    void fs_info(const FilesystemInfo& fs) {
        u64(fs.device_id);
        text(fs.fs_type);
        u64(fs.total_bytes);
        u64(fs.free_bytes);
        u64(fs.available_bytes);
        u64(fs.block_size);
        opt_text(fs.volume_name);
        opt_text(fs.device_name);
    }

    void opt_fs_info(const std::optional<FilesystemInfo>& fs) {
        boolean(fs.has_value());
        if (fs) fs_info(*fs);
    }

  private:
    void raw_text(std::string_view s) {
        u64(s.size());
        out_.write(s.data(), s.size());
    }

    AtomicFileWriter& out_;
};

// A modification time the format can hold: seconds since 1970 as u64 with
// nanoseconds below one second. Times before 1970 (and absurd ones past the
// reader's range) cannot be stored, so the node is written without one.
void put_modified(Encoder& e, std::optional<Timestamp> m) {
    if (!m || m->secs < 0) {
        e.u8(0);
        return;
    }
    const uint64_t secs = static_cast<uint64_t>(m->secs) + m->nanos / kNanosPerSec;
    if (secs > kMaxSecs) {
        e.u8(0);
        return;
    }
    e.u8(1);
    e.timestamp(secs, static_cast<uint32_t>(m->nanos % kNanosPerSec));
}

// Links that point outside the arena (a skipped folder whose parent never
// arrived, say) are left out: a reader rejects them, and they lead nowhere.
void put_node(Encoder& e, const ScanTree& tree, uint64_t id) {
    const NodeRef n = tree[id];
    const uint64_t count = tree.size();
    e.text(n.name());
    e.u64(n.size());
    e.u64(n.disk_size());
    e.u64(n.file_count());
    e.u64(n.dir_count());
    put_modified(e, n.modified());
    e.boolean(n.is_dir());
    const std::optional<uint64_t> parent = n.parent();
    e.boolean(parent && *parent < count);
    if (parent && *parent < count) e.u64(*parent);
    e.boolean(n.has_children());
    if (n.has_children()) {
        const auto kids = n.children();
        uint64_t valid = 0;
        for (NodeIndex k : kids) valid += k < count;
        e.u64(valid);
        for (NodeIndex k : kids)
            if (k < count) e.u64(k);
    }
    const StatusKind status = n.status_kind();
    e.u32(static_cast<uint32_t>(status));
    if (status == StatusKind::Failed) e.text(n.failure_message());
    const std::optional<uint64_t> expected = n.expected_children();
    e.boolean(expected.has_value());
    if (expected) e.u64(*expected);
    e.u64(n.received_children());
}

void put_skipped(Encoder& e, const SkippedEntry& s) {
    e.text(s.path);
    e.text(s.name);
    e.u32(static_cast<uint32_t>(s.reason.kind));
    if (s.reason.kind == SkipReason::Kind::NetworkShare ||
        s.reason.kind == SkipReason::Kind::VirtualFilesystem ||
        s.reason.kind == SkipReason::Kind::ExcludedPattern) {
        e.text(s.reason.detail);
    }
    e.opt_fs_info(s.filesystem);
}

// After everything else, so that a reader that stops at the filesystem
// still reads the file: the hard-link rule, each link's identity, and the
// folders read in part.
void put_links_and_partial(Encoder& e, const ScanTree& tree) {
    e.boolean(tree.count_links());
    const std::vector<NodeIndex> links = tree.hard_link_nodes();
    e.u64(links.size());
    for (const NodeIndex id : links) {
        const NodeRef n = tree[id];
        const HardLink link = n.hard_link().value_or(HardLink{});
        e.u64(id);
        e.u64(link.dev);
        e.u64(link.ino);
        e.u32(link.nlink);
        e.boolean(n.counted_elsewhere());
    }
    const std::vector<NodeIndex> partial = tree.partial_nodes();
    e.u64(partial.size());
    for (const NodeIndex id : partial) {
        e.u64(id);
        e.text(tree[id].partial_error());
    }
}

void put_origin(Encoder& e, const ScanOrigin* origin) {
    e.boolean(origin != nullptr);
    if (!origin) return;
    e.text(origin->source_file);
    e.opt_text(origin->host);
    e.boolean(origin->exported_at.has_value());
    if (origin->exported_at) e.u64(static_cast<uint64_t>(*origin->exported_at));
    e.boolean(origin->root_known);
}

double duration_secs(const std::optional<Instant>& start, const std::optional<Instant>& end) {
    if (!start || !end || *end <= *start) return 0.0;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*end - *start).count();
    return static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9;
}

SavedScanError write_error(int err) {
    return SavedScanError::io(io_error_text(err));
}

}  // namespace

ScanTotals scan_totals(const ScanTree& tree) {
    if (!tree.contains(tree.root)) return {};
    const NodeRef r = tree[tree.root];
    return {r.size(), r.disk_size(), r.file_count(), r.dir_count()};
}

std::optional<SavedScanError> write_saved_scan(const std::string& path, const FinishedScan& scan) {
    return write_saved_scan(path, scan, std::chrono::system_clock::now());
}

std::optional<SavedScanError> write_saved_scan(const std::string& path, const FinishedScan& scan,
                                               std::chrono::system_clock::time_point scan_time) {
    // Both checks come first so that a scan that cannot be saved leaves no file.
    if (!is_valid_utf8(scan.root_path))
        return SavedScanError::encoding("path contains invalid UTF-8 characters");
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(scan_time.time_since_epoch()).count();
    if (since_epoch < 0)
        return SavedScanError::encoding("SystemTime must be later than UNIX_EPOCH");

    AtomicFileWriter out;
    if (const int err = out.open(path)) return SavedScanError::io(io_error_text(err), true);
    Checksum sum;
    out.checksum_into(&sum);
    Encoder e(out);

    out.write(SCAN_FILE_MAGIC, sizeof SCAN_FILE_MAGIC);
    e.u32(SCAN_FILE_VERSION);

    const ScanTotals totals = scan_totals(scan.tree);
    e.text(scan.root_path);
    e.timestamp(static_cast<uint64_t>(since_epoch) / kNanosPerSec,
                static_cast<uint32_t>(static_cast<uint64_t>(since_epoch) % kNanosPerSec));
    e.u64(totals.size);
    e.u64(totals.disk_size);
    e.u64(totals.file_count);
    e.u64(totals.dir_count);
    e.u8(1);
    e.u32(static_cast<uint32_t>(scan.drive_type));

    const ScanTree& tree = scan.tree;
    e.u64(tree.size());
    for (uint64_t i = 0; i < tree.size(); ++i) {
        put_node(e, tree, i);
        if (out.error() != 0) return write_error(out.error());
    }
    e.u64(tree.root);

    e.f64(duration_secs(scan.started, scan.ended));
    e.u64(scan.skipped.size());
    for (const SkippedEntry& s : scan.skipped) put_skipped(e, s);
    e.opt_fs_info(scan.fs_info);
    put_links_and_partial(e, tree);
    put_origin(e, scan.origin);

    if (!out.flush()) return write_error(out.error());
    out.checksum_into(nullptr);
    e.u64(sum.digest());
    if (const int err = out.commit()) return SavedScanError::io(io_error_text(err));
    return std::nullopt;
}

}  // namespace vellora
