#pragma once

#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <vector>

namespace vellora {

// Work shared by several threads and taken newest first. The scanner keeps
// its folders to list here: taken depth first, the folders found but not yet
// listed stay about as many as the tree is deep times its fan-out, where a
// first-in-first-out queue would hold a whole level of the tree (tens of
// thousands of folders, each with its path) at once.
template <typename T>
class JobStack {
  public:
    void push(T&& job) {
        bool sleepers;
        {
            std::lock_guard lock(m_);
            jobs_.push_back(std::move(job));
            sleepers = waiting_ > 0;
        }
        if (sleepers) cv_.notify_one();
    }

    // Pushes `n` jobs so that the first of them is taken first.
    template <typename It>
    void push_bulk(It first, size_t n) {
        if (n == 0) return;
        bool sleepers;
        {
            std::lock_guard lock(m_);
            auto rfirst = std::make_reverse_iterator(std::next(first, static_cast<long>(n)));
            for (size_t i = 0; i < n; ++i, ++rfirst) jobs_.push_back(std::move(*rfirst));
            sleepers = waiting_ > 0;
        }
        // Only sleeping takers need a notification, and it costs a system call.
        if (!sleepers) return;
        if (n == 1)
            cv_.notify_one();
        else
            cv_.notify_all();
    }

    bool try_pop(T& out) {
        std::lock_guard lock(m_);
        return pop_locked(out);
    }

    // Waits at most `timeout` for a job.
    bool wait_pop(T& out, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_);
        if (pop_locked(out)) return true;
        ++waiting_;
        cv_.wait_for(lock, timeout, [this] { return !jobs_.empty(); });
        --waiting_;
        return pop_locked(out);
    }

    size_t size() const {
        std::lock_guard lock(m_);
        return jobs_.size();
    }

  private:
    bool pop_locked(T& out) {
        if (jobs_.empty()) return false;
        out = std::move(jobs_.back());
        jobs_.pop_back();
        return true;
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<T> jobs_;
    unsigned waiting_ = 0;
};

}  // namespace vellora
