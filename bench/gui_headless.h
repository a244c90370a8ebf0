#pragma once
// The whole graphical mode in a toolkit context without a window (no GPU):
// the program's fonts, textures that only hand out ids, and settings folders
// under /tmp so that nothing of the user's is touched. Frames run through
// update_frame like the window's, 100 ms apart.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include <imgui.h>

#include "gui/platform/fonts.h"
#include "gui/shell/app_state.h"
#include "gui/shell/context_store.h"
#include "gui/shell/frame.h"

namespace vellora::bench {

class NoTextures : public TextureFactory {
  public:
    ImTextureID create(const RgbaImage&) override {
        return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(++next_));
    }
    void destroy(ImTextureID) override {}

  private:
    uintptr_t next_ = 0;
};

class HeadlessApp {
  public:
    // `adjust` may replace services (a synthetic scanner, no probe).
    explicit HeadlessApp(const std::function<void(Services&)>& adjust = {}) {
        ::setenv("XDG_CONFIG_HOME", "/tmp/vellora-bench/config", 1);
        ::setenv("XDG_DATA_HOME", "/tmp/vellora-bench/data", 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1400, 900);
        io.DeltaTime = 0.1f;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        attach_store(&store_);
        store_.set(build_fonts(*io.Fonts));
        Services services = default_services();
        services.textures = &textures_;
        services.desktop_prefers_dark = [] { return std::optional<bool>(true); };
        if (adjust) adjust(services);
        app_.emplace(create_app_state(std::nullopt, services));
        app_->history_store.reset();  // the benchmarks measure frames, not saving
    }
    ~HeadlessApp() {
        app_.reset();
        ImGui::DestroyContext();
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    FrameOutput frame() {
        now_ += std::chrono::milliseconds(100);
        FrameInput input;
        input.now = now_;
        ImGui::NewFrame();
        const FrameOutput out = update_frame(*app_, input);
        ImGui::Render();
        return out;
    }
    AppState& app() { return *app_; }
    Instant now() const { return now_; }

  private:
    ContextStore store_;
    NoTextures textures_;
    std::optional<AppState> app_;
    Instant now_ = Clock::now();
};

}  // namespace vellora::bench
