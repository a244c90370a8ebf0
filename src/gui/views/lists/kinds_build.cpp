// When the Types and Ages rows are built again, and how: a step per frame.
#include <ctime>

#include "gui/views/lists/kinds_state.h"
#include "gui/views/lists/kinds_view.h"
#include "gui/views/lists/lists_view.h"

namespace vellora {
namespace {

constexpr double kScanningRebuild = 1.0;
// Entries counted per frame: about 10 ms on a million-file tree.
constexpr size_t kKindsStep = 100000;

bool due(const std::optional<KindsBuiltFor>& built, const KindsBuiltFor& want, const Tab& tab,
         const std::optional<Instant>& built_at, Instant now) {
    if (!built) return true;
    if (*built == want) return false;
    // A scan changes the tree every frame: its rows follow at a calmer pace,
    // unless the folder, the size mode or the filters changed.
    KindsBuiltFor same_tree = want;
    same_tree.tree_version = built->tree_version;
    if (tab.scanning && *built == same_tree && built_at &&
        seconds_between(*built_at, now) < kScanningRebuild)
        return false;
    return true;
}

// Builds with a builder (TypeRowsBuilder, AgeStatsBuilder): at once while a
// scan runs (its tree changes every frame, which would end any build spread
// over frames), else a step per frame. True while a build is under way.
template <typename Builder, typename Start, typename Finish>
bool build_in_steps(Tab& tab, Instant now, std::optional<KindsBuiltFor>& built_for,
                    std::optional<Builder>& building, KindsBuiltFor& building_for, Start&& start,
                    Finish&& finish) {
    KindsViewState& st = lists_state(tab).kinds;
    const KindsBuiltFor want = kinds_built_for(tab);
    // A build walks the tree: one begun on another tree cannot go on.
    if (building && building_for != want) building.reset();
    if (!building) {
        if (!due(built_for, want, tab, st.built_at, now)) return false;
        building.emplace(start());
        building_for = want;
    }
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    if (!building->step(tab.tree, tab.scanning ? SIZE_MAX : kKindsStep, filter)) return true;
    finish(std::move(*building).finish());
    building.reset();
    built_for = want;
    st.built_at = now;
    return false;
}

}  // namespace

KindsBuiltFor kinds_built_for(const Tab& tab) {
    const FileFilters& f = tab.view.filters;
    return {tab.current, tab.view.size_mode, tab.tree_version, f.include_pattern(),
            f.exclude_pattern()};
}

bool rebuild_types_if_stale(Tab& tab, Instant now) {
    KindsViewState& st = lists_state(tab).kinds;
    return build_in_steps(
        tab, now, st.types_for, st.types_building, st.types_building_for,
        [&] { return TypeRowsBuilder(tab.tree, tab.current, tab.view.size_mode, true); },
        [&](TypeRows rows) { st.types = std::move(rows); });
}

bool rebuild_ages_if_stale(Tab& tab, Instant now) {
    KindsViewState& st = lists_state(tab).kinds;
    return build_in_steps(
        tab, now, st.ages_for, st.ages_building, st.ages_building_for,
        [&] {
            return AgeStatsBuilder(tab.tree, tab.current, tab.view.size_mode,
                                   static_cast<int64_t>(std::time(nullptr)));
        },
        [&](AgeStats stats) { st.ages = std::move(stats); });
}

}  // namespace vellora
