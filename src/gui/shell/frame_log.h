#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace vellora {

// For timing the window from outside (bench/quick_entry.sh): when
// VELLORA_FRAME_LOG names a file, every presented frame appends the wall
// clock's time, the node of the folder drawn, the vertices drawn, the
// milliseconds of work since the wait for events ended and, of them, those
// OpenGL took to draw and present the frame, and the entries of the tab's
// tree.
class FrameLog {
  public:
    explicit FrameLog(const char* path);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    // The frame's work begins (the wait for events is over); `folder` is the tab's shown folder as the frame begins: the one its
    // views draw (a navigation they ask for is applied after them).
    void begin(uint64_t folder);
    // OpenGL begins to draw and present the frame.
    void drawing();
    // The frame was presented; the tab's tree holds `entries`.
    void note(uint64_t entries);

  private:
    std::FILE* file_;
    timespec begun_{};
    timespec drawing_{};
    uint64_t folder_ = 0;
};

}  // namespace vellora
