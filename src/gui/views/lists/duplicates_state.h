#pragma once

// What the Duplicates switch of the lists keeps of a tab: the search, run on
// demand on its own thread, and its groups with the ones opened.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "duplicates/duplicate_search.h"

namespace vellora {

struct DuplicatesViewState {
    std::unique_ptr<DuplicateSearch> search = std::make_unique<DuplicateSearch>();
    std::optional<DuplicateResult> result;
    uint64_t wasted = 0;  // over every group
    std::set<uint32_t> open;  // groups shown with their copies
    // The tab's marks of files with copies are to be set from the result.
    bool marks_stale = false;

    // Stops a running search (it reads the tree).
    void stop() {
        if (search->running()) search->cancel();
    }
    // Copies that left the tree leave their groups; a group of one goes.
    void forget(const std::function<bool(uint64_t)>& gone);
    void reset() {
        search->cancel();
        result.reset();
        open.clear();
        marks_stale = true;
    }
};

}  // namespace vellora
