/*
 * Draws one status line that overwrites itself. The constructor records once whether TERM is
 * "dumb" and whether output is UTF-8. update redraws at most every 100 ms, starting each drawing
 * with a carriage return. clear erases the line and turns drawing off for good.
 */
#include "cli/progress.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

#include "cli/format.h"
#include "tree/utf8.h"

namespace vellora {

namespace {
bool dumb_terminal() {
    const char* term = std::getenv("TERM");
    return term && std::string_view(term) == "dumb";
}
}  // namespace

ScanProgress::ScanProgress(std::FILE* out, bool enabled, Clock::time_point start, std::string label)
    : out_(out), enabled_(enabled), start_(start), label_(std::move(label)),
      dumb_(dumb_terminal()), utf8_(output_is_utf8()) {}

std::string ScanProgress::text(uint64_t entries, uint64_t bytes, Clock::duration elapsed,
                               std::string_view label) {
    const double secs = std::chrono::duration<double>(elapsed).count();
    return fmt::format("{} {} {}, {}, {:.1f} s", label, group_thousands(entries),
                       entries == 1 ? "entry" : "entries", format_size(bytes), secs);
}

void ScanProgress::update(uint64_t entries, uint64_t bytes) {
    if (!enabled_) return;
    const auto now = Clock::now();
    // The first call always draws, because shown_ is still false; later calls within 100 ms of the
    // last drawing are dropped.
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    shown_ = true;
    // Back to the line start, the text, then erase what a longer line left.
    std::string body = text(entries, bytes, now - start_, label_);
    if (!utf8_) body = ascii_drawing(body);
    std::string line = "\r" + body;
    // Terminals that know control sequences erase the old tail with an escape; a dumb terminal
    // needs spaces instead.
    if (!dumb_) {
        line += "\x1b[K";
    } else {
        const size_t width = utf8_length(body);
        // Example: a 30-character line after a 34-character one gets 4 trailing spaces, covering
        // the old tail.
        if (width < last_width_) line.append(last_width_ - width, ' ');
        last_width_ = width;
    }
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

void ScanProgress::clear() {
    if (!enabled_) return;
    enabled_ = false;
    if (!shown_) return;
    if (dumb_)
        std::fputs(("\r" + std::string(last_width_, ' ') + "\r").c_str(), out_);
    else
        std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
}

}  // namespace vellora
