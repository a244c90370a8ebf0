#include "gui/platform/window.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "gui/platform/drag_probe.h"
#include "gui/base/input_pacing.h"
#include "gui/base/press_time.h"
#include "gui/base/svg_raster.h"

namespace vellora {

namespace {

static_assert(GLFW_REPEAT == 2, "the input pacer is built with GLFW's repeat value");

Key key_from_glfw(int key) {
    switch (key) {
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        case GLFW_KEY_T:
            return Key::T;
        case GLFW_KEY_W:
            return Key::W;
        case GLFW_KEY_H:
            return Key::H;
        case GLFW_KEY_R:
            return Key::R;
        case GLFW_KEY_LEFT_BRACKET:
            return Key::LeftBracket;
        case GLFW_KEY_RIGHT_BRACKET:
            return Key::RightBracket;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        case GLFW_KEY_F:
            return Key::F;
        default:
            break;
    }
    if (key >= GLFW_KEY_1 && key <= GLFW_KEY_9) {
        return static_cast<Key>(static_cast<int>(Key::Num1) + (key - GLFW_KEY_1));
    }
    return Key::Other;
}

Window* owner(GLFWwindow* w) {
    return static_cast<Window*>(glfwGetWindowUserPointer(w));
}

void set_icon(GLFWwindow* window, const std::optional<RgbaImage>& image) {
    if (!image) return;  // the window simply has no icon
    GLFWimage icon{static_cast<int>(image->width), static_cast<int>(image->height),
                   const_cast<unsigned char*>(image->pixels.data())};
    glfwSetWindowIcon(window, 1, &icon);
}

// Set when a monitor is connected or disconnected (and before the first read).
bool monitors_changed = true;

void on_monitor(GLFWmonitor*, int) { monitors_changed = true; }

// Where the monitors are and how large their current modes are.
std::vector<MonitorArea> monitor_areas() {
    std::vector<MonitorArea> areas;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; monitors && i < count; ++i) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (!mode) continue;
        int x = 0;
        int y = 0;
        glfwGetMonitorPos(monitors[i], &x, &y);
        areas.push_back({static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(mode->width), static_cast<float>(mode->height)});
    }
    return areas;
}

}  // namespace

// Each callback records what update_frame needs and passes the event on to the
// toolkit's backend.
struct WindowCallbacks {
    static void key(GLFWwindow* w, int key, int scancode, int action, int mods) {
        Window* self = owner(w);
        self->had_input_ = true;
        PacedEvent event{PacedEvent::Key, key, scancode, action, mods, 0};
        if (self->pacer_.offer(event)) deliver(w, event);
        if (action == GLFW_PRESS || action == GLFW_REPEAT) {
            self->pending_.keys.push_back(
                KeyPress{key_from_glfw(key), (mods & GLFW_MOD_CONTROL) != 0,
                         (mods & GLFW_MOD_SHIFT) != 0, (mods & GLFW_MOD_ALT) != 0});
        }
    }
    static void character(GLFWwindow* w, unsigned int c) {
        Window* self = owner(w);
        self->had_input_ = true;
        PacedEvent event{PacedEvent::Char, 0, 0, 0, 0, c};
        if (self->pacer_.offer(event)) deliver(w, event);
    }
    static void deliver(GLFWwindow* w, const PacedEvent& e) {
        if (e.kind == PacedEvent::Char) {
            ImGui_ImplGlfw_CharCallback(w, e.codepoint);
        } else if (e.kind == PacedEvent::MouseButton) {
            // The buttons reach the toolkit in begin_frame, not through its
            // backend, which would read the live state and merge clicks.
            Window* self = owner(w);
            self->buttons_.apply(e, GLFW_RELEASE);
            if (e.key == GLFW_MOUSE_BUTTON_LEFT && e.action == GLFW_PRESS) self->press_at_ = e.at;
        } else {
            ImGui_ImplGlfw_KeyCallback(w, e.key, e.scancode, e.action, e.mods);
        }
    }
    static void mouse_button(GLFWwindow* w, int button, int action, int mods) {
        Window* self = owner(w);
        self->had_input_ = true;
        const Instant at =
            self->button_times_.take(button, action == GLFW_PRESS).value_or(Clock::now());
        PacedEvent event{PacedEvent::MouseButton, button, 0, action, mods, 0, at};
        if (self->pacer_.offer(event)) deliver(w, event);
    }
    static void scroll(GLFWwindow* w, double x, double y) {
        ImGui_ImplGlfw_ScrollCallback(w, x, y);
        owner(w)->had_input_ = true;
    }
    static void cursor_pos(GLFWwindow* w, double, double) { owner(w)->had_input_ = true; }
    static void cursor_enter(GLFWwindow* w, int entered) {
        ImGui_ImplGlfw_CursorEnterCallback(w, entered);
        owner(w)->had_input_ = true;
    }
    static void focus(GLFWwindow* w, int focused) {
        ImGui_ImplGlfw_WindowFocusCallback(w, focused);
        if (focused) owner(w)->pending_.focus_gained = true;
        owner(w)->had_input_ = true;
    }
    static void drop(GLFWwindow* w, int count, const char** paths) {
        for (int i = 0; i < count; ++i) owner(w)->pending_.dropped_paths.emplace_back(paths[i]);
        owner(w)->had_input_ = true;
    }
    static void refresh(GLFWwindow* w) { owner(w)->had_input_ = true; }
};

