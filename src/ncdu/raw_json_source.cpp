/*
 * Feeds a strict JSON parser from an export's input one byte at a time, through current() and
 * advance(), and rewrites string content that strict UTF-8 JSON would reject. Invalid lead bytes
 * and real U+FDD0..U+FDEF are turned into six-byte marker pairs, which are queued in pend_ and
 * served before the buffer. advance() tracks string, escape and checked-sequence state, so
 * rewriting happens only inside strings, and line and column stay those of the raw input.
 * restore_raw_bytes undoes the markers in parsed text.
 */
#include "ncdu/raw_json_source.h"

#include <cstring>

#include "tree/utf8.h"

namespace vellora {

// Compacts the unread tail to the front, then tops up the buffer. The first read that returns zero
// or an error sets eof_ for good.
bool RawJsonSource::fill() {
    if (eof_) return false;
    // Keep what is not consumed yet: a sequence being checked may span blocks.
    if (pos_ > 0) {
        std::memmove(buf_, buf_ + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    if (len_ < kSize) {
        const ssize_t n = in_.read(buf_ + len_, kSize - len_);
        if (n <= 0)
            eof_ = true;
        else
            len_ += static_cast<size_t>(n);
    }
    return pos_ < len_;
}

// Loops because one read may deliver fewer bytes than asked. It stops when a fill adds nothing, so
// callers must still check how much they got.
void RawJsonSource::want(size_t n) {
    while (len_ - pos_ < n && !eof_) {
        const size_t before = len_ - pos_;
        fill();
        if (len_ - pos_ == before) break;
    }
}

// Example: an invalid byte 0xC3 gives value 0x43, so the pair is EF B7 94, EF B7 A3. Line, column
// and text size count the consumed input bytes, not the six queued.
void RawJsonSource::queue_pair(unsigned char high, unsigned value, size_t consumed) {
    const unsigned char marker[6] = {0xEF, 0xB7, static_cast<unsigned char>(high + (value >> 4)),
                                     0xEF, 0xB7, static_cast<unsigned char>(0xA0 + (value & 15))};
    std::memcpy(pend_, marker, 6);
    pend_pos_ = 0;
    pend_len_ = 6;
    pos_ += consumed;
    column_ += consumed;
    text_bytes_ += consumed;
}

namespace {

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool RawJsonSource::prepare_escape() {
    want(6);
    if (len_ - pos_ < 6) return true;
    const unsigned char* p = buf_ + pos_;
    if (p[1] != 'u') return true;
    unsigned code = 0;
    for (int i = 2; i < 6; ++i) {
        const int v = hex_value(p[i]);
        if (v < 0) return true;
        code = code << 4 | static_cast<unsigned>(v);
    }
    if (code < 0xFDD0 || code > 0xFDEF) return true;
    queue_pair(0x98, code - 0xFDD0, 6);
    return false;
}

bool RawJsonSource::prepare_sequence() {
    // Make sure the longest sequence (4 bytes) is in the buffer, if the file has it.
    want(4);
    const unsigned char* p = buf_ + pos_;
    const size_t have = len_ - pos_;
    const unsigned char b = p[0];
    const int n = static_cast<int>(utf8_sequence_at(p, have).length);
    const bool valid = n > 0;
    // Example: EF B7 9A (U+FDDA) has offset 0x0A and is queued as EF B7 98, EF B7 AA.
    if (valid && n == 3 && b == 0xEF && p[1] == 0xB7 && p[2] >= 0x90 && p[2] <= 0xAF) {
        queue_pair(0x98, p[2] - 0x90u, 3);  // a real U+FDD0..U+FDEF
        return false;
    }
    if (valid) {
        seq_left_ = n;
        return true;
    }
    // One marker stands for the lead byte; the rest is looked at on its own.
    queue_pair(0x90, b - 0x80u, 1);
    return false;
}

void RawJsonSource::advance() {
    if (pend_pos_ < pend_len_) {
        ++pend_pos_;
        return;
    }
    if (pos_ == len_ && !fill()) return;
    const unsigned char c = buf_[pos_++];
    if (c == '\n') {
        ++line_;
        column_ = 0;
    } else {
        ++column_;
    }
    if (in_string_) ++text_bytes_;
    // seq_left_ counts the lead byte too. A non-ASCII byte ending a sequence can be neither a
    // quote nor a backslash, so string state is left alone.
    if (seq_left_ > 0) {
        --seq_left_;
        if (seq_left_ > 0) return;
        if (c >= 0x80) return;
    }
    if (!in_string_) {
        if (c == '"') {
            in_string_ = true;
            text_bytes_ = 0;
        }
    } else if (escape_) {
        escape_ = false;
    } else if (c == '\\') {
        escape_ = true;
    } else if (c == '"') {
        in_string_ = false;
    }
}

// Works in place because the output index never passes the input index. Example: EF B7 94 EF B7 A3
// becomes 0x80 + (4 << 4) + 3 = 0xC3. A six-byte run outside both ranges is copied unchanged.
std::string restore_raw_bytes(std::string text) {
    size_t out = 0;
    for (size_t i = 0; i < text.size();) {
        if (i + 6 <= text.size() && text[i] == '\xEF' && text[i + 1] == '\xB7' &&
            text[i + 3] == '\xEF' && text[i + 4] == '\xB7') {
            const auto hi = static_cast<unsigned char>(text[i + 2]);
            const auto lo = static_cast<unsigned char>(text[i + 5]);
            if (hi >= 0x90 && hi <= 0x97 && lo >= 0xA0 && lo <= 0xAF) {
                text[out++] = static_cast<char>(0x80 + ((hi - 0x90) << 4) + (lo - 0xA0));
                i += 6;
                continue;
            }
            if (hi >= 0x98 && hi <= 0x99 && lo >= 0xA0 && lo <= 0xAF) {
                // A real noncharacter: three bytes in place of six.
                text[out++] = '\xEF';
                text[out++] = '\xB7';
                text[out++] = static_cast<char>(0x90 + ((hi - 0x98) << 4) + (lo - 0xA0));
                i += 6;
                continue;
            }
        }
        text[out++] = text[i++];
    }
    text.resize(out);
    return text;
}

}  // namespace vellora
