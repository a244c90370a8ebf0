#include "ncdu/import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ncdu/export_input.h"
#include "ncdu/raw_json_source.h"
#include "scanner/scanner.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

using json = nlohmann::json;

// The information object of one entry, as far as Vellora uses it.
struct Info {
    bool is_dir = false;
    bool has_name = false;
    std::string name;
    uint64_t asize = 0, dsize = 0;
    std::optional<int64_t> mtime;
    bool read_error = false, notreg = false, hlnkc = false;
    uint64_t dev = 0, ino = 0, nlink = 0;
    std::string excluded;
};

// Builds the tree while the parser walks the document, by sending the same
// messages a scan sends: totals, counts and statuses follow from them exactly
// as they do for a scanned tree.
class Builder {
  public:
    Builder(ImportedScan& out, const RawJsonSource& source, ImportSink* sink = nullptr,
            uint64_t scan_id = 0)
        : out_(out), source_(source), sink_(sink), scan_id_(scan_id) {}

    bool null() {
        if (in_size()) return wrong_size_type("null");
        return scalar();
    }
    bool boolean(bool v) {
        if (in_size()) return wrong_size_type("a boolean");
        if (in_info()) {
            if (key_ == "read_error") info_.read_error = v;
            if (key_ == "notreg") info_.notreg = v;
            if (key_ == "hlnkc") info_.hlnkc = v;
            return true;
        }
        return scalar();
    }
    bool number_integer(json::number_integer_t v) {
        if (v < 0 && in_size()) return fail_at_key("is negative", true);
        if (v >= 0) return number_unsigned(static_cast<uint64_t>(v));
        if (in_info() && key_ == "mtime") info_.mtime = v;
        return scalar_number(v < 0 ? 0 : static_cast<uint64_t>(v), v < 0);
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (in_info()) {
            if (key_ == "asize") info_.asize = v;
            if (key_ == "dsize") info_.dsize = v;
            if (key_ == "mtime" && v <= static_cast<uint64_t>(INT64_MAX))
                info_.mtime = static_cast<int64_t>(v);
            if (key_ == "dev") info_.dev = v;
            if (key_ == "ino") info_.ino = v;
            if (key_ == "nlink") info_.nlink = v;
            return true;
        }
        return scalar_number(v, false);
    }
    bool number_float(json::number_float_t, const std::string& text) {
        if (in_size()) {
            // Digits alone are a whole number past what 64 bits hold.
            const bool digits = text.find_first_not_of("0123456789") == std::string::npos;
            if (digits) return fail_at_key("is too large (2^64 or more)", true);
            if (!text.empty() && text[0] == '-') return fail_at_key("is negative", true);
            return fail_at_key("is not a whole number", true);
        }
        return scalar();
    }
    bool string(std::string& v) {
        if (in_size()) return wrong_size_type("a string");
        if (state() == State::Meta) {
            if (key_ == "hostname") out_.host = lossy_utf8(v);
            return true;
        }
        if (in_info()) {
            if (key_ == "name") {
                info_.name = restore_raw_bytes(std::move(v));
                info_.has_name = true;
                // The root is a path; every other entry one name in a folder.
                const size_t limit = root_started_ ? kMaxNameBytes : kMaxPathBytes;
                if (info_.name.size() > limit)
                    return fail(fmt::format("a name is longer than {} bytes (line {}, column {})",
                                            limit, source_.line(), source_.column()));
            } else if (key_ == "excluded") {
                info_.excluded = std::move(v);
            }
            return true;
        }
        return scalar();
    }
    bool binary(json::binary_t&) {
        if (in_size()) return wrong_size_type("binary data");
        return scalar();
    }
    bool key(std::string& k) {
        if (in_info() || state() == State::Meta) key_ = std::move(k);
        return true;
    }
    bool start_object(std::size_t) {
        if (in_size()) return wrong_size_type("an object");
        if (nesting() >= kMaxNesting) return too_deep();
        switch (state()) {
            case State::Top:
                if (top_index_ == 2) return enter(State::Meta);
                if (top_index_ < 2) return fail("the version numbers are missing");
                if (top_index_ == 3) return fail("the root is not a directory");
                return enter(State::Skip);
            case State::DirHead:
                info_ = Info{};
                info_.is_dir = true;
                return enter(State::Info);
            case State::Dir:
                info_ = Info{};
                return enter(State::Info);
            case State::None:
                return fail("the file is not an ncdu export (it is not a JSON array)");
            default:
                return enter(State::Skip);
        }
    }
    bool end_object() {
        const State s = state();
        stack_.pop_back();
        if (s == State::Meta) {
            ++top_index_;
            return true;
        }
        if (s != State::Info) return true;
        key_.clear();
        return info_.is_dir ? open_dir() : add_entry();
    }
    bool start_array(std::size_t) {
        if (in_size()) return wrong_size_type("an array");
        if (nesting() >= kMaxNesting) return too_deep();
        switch (state()) {
            case State::None:
                return enter(State::Top);
            case State::Top:
                if (top_index_ < 3) return fail("the version numbers or the metadata are missing");
                if (top_index_ > 3) return enter(State::Skip);
                return enter(State::DirHead);
            case State::Dir:
                return enter(State::DirHead);
            case State::DirHead:
                return fail("a directory does not begin with its information object");
            default:
                return enter(State::Skip);
        }
    }
    bool end_array() {
        const State s = state();
        stack_.pop_back();
        if (s == State::Top) {
            if (!root_done_) return fail("the file holds no directory tree");
            return true;
        }
        if (s == State::DirHead) return fail("a directory has no information object");
        if (s != State::Dir) return true;
        return close_dir();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: why"
        std::string why = e.what();
        const auto col = why.find("column ");
        const auto colon = col == std::string::npos ? col : why.find(": ", col);
        if (colon != std::string::npos) why = why.substr(colon + 2);
        syntax_error_ = true;
        error_ = why;
        return false;
    }

