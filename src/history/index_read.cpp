/*
 * Parses index.json from the JSON library's SAX events: sax_parse hands each event to
 * IndexHandler, which keeps a stack of frames for the objects and array it is inside, the known
 * key whose value comes next, and a depth counter for values under unknown keys. Each context has
 * a key table whose positions double as bit positions in its frame's seen mask, so a repeated key
 * fails as soon as it is met and a missing required key fails when its object closes. parse wraps
 * the call and turns a rejected event or exception into a message; parse_index feeds it a string
 * view, read_index a stdio stream over a descriptor from open_regular_file.
 */
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "history/file_io.h"
#include "history/index_json.h"

namespace vellora {

namespace {

using json = nlohmann::json;

// The objects of the index and their keys, in field order.
enum class Ctx { Root, Entries, Entry, ScanTime, FsInfo };

constexpr std::array<std::string_view, 1> kRootKeys = {"entries"};
// Each enumerator is the position of its key in the table above and so also its bit in
// Frame::seen.
enum RootKey { kEntries };

constexpr std::array<std::string_view, 8> kEntryKeys = {"id",         "root_path",  "scan_time",
                                                        "total_size", "file_count", "dir_count",
                                                        "drive_type", "fs_info"};
enum EntryKey { kId, kRootPath, kScanTime, kTotalSize, kFileCount, kDirCount, kDriveType, kFsInfo };
// Bits 0 to 5: drive_type and fs_info may be absent.
constexpr unsigned kEntryRequired = (1u << kId) | (1u << kRootPath) | (1u << kScanTime) |
                                    (1u << kTotalSize) | (1u << kFileCount) | (1u << kDirCount);

constexpr std::array<std::string_view, 2> kTimeKeys = {"secs_since_epoch", "nanos_since_epoch"};
enum TimeKey { kSecs, kNanos };

constexpr std::array<std::string_view, 8> kFsKeys = {
    "device_id",       "fs_type",    "total_bytes", "free_bytes",
    "available_bytes", "block_size", "volume_name", "device_name"};
enum FsKey {
    kDeviceId,
    kFsType,
    kTotalBytes,
    kFreeBytes,
    kAvailableBytes,
    kBlockSize,
    kVolume,
    kDevice
};
// kVolume is 6, so this is 64 - 1 = 63, the bits of the six keys before volume_name.
constexpr unsigned kFsRequired = (1u << kVolume) - 1;  // all but the two names

// The entries array has no keys, so its context gets an empty table.
std::span<const std::string_view> keys_of(Ctx ctx) {
    switch (ctx) {
        case Ctx::Root:
            return kRootKeys;
        case Ctx::Entry:
            return kEntryKeys;
        case Ctx::ScanTime:
            return kTimeKeys;
        case Ctx::FsInfo:
            return kFsKeys;
        case Ctx::Entries:
            break;
    }
    return {};
}

// A scalar JSON value as the handler receives it.
struct Value {
    // number is filled only for Unsigned and text only for String. The library reports
    // non-negative integers through number_unsigned, so what arrives as Negative is a negative
    // integer and no count accepts it.
    enum class Type { Null, Bool, Negative, Unsigned, Float, String } type;
    uint64_t number = 0;
    std::string* text = nullptr;
};

// Names the type of a rejected value in error messages.
const char* type_name(Value::Type t) {
    switch (t) {
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            return "boolean";
        case Value::Type::Negative:
            return "negative integer";
        case Value::Type::Unsigned:
            return "integer";
        case Value::Type::Float:
            return "floating point number";
        case Value::Type::String:
            return "string";
    }
    return "value";
}

// Builds the index straight from the parser's events, so that nothing but the
// entries themselves is kept in memory, and unknown values are passed over
// without being stored.
class IndexHandler {
  public:
    HistoryIndex index;
    std::string error;

