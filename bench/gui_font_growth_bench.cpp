// Cost of growing the font atlas with the glyphs of 1,000 new CJK names
// (2 to 4 characters each, about 2,600 distinct characters): how long the
// interface thread is held (noting the characters while measuring the names,
// starting the build, putting the finished atlas in place) and how long the
// build takes on its own thread. Headless: the texture upload of the window
// is not included.
//
//   gui_font_growth_bench --benchmark_filter=. --benchmark_repetitions=3
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/platform/fonts.h"
#include "gui/base/context_store.h"

namespace vellora {
namespace {

std::string utf8(char32_t c) {
    std::string out;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

std::vector<std::string> cjk_names(uint64_t seed) {
    uint64_t state = seed;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    };
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        std::string name;
        const int length = 2 + static_cast<int>(next() % 3);
        for (int k = 0; k < length; ++k) name += utf8(0x4E00 + static_cast<char32_t>(next() % 0x5000));
        names.push_back(std::move(name));
    }
    return names;
}

void BM_GrowAtlasWithThousandCjkNames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double interface_ms = 0, build_ms = 0, frame_ms = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        ImGuiContext* context = ImGui::CreateContext();
        ContextStore store;
        attach_store(&store);
        store.set(build_fonts(*ImGui::GetIO().Fonts));
        const std::vector<std::string> names = cjk_names(seed++);
        FontGrowth growth(nullptr);

        const auto t0 = Clock::now();
        for (const std::string& name : names) benchmark::DoNotOptimize(text_width(12, name));
        growth.update();
        const auto t1 = Clock::now();
        growth.wait();
        const auto t2 = Clock::now();
        growth.update();
        const auto t3 = Clock::now();
        // A later frame measuring the same names: nothing left to add.
        for (const std::string& name : names) benchmark::DoNotOptimize(text_width(12, name));
        growth.update();
        const auto t4 = Clock::now();

        using ms = std::chrono::duration<double, std::milli>;
        interface_ms += ms(t1 - t0).count() + ms(t3 - t2).count();
        build_ms += ms(t2 - t1).count();
        frame_ms += ms(t4 - t3).count();
        attach_store(nullptr);
        ImGui::DestroyContext(context);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["interface_ms"] = interface_ms / n;
    state.counters["build_ms"] = build_ms / n;
    state.counters["later_frame_ms"] = frame_ms / n;
}
BENCHMARK(BM_GrowAtlasWithThousandCjkNames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
