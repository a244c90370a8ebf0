#include "gui/views/folder_ages.h"

#include <ctime>

#include "ages/age_stats.h"
#include "i18n/i18n.h"
#include "text/number_format.h"

namespace vellora {
namespace {

// The last folder asked about: a tooltip asks every frame while it shows.
struct Cached {
    uint64_t tree_serial = ~uint64_t{0};
    uint64_t tree_version = 0;
    uint64_t folder = 0;
    std::optional<ModificationRange> range;
};

std::string date_of(int64_t secs, const Translations& t) {
    const auto time = static_cast<time_t>(secs);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return "?";
    return format_date(local, t);
}

}  // namespace

std::optional<std::string> modification_range_line(const Translations& t, const Tab& tab,
                                                   uint64_t folder) {
    // While a scan runs the ages are not known yet, and the tree changes
    // every frame.
    if (tab.scanning || !tab.tree.contains(folder) || !tab.tree[folder].is_dir())
        return std::nullopt;
    static Cached cached;
    if (cached.tree_serial != tab.tree_serial || cached.tree_version != tab.tree_version ||
        cached.folder != folder) {
        cached = {tab.tree_serial, tab.tree_version, folder, modification_range(tab.tree, folder)};
    }
    if (!cached.range) return std::nullopt;
    return fill(t.modified_range, date_of(cached.range->oldest, t), date_of(cached.range->newest, t));
}

}  // namespace vellora
