#pragma once
// The graphical mode in a toolkit context without a window (no GPU):
// the program's fonts, textures that only hand out ids, and settings folders
// under /tmp so that nothing of the user's is touched. Frames run through
// update_frame like the window's, 100 ms apart.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include <imgui.h>

#include "gui/drawing/panels.h"
#include "gui/platform/fonts.h"
#include "gui/shell/app_state.h"
#include "gui/base/context_store.h"
#include "gui/shell/frame.h"
#include "gui/views/sunburst/sunburst_view.h"
#include "gui/views/treemap/treemap_view.h"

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

// One view alone, without the rest of the window: a toolkit context without
// a window, one finished tab holding `tree`, and frames 16 ms apart that draw
// only the tab's treemap or sunburst into the results area. The pointer is
// elsewhere, so nothing is hovered.
class HeadlessView {
  public:
    static constexpr Rect kArea{8, 92, 1392, 860};

    // `prepare` may add to the tab (a comparison) before the first frame.
    explicit HeadlessView(ScanTree tree, const std::function<void(Tab&)>& prepare = {}) {
        ::setenv("XDG_CONFIG_HOME", "/tmp/vellora-bench/config", 1);
        ::setenv("XDG_DATA_HOME", "/tmp/vellora-bench/data", 1);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1400, 900);
        io.DeltaTime = 1.0f / 60;
        io.MousePos = ImVec2(-100, -100);
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        attach_store(&store_);
        store_.set(build_fonts(*io.Fonts));
        io.Fonts->Build();
        app_.tabs.emplace_back();
        tab().tree = std::move(tree);
        tab().root_path = "/bench";
        if (prepare) prepare(tab());
        frame();  // the first layout
    }
    ~HeadlessView() { ImGui::DestroyContext(); }
    HeadlessView(const HeadlessView&) = delete;
    HeadlessView& operator=(const HeadlessView&) = delete;

    void frame() {
        now_ += std::chrono::milliseconds(16);
        ImGui::NewFrame();
        begin_panel("##central", ImVec2(0, 44), ImVec2(1400, 856), Colour::hex(0x101010));
        if (tab().view.view_mode == ViewMode::Sunburst) {
            draw_sunburst(app_, tab(), kArea, now_);
        } else {
            draw_treemap(app_, tab(), kArea, now_);
        }
        end_panel();
        ImGui::Render();
    }
    Tab& tab() { return app_.tabs.front(); }
    Instant now() const { return now_; }

  private:
    ContextStore store_;
    AppState app_;
    Instant now_ = Clock::now();
};

}  // namespace vellora::bench
