#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scanner/exclude_rules.h"
#include "scanner/message_order.h"
#include "tree/scan_tree.h"

namespace vellora {

struct ScanConfig {
    unsigned dir_workers = 4;
    unsigned file_workers = 12;
    unsigned inline_stat_limit = 100;
    // Messages that may wait in the channel before the workers pause for the
    // receiver. The window drains a frame's worth at a time and needs about
    // one frame of them: with 40,960 its scan of a million files takes as
    // long as with 65,536 (within the noise), and the workers' arenas, which
    // keep the batches in flight at their high-water mark, hold about 8 MB
    // less at the peak; 16,384 made that scan twice as long. A receiver that
    // drains without pause (the command-line mode) needs far fewer.
    uint64_t max_backlog = 40960;
    // Every worker allocates from its own allocator arena; what is freed
    // later (batches once received, runs of names once examined) returns
    // there and stays as that arena's high-water mark, which the tree, built
    // in the receiving thread, cannot reuse. When not zero, the receiver
    // gives such memory back to the system every so many messages (about 3 MB
    // less at the peak on a million files). A call takes about a millisecond
    // in a small process, and 9 to 30 in a window's, whose heap is larger.
    uint64_t release_freed_memory_every = 0;
    // What the scan leaves out (absolute patterns are bound to the scanned
    // folder when it starts); none when null.
    std::shared_ptr<const ExcludeRules> excludes = nullptr;
    // The folder the rules are bound to when it is not the scanned one: a
    // folder scanned again inside an earlier scan of `exclude_root` leaves
    // out what that scan left out.
    std::string exclude_root = {};
    bool operator==(const ScanConfig&) const = default;
};

// Processors this process may run on (affinity, limited by a cgroup CPU quota);
// 0 when that cannot be determined.
unsigned available_parallelism();
ScanConfig config_for(DriveType drive);

struct ScanShared;

enum class RecvStatus { Message, Timeout, Closed };

// The caller's side of a running scan. Discarding it cancels the scan and lets
// the workers finish on their own.
class ScanHandle {
  public:
    ScanHandle() = default;
    ScanHandle(ScanHandle&&) noexcept;
    ScanHandle& operator=(ScanHandle&&) noexcept;
    ~ScanHandle();

    uint64_t scan_id = 0;

    // Waits at most `timeout` for the next message (zero: does not wait).
    // Messages come out so that a folder's DirStarted always precedes every
    // message about its entries, and ScanFinished comes last.
    RecvStatus receive(ScanMessage& out, std::chrono::milliseconds timeout);
    // Receives, waiting as long as it takes; false once the channel is closed.
    bool receive_blocking(ScanMessage& out);

    void cancel();
    bool cancelled() const;
    // Files left out by a pattern so far (never examined, not in the tree).
    uint64_t excluded_files() const;
    // Waits for every worker thread to end.
    void join();
    bool valid() const { return shared_ != nullptr; }

  private:
    friend ScanHandle start_scan(const std::string& path, const ScanConfig& config);
    void release();
    void take_in(MessageBatch&& b);

    std::shared_ptr<ScanShared> shared_;
    std::vector<std::thread> dir_threads_;
    std::vector<std::thread> file_threads_;

    // Workers send through queues of their own, so a child's batch can
    // overtake its folder's DirStarted; the order is restored here.
    MessageOrder order_;
    std::vector<MessageBatch> bulk_;  // batches taken off the channel at once
};

// Starts scanning `path` on worker threads and returns at once.
ScanHandle start_scan(const std::string& path, const ScanConfig& config);

// "Description (os error N)", the text failures carry.
std::string os_error_text(int err);

// Root name of a scan of `path`: its last normal component, or the whole text.
std::string root_name_for(const std::string& path);

}  // namespace vellora
