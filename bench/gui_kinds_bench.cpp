// The Types and Ages switches and the search by name in the window, headless,
// on a finished tree of a million files of mixed kinds and ages (as in
// kinds_bench): the frames that switch to a view (its rows built a step per
// frame), the longest of them, and an idle frame once built.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_rng.h"
#include "gui/shell/results_body.h"
#include "gui/views/lists/lists_view.h"
#include "gui_headless.h"

namespace vellora {
namespace {

constexpr int64_t kNow = 1781524800;
constexpr int64_t kYear = 365 * 86400;

ScanTree kinds_tree() {
    static constexpr std::array<const char*, 12> kSuffixes = {
        ".mp4", ".jpg", ".pdf", ".tar.gz", ".iso", ".c", ".o", ".so.6", ".log", ".sqlite", "", ".tmp"};
    ScanTree t;
    t.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "root"));
    bench::Rng rng;
    uint64_t id = 1;
    for (int d = 0; d < 1000; ++d) {
        const uint64_t dir = id++;
        t.apply(ScanMessage::dir_started(1, dir, 0, "dir" + std::to_string(d)));
        for (int f = 0; f < 1000; ++f) {
            const auto size = static_cast<uint64_t>(std::exp(rng.unit() * 16.0));
            const auto mtime = kNow - static_cast<int64_t>(rng.unit() * 20.0 * kYear);
            const std::string stem = f % 97 == 0 ? "Makefile" : "file" + std::to_string(id);
            t.apply(ScanMessage::file_scanned(1, id++, dir, size, (size + 4095) / 4096 * 4096,
                                              Timestamp{mtime, 0},
                                              stem + kSuffixes[rng.next() % kSuffixes.size()]));
        }
    }
    return t;
}

// The results body alone, 16 ms apart, the pointer away.
class Body {
  public:
    Body() {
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
        tab().tree = kinds_tree();
        tab().root_path = "/bench";
    }
    ~Body() { ImGui::DestroyContext(); }
    // The frame's time in milliseconds; whether it asked for another.
    double frame(bool* more = nullptr) {
        now_ += std::chrono::milliseconds(16);
        app_.frame_requested = false;
        const auto t0 = std::chrono::steady_clock::now();
        ImGui::NewFrame();
        begin_panel("##central", ImVec2(0, 44), ImVec2(1400, 856), Colour::hex(0x101010));
        draw_results_body(app_, tab(), ImVec2(8, 92), ImVec2(1392, 860), now_);
        end_panel();
        ImGui::Render();
        if (more) *more = app_.frame_requested;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    Tab& tab() { return app_.tabs.front(); }

  private:
    ContextStore store_;
    AppState app_;
    Instant now_ = Clock::now();
};

// Switching to Types (0) or Ages (1): frames until the rows are built, the
// longest of them, then the idle frame (the iterations).
void BM_SwitchToKinds(benchmark::State& state) {
    Body body;
    Tab& tab = body.tab();
    tab.view.view_mode = ViewMode::Lists;
    body.frame();
    lists_state(tab).kind = state.range(0) == 0 ? ListKind::Types : ListKind::Ages;
    double longest = 0, total = 0;
    int frames = 0;
    for (bool more = true; more && frames < 1000; ++frames) {
        const double ms = body.frame(&more);
        longest = std::max(longest, ms);
        total += ms;
    }
    for (auto _ : state) body.frame();
    state.counters["switch_frames"] = frames;
    state.counters["switch_longest_ms"] = longest;
    state.counters["switch_total_ms"] = total;
    state.SetLabel(state.range(0) == 0 ? "Types, then idle" : "Ages, then idle");
}
BENCHMARK(BM_SwitchToKinds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Typing a name into the search: frames until every match is ranked.
void BM_FindInWindow(benchmark::State& state) {
    Body body;
    Tab& tab = body.tab();
    body.frame();
    tab.view.find.open = true;
    tab.view.find.text = state.range(0) == 0 ? "makefile" : "file";
    // Elapsed time at 60 frames a second: every frame that takes less than
    // 16.7 ms still waits for the next.
    double longest = 0, total = 0, first = 0, counted = 0, elapsed = 0;
    int frames = 0;
    for (bool more = true; more && frames < 2000; ++frames) {
        const double ms = body.frame(&more);
        longest = std::max(longest, ms);
        total += ms;
        elapsed += std::max(ms, 1000.0 / 60);
        const auto& search = tab.view.find.search;
        if (first == 0 && search && (search->ranked().size() >= 40 || search->counted()))
            first = elapsed;
        if (counted == 0 && search && search->counted()) counted = elapsed;
    }
    for (auto _ : state) body.frame();
    state.counters["frames"] = frames;
    state.counters["longest_ms"] = longest;
    state.counters["first_screen_ms"] = first;
    state.counters["count_ms"] = counted;
    state.counters["total_ms"] = total;
    state.SetLabel(tab.view.find.text + ", then idle");
}
BENCHMARK(BM_FindInWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
