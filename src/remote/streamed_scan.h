#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "remote/remote_target.h"
#include "scanner/scanner.h"

namespace vellora {

// What to run and what it describes.
struct StreamRequest {
    ProducerCommand command;
    // The folder the producer lists, on its side: names the tree's root when
    // the producer fails before saying it, and the root of a find listing.
    std::string root_path;
    // The scanner, when the command fixes it (as administrator: this
    // program); otherwise the one the producer names when it starts.
    std::string producer;
};

// How a streamed scan ended.
struct StreamResult {
    bool complete = false;  // the whole tree arrived and the producer succeeded
    bool cancelled = false;
    std::string error;      // why it is not complete
    std::string producer;   // the scanner that ran, when known
    std::string root_path;  // the folder, as the export names it
    std::optional<std::string> host;
    std::optional<int64_t> timestamp;
    uint64_t failures = 0;  // entries the export marks as not read
    // The producer's exit status when it exited by itself (pkexec: 126 when
    // the user dismissed the authentication, 127 when it was refused).
    std::optional<int> exit_status;
};

// A scan made by another process (ssh to a server, pkexec): its export is read
// as it arrives, on a thread of its own, and handed out as the messages of a
// scan, so that a tree grows from it exactly as from the scanner. The last
// message is always ScanFinished; a producer that fails or stops mid-stream
// leaves every folder still open marked as read in part with its error.
class StreamedScan {
  public:
    // Starts the producer and the reading thread; returns at once.
    static std::unique_ptr<StreamedScan> start(StreamRequest request,
                                               uint64_t max_backlog = 40960);
    ~StreamedScan();
    StreamedScan(const StreamedScan&) = delete;
    StreamedScan& operator=(const StreamedScan&) = delete;

    uint64_t scan_id() const { return scan_id_; }
    // Like ScanHandle::receive: waits at most `timeout` for the next message.
    RecvStatus receive(ScanMessage& out, std::chrono::milliseconds timeout);
    // Stops the producer (its whole process group); the stream then ends as
    // an incomplete tree.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }
    // The scanner that runs, once known (empty before).
    std::string producer() const;
    // Set once ScanFinished was handed out.
    std::optional<StreamResult> result() const;

  private:
    StreamedScan() = default;
    void run(StreamRequest request);
    void put(ScanMessage&& m);
    void flush();

    friend class StreamSink;
    friend class PipeInput;
    uint64_t scan_id_ = 0;
    uint64_t max_backlog_ = 40960;
    std::thread thread_;
    std::atomic<bool> cancelled_{false};

    mutable std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::vector<ScanMessage>> queue_;
    uint64_t queued_ = 0;  // messages in queue_
    bool closed_ = false;
    std::vector<ScanMessage> current_;  // the batch being handed out (receiver only)
    size_t current_pos_ = 0;
    std::vector<ScanMessage> batch_;  // the batch being filled (reader only)
    std::chrono::steady_clock::time_point last_flush_;
    std::string producer_;
    std::optional<StreamResult> result_;
    std::optional<StreamResult> pending_result_;
    class ProducerProcess* process_ = nullptr;  // while it runs; guarded by mutex_
};

}  // namespace vellora
