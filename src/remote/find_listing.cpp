/*
 * Turns a NUL-separated find listing into the same scan messages an export import produces.
 * stream_find_listing reads the input in chunks, cuts it at NUL bytes and hands each record to
 * ListingReader, which parses it with parse_record and keeps a stack of the folders still open.
 * Because find writes a folder before its contents, an entry whose parent is not the top of that
 * stack closes folders until it is. Each folder is finished once: when the listing moves past it,
 * at the end, or with the error text when the listing is abandoned.
 */
#include "remote/find_listing.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "scanner/scanner.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Longest record read: a path of this system with its fields.
constexpr size_t kMaxRecord = 64 * 1024;

// One parsed record; path points into the read buffer and is valid only until that buffer is cut.
struct Record {
    char type = 0;
    uint64_t size = 0, blocks = 0, dev = 0, ino = 0, nlink = 0;
    int64_t mtime = 0;
    uint32_t mtime_nanos = 0;
    bool has_mtime = false;
    std::string_view path;
};

// Reads one unsigned decimal followed by a space and consumes both. A sign, an empty field, any
// other character or a value beyond 64 bits fails.
bool number(std::string_view& rest, uint64_t& v) {
    const auto sp = rest.find(' ');
    if (sp == std::string_view::npos) return false;
    const auto r = std::from_chars(rest.data(), rest.data() + sp, v);
    if (r.ec != std::errc() || r.ptr != rest.data() + sp) return false;
    rest.remove_prefix(sp + 1);
    return true;
}

// "%T@": seconds with a fraction, "1700000000.1234567890".
bool seconds(std::string_view& rest, Record& r) {
    const auto sp = rest.find(' ');
    if (sp == std::string_view::npos) return false;
    std::string_view t = rest.substr(0, sp);
    rest.remove_prefix(sp + 1);
    if (t == "-") return true;  // a listing without times: the entry stays undated
    const bool negative = !t.empty() && t.front() == '-';
    if (negative) t.remove_prefix(1);
    const auto dot = t.find('.');
    uint64_t whole = 0;
    const std::string_view w = t.substr(0, dot);
    const auto p = std::from_chars(w.data(), w.data() + w.size(), whole);
    if (p.ec != std::errc() || p.ptr != w.data() + w.size()) return false;
    uint32_t nanos = 0;
    if (dot != std::string_view::npos) {
        std::string_view f = t.substr(dot + 1);
        // Exactly nine digits of nanoseconds are taken, padding short fractions and dropping extra
        // digits: ".5" gives 500000000, ".1234567890" gives 123456789, and a non-digit counts as
        // 0.
        for (size_t i = 0; i < 9; ++i)
            nanos = nanos * 10 + (i < f.size() && f[i] >= '0' && f[i] <= '9' ? f[i] - '0' : 0);
    }
    // A whole part too large for int64_t is not an error; the record is kept without a time.
    if (whole > static_cast<uint64_t>(INT64_MAX)) return true;  // kept undated
    r.mtime = negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
    // Times before the epoch keep only whole seconds.
    r.mtime_nanos = negative ? 0 : nanos;
    r.has_mtime = true;
    return true;
}

// Example: "f 12 8 1700000000.5 2049 1234 1 sub/a.txt" gives type f, size 12, blocks 8, device
// 2049, inode 1234, one link and path "sub/a.txt". Everything after the links field, spaces
// included, is the path, and an empty path means the listed folder itself.
bool parse_record(std::string_view line, Record& r) {
    if (line.size() < 2 || line[1] != ' ') return false;
    r = Record{};
    r.type = line[0];
    std::string_view rest = line.substr(2);
    // The fields are read strictly in order, each consuming its space; the last expression stores
    // the path and yields true.
    return number(rest, r.size) && number(rest, r.blocks) && seconds(rest, r) &&
           number(rest, r.dev) && number(rest, r.ino) && number(rest, r.nlink) &&
           ((r.path = rest), true);
}

// Turns records into sink messages in listing order, numbering nodes from 0 (the root) upward and
// keeping the first failure.
class ListingReader {
  public:
    ListingReader(ImportSink& sink, uint64_t scan_id, StreamOutcome& out)
        : sink_(sink), scan_id_(scan_id), out_(out) {}

