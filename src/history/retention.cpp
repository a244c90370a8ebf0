#include "history/retention.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace vellora {
namespace {

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kWeek = 7 * kDay;
constexpr int64_t kMonth = 30 * kDay;

// Floor division, so that times before 1970 fall into their own day too.
int64_t bucket(int64_t secs, int64_t size) {
    return secs >= 0 ? secs / size : -((-secs + size - 1) / size);
}

}  // namespace

std::vector<std::string> entries_to_prune(const std::vector<HistoryEntry>& entries,
                                          const Timestamp& now, const Retention& retention,
                                          const std::unordered_set<std::string>& open) {
    // Each folder on its own, newest first whatever the order of the index.
    std::map<std::string, std::vector<const HistoryEntry*>> folders;
    for (const HistoryEntry& e : entries) folders[e.root_path].push_back(&e);
    const uint64_t limit = std::max<uint64_t>(retention.per_folder, 1);
    std::vector<std::string> drop;
    for (auto& [root, scans] : folders) {
        std::stable_sort(scans.begin(), scans.end(), [](const HistoryEntry* a, const HistoryEntry* b) {
            return a->scan_time > b->scan_time;
        });
        std::unordered_set<int64_t> days, weeks;
        uint64_t kept = 0;
        for (const HistoryEntry* e : scans) {
            if (open.contains(e->id)) continue;
            const int64_t age = now.secs - e->scan_time.secs;
            bool keep = true;
            if (age >= kMonth) {
                keep = weeks.insert(bucket(e->scan_time.secs, kWeek)).second;
            } else if (age >= kWeek) {
                keep = days.insert(bucket(e->scan_time.secs, kDay)).second;
            }
            // A day or week already represented by a newer scan also marks
            // the older buckets it covers.
            if (keep) {
                days.insert(bucket(e->scan_time.secs, kDay));
                weeks.insert(bucket(e->scan_time.secs, kWeek));
            }
            if (keep && kept < limit) {
                ++kept;
            } else {
                drop.push_back(e->id);
            }
        }
    }
    return drop;
}

PruneResult prune_history(HistoryStore& store, const std::string& root_path, const Timestamp& now,
                          const Retention& retention, const std::unordered_set<std::string>& open) {
    PruneResult r;
    std::vector<HistoryEntry> candidates;
    for (const HistoryEntry& e : store.entries)
        if (root_path.empty() || e.root_path == root_path) candidates.push_back(e);
    const std::vector<std::string> drop = entries_to_prune(candidates, now, retention, open);
    if (drop.empty()) return r;
    const std::unordered_set<std::string> gone(drop.begin(), drop.end());
    std::erase_if(store.entries, [&](const HistoryEntry& e) { return gone.contains(e.id); });
    if ((r.error = save_index(store))) return r;
    // Only after the index no longer lists them: a failure here leaves files
    // that the next start removes as unlisted.
    for (const std::string& id : drop) {
        if (!is_entry_id(id)) continue;
        ::unlink((store.history_dir + "/" + id + ".bin").c_str());
    }
    r.removed = drop.size();
    return r;
}

}  // namespace vellora
