#pragma once

// The Reclaimable switch of the lists view: the cleanup suggestions below
// the shown folder in three tiers (Safe, Review, Tool-managed), each under
// its header, largest first; a row shows its rule, the marker found, the
// newest file and what it frees, and a tool-managed row the command that
// cleans it, which can be copied. Tool-managed rows offer no way to remove
// them. Only the lines in view are drawn.

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"
#include "gui/views/lists/lists_state.h"

namespace vellora {

inline constexpr float kReclaimHeaderHeight = 40;
inline constexpr float kReclaimRowHeight = 84;

// The lines for the candidates held by `folder` (at it or below it, or the
// one that holds it): a header per tier that has any, then its candidates,
// largest first.
std::vector<ReclaimLine> reclaim_lines(const ScanTree& tree,
                                       const std::vector<ReclaimCandidate>& candidates,
                                       uint64_t folder);

std::optional<ContentAction> draw_reclaimable(AppState& app, Tab& tab, const Rect& area,
                                              Instant now);

}  // namespace vellora