    bool syntax_error() const { return syntax_error_; }
    const std::string& error() const { return error_; }
    bool finished() const { return root_done_ && stack_.empty(); }

    // Ends an export that stopped early: every folder still open is closed
    // as read in part, with `why`, so that the tree says it is incomplete;
    // a root never read becomes a folder that could not be read.
    void abandon(const std::string& why) {
        if (!root_started_) {
            info_ = Info{};
            apply(ScanMessage::dir_started(0, 0, NO_PARENT, root_name_for(out_.root_path)));
            apply(ScanMessage::dir_finished(0, 0, 0));
            apply(ScanMessage::entry_failed(0, 0, 0, {}, why));
            root_started_ = root_done_ = true;
            return;
        }
        while (!dirs_.empty()) {
            const OpenDir d = dirs_.back();
            dirs_.pop_back();
            ScanMessage fin = ScanMessage::dir_finished(0, d.id, d.entries);
            fin.text = why;
            apply(std::move(fin));
        }
        root_done_ = true;
    }

    // Deepest nesting of arrays and objects read, folders below the root
    // not counted: each of those is a node of the tree, held within the
    // tree's limits like any other entry (a tree of another system, or one
    // made by a program, can be far deeper than a path of this one). Other
    // nesting, inside values that are skipped, would only take memory.
    static constexpr size_t kMaxNesting = 10'000;

  private:
    // The longest name and root path an entry can have on this system.
    static constexpr size_t kMaxNameBytes = NAME_MAX;
    static constexpr size_t kMaxPathBytes = PATH_MAX;

    enum class State { None, Top, Meta, DirHead, Dir, Info, Skip };
    State state() const { return stack_.empty() ? State::None : stack_.back(); }
    bool in_info() const { return state() == State::Info; }
    bool in_size() const { return in_info() && (key_ == "asize" || key_ == "dsize"); }

