#pragma once

// The cleanup suggestions of a tab's tree, as the lists' Reclaimable switch
// and the colouring by tier show them: found on a thread of their own when
// asked for, again after the tree changed, and stopped before any change of
// the tree (the walk reads it).

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "reclaim/reclaimable.h"

namespace vellora {

struct Tab;

class ReclaimMarks {
  public:
    ReclaimMarks() = default;
    ReclaimMarks(const ReclaimMarks&) = delete;
    ReclaimMarks& operator=(const ReclaimMarks&) = delete;
    ~ReclaimMarks() { stop(); }

    // Takes a finished search's candidates, and starts one when the shown
    // candidates are not of the tab's tree as it is now (never while it
    // scans). True while a search runs.
    bool keep_up(const Tab& tab);
    // Stops a running search and waits for it; its candidates are dropped.
    void stop();
    // Forgets everything (another tree).
    void reset();
    bool running() const { return job_ != nullptr; }

    // Largest first; nodes of the tree they were found in, which may have
    // left it since (check them before use).
    const std::vector<ReclaimCandidate>& candidates() const { return candidates_; }
    // Whether candidates were found for some tree version yet.
    bool found() const { return found_for_.has_value(); }
    // Changes whenever other candidates are taken.
    uint64_t generation() const { return generation_; }
    // Why the user's own rules were not used, or empty.
    const std::string& warning() const { return warning_; }
    // The tier of the candidate that holds `node` (itself or an ancestor).
    std::optional<ReclaimTier> tier_at(const ScanTree& tree, uint64_t node) const;

  private:
    struct Job {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::vector<ReclaimRule> rules;
        std::vector<ReclaimCandidate> result;
        std::string warning;
        std::thread thread;
    };
    void take(uint64_t version);

    std::unique_ptr<Job> job_;
    uint64_t job_for_ = 0;
    // The rules stay alive as long as the candidates that point at them.
    std::vector<ReclaimRule> rules_;
    std::vector<ReclaimCandidate> candidates_;
    std::unordered_map<uint64_t, ReclaimTier> tiers_;
    std::optional<uint64_t> found_for_;  // the tree version of the candidates
    std::string warning_;
    uint64_t generation_ = 0;
};

}  // namespace vellora
