#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tree/scan_tree.h"

namespace vellora {

// The messages one worker sends at once: those of one listed folder, or of
// one run of a folder's files. Every message of a batch is about the same
// folder (`folder`; NO_PARENT for the root's start and the end), so the
// batch as a whole waits for that folder's DirStarted.
struct MessageBatch {
    uint64_t folder = NO_PARENT;
    std::vector<ScanMessage> messages;
};

// Puts the batches of a scan back in an order the tree can apply. Workers
// send through queues of their own, so a folder's entries can arrive before
// the batch that announces the folder, and ScanFinished before the last
// batches. Batches about a folder not announced yet wait until its
// DirStarted comes out (then in their arrival order); ScanFinished, which
// carries the number of messages sent before it, waits until that many have
// arrived, and comes out last. Single-threaded: the receiver owns it.
class MessageOrder {
  public:
    // Takes one batch as it came off the channel.
    void add(MessageBatch&& batch);
    // The next message in order; false when none can come out yet.
    bool next(ScanMessage& out);
    // Every producer is gone: what still waits for a folder that was never
    // announced comes out as it is (the tree ignores it), then ScanFinished
    // if it came. True when this released anything.
    bool producers_gone();
    // ScanFinished has come out: nothing follows.
    bool done() const { return finished_delivered_; }
    // Messages taken in so far, ScanFinished not counted.
    uint64_t received() const { return received_; }

  private:
    void deliver(MessageBatch&& batch);
    void release_waiting();
    void release_finished();
    bool known(uint64_t id) const { return id < known_.size() && known_[id]; }

    std::deque<MessageBatch> ready_;
    size_t ready_pos_ = 0;  // next message of ready_.front()
    std::unordered_map<uint64_t, std::vector<MessageBatch>> waiting_;
    std::vector<bool> known_;  // folders whose DirStarted came out, by id
    uint64_t received_ = 0;
    std::optional<ScanMessage> finished_;
    bool finished_delivered_ = false;
};

}  // namespace vellora
