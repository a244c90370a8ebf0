#pragma once

// Loading an earlier scan to compare with, away from the interface thread:
// reading a saved scan of a million nodes takes longer than a frame.

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "gui/tabs/tab_changes.h"
#include "history/history_types.h"

namespace vellora {

// What a load hands back: the baseline, or the error text when it failed.
struct BaselineLoad {
    std::string entry_id;
    std::shared_ptr<const ChangesBaseline> baseline;
    std::string error;
};

// Starts reading the saved scan of `entry` from the history folder and
// returns its future result; `wake` is called (from any thread) once the
// result is there, so that an idle window draws a frame to take it.
using BaselineLoader = std::function<std::future<BaselineLoad>(
    const std::string& history_dir, const HistoryEntry& entry, std::function<void()> wake)>;

// The real loader: one short-lived thread per load, which owns copies of what
// it reads. A result nobody waits for any more is simply dropped.
std::future<BaselineLoad> load_baseline_in_background(const std::string& history_dir,
                                                      const HistoryEntry& entry,
                                                      std::function<void()> wake);

// Reads it on the calling thread (the background loader's work).
BaselineLoad load_baseline(const std::string& history_dir, const HistoryEntry& entry);

// A tab's side of the comparison: which history entry the shown scan is, and
// the baseline being loaded. Dropped with the tree it belongs to, so a load
// still running for an earlier tree can never reach a later one.
struct TabBaselineState {
    std::optional<std::string> shown_entry;
    std::optional<std::string> loading;  // the entry whose load is awaited
    std::future<BaselineLoad> pending;
};

}  // namespace vellora
