#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vellora {

// The live status line of a command-line scan: entries found, their size and
// the elapsed time, redrawn on standard error at most ten times a second. It
// only appears when standard error is a terminal, so scripts and pipes see
// exactly the reports.
class ScanProgress {
  public:
    using Clock = std::chrono::steady_clock;
    // `label` begins the line ("Scanning…", "Importing…"). A terminal that
    // knows no control sequences (TERM=dumb) gets the line padded with spaces.
    ScanProgress(std::FILE* out, bool enabled, Clock::time_point start,
                 std::string label = "Scanning…");
    ~ScanProgress() { clear(); }
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

    bool enabled() const { return enabled_; }
    // Redraws when the last drawing is at least 100 ms old (the first at once).
    void update(uint64_t entries, uint64_t bytes);
    // Erases the line; nothing more is drawn after.
    void clear();

    // The text of the line, without the terminal controls.
    static std::string text(uint64_t entries, uint64_t bytes, Clock::duration elapsed,
                            std::string_view label = "Scanning…");

  private:
    std::FILE* out_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point last_{};
    std::string label_;
    bool dumb_;
    bool utf8_;
    size_t last_width_ = 0;  // of the line drawn last, for a dumb terminal
};

}  // namespace vellora
