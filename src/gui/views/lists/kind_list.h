#pragma once

// A flat list of files (or entries) under a title with a way back: the files
// of one type, of one bar of the ages, or the results of a search. Largest
// first as given, drawn only where in view, each row with the usual context
// menu and a click that opens the folder that holds it.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kKindHeaderHeight = 36;

struct KindListView {
    std::string_view title;        // shown beside the way back
    std::string_view summary;      // on the right of the header
    std::span<const NodeIndex> nodes;
    uint64_t share_base = 1;  // what each row's share is of
    uint32_t scroll_id = 0;
    bool with_back = true;
    // The small text above each row's size: its share, or (for a search)
    // its modification date.
    bool dates = false;
};

struct KindListResult {
    std::optional<ContentAction> action;
    bool back = false;
};

KindListResult draw_kind_list(AppState& app, Tab& tab, const Rect& area, const KindListView& list,
                              Instant now);

// The folder a click on a listed entry opens: a folder itself, a file's
// parent.
std::optional<uint64_t> folder_to_open(const ScanTree& tree, uint64_t node);

}  // namespace vellora
