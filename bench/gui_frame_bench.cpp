// Cost of one frame of the graphical mode, measured headless (no window, no
// GPU): the frame drains a running scan of a million files and draws every
// area into the toolkit's draw lists.
//
//   gui_frame_bench --benchmark_filter=.
#include <string>

#include <benchmark/benchmark.h>

#include "gui_headless.h"
#include "gui/views/lists/lists_view.h"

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

// The program's frames with a scanner that makes the synthetic scan.
class Headless {
  public:
    Headless()
        : app_([this](Services& services) {
              services.probe_filesystem = [](const std::string&) { return std::nullopt; };
              services.start_scan = [this](const std::string&, DriveType) {
                  return StartedScan{std::make_unique<SyntheticScan>(++scan_id_), scan_id_};
              };
          }) {}

    FrameOutput frame() { return app_.frame(); }
    void start_scan() {
        AppState& app = app_.app();
        scan_in_tab(app.active(), "/synthetic", app_.now(), app.services.start_scan,
                    app.services.probe_filesystem);
    }
    AppState& app() { return app_.app(); }

  private:
    uint64_t scan_id_ = 0;
    bench::HeadlessApp app_;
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
    tab.view.view_mode = ViewMode::Lists;
    lists_state(tab).kind = static_cast<ListKind>(state.range(0));
    lists_state(tab).dirty = true;
    for (int i = 0; i < 60; ++i) headless.frame();  // built; the notification fades away
    FrameOutput out;
    for (auto _ : state) out = headless.frame();
    state.counters["rows"] = static_cast<double>(lists_state(tab).rows.size());
    state.counters["repaints_without_input"] = out.repaint.kind == RepaintRequest::OnInput ? 0 : 1;
}
BENCHMARK(BM_ListsFrameAfterScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellora

BENCHMARK_MAIN();
