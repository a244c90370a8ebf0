/*
 * Streams a JSON document into a buffer and hands the buffer to the sink once it holds at least 64
 * KiB when an object or array closes, and also at finish and on destruction. A stack of levels
 * records, for each open container, whether anything was written into it yet. before_value reads
 * that to place commas and line breaks, and after_key_ keeps the value that follows a key on the
 * key's line.
 */
#include "cli/json_writer.h"

#include <fmt/format.h>

#include "tree/utf8.h"

namespace vellora {
namespace {
constexpr size_t kBlock = size_t{1} << 16;
}

void JsonWriter::newline() {
    buf_.push_back('\n');
    buf_.append(levels_.size() * 2, ' ');
}

// A value right after key() gets no comma or newline, since key() already placed them; a value
// outside any container gets neither.
void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& l = levels_.back();
    if (!l.empty) buf_.push_back(',');
    l.empty = false;
    newline();
}

void JsonWriter::begin_object() {
    before_value();
    buf_.push_back('{');
    levels_.push_back({false, true});
}

void JsonWriter::begin_array() {
    before_value();
    buf_.push_back('[');
    levels_.push_back({true, true});
}

void JsonWriter::end_object() {
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    // An empty container closes on its own line, giving {} or [].
    if (!empty) newline();
    buf_.push_back('}');
    if (buf_.size() >= kBlock) flush();
}

void JsonWriter::end_array() {
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) newline();
    buf_.push_back(']');
    if (buf_.size() >= kBlock) flush();
}

JsonWriter& JsonWriter::key(std::string_view k) {
    before_value();
    put_string(k);
    buf_.append(": ");
    after_key_ = true;
    return *this;
}

void JsonWriter::value(std::string_view s) {
    before_value();
    put_string(s);
}

void JsonWriter::value(uint64_t n) {
    before_value();
    fmt::format_to(std::back_inserter(buf_), "{}", n);
}

void JsonWriter::value(bool b) {
    before_value();
    buf_.append(b ? "true" : "false");
}

void JsonWriter::put_string(std::string_view s) {
    std::string repaired;
    if (!is_valid_utf8(s)) {
        repaired = lossy_utf8(s);
        s = repaired;
    }
    buf_.push_back('"');
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': buf_.append("\\\""); break;
            case '\\': buf_.append("\\\\"); break;
            case '\n': buf_.append("\\n"); break;
            case '\t': buf_.append("\\t"); break;
            case '\r': buf_.append("\\r"); break;
            case '\b': buf_.append("\\b"); break;
            case '\f': buf_.append("\\f"); break;
            default:
                if (c < 0x20 || c == 0x7F)
                    fmt::format_to(std::back_inserter(buf_), "\\u{:04x}", c);
                else
                    buf_.push_back(ch);
        }
    }
    buf_.push_back('"');
}

void JsonWriter::finish() {
    buf_.push_back('\n');
    flush();
}

void JsonWriter::flush() {
    if (buf_.empty()) return;
    sink_(buf_);
    buf_.clear();
}

}  // namespace vellora
