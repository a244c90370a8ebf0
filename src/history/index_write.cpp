/*
 * Writes the history index by building the whole document as an ordered JSON object, whose keys
 * keep their insertion order, the same field order the reader's key tables use. The document is
 * streamed with two-space indentation through WriterBuf into an AtomicFileWriter, then flushed and
 * committed. On any failure the function returns before commit, so the old index stays in place.
 */
#include <iomanip>
#include <ostream>
#include <streambuf>

#include <nlohmann/json.hpp>

#include "history/file_io.h"
#include "history/index_json.h"
#include "tree/utf8.h"

namespace vellora {

namespace {

using ojson = nlohmann::ordered_json;

// Lets the JSON serializer stream into the file writer's buffer.
class WriterBuf : public std::streambuf {
  public:
    explicit WriterBuf(AtomicFileWriter& out) : out_(out) {}

  protected:
    int_type overflow(int_type c) override {
        // End of file is not a character: nothing is written and success is reported.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        // Returning eof on a failed write makes the stream set its badbit.
        return out_.write(&ch, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // Reports either all n bytes or none.
        return out_.write(s, static_cast<size_t>(n)) ? n : 0;
    }

  private:
    AtomicFileWriter& out_;
};

// Texts normally arrive as UTF-8 already; anything else is repaired so that
// one odd file-system label cannot keep the whole index from being written.
std::string utf8(const std::string& s) {
    return is_valid_utf8(s) ? s : lossy_utf8(s);
}

ojson optional_text(const std::optional<std::string>& s) {
    return s ? ojson(utf8(*s)) : ojson(nullptr);
}

ojson fs_json(const FilesystemInfo& fs) {
    ojson j = ojson::object();
    j["device_id"] = fs.device_id;
    j["fs_type"] = utf8(fs.fs_type);
    j["total_bytes"] = fs.total_bytes;
    j["free_bytes"] = fs.free_bytes;
    j["available_bytes"] = fs.available_bytes;
    j["block_size"] = fs.block_size;
    j["volume_name"] = optional_text(fs.volume_name);
    j["device_name"] = optional_text(fs.device_name);
    return j;
}

ojson entry_json(const HistoryEntry& e) {
    ojson j = ojson::object();
    j["id"] = utf8(e.id);
    j["root_path"] = utf8(e.root_path);
    ojson time = ojson::object();
    // The index holds no time before 1970; such a time is written as 1970.
    time["secs_since_epoch"] = static_cast<uint64_t>(e.scan_time.secs < 0 ? 0 : e.scan_time.secs);
    // The nanoseconds are dropped too, so such a time reads back as exactly 0 seconds and 0
    // nanoseconds.
    time["nanos_since_epoch"] = e.scan_time.secs < 0 ? 0u : e.scan_time.nanos;
    j["scan_time"] = std::move(time);
    j["total_size"] = e.total_size;
    j["file_count"] = e.file_count;
    j["dir_count"] = e.dir_count;
    j["drive_type"] = e.drive_type ? ojson(drive_type_text(*e.drive_type)) : ojson(nullptr);
    j["fs_info"] = e.fs_info ? fs_json(*e.fs_info) : ojson(nullptr);
    return j;
}

}  // namespace

std::optional<HistoryError> write_index(const std::string& path,
                                        const std::vector<HistoryEntry>& entries) {
    AtomicFileWriter out;
    if (const int err = out.open(path)) return HistoryError::index_write(io_error_text(err));
    {
        ojson doc = ojson::object();
        ojson& list = doc["entries"] = ojson::array();
        for (const HistoryEntry& e : entries) list.push_back(entry_json(e));
        WriterBuf buf(out);
        std::ostream os(&buf);
        try {
            // A failed write to the stream only sets its badbit and throws nothing. The catch
            // covers the serializer's own exceptions, such as its refusal of invalid UTF-8, which
            // utf8() repairs beforehand.
            os << std::setw(2) << doc;
        } catch (const ojson::exception& e) {
            return HistoryError::json(e.what());
        }
    }
    // Writes out the buffered tail; a failure is reported as IndexWrite with the system's error
    // text.
    if (!out.flush()) return HistoryError::index_write(io_error_text(out.error()));
    if (const int err = out.commit()) return HistoryError::index_write(io_error_text(err));
    return std::nullopt;
}

}  // namespace vellora
