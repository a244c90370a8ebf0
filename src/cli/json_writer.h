#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora {

// Writes a JSON document piece by piece, indented by two spaces, and hands it
// on in large blocks: a report of a million entries never exists whole in
// memory. Strings are written as valid UTF-8 (invalid bytes become U+FFFD)
// with every control character escaped, DEL included.
class JsonWriter {
  public:
    using Sink = std::function<void(std::string_view)>;
    explicit JsonWriter(Sink sink) : sink_(std::move(sink)) {}
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter() { flush(); }

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The key of the next member of the open object.
    JsonWriter& key(std::string_view k);
    void value(std::string_view s);
    void value(const char* s) { value(std::string_view(s)); }
    void value(uint64_t n);
    void value(bool b);
    // Ends the document with a newline and passes everything on.
    void finish();
    void flush();

  private:
    void before_value();
    void newline();
    void put_string(std::string_view s);

    Sink sink_;
    std::string buf_;
    struct Level {
        bool array;
        bool empty;
    };
    std::vector<Level> levels_;
    bool after_key_ = false;
};

}  // namespace vellora