    bool null() { return scalar({Value::Type::Null}); }
    bool boolean(bool) { return scalar({Value::Type::Bool}); }
    bool number_integer(json::number_integer_t) { return scalar({Value::Type::Negative}); }
    bool number_unsigned(json::number_unsigned_t v) { return scalar({Value::Type::Unsigned, v}); }
    bool number_float(json::number_float_t, const std::string&) {
        return scalar({Value::Type::Float});
    }
    bool string(std::string& s) { return scalar({Value::Type::String, 0, &s}); }
    bool binary(json::binary_t&) { return fail("unexpected binary value"); }

    // The order of checks matters: a skipped value swallows everything, the first object becomes
    // the root, every object in the entries array becomes a new entry, an object under an unknown
    // key is skipped, and only scan_time and fs_info take an object.
    bool start_object(std::size_t) {
        if (skip_depth_ > 0) return ++skip_depth_, true;
        if (stack_.empty()) return push(Ctx::Root);
        if (top().ctx == Ctx::Entries) {
            index.entries.emplace_back();
            return push(Ctx::Entry);
        }
        if (pending_ < 0) return ++skip_depth_, true;
        if (top().ctx == Ctx::Entry && pending_ == kScanTime) {
            time_ = {};
            return push(Ctx::ScanTime);
        }
        if (top().ctx == Ctx::Entry && pending_ == kFsInfo) {
            entry().fs_info.emplace();
            return push(Ctx::FsInfo);
        }
        return wrong_type("object");
    }

    // A top-level array or an array in place of an entry is rejected before the unknown-key test,
    // since neither position has a key; only the root's entries key takes an array.
    bool start_array(std::size_t) {
        if (skip_depth_ > 0) return ++skip_depth_, true;
        if (stack_.empty() || top().ctx == Ctx::Entries) return wrong_type("array");
        if (pending_ < 0) return ++skip_depth_, true;
        if (top().ctx == Ctx::Root && pending_ == kEntries) return push(Ctx::Entries);
        return wrong_type("array");
    }

    // pending_ is cleared first so that an unknown key leaves its value ignored. Only known keys
    // are checked for repeats, through their bit in the current frame.
    bool key(std::string& k) {
        if (skip_depth_ > 0) return true;
        const auto keys = keys_of(top().ctx);
        pending_ = -1;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != k) continue;
            if (top().seen & (1u << i)) return fail(fmt::format("duplicate field `{}`", k));
            top().seen |= 1u << i;
            pending_ = static_cast<int>(i);
        }
        return true;
    }

    bool end_object() { return end(); }
    bool end_array() { return end(); }

