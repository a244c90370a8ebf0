/*
 * Runs a producer process on a thread of its own and turns its export into scan messages for a
 * receiver on another thread. run() starts the process and reads its output through PipeInput. It
 * peeks at the first bytes to pick the find-listing or the ncdu importer, and feeds each message
 * through StreamSink into batch_. flush() moves full or paused batches into a queue bounded by
 * max_backlog_, blocking the reader while the receiver lags. receive() hands messages out one by
 * one, publishes the result once ScanFinished passes, and treats an empty batch as the end.
 */
#include "remote/streamed_scan.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "ncdu/export_input.h"
#include "ncdu/import.h"
#include "remote/find_listing.h"
#include "remote/producer.h"

namespace vellora {
namespace {

// Ids of streamed scans, apart from the scanner's.
std::atomic<uint64_t> g_next_stream_id{uint64_t{1} << 62};

// Messages handed over at once; a batch also goes out when the producer
// pauses, so that a slow stream still shows at once.
constexpr size_t kBatch = 4096;

}  // namespace

// Reads the producer's output, waiting in short steps so that a cancel is
// noticed even when the producer writes nothing; hands out what was read
// before each wait.
class PipeInput final : public ExportInput {
  public:
    PipeInput(int fd, StreamedScan& scan) : fd_(fd), scan_(scan) {}
    // Bytes kept by peek() come out first, without touching the pipe.
    ssize_t read(unsigned char* buf, size_t size) override {
        if (!replay_.empty()) {
            const size_t n = std::min(size, replay_.size() - replay_pos_);
            std::memcpy(buf, replay_.data() + replay_pos_, n);
            replay_pos_ += n;
            if (replay_pos_ == replay_.size()) replay_.clear();
            return static_cast<ssize_t>(n);
        }
        // The first poll does not wait. When no data is ready, the batch filled so far is flushed
        // once, then each poll waits 100 ms, so a cancel is seen within that time. Both a cancel
        // and a closed pipe return 0, the end of input. An EINTR from poll takes the no-data path.
        bool flushed = false;
        for (;;) {
            if (scan_.cancelled()) return 0;
            pollfd p{fd_, POLLIN, 0};
            const int r = ::poll(&p, 1, flushed ? 100 : 0);
            if (r < 0 && errno != EINTR) return fail(errno);
            if (r <= 0) {
                if (!flushed) scan_.flush();
                flushed = true;
                continue;
            }
            const ssize_t n = ::read(fd_, buf, size);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n < 0) return fail(errno);
            // Replayed bytes were counted here when peek() first read them, so each byte counts
            // once.
            consumed_ += static_cast<uint64_t>(n);
            return n;
        }
    }
    uint64_t consumed() const override { return consumed_; }
    // Reads up to `n` bytes to look at, handed out again by read().
    std::string_view peek(size_t n) {
        std::vector<unsigned char> buf(n);
        size_t have = 0;
        while (have < n) {
            const ssize_t r = read(buf.data() + have, n - have);
            if (r <= 0) break;
            have += static_cast<size_t>(r);
        }
        replay_.assign(reinterpret_cast<const char*>(buf.data()), have);
        replay_pos_ = 0;
        return replay_;
    }
    void skip(size_t n) { replay_pos_ += n; if (replay_pos_ >= replay_.size()) replay_.clear(); }

  private:
    ssize_t fail(int err) {
        error_ = std::strerror(err);
        return -1;
    }
    int fd_;
    StreamedScan& scan_;
    uint64_t consumed_ = 0;
    std::string replay_;
    size_t replay_pos_ = 0;
};

class StreamSink final : public ImportSink {
  public:
    explicit StreamSink(StreamedScan& scan) : scan_(scan) {}
    void put(ScanMessage&& m) override {
        // count is the number of messages the importer made; run() stores it in ScanFinished's
        // parent field.
        ++count;
        scan_.put(std::move(m));
    }
    uint64_t count = 0;

  private:
    StreamedScan& scan_;
};

