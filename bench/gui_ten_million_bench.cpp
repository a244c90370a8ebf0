// The window at ten million entries, headless (no GPU): a tab holding a tree
// imported from an export of about 10,000,000 entries (bench/gen_export, see
// bench/ten_million.sh), and the comparison with a copy of which 5 % changed.
// Measured through the program's own frames: the root laid out again, a
// navigation into a folder and back (each laid out), an idle frame, the
// switches to the sunburst and to each list, the comparison, and the Changes
// list of the root. The budgets: idle frame under 2 ms, relayouts and view
// switches under 50 ms, list builds under 400 ms, the comparison under 3 s.
//
//   VELLORA_10M_EXPORT=big.json VELLORA_10M_CHANGED=changed.json
//   gui_ten_million_bench --benchmark_filter=.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "compare/compare.h"
#include "gui/shell/app_actions.h"
#include "gui/views/lists/lists_view.h"
#include "ncdu/import.h"

#include "gui_headless.h"

namespace vellora {
namespace {

ScanTree import_or_die(const char* variable) {
    const char* file = std::getenv(variable);
    if (!file) {
        std::fprintf(stderr, "set %s to an export (bench/ten_million.sh makes one)\n", variable);
        std::exit(2);
    }
    ImportResult r = import_ncdu(file);
    if (!r.scan) {
        std::fprintf(stderr, "%s: %s\n", file, r.error.message().c_str());
        std::exit(1);
    }
    return std::move(r.scan->tree);
}

class Headless {
  public:
    Headless() {
        Tab& tab = app().active();
        tab.tree = import_or_die("VELLORA_10M_EXPORT");
        tab.root_path = "/bench/root";
        mark_layout_dirty(tab);
        settle();
    }
    FrameOutput frame() { return app_.frame(); }
    AppState& app() { return app_.app(); }
    Tab& tab() { return app().active(); }
    Instant now() const { return app_.now(); }
    void act(const ContentAction& a) { apply_content_action(app(), a, app_.now()); }
    void settle() {
        ImGui::GetIO().MousePos = ImVec2(-1000, -1000);
        for (int i = 0; i < 10; ++i) frame();
    }
    // The largest folder directly below the root.
    uint64_t largest_child() {
        const ScanTree& t = tab().tree;
        uint64_t best = t.root, best_size = 0;
        for (const NodeIndex c : t.get(t.root).children())
            if (t.get(c).is_dir() && t.get(c).size() >= best_size) {
                best = c;
                best_size = t.get(c).size();
            }
        return best;
    }

  private:
    bench::HeadlessApp app_;
};

Headless& headless() {
    static Headless h;
    return h;
}

const ScanTree& changed_tree() {
    static const ScanTree tree = import_or_die("VELLORA_10M_CHANGED");
    return tree;
}

void show(Headless& h, ViewMode mode) {
    h.act(content_action::SetView{mode});
    h.settle();
}

void BM_TenMillionIdleFrame(benchmark::State& state) {
    Headless& h = headless();
    show(h, ViewMode::Treemap);
    for (auto _ : state) h.frame();
    state.counters["nodes"] = static_cast<double>(h.tab().tree.size());
}
BENCHMARK(BM_TenMillionIdleFrame)->Unit(benchmark::kMillisecond);

// Every layout cache dropped, as after a change of the tree: the root laid
// out again in the frame.
void BM_TenMillionRootRelayout(benchmark::State& state) {
    Headless& h = headless();
    show(h, ViewMode::Treemap);
    for (auto _ : state) {
        invalidate_layout(h.tab(), h.now());
        h.frame();
    }
}
BENCHMARK(BM_TenMillionRootRelayout)->Unit(benchmark::kMillisecond);

// Into the largest folder and back, each step with its frame.
void BM_TenMillionNavigateAndBack(benchmark::State& state) {
    Headless& h = headless();
    show(h, ViewMode::Treemap);
    const uint64_t folder = h.largest_child();
    for (auto _ : state) {
        h.act(content_action::Navigate{folder});
        h.frame();
        h.act(content_action::GoBack{});
        h.frame();
    }
    state.SetLabel("two navigations per iteration");
}
BENCHMARK(BM_TenMillionNavigateAndBack)->Unit(benchmark::kMillisecond);

// From the treemap to the view and back, each switch with its frame.
void BM_TenMillionSwitchView(benchmark::State& state) {
    Headless& h = headless();
    const auto mode = static_cast<ViewMode>(state.range(0));
    const auto kind = static_cast<ListKind>(state.range(1));
    show(h, ViewMode::Treemap);
    for (auto _ : state) {
        lists_state(h.tab()).kind = kind;
        lists_state(h.tab()).dirty = true;
        h.act(content_action::SetView{mode});
        h.frame();
        h.act(content_action::SetView{ViewMode::Treemap});
        h.frame();
    }
    state.SetLabel(mode == ViewMode::Sunburst       ? "sunburst and back"
                   : kind == ListKind::Folders ? "folder list and back"
                                               : "file list and back");
}
BENCHMARK(BM_TenMillionSwitchView)
    ->Args({static_cast<int>(ViewMode::Sunburst), 0})
    ->Args({static_cast<int>(ViewMode::Lists), static_cast<int>(ListKind::Folders)})
    ->Args({static_cast<int>(ViewMode::Lists), static_cast<int>(ListKind::Files)})
    ->Unit(benchmark::kMillisecond);

void BM_TenMillionCompare(benchmark::State& state) {
    Headless& h = headless();
    const ScanTree& earlier = changed_tree();
    for (auto _ : state) {
        TreeComparison cmp = compare_trees(h.tab().tree, earlier);
        benchmark::DoNotOptimize(cmp);
    }
}
BENCHMARK(BM_TenMillionCompare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TenMillionChangesList(benchmark::State& state) {
    Headless& h = headless();
    const ScanTree& earlier = changed_tree();
    const TreeComparison cmp = compare_trees(h.tab().tree, earlier);
    size_t rows = 0;
    for (auto _ : state) {
        const auto list =
            build_change_list(cmp, h.tab().tree, earlier, h.tab().tree.root, SizeMode::DiskSize, 1000);
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TenMillionChangesList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
