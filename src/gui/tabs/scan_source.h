#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "remote/streamed_scan.h"
#include "scanner/scanner.h"

namespace vellora {

// The receiving end of a scan's message channel, with the scan's cancel flag.
// A tab holds the only one; dropping it abandons the scan.
class ScanReceiver {
  public:
    virtual ~ScanReceiver() = default;
    // Takes the next message without waiting.
    virtual RecvStatus try_receive(ScanMessage& out) = 0;
    virtual void cancel() = 0;
    // Why a scan that has ended did not arrive whole; nullopt otherwise.
    virtual std::optional<std::string> failure() const { return std::nullopt; }
    // A scan made by another process: the scanner that runs there, once
    // known, and how its stream ended, once it has.
    virtual std::string producer() const { return {}; }
    virtual std::optional<StreamResult> stream_result() const { return std::nullopt; }
};

// A scan made by another process (ssh, pkexec), read as its export streams.
class StreamReceiver : public ScanReceiver {
  public:
    explicit StreamReceiver(std::unique_ptr<StreamedScan> scan) : scan_(std::move(scan)) {}
    RecvStatus try_receive(ScanMessage& out) override {
        return scan_->receive(out, std::chrono::milliseconds(0));
    }
    void cancel() override { scan_->cancel(); }
    std::optional<std::string> failure() const override {
        const auto result = scan_->result();
        if (!result || result->complete) return std::nullopt;
        return result->error;
    }
    std::string producer() const override { return scan_->producer(); }
    std::optional<StreamResult> stream_result() const override { return scan_->result(); }

  private:
    std::unique_ptr<StreamedScan> scan_;
};

// The scanner's channel.
class ScannerReceiver : public ScanReceiver {
  public:
    explicit ScannerReceiver(ScanHandle handle) : handle_(std::move(handle)) {}
    RecvStatus try_receive(ScanMessage& out) override {
        return handle_.receive(out, std::chrono::milliseconds(0));
    }
    void cancel() override { handle_.cancel(); }

  private:
    ScanHandle handle_;
};

// A channel filled by hand, for tests and benchmarks. Once closed and empty it
// reports Closed, like a scan whose workers have all ended.
class QueueReceiver : public ScanReceiver {
  public:
    struct Channel {
        std::deque<ScanMessage> messages;
        bool closed = false;
        bool cancelled = false;
    };
    explicit QueueReceiver(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
    RecvStatus try_receive(ScanMessage& out) override {
        if (channel_->messages.empty()) {
            return channel_->closed ? RecvStatus::Closed : RecvStatus::Timeout;
        }
        out = std::move(channel_->messages.front());
        channel_->messages.pop_front();
        return RecvStatus::Message;
    }
    void cancel() override { channel_->cancelled = true; }

  private:
    std::shared_ptr<Channel> channel_;
};

// A started scan: its receiver and its id.
struct StartedScan {
    std::unique_ptr<ScanReceiver> receiver;
    uint64_t scan_id = 0;
};

}  // namespace vellora