std::optional<std::string> Window::open(Window& out, const WindowState& stored,
                                        const std::optional<RgbaImage>& icon) {
    glfwSetErrorCallback(nullptr);
    if (!glfwInit()) {
        const char* description = nullptr;
        glfwGetError(&description);
        return std::string("Failed to open the window: ") +
               (description ? description : "no display");
    }
    // A stored size larger than any screen makes the window system fail at
    // every start, and a far-away position hides the window for good.
    const WindowState state = clamp_window_state(stored, monitor_areas());
    // OpenGL 3.2 first: from it on, the renderer draws a list of more than
    // 65,535 vertices (a busy sunburst) through vertex offsets, as the
    // toolkit's indices are 16 bits wide. A driver that offers less gets
    // the 3.0 context asked for before.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_COMPAT_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWmonitor* monitor = nullptr;
    int width = static_cast<int>(state.width);
    int height = static_cast<int>(state.height);
    if (state.fullscreen) {
        monitor = glfwGetPrimaryMonitor();
        if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
            width = mode->width;
            height = mode->height;
        }
    } else if (state.maximized) {
        glfwWindowHint(GLFW_MAXIMIZED, GLFW_TRUE);
    }
    GLFWwindow* window =
        glfwCreateWindow(std::max(width, 400), std::max(height, 300), "Vellora", monitor, nullptr);
    if (window == nullptr) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
        window = glfwCreateWindow(std::max(width, 400), std::max(height, 300), "Vellora", monitor,
                                  nullptr);
    }
    if (window == nullptr) {
        const char* description = nullptr;
        glfwGetError(&description);
        std::string text = std::string("Failed to create the window: ") +
                           (description ? description : "unknown error");
        glfwTerminate();
        return text;
    }
    out.window_ = window;
    glfwSetWindowUserPointer(window, &out);
    glfwSetWindowSizeLimits(window, 400, 300, GLFW_DONT_CARE, GLFW_DONT_CARE);
    if (!monitor) {
        // The stored position is the outer one (frame included).
        int left = 0;
        int top = 0;
        glfwGetWindowFrameSize(window, &left, &top, nullptr, nullptr);
        glfwSetWindowPos(window, static_cast<int>(state.x) + left, static_cast<int>(state.y) + top);
    }
    set_icon(window, icon);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    return std::nullopt;
}

void Window::show() {
    glfwShowWindow(window_);
}

void Window::attach_toolkit() {
    GLFWwindow* window = window_;
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    ImGui_ImplOpenGL3_Init("#version 130");
    backends_ready_ = true;
    pacer_.hold_modifier_releases(
        GLFW_RELEASE, {{GLFW_KEY_LEFT_CONTROL, GLFW_MOD_CONTROL},
                       {GLFW_KEY_RIGHT_CONTROL, GLFW_MOD_CONTROL},
                       {GLFW_KEY_LEFT_SHIFT, GLFW_MOD_SHIFT},
                       {GLFW_KEY_RIGHT_SHIFT, GLFW_MOD_SHIFT},
                       {GLFW_KEY_LEFT_ALT, GLFW_MOD_ALT},
                       {GLFW_KEY_RIGHT_ALT, GLFW_MOD_ALT},
                       {GLFW_KEY_LEFT_SUPER, GLFW_MOD_SUPER},
                       {GLFW_KEY_RIGHT_SUPER, GLFW_MOD_SUPER}});
    glfwSetKeyCallback(window, WindowCallbacks::key);
    glfwSetCharCallback(window, WindowCallbacks::character);
    glfwSetMouseButtonCallback(window, WindowCallbacks::mouse_button);
    glfwSetScrollCallback(window, WindowCallbacks::scroll);
    glfwSetCursorPosCallback(window, WindowCallbacks::cursor_pos);
    glfwSetCursorEnterCallback(window, WindowCallbacks::cursor_enter);
    glfwSetWindowFocusCallback(window, WindowCallbacks::focus);
    glfwSetDropCallback(window, WindowCallbacks::drop);
    glfwSetMonitorCallback(on_monitor);
    glfwSetWindowRefreshCallback(window, WindowCallbacks::refresh);
}

