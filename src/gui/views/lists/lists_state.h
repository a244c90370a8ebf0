#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include <vector>

#include "compare/compare.h"
#include "gui/views/lists/duplicates_state.h"
#include "gui/views/lists/kinds_state.h"
#include "lists/build_list.h"
#include "reclaim/reclaim_rules.h"

namespace vellora {

// One line of the Reclaimable switch: a tier's header or one candidate.
struct ReclaimLine {
    ReclaimTier tier = ReclaimTier::Safe;
    std::optional<size_t> candidate;  // in ReclaimMarks::candidates(); none for a header
    uint64_t bytes = 0;               // a header: the tier's total
};

// The lines of the Reclaimable switch, and what they were made of.
struct ReclaimListState {
    std::vector<ReclaimLine> lines;
    uint64_t generation = ~uint64_t{0};
    uint64_t folder = 0;
    uint64_t tree_version = 0;
};

// What the list view remembers of a tab between frames.
struct ListsViewState {
    // The folder and file lists: which one is shown, the rows as last built,
    // and whether they must be built again before they are next shown.
    ListKind kind = ListKind::Folders;
    bool dirty = true;
    std::vector<ListRow> rows;
    // Names the tab's scroll area, so that every tab keeps its own position.
    uint32_t scroll_id = next_scroll_id();
    float last_scroll_y = 0;
    // The folder and kind last shown: a list of another one starts at the top.
    std::pair<uint64_t, ListKind> shown_for{~uint64_t{0}, ListKind::Folders};
    // The rows of the Changes list, and what the rows were last built for:
    // the kind, and for changes the comparison and its baseline's time.
    std::vector<ChangeRow> change_rows;
    std::optional<ListKind> built_kind;
    const void* built_from = nullptr;
    int64_t built_stamp = 0;
    // The Types and Ages switches.
    KindsViewState kinds;
    // The Duplicates switch.
    DuplicatesViewState duplicates;
    // The Reclaimable switch.
    ReclaimListState reclaim;

  private:
    static uint32_t next_scroll_id() {
        static uint32_t next = 0;
        return next++;
    }
};

}  // namespace vellora