    // False, with error_ set, when the record cannot be placed.
    bool add(std::string_view line) {
        Record r;
        if (!parse_record(line, r)) return fail("a line of the listing is not a find record");
        // find's %P is empty only for the starting folder, which must come first and only once.
        if (r.path.empty()) return add_root(r);
        if (dirs_.empty()) return fail("the listing does not begin with its folder");
        const auto slash = r.path.rfind('/');
        const std::string_view parent = slash == std::string_view::npos ? std::string_view()
                                                                       : r.path.substr(0, slash);
        const std::string_view name =
            slash == std::string_view::npos ? r.path : r.path.substr(slash + 1);
        // Every part of the path a plain name: none may reach outside its folder.
        for (size_t from = 0;;) {
            // min maps npos to the path's end so that the last part is checked too; "a/../b" and
            // "a//b" fail here.
            const auto end = std::min(r.path.find('/', from), r.path.size());
            const std::string_view part = r.path.substr(from, end - from);
            if (part.empty() || part == "." || part == "..")
                return fail(fmt::format("an entry has a name that is not a plain file name: \"{}\"",
                                        lossy_utf8(r.path)));
            if (end == r.path.size()) break;
            from = end + 1;
        }
        while (dirs_.size() > 1 && dirs_.back().path != parent) close_top();
        // A parent that is not open, because it was never listed or is already closed, means the
        // listing is out of find's order.
        if (dirs_.back().path != parent)
            return fail(fmt::format("an entry comes outside its folder: \"{}\"",
                                    lossy_utf8(r.path)));
        // Other types are accepted but dropped without an id, so they neither count toward their
        // folder's entries nor stop the listing.
        if (r.type != 'd' && r.type != 'f') return true;  // links, pipes, devices
        // Ids are used only by folders and files, and this limit keeps the next id below
        // MAX_NODES.
        if (next_ >= MAX_NODES - 1) return fail("the listing holds too many entries");
        const uint64_t id = next_++;
        OpenDir& folder = dirs_.back();
        ++folder.entries;
        std::string shown = lossy_utf8(name);
        // When the name had to change to become valid UTF-8, the original bytes travel along as
        // raw_name.
        const bool raw = shown != name;
        if (r.type == 'd') {
            // A folder on another device is reported as skipped and is never pushed as open.
            if (r.dev != root_dev_) {
                ScanMessage m = ScanMessage::dir_skipped(
                    scan_id_, id, folder.id, std::move(shown),
                    {SkipReason::Kind::DifferentFilesystem, {}});
                if (raw) m.raw_name = std::string(name);
                put(std::move(m));
                return true;
            }
            ScanMessage m = ScanMessage::dir_started(scan_id_, id, folder.id, std::move(shown));
            if (raw) m.raw_name = std::string(name);
            put(std::move(m));
            // The folder stays open until a later entry lies outside it or the listing ends.
            dirs_.push_back({id, 0, std::string(r.path)});
            return true;
        }
        std::optional<Timestamp> t;
        if (r.has_mtime) t = Timestamp{r.mtime, r.mtime_nanos};
        ScanMessage m = ScanMessage::file_scanned(scan_id_, id, folder.id, r.size,
                                                  r.blocks * 512, t, std::move(shown));
        if (raw) m.raw_name = std::string(name);
        // Device, inode and link count are passed only for files with more than one link and a
        // known inode, with the count capped at UINT32_MAX.
        if (r.nlink > 1 && r.ino != 0) {
            m.dev = r.dev;
            m.ino = r.ino;
            m.nlink = static_cast<uint32_t>(std::min<uint64_t>(r.nlink, UINT32_MAX));
        }
        put(std::move(m));
        return true;
    }
    // Closes every open folder, innermost first.
    void finish() {
        while (!dirs_.empty()) close_top();
    }
    // Ends the tree with the failure. When no root has been seen, a root folder is made only to
    // carry the error; otherwise each open folder is finished, innermost first, with why as its
    // text.
    void abandon(const std::string& why, const std::string& root_path) {
        if (!root_seen_) {
            put(ScanMessage::dir_started(scan_id_, 0, NO_PARENT, root_name_for(root_path)));
            put(ScanMessage::dir_finished(scan_id_, 0, 0));
            put(ScanMessage::entry_failed(scan_id_, 0, 0, {}, why));
            return;
        }
        while (!dirs_.empty()) {
            ScanMessage fin = ScanMessage::dir_finished(scan_id_, dirs_.back().id,
                                                        dirs_.back().entries);
            fin.text = why;
            put(std::move(fin));
            dirs_.pop_back();
        }
    }
    bool root_done() const { return root_seen_ && dirs_.empty(); }
    const std::string& error() const { return error_; }

