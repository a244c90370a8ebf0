#pragma once

// The Types and Ages switches of the lists view: what kind of files fill the
// shown folder (one row per category and, opened, per extension) and how
// old and large they are (histograms), each row or bar opening the list of
// its files.

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kTypeRowHeight = 52;
inline constexpr float kExtensionRowHeight = 40;

std::optional<ContentAction> draw_types(AppState& app, Tab& tab, const Rect& area, Instant now);
std::optional<ContentAction> draw_ages(AppState& app, Tab& tab, const Rect& area, Instant now);

// What the rows and histograms are built for now; rows built for anything
// else are stale.
struct KindsBuiltFor;
KindsBuiltFor kinds_built_for(const Tab& tab);

// Builds the type rows (or the histograms) again when they are stale, a
// step per frame; while a scan runs, at once and at most once a second.
// True while a build is under way (the caller asks for another frame).
bool rebuild_types_if_stale(Tab& tab, Instant now);
bool rebuild_ages_if_stale(Tab& tab, Instant now);

}  // namespace vellora
