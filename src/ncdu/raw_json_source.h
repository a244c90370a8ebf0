#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "ncdu/export_input.h"

namespace vellora {

// Reads a JSON document from an export's input for a strict JSON parser while
// accepting what ncdu writes: names that are not valid UTF-8, as raw bytes
// inside strings. Each such byte is handed to the parser as a pair of Unicode
// noncharacters (U+FDD0+hi, U+FDE0+lo) that `restore_raw_bytes` turns back into
// the byte. A file name may hold those noncharacters itself (written as they
// are or as a \u escape), so every real U+FDD0..U+FDEF inside a string is
// handed over as a pair too (U+FDD8+hi, U+FDE0+lo of its offset from U+FDD0):
// every pair in a parsed string is then one of ours, and restoring is exact.
// Keeps the line and column of the input, so that errors point into the file
// as it is.
class RawJsonSource {
  public:
    explicit RawJsonSource(ExportInput& in) : in_(in) {}
    RawJsonSource(const RawJsonSource&) = delete;
    RawJsonSource& operator=(const RawJsonSource&) = delete;

    bool at_end() {
        if (text_too_long()) return true;
        return pend_pos_ == pend_len_ && pos_ == len_ && !fill();
    }
    // Longest text inside quotes that is read at all. Names hold at most a
    // few hundred bytes and paths a few thousand, even with every byte
    // written as an escape; a longer text would only take memory, so the
    // input ends there and the import fails.
    static constexpr uint64_t kMaxTextBytes = 64 * 1024;
    bool text_too_long() const { return text_bytes_ > kMaxTextBytes; }
    unsigned char current() {
        if (pend_pos_ < pend_len_) return pend_[pend_pos_];
        if (pos_ == len_ && !fill()) return 0;
        if (in_string_ && seq_left_ == 0) {
            const unsigned char c = buf_[pos_];
            if (c >= 0x80 && !prepare_sequence()) return pend_[pend_pos_];
            if (c == '\\' && !escape_ && !prepare_escape()) return pend_[pend_pos_];
        }
        return buf_[pos_];
    }
    void advance();

    uint64_t line() const { return line_; }
    uint64_t column() const { return column_; }
    // Why the input ended early; empty when it did not.
    const std::string& read_error() const { return in_.error(); }

    // An input iterator over the source, for the parser's iterator interface.
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;
        Iterator() = default;
        explicit Iterator(RawJsonSource* s) : s_(s) {}
        char operator*() const { return static_cast<char>(s_->current()); }
        Iterator& operator++() {
            s_->advance();
            return *this;
        }
        Iterator operator++(int) {
            s_->advance();
            return *this;
        }
        bool operator==(const Iterator& o) const { return done() == o.done(); }
        bool operator!=(const Iterator& o) const { return !(*this == o); }

      private:
        bool done() const { return !s_ || s_->at_end(); }
        RawJsonSource* s_ = nullptr;
    };
    Iterator begin() { return Iterator(this); }
    static Iterator end() { return Iterator(); }

  private:
    bool fill();
    // At a non-ASCII byte inside a string: checks the sequence it starts. A
    // valid one passes as it is; an invalid lead byte is replaced by its marker
    // (returns false).
    bool prepare_sequence();
    // At a backslash inside a string: an escaped U+FDD0..U+FDEF is replaced by
    // its pair (returns false); any other escape passes as it is.
    bool prepare_escape();
    // Makes at least `n` bytes available from pos_ when the file has them.
    void want(size_t n);
    // Queues the pair for a byte (`high` = 0x90) or a real noncharacter
    // (`high` = 0x98) and skips `consumed` input bytes.
    void queue_pair(unsigned char high, unsigned value, size_t consumed);

    static constexpr size_t kSize = 1 << 16;
    ExportInput& in_;
    unsigned char buf_[kSize];
    size_t pos_ = 0, len_ = 0;
    bool eof_ = false;
    unsigned char pend_[6];
    int pend_pos_ = 0, pend_len_ = 0;
    int seq_left_ = 0;  // continuation bytes of a checked sequence still to pass
    bool in_string_ = false, escape_ = false;
    uint64_t text_bytes_ = 0;  // bytes of the text being read
    uint64_t line_ = 1, column_ = 0;
};

// Turns the markers of RawJsonSource back into the raw bytes they stand for.
std::string restore_raw_bytes(std::string text);

}  // namespace vellora
