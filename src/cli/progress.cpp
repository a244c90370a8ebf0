#include "cli/progress.h"

#include <fmt/format.h>

#include <string>

#include "cli/format.h"

namespace vellora {

ScanProgress::ScanProgress(std::FILE* out, bool enabled, Clock::time_point start)
    : out_(out), enabled_(enabled), start_(start) {}

std::string ScanProgress::text(uint64_t entries, uint64_t bytes, Clock::duration elapsed) {
    const double secs = std::chrono::duration<double>(elapsed).count();
    return fmt::format("Scanning… {} {}, {}, {:.1f} s", group_thousands(entries),
                       entries == 1 ? "entry" : "entries", format_size(bytes), secs);
}

void ScanProgress::update(uint64_t entries, uint64_t bytes) {
    if (!enabled_) return;
    const auto now = Clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    shown_ = true;
    // Back to the line start, the text, then erase what a longer line left.
    const std::string line = "\r" + text(entries, bytes, now - start_) + "\x1b[K";
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

void ScanProgress::clear() {
    if (!enabled_) return;
    enabled_ = false;
    if (!shown_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
}

}  // namespace vellora
