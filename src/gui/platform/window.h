#pragma once

#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "settings/config.h"
#include "gui/base/input.h"
#include "gui/base/input_pacing.h"
#include "gui/base/svg_raster.h"
#include "gui/platform/x_event_times.h"

struct GLFWwindow;

namespace vellora {

// The native window with its OpenGL context and the toolkit's GLFW and
// OpenGL backends: the thin layer between the desktop and update_frame.
class Window {
  public:
    // Creates the window, still hidden, with the stored geometry kept within
    // the monitors and `icon` as its icon (none when absent); the error text
    // on failure.
    static std::optional<std::string> open(Window& out, const WindowState& stored,
                                           const std::optional<RgbaImage>& icon);
    // Maps the window on the screen.
    void show();
    ~Window();

    // Connects the current toolkit context to the window (backends and input);
    // detach before the context is destroyed.
    void attach_toolkit();
    void detach_toolkit();
    // Uploads the atlas again after it grew (between frames).
    void refresh_font_texture();

    // Sleeps until the next frame is due by `request`, or until input.
    void wait(const RepaintRequest& request);
    // Starts a toolkit frame and hands over what happened since the last one;
    // with `look_for_drags`, also whether something is dragged over the window.
    FrameInput begin_frame(bool look_for_drags);
    // Renders the toolkit's draw data and shows it.
    void end_frame();

    bool should_close() const;
    void request_close();
    // Wakes a waiting wait() from any thread.
    static void wake();

  private:
    friend struct WindowCallbacks;
    GLFWwindow* window_ = nullptr;
    bool backends_ready_ = false;
    FrameInput pending_;
    bool had_input_ = false;
    // When the last frame began, and the display's refresh rate (0: unknown),
    // which together bound how soon the next frame may begin.
    std::optional<Instant> last_frame_at_;
    int refresh_hz_ = 0;
    // Lets each key change state at most once per frame.
    InputPacer pacer_{2};  // GLFW_REPEAT
    PacedButtons buttons_;  // mouse buttons as the paced events left them
    std::optional<Instant> press_at_;  // the primary press the next frame shows
    ButtonEventTimes button_times_;
    // The monitors as last read: reading them asks the X server, so they are
    // read again only when the window moved or changed size, or a monitor
    // came or went.
    std::vector<MonitorArea> monitors_;
    std::optional<std::pair<std::pair<float, float>, std::pair<float, float>>> monitors_read_at_;
};

}  // namespace vellora
