/*
 * Runs find_reclaimable over a tab's tree on one worker thread at a time and keeps the last
 * finished candidates together with the rules they point into. keep_up is polled each frame: it
 * takes a finished job, and starts a new one when the found version differs from the tab's
 * tree_version. stop cancels and joins; reset also forgets the results. generation_ rises whenever
 * the shown candidates change.
 */
#include "gui/tabs/reclaim_marks.h"

#include "gui/tabs/tab.h"
#include "history/xdg.h"

namespace vellora {

void ReclaimMarks::stop() {
    if (!job_) return;
    // The flag is passed to find_reclaimable, so setting it before the join lets the walk end
    // early.
    job_->cancel = true;
    if (job_->thread.joinable()) job_->thread.join();
    job_.reset();
}

void ReclaimMarks::reset() {
    stop();
    candidates_.clear();
    tiers_.clear();
    rules_.clear();
    found_for_.reset();
    warning_.clear();
    ++generation_;
}

void ReclaimMarks::take(uint64_t version) {
    // Called only once done is set, so the join returns at once.
    job_->thread.join();
    rules_ = std::move(job_->rules);
    candidates_ = std::move(job_->result);
    warning_ = std::move(job_->warning);
    job_.reset();
    // The candidates point into the job's rules, which moved with their
    // storage: a vector's move keeps its elements where they are.
    tiers_.clear();
    // Each candidate's node maps to its rule's tier, for tier_at's lookup.
    for (const ReclaimCandidate& c : candidates_) tiers_.emplace(c.node, c.rule->tier);
    found_for_ = version;
    ++generation_;
}

bool ReclaimMarks::keep_up(const Tab& tab) {
    if (job_ && job_->done.load(std::memory_order_acquire)) take(job_for_);
    if (job_) return true;
    // Example: candidates for version 4, tree now 5, not scanning and non-empty: a new job starts.
    if (found_for_ == tab.tree_version || tab.scanning || tab.tree.empty()) return false;
    auto job = std::make_unique<Job>();
    Job* j = job.get();
    const std::optional<std::string> config = config_home();
    const std::optional<std::string> own =
        config ? std::optional<std::string>(*config + "/vellora/reclaimable-rules.tsv")
               : std::nullopt;
    const std::string home = home_dir().value_or(std::string());
    const std::string root = tab.root_path.value_or(std::string());
    const ScanTree& tree = tab.tree;
    // j stays valid because job_ owns it until the thread is joined; the tree is read by
    // reference, the other inputs are copies.
    j->thread = std::thread([j, own, home, root, &tree] {
        j->rules = load_reclaim_rules(own, j->warning);
        j->result = find_reclaimable(tree, root, j->rules, home, &j->cancel);
        j->done.store(true, std::memory_order_release);
    });
    job_ = std::move(job);
    job_for_ = tab.tree_version;
    return true;
}

std::optional<ReclaimTier> ReclaimMarks::tier_at(const ScanTree& tree, uint64_t node) const {
    if (tiers_.empty()) return std::nullopt;
    std::optional<uint64_t> at = node;
    // Climbs from the node through its ancestors until one is a candidate, or the walk leaves the
    // tree or passes the root.
    while (at && tree.contains(*at)) {
        if (const auto it = tiers_.find(*at); it != tiers_.end()) return it->second;
        at = tree[*at].parent();
    }
    return std::nullopt;
}

}  // namespace vellora
