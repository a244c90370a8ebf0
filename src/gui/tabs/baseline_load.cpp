/*
 * Reads a saved scan from the history folder into a shared ChangesBaseline, on the calling thread
 * or on a detached thread that fulfils a future. A failed read leaves the baseline null and fills
 * the error text.
 */
#include "gui/tabs/baseline_load.h"

#include <pthread.h>

#include <thread>

#include "history/manager.h"

namespace vellora {

BaselineLoad load_baseline(const std::string& history_dir, const HistoryEntry& entry) {
    BaselineLoad out;
    out.entry_id = entry.id;
    // A store of just this entry: the reader finds the file by the entry's id.
    HistoryStore store;
    store.history_dir = history_dir;
    store.entries.push_back(entry);
    auto loaded = load_history_entry(store, entry.id);
    // The entry id stays set on failure, so the poller can tell whether this was the awaited load
    // before reporting it.
    if (!loaded) {
        out.error = loaded.error().text();
        return out;
    }
    auto baseline = std::make_shared<ChangesBaseline>();
    baseline->entry_id = entry.id;
    baseline->scan_time = loaded.value().scan_time;
    baseline->tree = std::move(loaded.value().tree);
    out.baseline = std::move(baseline);
    return out;
}

std::future<BaselineLoad> load_baseline_in_background(const std::string& history_dir,
                                                      const HistoryEntry& entry,
                                                      std::function<void()> wake) {
    std::promise<BaselineLoad> promise;
    std::future<BaselineLoad> future = promise.get_future();
    // Everything is moved or copied in, so the thread needs nothing from the caller once this
    // returns; mutable lets it call set_value on its own promise.
    std::thread([promise = std::move(promise), dir = history_dir, entry,
                 wake = std::move(wake)]() mutable {
        pthread_setname_np(pthread_self(), "baseline_load");
        promise.set_value(load_baseline(dir, entry));
        // wake runs after set_value, so the frame it causes finds the future ready.
        if (wake) wake();
    }).detach();
    return future;
}

}  // namespace vellora
