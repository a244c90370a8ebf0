// Cost of one frame of the graphical mode, measured headless (no window, no
// GPU): the frame drains a running scan of a million files and draws every
// area into the toolkit's draw lists.
//
//   gui_frame_bench --benchmark_filter=.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "gui/shell/app_state.h"
#include "gui/shell/context_store.h"
#include "gui/platform/fonts.h"
#include "gui/shell/frame.h"

namespace vellora {
namespace {

constexpr uint64_t kFiles = 1000000;
constexpr uint64_t kFilesPerFolder = 1000;

// Produces the messages of a scan of kFiles files in kFiles / kFilesPerFolder
// folders on demand, so that a million messages never sit in memory at once.
class SyntheticScan : public ScanReceiver {
public:
    explicit SyntheticScan(uint64_t scan_id) : scan_id_(scan_id) {}
    RecvStatus try_receive(ScanMessage& out) override {
        const uint64_t folders = kFiles / kFilesPerFolder;
        if (step_ == 0) {
            out = ScanMessage::dir_started(scan_id_, 0, NO_PARENT, "root");
        } else if (folder_ < folders) {
            const uint64_t base = 1 + folder_ * (kFilesPerFolder + 1);
            if (file_ == 0) {
                out = ScanMessage::dir_started(scan_id_, base, 0, "folder" + std::to_string(folder_));
            } else if (file_ <= kFilesPerFolder) {
                out = ScanMessage::file_scanned(scan_id_, base + file_, base, 1000 + file_ * 37,
                                                4096, Timestamp{1700000000, 0},
                                                "file" + std::to_string(file_) + ".dat");
            } else {
                out = ScanMessage::dir_finished(scan_id_, base, kFilesPerFolder);
            }
            if (++file_ > kFilesPerFolder + 1) {
                file_ = 0;
                ++folder_;
            }
        } else if (!finished_) {
            out = ScanMessage::scan_finished(scan_id_);
            finished_ = true;
        } else {
            return RecvStatus::Closed;
        }
        ++step_;
        return RecvStatus::Message;
    }
    void cancel() override {}

private:
    uint64_t scan_id_;
    uint64_t step_ = 0;
    uint64_t folder_ = 0;
    uint64_t file_ = 0;
    bool finished_ = false;
};

class NoTextures : public TextureFactory {
public:
    ImTextureID create(const RgbaImage&) override {
        return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(++next_));
    }
    void destroy(ImTextureID) override {}

private:
    uintptr_t next_ = 0;
};

// A toolkit context without a window, with the program's fonts and settings
// folders under /tmp so that nothing of the user's is touched.
class Headless {
public:
    Headless() {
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
        services.probe_filesystem = [](const std::string&) { return std::nullopt; };
        services.start_scan = [this](const std::string&, DriveType) {
            return StartedScan{std::make_unique<SyntheticScan>(++scan_id_), scan_id_};
        };
        app_.emplace(create_app_state(std::nullopt, services));
        app_->history_store.reset();  // the benchmark measures frames, not saving
    }
    ~Headless() {
        app_.reset();
        ImGui::DestroyContext();
    }

    FrameOutput frame() {
        now_ += std::chrono::milliseconds(100);
        FrameInput input;
        input.now = now_;
        ImGui::NewFrame();
        const FrameOutput out = update_frame(*app_, input);
        ImGui::Render();
        return out;
    }
    void start_scan() {
        scan_in_tab(app_->active(), "/synthetic", now_, app_->services.start_scan,
                    app_->services.probe_filesystem);
    }
    AppState& app() { return *app_; }

private:
    ContextStore store_;
    NoTextures textures_;
    std::optional<AppState> app_;
    uint64_t scan_id_ = 0;
    Instant now_ = Clock::now();
};

// One frame while a scan of a million files runs: up to 50000 messages are
// applied and the whole window is drawn.
void BM_FrameWhileScanning(benchmark::State& state) {
    Headless headless;
    headless.start_scan();
    for (auto _ : state) {
        if (!headless.app().active().scanning) {
            state.PauseTiming();
            headless.start_scan();
            state.ResumeTiming();
        }
        headless.frame();
    }
    state.counters["messages_per_frame"] = static_cast<double>(MAX_MESSAGES_PER_FRAME);
    state.counters["tree_nodes"] = static_cast<double>(headless.app().active().tree.size());
}
BENCHMARK(BM_FrameWhileScanning)->Unit(benchmark::kMillisecond)->Iterations(60);

// A frame drawn after the scan finished (the results view with a million
// files), and whether an idle window asks for any frame at all.
void BM_FrameAfterScan(benchmark::State& state) {
    Headless headless;
    headless.start_scan();
    while (headless.app().active().scanning) headless.frame();
    for (int i = 0; i < 60; ++i) headless.frame();  // the notification fades away
    FrameOutput out;
    for (auto _ : state) out = headless.frame();
    state.counters["repaints_without_input"] = out.repaint.kind == RepaintRequest::OnInput ? 0 : 1;
}
BENCHMARK(BM_FrameAfterScan)->Unit(benchmark::kMillisecond);

// An idle frame of the folder (0) or file (1) list of the finished scan: the
// list is built in the first frame and kept; frames draw the rows in view.
void BM_ListsFrameAfterScan(benchmark::State& state) {
    Headless headless;
    headless.start_scan();
    while (headless.app().active().scanning) headless.frame();
    Tab& tab = headless.app().active();
    tab.view.view_mode = ViewMode::Pyramid;
    tab.view.list_kind = static_cast<ListKind>(state.range(0));
    tab.view.lists_dirty = true;
    for (int i = 0; i < 60; ++i) headless.frame();  // built; the notification fades away
    FrameOutput out;
    for (auto _ : state) out = headless.frame();
    state.counters["rows"] = static_cast<double>(tab.view.list_rows.size());
    state.counters["repaints_without_input"] = out.repaint.kind == RepaintRequest::OnInput ? 0 : 1;
}
BENCHMARK(BM_ListsFrameAfterScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
