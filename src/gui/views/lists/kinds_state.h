#pragma once

// What the Types and Ages lists remember of a tab between frames.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ages/age_stats.h"
#include "gui/tabs/built_for.h"
#include "gui/base/clock.h"
#include "layout/layout_types.h"
#include "types/type_stats.h"

namespace vellora {


// The files of one type or one bar, opened from the rows.
struct KindFileList {
    std::string title;
    std::vector<NodeIndex> files;
    uint64_t bytes = 0;
};

struct KindsViewState {
    // Types: the rows, the categories opened to their extensions, the kind
    // whose files are listed; rows being built over several frames.
    TypeRows types;
    std::optional<KindsBuiltFor> types_for;
    std::optional<TypeRowsBuilder> types_building;
    KindsBuiltFor types_building_for;
    std::set<TypeCategory> open;
    std::optional<TypeKey> listed_type;
    // Ages: the histograms and the bar whose files are listed.
    std::optional<AgeStats> ages;
    std::optional<KindsBuiltFor> ages_for;
    std::optional<AgeStatsBuilder> ages_building;
    KindsBuiltFor ages_building_for;
    std::optional<AgeSelection> listed_bar;
    bool listed_bar_before_months = false;
    // The list of the chosen type or bar, and what it was built for.
    std::optional<KindFileList> list;
    std::optional<KindsBuiltFor> list_for;
    // While a scan runs the rows are built again at most once a second.
    std::optional<Instant> built_at;
    // The type row whose menu is open ("Show only this type").
    std::optional<std::string> menu_extension;
    uint32_t scroll_id = next_scroll_id();

  private:
    static uint32_t next_scroll_id() {
        static uint32_t next = 0;
        return next++;
    }
};

}  // namespace vellora