std::unique_ptr<StreamedScan> StreamedScan::start(StreamRequest request, uint64_t max_backlog) {
    std::unique_ptr<StreamedScan> s(new StreamedScan());
    s->scan_id_ = g_next_stream_id.fetch_add(1);
    // A backlog below one batch is raised to kBatch: 100 becomes 4096.
    s->max_backlog_ = std::max<uint64_t>(max_backlog, kBatch);
    s->producer_ = request.producer;
    s->last_flush_ = std::chrono::steady_clock::now();
    // The thread holds a raw pointer; the destructor joins it before the object goes away.
    s->thread_ = std::thread([raw = s.get(), r = std::move(request)]() mutable { raw->run(std::move(r)); });
    return s;
}

StreamedScan::~StreamedScan() {
    // Cancelling first stops the producer so reading ends. closed_ then makes a waiting flush()
    // drop its batch instead of blocking, so join() returns.
    cancel();
    {
        std::lock_guard lock(mutex_);
        closed_ = true;  // the reader may stop waiting for room
    }
    room_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void StreamedScan::put(ScanMessage&& m) {
    // Called on the reader thread only, since batch_ is not locked.
    batch_.push_back(std::move(m));
    if (batch_.size() >= kBatch) flush();
}

void StreamedScan::flush() {
    if (batch_.empty()) return;
    std::unique_lock lock(mutex_);
    // A receiver slower than the producer makes it wait: the pipe fills and
    // the producer pauses, instead of the queue growing without bound.
    room_.wait(lock, [&] { return queued_ < max_backlog_ || closed_ || cancelled_.load(); });
    // Once closed, nothing receives any more, so the batch is dropped. After a cancel the batch is
    // still queued, even past the backlog.
    if (closed_) {
        batch_.clear();
        return;
    }
    queued_ += batch_.size();
    queue_.push_back(std::move(batch_));
    batch_ = {};
    batch_.reserve(kBatch);
    lock.unlock();
    ready_.notify_one();
}

void StreamedScan::run(StreamRequest request) {
    StreamSink sink(*this);
    StreamResult result;
    std::string start_error;
    auto process = ProducerProcess::start(request.command.argv, request.command.env, start_error);
    const auto name_of = [&] {
        if (!request.producer.empty()) return request.producer;
        return process ? process->announced() : std::string();
    };
    StreamOutcome outcome;
    // When the process cannot start, a root folder holding just the start error is made, so the
    // receiver still builds a tree that says why.
    if (!process) {
        outcome.error = start_error;
        outcome.scan.root_path = request.root_path;
        sink.put(ScanMessage::dir_started(scan_id_, 0, NO_PARENT, root_name_for(request.root_path)));
        sink.put(ScanMessage::dir_finished(scan_id_, 0, 0));
        sink.put(ScanMessage::entry_failed(scan_id_, 0, 0, {}, start_error));
    } else {
        {
            std::lock_guard lock(mutex_);
            process_ = process.get();
        }
        PipeInput input(process->output_fd(), *this);
        // The producer's own failure says more than the export's broken end.
        std::string exit_text;
        bool exit_known = false;
        // process_ is cleared before finish(), so cancel() no longer reaches a process being
        // waited for. The text is computed once and reused by every later call.
        const auto producer_end = [&] {
            if (!exit_known) {
                {
                    std::lock_guard lock(mutex_);
                    process_ = nullptr;
                }
                exit_text = process->finish();
                exit_known = true;
            }
            return exit_text;
        };
        // A cancel wins, then the producer's own failure, then the importer's message. The name is
        // the fixed producer, else the announced one, else argv[0] such as "ssh".
        const auto explain = [&](const ImportError& e) {
            if (cancelled()) return std::string("Cancelled");
            const std::string ended = producer_end();
            const std::string who = name_of().empty() ? request.command.argv.front() : name_of();
            if (!ended.empty()) return fmt::format("{} {}", who, ended);
            return fmt::format("{} stopped early: {}", who, e.message());
        };
        // A stream shorter than the header does not match and goes to the ncdu importer, with its
        // bytes still replayed.
        const std::string_view head = input.peek(kFindListingHeader.size());
        if (head == kFindListingHeader) {
            input.skip(head.size());
            outcome = stream_find_listing(input, sink, scan_id_, request.root_path, explain,
                                          [&]() -> std::string {
                                              if (cancelled()) return "Cancelled";
                                              const std::string ended = producer_end();
                                              return ended.empty() ? ended
                                                                   : "find " + ended;
                                          });
        } else {
            outcome = stream_ncdu(input, sink, scan_id_, request.root_path, explain);
        }
        // A whole export from a producer that then failed is whole, but the
        // failure is still told.
        const std::string ended = producer_end();
        result.exit_status = process->exit_status();
        if (outcome.error.empty() && !ended.empty())
            outcome.error = fmt::format("{} {}", name_of().empty() ? request.command.argv.front() : name_of(), ended);
    }
    result.error = outcome.error;
    result.cancelled = cancelled();
    // A cancelled stream is never complete, even when the whole export arrived.
    if (result.cancelled && result.error.empty()) result.error = "Cancelled";
    result.complete = result.error.empty();
    result.producer = name_of();
    result.root_path = outcome.scan.root_path.empty() ? request.root_path : outcome.scan.root_path;
    result.host = outcome.scan.host;
    result.timestamp = outcome.scan.timestamp;
    result.failures = outcome.scan.failures;
    ScanMessage fin = ScanMessage::scan_finished(scan_id_);
    // ScanFinished goes straight into batch_, so parent holds the number of messages before it.
    fin.parent = sink.count;
    batch_.push_back(std::move(fin));
    {
        std::lock_guard lock(mutex_);
        // Stored before the final flush, so the receiver finds it when it reaches ScanFinished.
        pending_result_ = result;
        producer_ = result.producer;
    }
    flush();
    {
        std::lock_guard lock(mutex_);
        // Pushed without the backlog wait.
        queue_.emplace_back();  // an empty batch: the end
    }
    ready_.notify_all();
}

RecvStatus StreamedScan::receive(ScanMessage& out, std::chrono::milliseconds timeout) {
    // current_ belongs to the receiver thread, so this needs no lock.
    if (current_pos_ < current_.size()) {
        out = std::move(current_[current_pos_++]);
        if (out.kind == MessageKind::ScanFinished) {
            std::lock_guard lock(mutex_);
            result_ = pending_result_;
        }
        return RecvStatus::Message;
    }
    std::unique_lock lock(mutex_);
    if (queue_.empty()) {
        if (result_) return RecvStatus::Closed;
        // A timeout of zero or less returns at once instead of waiting.
        if (timeout.count() <= 0 ||
            !ready_.wait_for(lock, timeout, [&] { return !queue_.empty(); }))
            return RecvStatus::Timeout;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    current_pos_ = 0;
    queued_ -= std::min<uint64_t>(queued_, current_.size());
    // An empty batch is the end marker pushed by run().
    if (current_.empty()) {
        lock.unlock();
        return RecvStatus::Closed;
    }
    lock.unlock();
    // Taking a batch frees room, which wakes a reader blocked in flush().
    room_.notify_one();
    out = std::move(current_[current_pos_++]);
    if (out.kind == MessageKind::ScanFinished) {
        std::lock_guard again(mutex_);
        result_ = pending_result_;
    }
    return RecvStatus::Message;
}

void StreamedScan::cancel() {
    if (cancelled_.exchange(true)) return;
    {
        std::lock_guard lock(mutex_);
        // process_ is null before the process starts and after producer_end(), and both are set
        // under this lock, so stop() is never called once finish() has begun.
        if (process_) process_->stop();
    }
    room_.notify_all();
}

std::string StreamedScan::producer() const {
    std::lock_guard lock(mutex_);
    // producer_ holds the fixed name from the request, or the final name once the run ends. In
    // between, the name is asked of the live process.
    if (!producer_.empty()) return producer_;
    return process_ ? process_->announced() : std::string();
}

std::optional<StreamResult> StreamedScan::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

}  // namespace vellora
