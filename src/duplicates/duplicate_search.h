#pragma once

// A duplicate search on a thread of its own, for the window: started on
// demand, read for progress every frame, cancelled at any time. The tree
// must stay unchanged until the search is done or cancelled and joined
// (`cancel` waits for the thread).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "duplicates/duplicates.h"

namespace vellora {

class DuplicateSearch {
  public:
    DuplicateSearch() = default;
    DuplicateSearch(const DuplicateSearch&) = delete;
    DuplicateSearch& operator=(const DuplicateSearch&) = delete;
    ~DuplicateSearch() { cancel(); }

    // Starts a search (cancelling a running one). `wake` is called from the
    // search's thread when it ends, so that a sleeping window draws again.
    void start(const ScanTree& tree, NodeIndex root, std::string root_path,
               DuplicateOptions options, std::function<void()> wake = {});
    // Asks the search to stop and waits for its thread.
    void cancel();
    bool running() const { return thread_.joinable() && !finished_->load(); }
    // The result once the search ended (then the thread is joined); taken
    // once.
    std::optional<DuplicateResult> take_result();
    const DuplicateProgress& progress() const { return *progress_; }

  private:
    std::shared_ptr<DuplicateProgress> progress_ = std::make_shared<DuplicateProgress>();
    std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<DuplicateResult> result_;
    std::thread thread_;
};

}  // namespace vellora