void Window::refresh_font_texture() {
    if (!backends_ready_) return;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

void Window::detach_toolkit() {
    if (!backends_ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    backends_ready_ = false;
}

Window::~Window() {
    if (window_ != nullptr) {
        glfwDestroyWindow(window_);
        glfwTerminate();
    }
}

namespace {

// Signalled by wake() from any thread (the signal watcher, the folder
// chooser) and watched while the window waits on the X connection.
int wake_fd() {
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

}  // namespace

namespace {

Clock::duration frame_interval(int refresh_hz) {
    // Without a refresh rate from the monitor (a virtual display) the cap is
    // 60 frames per second.
    const int hz = refresh_hz >= 24 && refresh_hz <= 500 ? refresh_hz : 60;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

}  // namespace

void Window::wait(const RepaintRequest& request) {
    // Never more frames than the display shows: with vertical sync the swap
    // already waits for the display, but where there is none (a software
    // renderer, a virtual display) a stream of input or a running fade would
    // otherwise be drawn as fast as the processor allows.
    if (last_frame_at_) {
        const Instant earliest = *last_frame_at_ + frame_interval(refresh_hz_);
        const Instant now = Clock::now();
        if (now < earliest) std::this_thread::sleep_for(earliest - now);
    }
    // After input the toolkit needs one more frame to settle (hover states,
    // popups opened by a click), so that frame follows at once.
    // Button events are timed by the server before they are read: those that
    // came in during a slow frame are read together, long after they happened.
    if (had_input_ || request.kind == RepaintRequest::Now) {
        had_input_ = false;
        button_times_.peek();
        glfwPollEvents();
        return;
    }
    std::optional<Clock::duration> timeout;
    if (request.kind == RepaintRequest::After) timeout = request.delay;
    if (button_times_.wait_for_x(timeout, wake_fd())) {
        button_times_.peek();
        glfwPollEvents();
        return;
    }
    if (request.kind == RepaintRequest::After) {
        glfwWaitEventsTimeout(std::chrono::duration<double>(request.delay).count());
    } else {
        glfwWaitEvents();
    }
}

FrameInput Window::begin_frame(bool look_for_drags) {
    last_frame_at_ = Clock::now();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < PacedButtons::kCount; ++i) io.MouseDown[i] = buttons_.down[i];
    ImGui::NewFrame();
    // A press held back by the pacing is shown late; double clicks are timed
    // by when it happened, and a click waiting to tell single from double
    // knows that another press is on its way.
    PrimaryPresses presses;
    presses.shown = std::exchange(press_at_, std::nullopt);
    for (const PacedEvent& e : pacer_.held()) {
        if (e.kind == PacedEvent::MouseButton && e.key == GLFW_MOUSE_BUTTON_LEFT &&
            e.action == GLFW_PRESS) {
            presses.waiting = e.at;
            break;
        }
    }
    set_primary_presses(presses);
    FrameInput input = std::move(pending_);
    pending_ = FrameInput{};
    input.now = Clock::now();
    input.files_hovered = look_for_drags && drag_over_window(window_);

    WindowGeometry& geometry = input.window;
    int x = 0;
    int y = 0;
    int left = 0;
    int top = 0;
    glfwGetWindowPos(window_, &x, &y);
    glfwGetWindowFrameSize(window_, &left, &top, nullptr, nullptr);
    geometry.outer_position =
        std::make_pair(static_cast<float>(x - left), static_cast<float>(y - top));
    int w = 0;
    int h = 0;
    glfwGetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0)
        geometry.inner_size = std::make_pair(static_cast<float>(w), static_cast<float>(h));
    const auto read_at = std::make_pair(*geometry.outer_position,
                                        geometry.inner_size.value_or(std::make_pair(0.0f, 0.0f)));
    if (monitors_changed || monitors_read_at_ != read_at) {
        monitors_ = monitor_areas();
        GLFWmonitor* primary = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = primary ? glfwGetVideoMode(primary) : nullptr;
        refresh_hz_ = mode ? mode->refreshRate : 0;
        monitors_read_at_ = read_at;
        monitors_changed = false;
    }
    geometry.monitors = monitors_;
    geometry.fullscreen = glfwGetWindowMonitor(window_) != nullptr;
    geometry.maximized = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) != 0;
    return input;
}

void Window::end_frame() {
    ImGui::Render();
    // Key and button events held back for this frame reach the toolkit for
    // the next one, which follows at once.
    const std::vector<PacedEvent> released = pacer_.frame_done();
    for (const PacedEvent& e : released) WindowCallbacks::deliver(window_, e);
    if (!released.empty() || pacer_.holding()) had_input_ = true;
    int w = 0;
    int h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window_);
}

bool Window::should_close() const {
    return glfwWindowShouldClose(window_) != 0;
}

void Window::request_close() {
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void Window::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd(), &one, sizeof one);
    glfwPostEmptyEvent();
}

}  // namespace vellora
