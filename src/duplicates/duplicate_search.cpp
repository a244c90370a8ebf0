/*
 * Runs find_duplicates on a thread of its own and hands its result back once. Each start makes a
 * fresh progress, finished flag and result, and the thread holds its own copies of these pointers,
 * so a cancel or a new start never frees what a running thread writes.
 */
#include "duplicates/duplicate_search.h"

namespace vellora {

void DuplicateSearch::start(const ScanTree& tree, NodeIndex root, std::string root_path,
                            DuplicateOptions options, std::function<void()> wake) {
    cancel();
    progress_ = std::make_shared<DuplicateProgress>();
    finished_ = std::make_shared<std::atomic<bool>>(false);
    result_ = std::make_shared<DuplicateResult>();
    thread_ = std::thread([&tree, root, path = std::move(root_path), options = std::move(options),
                           wake = std::move(wake), progress = progress_, finished = finished_,
                           result = result_] {
        *result = find_duplicates(tree, root, path, options, progress.get());
        finished->store(true);
        if (wake) wake();
    });
}

void DuplicateSearch::cancel() {
    if (!thread_.joinable()) return;
    progress_->cancel.store(true);
    thread_.join();
    // A cancelled search's result is dropped; progress_ stays, so progress() remains readable.
    result_.reset();
}

std::optional<DuplicateResult> DuplicateSearch::take_result() {
    // Joins only once the search is finished, so this never blocks; after that join, a second call
    // returns nothing.
    if (!thread_.joinable() || !finished_->load()) return std::nullopt;
    thread_.join();
    std::optional<DuplicateResult> r(std::move(*result_));
    result_.reset();
    return r;
}

}  // namespace vellora
