#include "scanner/message_order.h"

namespace vellora {

void MessageOrder::add(MessageBatch&& batch) {
    if (batch.messages.empty()) return;
    if (batch.messages.front().kind == MessageKind::ScanFinished) {
        finished_ = std::move(batch.messages.front());
        return;
    }
    received_ += batch.messages.size();
    if (batch.folder == NO_PARENT || known(batch.folder)) {
        deliver(std::move(batch));
    } else {
        const uint64_t folder = batch.folder;
        waiting_[folder].push_back(std::move(batch));
    }
}

void MessageOrder::deliver(MessageBatch&& batch) {
    // Delivering a folder's start releases every batch that waited for it;
    // a worklist rather than recursion, since a chain of folders that
    // arrived deepest first can be as long as the tree is deep.
    std::vector<MessageBatch> work;
    work.push_back(std::move(batch));
    while (!work.empty()) {
        MessageBatch cur = std::move(work.back());
        work.pop_back();
        for (const ScanMessage& m : cur.messages) {
            if (m.kind != MessageKind::DirStarted || m.id >= MAX_NODES) continue;
            if (known_.size() <= m.id) known_.resize(m.id + 1 + known_.size() / 2);
            known_[m.id] = true;
            if (waiting_.empty()) continue;
            auto it = waiting_.find(m.id);
            if (it != waiting_.end()) {
                // Reverse so the worklist releases them in their arrival order.
                for (auto r = it->second.rbegin(); r != it->second.rend(); ++r)
                    work.push_back(std::move(*r));
                waiting_.erase(it);
            }
        }
        ready_.push_back(std::move(cur));
    }
}

void MessageOrder::release_waiting() {
    for (auto& [folder, batches] : waiting_)
        for (auto& b : batches) ready_.push_back(std::move(b));
    waiting_.clear();
}

void MessageOrder::release_finished() {
    MessageBatch fin;
    fin.messages.push_back(std::move(*finished_));
    finished_.reset();
    ready_.push_back(std::move(fin));
    finished_delivered_ = true;
}

bool MessageOrder::next(ScanMessage& out) {
    for (;;) {
        while (!ready_.empty()) {
            auto& front = ready_.front().messages;
            if (ready_pos_ < front.size()) {
                out = std::move(front[ready_pos_++]);
                return true;
            }
            ready_.pop_front();
            ready_pos_ = 0;
        }
        // Everything sent before the end has arrived: what still waits has
        // no folder to follow.
        if (!finished_ || finished_delivered_ || received_ < finished_->count()) return false;
        release_waiting();
        release_finished();
    }
}

bool MessageOrder::producers_gone() {
    bool released = !waiting_.empty();
    release_waiting();
    if (finished_ && !finished_delivered_) {
        release_finished();
        released = true;
    }
    return released;
}

}  // namespace vellora
