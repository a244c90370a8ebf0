/*
 * Appends one line per presented frame to a file, opened for appending only when the path is given
 * and non-empty; when the file could not be opened every method returns at once. Each frame calls
 * begin, drawing and note in that order: the first two store times and the folder, and note
 * measures both spans up to its own time, writes them and flushes.
 */
#include "gui/shell/frame_log.h"

#include <imgui.h>

namespace vellora {

FrameLog::FrameLog(const char* path) : file_(path && *path ? std::fopen(path, "a") : nullptr) {}

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

void FrameLog::begin(uint64_t folder) {
    if (!file_) return;
    clock_gettime(CLOCK_REALTIME, &begun_);
    folder_ = folder;
}

void FrameLog::drawing() {
    if (file_) clock_gettime(CLOCK_REALTIME, &drawing_);
}

void FrameLog::note(uint64_t entries) {
    if (!file_) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Signed arithmetic lets a negative nanosecond difference borrow from the seconds: 1 s
    // 900,000,000 ns to 2 s 100,000,000 ns gives 1000 − 800 = 200 ms.
    const auto ms = [](const timespec& a, const timespec& b) {
        return static_cast<double>(b.tv_sec - a.tv_sec) * 1e3 +
               static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e6;
    };
    // With no draw data the vertex count is written as 0.
    const ImDrawData* drawn = ImGui::GetDrawData();
    std::fprintf(file_, "%lld.%06ld %llu %d %.1f %.1f %llu\n", static_cast<long long>(now.tv_sec),
                 now.tv_nsec / 1000, static_cast<unsigned long long>(folder_),
                 drawn ? drawn->TotalVtxCount : 0, ms(begun_, now), ms(drawing_, now),
                 static_cast<unsigned long long>(entries));
    // Flushing after each line lets a reader outside the process see every frame at once.
    std::fflush(file_);
}

}  // namespace vellora
