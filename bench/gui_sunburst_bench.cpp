// Cost of one frame of the graphical mode showing the sunburst of a tree of a
// million files, measured headless (no window, no GPU): idle (nothing
// changes, the arcs are reused), with the pointer moving over the rings, and
// when the arcs are rebuilt (the area changed).
//
//   gui_sunburst_bench --benchmark_filter=.
#include <cmath>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "gui/shell/app_actions.h"

#include "bench_rng.h"
#include "gui_headless.h"
#include "gui/views/sunburst/sunburst_view.h"

namespace vellora {
namespace {

// 10 × 10 × 10 folders of 1000 files each. File sizes are skewed (e^(16u)
// bytes) and so are the folders (each scales its files by e^(4v)), so that
// many folders of the third level are wide enough for an arc of their own.
ScanTree million_files() {
    ScanTree tree;
    bench::Rng rng;
    uint64_t next = 1;
    tree.apply(ScanMessage::dir_started(1, 0, NO_PARENT, "root"));
    auto dir = [&](uint64_t parent) {
        const uint64_t id = next++;
        tree.apply(ScanMessage::dir_started(1, id, parent, "d" + std::to_string(id)));
        return id;
    };
    for (int i = 0; i < 10; ++i) {
        const uint64_t a = dir(0);
        for (int j = 0; j < 10; ++j) {
            const uint64_t b = dir(a);
            for (int k = 0; k < 10; ++k) {
                const uint64_t c = dir(b);
                const double weight = std::exp(rng.unit() * 4.0);
                for (int f = 0; f < 1000; ++f) {
                    const uint64_t id = next++;
                    const auto size = static_cast<uint64_t>(std::exp(rng.unit() * 16.0) * weight);
                    tree.apply(ScanMessage::file_scanned(1, id, c, size,
                                                         (size + 4095) / 4096 * 4096, std::nullopt,
                                                         "f" + std::to_string(id)));
                }
            }
        }
    }
    return tree;
}

// The program's frames showing the sunburst of a million files.
class Headless {
  public:
    Headless() {
        Tab& tab = app().active();
        tab.tree = million_files();
        tab.root_path = "/synthetic";
        mark_layout_dirty(tab);
        apply_content_action(app(), content_action::SetView{ViewMode::Sunburst}, app_.now());
    }
    FrameOutput frame() { return app_.frame(); }
    AppState& app() { return app_.app(); }

  private:
    bench::HeadlessApp app_;
};

Headless& headless() {
    static Headless h;
    return h;
}

void settle(Headless& h) {
    ImGui::GetIO().MousePos = ImVec2(-1000, -1000);
    for (int i = 0; i < 20; ++i) h.frame();
}

// Nothing changes: the arcs are reused and only drawn.
void BM_SunburstIdleFrame(benchmark::State& state) {
    Headless& h = headless();
    settle(h);
    FrameOutput out;
    for (auto _ : state) out = h.frame();
    const Tab& tab = h.app().active();
    state.counters["arcs"] = static_cast<double>(sunburst_state(tab).arcs.size());
    state.counters["tree_nodes"] = static_cast<double>(tab.tree.size());
    state.counters["repaints_without_input"] = out.repaint.kind == RepaintRequest::OnInput ? 0 : 1;
}
BENCHMARK(BM_SunburstIdleFrame)->Unit(benchmark::kMillisecond);

// The pointer sweeps over the rings: hit tests, the highlighted subtree and
// the tooltip every frame.
void BM_SunburstHoverFrame(benchmark::State& state) {
    Headless& h = headless();
    settle(h);
    float angle = 0;
    for (auto _ : state) {
        angle += 0.37f;
        ImGui::GetIO().MousePos = ImVec2(700 + std::cos(angle) * 150, 450 + std::sin(angle) * 150);
        h.frame();
    }
}
BENCHMARK(BM_SunburstHoverFrame)->Unit(benchmark::kMillisecond);

// The arcs and legend rows built anew every frame, as while the area changes.
void BM_SunburstRebuildFrame(benchmark::State& state) {
    Headless& h = headless();
    settle(h);
    for (auto _ : state) {
        invalidate_layout(h.app().active(), Clock::now());
        h.frame();
    }
}
BENCHMARK(BM_SunburstRebuildFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