  private:
    struct OpenDir {
        uint64_t id;
        uint64_t entries;
        std::string path;  // relative to the root
    };
    // The root takes id 0 and stays at the bottom of dirs_ with an empty path, which is the parent
    // that entries directly inside it match.
    bool add_root(const Record& r) {
        if (root_seen_ || r.type != 'd') return fail("the listing does not begin with its folder");
        root_seen_ = true;
        root_dev_ = r.dev;
        put(ScanMessage::dir_started(scan_id_, next_++, NO_PARENT,
                                     root_name_for(out_.scan.root_path)));
        dirs_.push_back({0, 0, {}});
        return true;
    }
    void close_top() {
        put(ScanMessage::dir_finished(scan_id_, dirs_.back().id, dirs_.back().entries));
        dirs_.pop_back();
    }
    void put(ScanMessage&& m) { sink_.put(std::move(m)); }
    // Only the first failure is kept; later calls return false without overwriting it.
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    ImportSink& sink_;
    uint64_t scan_id_;
    StreamOutcome& out_;
    std::vector<OpenDir> dirs_;
    uint64_t next_ = 0;
    uint64_t root_dev_ = 0;
    bool root_seen_ = false;
    std::string error_;
};

}  // namespace

StreamOutcome stream_find_listing(ExportInput& input, ImportSink& sink, uint64_t scan_id,
                                  const std::string& root_path, const StreamExplain& explain,
                                  const std::function<std::string()>& end_check) {
    StreamOutcome out;
    out.scan.root_path = root_path;
    ListingReader reader(sink, scan_id, out);
    // pending holds the bytes after the last NUL, which is a record split across reads.
    std::string pending;
    std::vector<unsigned char> buf(1 << 16);
    ImportError error;
    bool ok = true;
    for (;;) {
        const ssize_t n = input.read(buf.data(), buf.size());
        if (n < 0) {
            error.reason = input.error();
            error.io = true;
            ok = false;
            break;
        }
        if (n == 0) break;
        pending.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
        size_t from = 0;
        for (;;) {
            const auto nul = pending.find('\0', from);
            if (nul == std::string::npos) break;
            // The view points into pending and is valid only until pending is changed below.
            if (!reader.add(std::string_view(pending).substr(from, nul - from))) {
                ok = false;
                break;
            }
            from = nul + 1;
        }
        if (!ok) break;
        // Processed records are cut off once per read, after all of the chunk's records have been
        // handed on.
        pending.erase(0, from);
        // A record with no NUL within kMaxRecord bytes stops the read.
        if (pending.size() > kMaxRecord) {
            error.reason = fmt::format("a record is longer than {} bytes", kMaxRecord);
            ok = false;
            break;
        }
    }
    // Bytes left after the last NUL at the end of the input are an unterminated record.
    if (ok && !pending.empty()) {
        error.reason = "the listing ends inside a record";
        ok = false;
    }
    if (ok && !reader.error().empty()) ok = false;
    // end_check runs only when the input itself was read and parsed cleanly.
    if (ok && end_check) {
        // A listing cut between two records looks whole: only its producer
        // can tell.
        error.reason = end_check();
        ok = error.reason.empty();
    }
    if (ok) {
        reader.finish();
        // Only a listing whose root was seen succeeds, and finish has just closed all of its
        // folders.
        if (reader.root_done()) return out;
        error.reason = "the listing is empty";
    } else if (error.reason.empty()) {
        error.reason = reader.error();
    }
    error.io = true;  // a listing is no export: its faults are told as they are
    // explain may rewrite the message; otherwise the plain reason is used, and the same text is
    // given to the folders still open.
    out.error = explain ? explain(error) : error.reason;
    reader.abandon(out.error, root_path);
    return out;
}

}  // namespace vellora
