#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "basket/basket.h"
#include "basket/removal_guard.h"
#include "tree/scan_tree.h"

namespace vellora {

enum class RemovalMode : uint8_t { Trash = 0, Delete = 1 };

// One entry to remove: its node, its path for the kernel, and the bytes on
// disk the progress counts for it.
struct RemovalItem {
    NodeIndex node = NO_NODE;
    std::string path;
    uint64_t bytes = 0;
    // A last look on the remover's thread just before the entry goes (a
    // duplicate compared with the copy that stays): a reason keeps it.
    std::function<std::string()> check;
};

// What became of one entry.
struct RemovalResult {
    NodeIndex node = NO_NODE;
    std::string error;      // empty when it went
    bool no_trash = false;  // the trash could not take it: permanent removal may
    std::string trash_folder, trash_name;  // where a move to the trash put it
    bool ok() const { return error.empty(); }
};

struct RemovalProgress {
    size_t items_done = 0;
    size_t items_total = 0;
    uint64_t bytes_done = 0;
    uint64_t bytes_total = 0;
    double seconds = 0;
    bool running = false;
    // Bytes a second so far (0 before the first second's tenth).
    uint64_t rate() const {
        return seconds > 0.1 ? static_cast<uint64_t>(static_cast<double>(bytes_done) / seconds) : 0;
    }
};

// The basket's outermost items that may be removed, and those a guard keeps.
struct RemovalPlan {
    std::vector<RemovalItem> items;
    std::vector<std::pair<NodeIndex, RemovalGuard>> refused;
};
RemovalPlan plan_removal(const ScanTree& tree, const Basket& basket, const std::string& root_path,
                         const std::string& home);

// Removes entries one after another on a thread of its own; the owner takes
// the results as they come (take_results) and applies them to its tree.
class Remover {
  public:
    Remover() = default;
    ~Remover();
    Remover(const Remover&) = delete;
    Remover& operator=(const Remover&) = delete;

    // Starts removing `items`; false while an earlier run is still going.
    // `data_home` holds the home trash; `wake` is called (on the remover's
    // thread) after each item, so that a window can draw the progress.
    bool start(std::vector<RemovalItem> items, RemovalMode mode, std::string data_home,
               std::function<void()> wake = {});
    // Stops after the item being removed; the rest stays.
    void cancel() { cancelled_ = true; }
    bool running() const { return running_; }
    RemovalProgress progress() const;
    std::vector<RemovalResult> take_results();
    // Waits for the thread to end.
    void join();

  private:
    void run(std::vector<RemovalItem> items, RemovalMode mode, std::string data_home,
             std::function<void()> wake);

    std::thread thread_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> running_{false};
    mutable std::mutex mutex_;
    std::vector<RemovalResult> results_;
    RemovalProgress progress_;
    std::chrono::steady_clock::time_point started_, ended_;
};

// Applies results to the tree (an entry that went leaves it, and every
// folder above it loses its sizes and counts) and to the basket (what went
// leaves it; what failed stays). Returns the failures.
std::vector<RemovalResult> apply_removals(ScanTree& tree, Basket& basket,
                                          const std::vector<RemovalResult>& results);

// Removes `path` and everything below it, never following a link and never
// entering another filesystem; the first error's text, or empty.
std::string remove_recursively(const std::string& path);

}  // namespace vellora