    // Where the value just read ends, with its key: "(key "asize", line 3,
    // column 21)". The parser knows a number has ended only at the character
    // after it, so `lookahead` steps back over that one.
    std::string position(bool lookahead) const {
        const uint64_t column = source_.column() - (lookahead && source_.column() > 0 ? 1 : 0);
        return fmt::format("(key \"{}\", line {}, column {})", lossy_utf8(key_), source_.line(),
                           column);
    }
    bool fail_at_key(std::string_view what, bool number = false) {
        const std::string of =
            info_.has_name ? fmt::format(" of \"{}\"", lossy_utf8(info_.name)) : std::string();
        return fail(fmt::format("{}{} {} {}", key_, of, what, position(number)));
    }
    bool wrong_size_type(std::string_view found) {
        return fail_at_key(fmt::format("is not a non-negative whole number but {}", found));
    }
    size_t nesting() const {
        return stack_.size() - (dirs_.empty() ? 0 : dirs_.size() - 1);
    }
    bool too_deep() {
        return fail(fmt::format("the export nests deeper than {} levels (line {}, column {})",
                                kMaxNesting, source_.line(), source_.column()));
    }
    bool enter(State s) {
        stack_.push_back(s);
        return true;
    }
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    bool scalar() { return scalar_number(0, true); }
    bool scalar_number(uint64_t v, bool not_a_count) {
        const State s = state();
        if (s == State::Meta) {
            if (key_ == "timestamp" && !not_a_count && v <= static_cast<uint64_t>(INT64_MAX))
                out_.timestamp = static_cast<int64_t>(v);
            return true;
        }
        if (s == State::DirHead) return fail("a directory does not begin with its information object");
        if (s == State::Dir) return fail("a directory entry is neither an object nor an array");
        if (s != State::Top) return true;
        if (top_index_ < 2 && (not_a_count || v > 10000))
            return fail("the version numbers are not numbers from 0 to 10000");
        if (top_index_ == 0 && v != 1)
            return fail(fmt::format("unsupported format version {} (only 1 is known)", v));
        if (top_index_ == 2) return fail("the metadata is not an object");
        if (top_index_ == 3) return fail("the root is not a directory");
        ++top_index_;
        return true;
    }

    // A name that could reach outside its folder would make file actions hit
    // another file, so only plain names are accepted below the root.
    bool check_name(bool root) {
        if (!info_.has_name) return fail("an entry has no name");
        const std::string& n = info_.name;
        if (n.empty() || n.find('\0') != std::string::npos)
            return fail("an entry has an empty name or one with a NUL byte");
        if (!root && (n == "." || n == ".." || n.find('/') != std::string::npos))
            return fail(fmt::format("an entry has a name that is not a plain file name: \"{}\"",
                                    lossy_utf8(n)));
        return true;
    }
    bool next_id(uint64_t& id) {
        if (next_ >= MAX_NODES - 1) return fail("the export holds too many entries");
        id = next_++;
        return true;
    }
    bool skip_kind(const std::string& excluded, SkipReason::Kind& kind) {
        if (excluded == "kernfs") {
            kind = SkipReason::Kind::VirtualFilesystem;
        } else if (excluded == "frmlnk") {
            kind = SkipReason::Kind::AlreadyVisited;
        } else if (excluded == "otherfs" || excluded == "othfs") {  // ncdu 1.18 writes "othfs"
            kind = SkipReason::Kind::DifferentFilesystem;
        } else {
            return false;  // excluded by a pattern: not measured, not shown
        }
        return true;
    }
    void apply(ScanMessage m) {
        // A name read as bytes that are not valid UTF-8 is shown repaired;
        // its bytes stay with the node, as a scan keeps them.
        const bool named = m.kind == MessageKind::DirStarted ||
                           m.kind == MessageKind::DirSkipped || m.kind == MessageKind::FileScanned;
        if (named && m.parent != NO_PARENT && m.name != info_.name) m.raw_name = info_.name;
        if (sink_) {
            m.scan_id = scan_id_;
            sink_->put(std::move(m));
            return;
        }
        if (auto entry = out_.tree.apply(m)) {
            entry->path = out_.tree.relative_path(m.id);
            out_.skipped_entries.push_back(std::move(*entry));
            out_.skipped.emplace(static_cast<NodeIndex>(m.id), m.skip_kind);
        }
    }
    static std::optional<Timestamp> time_of(const Info& i) {
        if (!i.mtime) return std::nullopt;
        return Timestamp{*i.mtime, 0};
    }

