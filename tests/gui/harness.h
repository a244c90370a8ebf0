#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <future>
#include <thread>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/shell/app_state.h"
#include "gui/base/context_store.h"
#include "gui/shell/frame.h"
#include "support/test_support.h"

namespace vellora::test {

// Hands out texture ids without a GPU and counts what is alive.
class FakeTextures : public TextureFactory {
  public:
    ImTextureID create(const RgbaImage& image) override;
    void destroy(ImTextureID texture) override;
    size_t created = 0;
    size_t destroyed = 0;
    RgbaImage last_image;
};

// A folder chooser whose answer the test gives.
class FakeChooser : public FolderChooser {
  public:
    FolderPromise open() override;
    // Answers the open request (a path, or absent for a cancel).
    void answer(FolderChoice choice);
    size_t opened = 0;

  private:
    std::optional<std::promise<FolderChoice>> pending_;
};

struct HarnessOptions {
    std::optional<std::string> start_folder;
    // Scans read hand-filled channels (see channel()) instead of the disk.
    bool fake_scans = false;
    // What the desktop says about dark colours (absent: no such setting).
    std::optional<bool> desktop_dark;
    // Settings text placed in the configuration folder before start.
    std::optional<std::string> config_text;
    ImVec2 display_size = ImVec2(1200, 800);
    // What the stand-in drive detector says of every folder.
    DriveType detected_drive = DriveType::SSD;
};

// A toolkit context with no window: frames are driven with synthetic time,
// pointer and keys, and the test reads back AppState, the actions the frame
// applied and the draw lists. Points the XDG folders at a temporary folder.
class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    AppState& app() { return *app_; }
    FakeTextures& textures() { return textures_; }
    FakeChooser& chooser() { return chooser_; }
    const TempDir& home() const { return home_; }
    std::string config_path() const;
    std::string history_dir() const;

    // Runs one frame `step` after the previous one, with the given extra input.
    FrameOutput frame(FrameInput input = {}, Clock::duration step = std::chrono::milliseconds(16));
    // Frames until `done` holds (real time passes, for real scans); false on timeout.
    template <typename Pred>
    bool run_until(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(20));
    Instant now() const { return now_; }
    void advance(Clock::duration d) { now_ += d; }

    // Pointer and keyboard. A click is a press frame and a release frame.
    void move_to(ImVec2 pos);
    void click(ImVec2 pos, int button = 0);
    // Ctrl and Shift held down through the following frames (until released
    // by another call), as for Ctrl+click and Shift+click.
    void hold_modifiers(bool ctrl, bool shift);
    FrameOutput press(Key key, bool ctrl = false, bool shift = false, bool alt = false);
    // Text typed into the field that has the keyboard focus, in one frame.
    void type(const char* text);
    // Enter for the toolkit's text fields: down for a frame, then up.
    void press_enter();
    FrameOutput drop(std::vector<std::string> paths);

    // The channels of scans started with fake_scans, in start order, and the
    // scan id of each.
    struct FakeScan {
        std::shared_ptr<QueueReceiver::Channel> channel;
        uint64_t scan_id = 0;
        std::string path;
        DriveType drive = DriveType::SSD;  // what it was started with
    };
    std::vector<FakeScan>& fake_scans() { return fake_scans_; }

    // Draw-list queries on the last frame.
    bool drew_colour(ImU32 colour) const;
    // Bounding box of every vertex of that colour; absent when there is none.
    std::optional<ImRect> colour_bounds(ImU32 colour) const;
    // The same within one window's drawing.
    std::optional<ImRect> colour_bounds(const char* window, ImU32 colour) const;
    bool drew_texture(ImTextureID texture) const;
    // Vertices of one window's draw list ("##toast3" …), empty when not drawn.
    std::vector<ImDrawVert> window_vertices(const char* name) const;

  private:
    void set_pointer(ImVec2 pos, int button, bool down);

    TempDir home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
    ImGuiContext* context_ = nullptr;
    ContextStore store_;
    FakeTextures textures_;
    FakeChooser chooser_;
    std::unique_ptr<AppState> app_;
    Instant now_;
    std::vector<FakeScan> fake_scans_;
    bool held_ctrl_ = false;
    bool held_shift_ = false;
    uint64_t next_scan_id_ = 1000;
};

template <typename Pred>
bool Harness::run_until(Pred done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
    }
    return true;
}

// Options for a harness whose scans read hand-filled channels.
HarnessOptions fake_scans();

// The texts of the notifications on screen, oldest first.
std::vector<std::string> toast_texts(const AppState& app);

// A message source helper: the messages of a small scan, in order.
std::vector<ScanMessage> small_scan_messages(uint64_t scan_id, const std::string& root_name,
                                             size_t files);

}  // namespace vellora::test