    // Keeps the first message if one is already set.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (error.empty()) error = e.what();
        return false;
    }

  private:
    // seen holds one bit per key of the frame's context, at the key's position in keys_of(ctx).
    struct Frame {
        Ctx ctx;
        unsigned seen = 0;
    };

    Frame& top() { return stack_.back(); }
    HistoryEntry& entry() { return index.entries.back(); }

    bool push(Ctx ctx) {
        stack_.push_back({ctx});
        pending_ = -1;
        return true;
    }

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // The key named in a wrong-type message, with a fallback when none is pending.
    std::string_view pending_key() {
        const auto keys = keys_of(top().ctx);
        return pending_ >= 0 ? keys[static_cast<size_t>(pending_)] : std::string_view("entry");
    }

    // The message depends on where the value stood: outside any object, as an element of the
    // entries array, or under a key.
    bool wrong_type(const char* got) {
        if (stack_.empty())
            return fail(fmt::format("invalid type: {}, expected the index object", got));
        if (top().ctx == Ctx::Entries)
            return fail(fmt::format("invalid type: {}, expected an entry object", got));
        return fail(fmt::format("invalid type: {} for `{}`", got, pending_key()));
    }

    // Reports the first required key, in field order, whose bit is not set. An entry holding only
    // id and root_path gives "missing field `scan_time`".
    bool missing(unsigned seen, unsigned required, std::span<const std::string_view> keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if ((required & (1u << i)) && !(seen & (1u << i)))
                return fail(fmt::format("missing field `{}`", keys[i]));
        }
        return true;
    }

    // Closing a skipped value only lowers the depth. Otherwise the frame is popped and its object
    // checked: the root needs entries, the array needs nothing, and a scan time needs both parts
    // before it is stored.
    bool end() {
        if (skip_depth_ > 0) return --skip_depth_, true;
        const Frame done = top();
        stack_.pop_back();
        switch (done.ctx) {
            case Ctx::Root:
                return missing(done.seen, 1u << kEntries, kRootKeys);
            case Ctx::Entries:
                return true;
            case Ctx::Entry:
                return missing(done.seen, kEntryRequired, kEntryKeys);
            case Ctx::FsInfo:
                return missing(done.seen, kFsRequired, kFsKeys);
            case Ctx::ScanTime: {
                if (!missing(done.seen, (1u << kSecs) | (1u << kNanos), kTimeKeys)) return false;
                return set_scan_time();
            }
        }
        return true;
    }

    // Nanoseconds of a second or more carry into the seconds.
    bool set_scan_time() {
        uint64_t secs = time_.secs;
        // nanos fits in 32 bits, so the carry is at most 4. For secs 10 and nanos 2,500,000,000
        // the carry is 2, giving 12 seconds and 500,000,000 nanoseconds.
        const uint64_t carry = time_.nanos / 1'000'000'000;
        // Tested before the addition so that it cannot wrap.
        if (secs > UINT64_MAX - carry)
            return fail("overflow deserializing SystemTime epoch offset");
        secs += carry;
        // The stored seconds are signed, so anything above INT64_MAX is refused.
        if (secs > static_cast<uint64_t>(INT64_MAX))
            return fail("overflow deserializing SystemTime");
        entry().scan_time = {static_cast<int64_t>(secs),
                             static_cast<uint32_t>(time_.nanos % 1'000'000'000)};
        return true;
    }

    // Skipped values are dropped, a scalar in place of the root or an entry is a type error,
    // values of unknown keys are ignored, and the rest go to the handler of the current context. A
    // scalar for the root's entries key falls to the default case.
    bool scalar(const Value& v) {
        if (skip_depth_ > 0) return true;
        if (stack_.empty() || top().ctx == Ctx::Entries) return wrong_type(type_name(v.type));
        if (pending_ < 0) return true;  // unknown key: its value is ignored
        switch (top().ctx) {
            case Ctx::Entry:
                return entry_value(v);
            case Ctx::ScanTime:
                return time_value(v);
            case Ctx::FsInfo:
                return fs_value(v);
            default:
                return wrong_type(type_name(v.type));
        }
    }

    bool unsigned_value(const Value& v, uint64_t& out) {
        if (v.type != Value::Type::Unsigned) return wrong_type(type_name(v.type));
        out = v.number;
        return true;
    }
    bool string_value(const Value& v, std::string& out) {
        if (v.type != Value::Type::String) return wrong_type(type_name(v.type));
        // Moves the text out of the parser's string instead of copying it.
        out = std::move(*v.text);
        return true;
    }
    bool optional_string(const Value& v, std::optional<std::string>& out) {
        // null clears the optional name; any other value must be a string.
        if (v.type == Value::Type::Null) return out.reset(), true;
        return string_value(v, out.emplace());
    }

    // Objects never reach this point, so a scalar for scan_time is always a type error and fs_info
    // accepts only null. drive_type must be null or exactly "SSD" or "HDD".
    bool entry_value(const Value& v) {
        HistoryEntry& e = entry();
        switch (pending_) {
            case kId:
                return string_value(v, e.id);
            case kRootPath:
                return string_value(v, e.root_path);
            case kTotalSize:
                return unsigned_value(v, e.total_size);
            case kFileCount:
                return unsigned_value(v, e.file_count);
            case kDirCount:
                return unsigned_value(v, e.dir_count);
            case kFsInfo:
                if (v.type == Value::Type::Null) return e.fs_info.reset(), true;
                return wrong_type(type_name(v.type));
            case kDriveType:
                if (v.type == Value::Type::Null) return e.drive_type.reset(), true;
                if (v.type != Value::Type::String) return wrong_type(type_name(v.type));
                if (*v.text == "SSD") return e.drive_type = DriveType::SSD, true;
                if (*v.text == "HDD") return e.drive_type = DriveType::HDD, true;
                return fail(fmt::format("unknown variant `{}`, expected `SSD` or `HDD`", *v.text));
            default:
                return wrong_type(type_name(v.type));
        }
    }

    // Values under unknown keys never get here, so any key other than kSecs is kNanos. The seconds
    // take any unsigned value and are range-checked in set_scan_time; the nanoseconds must fit in
    // 32 bits.
    bool time_value(const Value& v) {
        if (pending_ == kSecs) return unsigned_value(v, time_.secs);
        uint64_t nanos = 0;
        if (!unsigned_value(v, nanos)) return false;
        if (nanos > UINT32_MAX)
            return fail(fmt::format("invalid value: integer `{}`, expected u32", nanos));
        time_.nanos = static_cast<uint32_t>(nanos);
        return true;
    }

    bool fs_value(const Value& v) {
        // start_object emplaced fs_info before pushing this frame, so the dereference has a value.
        FilesystemInfo& fs = *entry().fs_info;
        switch (pending_) {
            case kDeviceId:
                return unsigned_value(v, fs.device_id);
            case kFsType:
                return string_value(v, fs.fs_type);
            case kTotalBytes:
                return unsigned_value(v, fs.total_bytes);
            case kFreeBytes:
                return unsigned_value(v, fs.free_bytes);
            case kAvailableBytes:
                return unsigned_value(v, fs.available_bytes);
            case kBlockSize:
                return unsigned_value(v, fs.block_size);
            case kVolume:
                return optional_string(v, fs.volume_name);
            case kDevice:
                return optional_string(v, fs.device_name);
            default:
                return wrong_type(type_name(v.type));
        }
    }

    std::vector<Frame> stack_;
    int pending_ = -1;  // the known key whose value comes next, or -1
    // Counts the objects and arrays open inside an ignored value; while it is above zero every
    // event is accepted and nothing is stored.
    size_t skip_depth_ = 0;
    // The parts of the scan_time object being read, kept until it closes; start_object clears them
    // for each new scan_time.
    struct {
        uint64_t secs = 0;
        uint32_t nanos = 0;
    } time_;
};

// Input is a string view or a stdio stream. A false result means a callback or the parser stopped
// the parse; the fallback text covers a stop that left no message.
template <typename Input>
Result<HistoryIndex, std::string> parse(Input&& input) {
    IndexHandler handler;
    bool ok = false;
    try {
        ok = json::sax_parse(std::forward<Input>(input), &handler);
    } catch (const json::exception& e) {
        return std::string(e.what());
    }
    if (!ok) return handler.error.empty() ? std::string("invalid index") : handler.error;
    return std::move(handler.index);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Result<HistoryIndex, std::string> parse_index(std::string_view text) {
    // An empty view may carry a null pointer, so it is swapped for a real empty text before the
    // parser reads it.
    return parse(text.data() == nullptr ? std::string_view("") : text);
}

Result<HistoryIndex, HistoryError> read_index(const std::string& path) {
    int err = 0;
    const int fd = open_regular_file(path, err);
    if (fd < 0) return HistoryError::io(io_error_text(err));
    // Once fdopen succeeds the stream owns the descriptor and fclose closes it.
    std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
    if (!file) {
        // errno is saved before close can change it; the descriptor is closed here because no
        // stream took it.
        err = errno;
        ::close(fd);
        return HistoryError::io(io_error_text(err));
    }
    std::setvbuf(file.get(), nullptr, _IOFBF, kFileBufferSize);
    // Cleared so that an errno left over from earlier is not blamed on a read; a stream error with
    // errno still 0 is reported as EIO.
    errno = 0;
    auto parsed = parse(file.get());
    // A read that failed half way looks to the parser like a document cut
    // short; it is an error of the disk, not damage to keep aside.
    if (std::ferror(file.get())) return HistoryError::io(io_error_text(errno != 0 ? errno : EIO));
    // Every other failure is a defect of the document itself.
    if (!parsed) return HistoryError::json(parsed.error());
    return std::move(parsed.value());
}

}  // namespace vellora