    bool open_dir() {
        const bool root = !root_started_;
        if (!check_name(root)) return false;
        SkipReason::Kind kind = SkipReason::Kind::DifferentFilesystem;
        if (!root && !info_.excluded.empty() && !skip_kind(info_.excluded, kind)) {
            stack_.back() = State::Skip;  // left out by a pattern: not shown, like files
            return true;
        }
        uint64_t id;
        if (!next_id(id)) return false;
        if (root) {
            root_started_ = true;
            out_.root_path = lossy_utf8(info_.name);
            out_.root_known = !out_.root_path.empty() && out_.root_path.front() == '/';
            apply(ScanMessage::dir_started(0, id, NO_PARENT, root_name_for(out_.root_path)));
        } else if (!info_.excluded.empty()) {
            stack_.back() = State::Skip;  // whatever it lists was not scanned
            apply(ScanMessage::dir_skipped(0, id, dirs_.back().id, lossy_utf8(info_.name),
                                           {kind, {}}));
            ++dirs_.back().entries;
            return true;
        } else {
            apply(ScanMessage::dir_started(0, id, dirs_.back().id, lossy_utf8(info_.name)));
            ++dirs_.back().entries;
        }
        dirs_.push_back(
            {id, 0, info_.read_error, info_.dev != 0 || dirs_.empty() ? info_.dev : dirs_.back().dev});
        stack_.back() = State::Dir;  // the DirHead frame becomes the listing
        return true;
    }
    bool close_dir() {
        const OpenDir d = dirs_.back();
        dirs_.pop_back();
        ScanMessage fin = ScanMessage::dir_finished(0, d.id, d.entries);
        // A folder that could not be read but lists entries was read in part.
        if (d.read_error && d.entries > 0) fin.text = kImportReadError;
        apply(std::move(fin));
        if (d.read_error) {
            ++out_.failures;
            if (d.entries == 0)
                apply(ScanMessage::entry_failed(0, d.id, d.id, {}, kImportReadError));
        }
        if (dirs_.empty()) {
            root_done_ = true;
            ++top_index_;
        }
        return true;
    }
    bool add_entry() {
        if (!check_name(false)) return false;
        if (info_.notreg) return true;  // links, pipes, devices are not counted
        SkipReason::Kind kind = SkipReason::Kind::DifferentFilesystem;
        const bool excluded = !info_.excluded.empty();
        if (excluded && !skip_kind(info_.excluded, kind)) return true;
        uint64_t id;
        if (!next_id(id)) return false;
        const uint64_t parent = dirs_.back().id;
        ++dirs_.back().entries;
        std::string name = lossy_utf8(info_.name);
        if (excluded) {
            apply(ScanMessage::dir_skipped(0, id, parent, std::move(name), {kind, {}}));
            return true;
        }
        ScanMessage file = ScanMessage::file_scanned(0, id, parent, info_.asize, info_.dsize,
                                                     time_of(info_), name);
        // A file with several links (ncdu's "hlnkc", or a link count above
        // one) is counted once, like a scanned one, when its inode is known.
        if ((info_.hlnkc || info_.nlink > 1) && info_.ino != 0) {
            file.dev = info_.dev != 0 ? info_.dev : dirs_.back().dev;
            file.ino = info_.ino;
            file.nlink = static_cast<uint32_t>(std::clamp<uint64_t>(info_.nlink, 2, UINT32_MAX));
        }
        apply(std::move(file));
        if (info_.read_error) {
            ++out_.failures;
            apply(ScanMessage::entry_failed(0, id, parent, std::move(name), "Could not be read"));
        }
        return true;
    }

    struct OpenDir {
        uint64_t id;
        uint64_t entries;
        bool read_error;
        uint64_t dev;  // the folder's own "dev", or the nearest folder's above
    };
    ImportedScan& out_;
    const RawJsonSource& source_;
    ImportSink* sink_;
    uint64_t scan_id_;
    std::vector<State> stack_;
    std::vector<OpenDir> dirs_;
    Info info_;
    std::string key_;
    unsigned top_index_ = 0;
    uint64_t next_ = 0;
    bool root_started_ = false, root_done_ = false;
    bool syntax_error_ = false;
    std::string error_;
};

// The export file's absolute path, or the path as given when that cannot be
// told.
std::string absolute_export_path(const std::string& file) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(file, ec);
    return ec ? file : absolute.lexically_normal().string();
}

}  // namespace

ScanOrigin import_origin(const ImportedScan& scan, const std::string& file) {
    return ScanOrigin{absolute_export_path(file), scan.host, scan.timestamp, scan.root_known};
}

std::string ImportError::text() const {
    if (syntax) return fmt::format("line {}, column {}: {}", line, column, reason);
    return reason;
}

std::string ImportError::message() const {
    return io ? text() : "not an ncdu-format export: " + text();
}

bool looks_like_ncdu_export(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    OpenedExport opened = open_export(file);
    if (!opened.input) return !opened.io_error;  // recognised, to be refused by name
    unsigned char buf[4096];
    for (;;) {
        const ssize_t n = opened.input->read(buf, sizeof buf);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            const unsigned char c = buf[i];
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') continue;
            return c == '[';
        }
    }
}

namespace {

// Tells the progress callback how far the import is, once per block read.
class ProgressInput final : public ExportInput {
  public:
    ProgressInput(ExportInput& inner, const ImportedScan& scan, const ImportProgress& progress)
        : inner_(inner), scan_(scan), progress_(progress) {}
    ssize_t read(unsigned char* buf, size_t size) override {
        const ssize_t n = inner_.read(buf, size);
        if (n < 0) error_ = inner_.error();
        if (progress_) {
            const ScanTree& t = scan_.tree;
            if (t.contains(t.root)) {
                // Entries read so far; the bytes of a folder reach the root
                // once the folder is read whole (totals are deferred).
                progress_(t.size(), t.get(t.root).size());
            } else {
                progress_(0, 0);
            }
        }
        return n;
    }
    uint64_t consumed() const override { return inner_.consumed(); }

  private:
    ExportInput& inner_;
    const ImportedScan& scan_;
    const ImportProgress& progress_;
};

// Runs the parser over the whole input; false, with `error` filled, when the
// export is not whole.
bool parse_export(RawJsonSource& source, Builder& builder, ImportError& error) {
    const bool ok = json::sax_parse(source.begin(), RawJsonSource::end(), &builder);
    if (!source.read_error().empty()) {
        error.reason = source.read_error();
        error.io = true;
        return false;
    }
    if (source.text_too_long()) {
        error.reason = fmt::format("a text is longer than {} bytes (line {}, column {})",
                                   RawJsonSource::kMaxTextBytes, source.line(), source.column());
        return false;
    }
    if (ok && builder.finished()) return true;
    if (builder.syntax_error()) {
        error.syntax = true;
        error.line = source.line();
        error.column = source.column();
    }
    error.reason = builder.error().empty() ? "the file ends before the tree is complete"
                                           : builder.error();
    return false;
}

ImportResult import_input(ExportInput& input, const ImportOptions& options) {
    ImportResult r;
    ImportedScan scan;
    scan.tree.set_count_links(options.count_links);
    // An export lists every folder whole, depth first.
    scan.tree.begin_deferred_totals();
    ProgressInput counted(input, scan, options.progress);
    RawJsonSource source(counted);
    Builder builder(scan, source);
    if (!parse_export(source, builder, r.error)) return r;
    scan.tree.end_deferred_totals();
    r.scan = std::move(scan);
    return r;
}

ImportResult import_opened(OpenedExport opened, const ImportOptions& options) {
    if (!opened.input) {
        ImportResult r;
        r.error.reason = std::move(opened.error);
        r.error.io = opened.io_error;
        return r;
    }
    return import_input(*opened.input, options);
}

}  // namespace

StreamOutcome stream_ncdu(ExportInput& input, ImportSink& sink, uint64_t scan_id,
                          const std::string& expected_root, const StreamExplain& explain) {
    StreamOutcome out;
    out.scan.root_path = expected_root;
    RawJsonSource source(input);
    Builder builder(out.scan, source, &sink, scan_id);
    ImportError error;
    if (parse_export(source, builder, error)) return out;
    out.error = explain ? explain(error) : error.message();
    builder.abandon(out.error);
    return out;
}

ImportResult import_ncdu_fd(int fd, const ImportOptions& options) {
    return import_opened(open_export_fd(fd), options);
}

ImportResult import_ncdu(const std::string& file, const ImportOptions& options) {
    ImportResult r = import_opened(open_export(file), options);
    if (r.scan && !r.scan->root_known) {
        // An export of an unknown place is kept under its own file's path.
        r.scan->root_path = absolute_export_path(file);
    }
    return r;
}

}  // namespace vellora
