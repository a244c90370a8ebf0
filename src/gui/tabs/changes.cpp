#include "gui/tabs/changes.h"


#include "gui/history_panel/history_format.h"
#include "gui/shell/ui_language.h"
#include "gui/tabs/baseline_choice.h"
#include "text/number_format.h"

namespace vellora {
namespace {

// The views read the comparison each frame; they must lay out and list anew
// when what they show depends on it.
void changes_shown_differently(Tab& tab) {
    mark_layout_dirty(tab);
    tab.view.lists_dirty = true;
}

void start_load(AppState& app, Tab& tab, const HistoryEntry& entry) {
    TabBaselineState& state = tab.baseline_state;
    state.loading = entry.id;
    // Replacing the future drops a load still running for an earlier choice.
    state.pending = app.services.load_baseline(app.history_store->history_dir, entry,
                                               app.services.wake);
}

}  // namespace

void show_saved_scan(AppState& app, Tab& tab, const std::string& entry_id) {
    tab.baseline_state = TabBaselineState{};
    tab.baseline_state.shown_entry = entry_id;
    tab.changes = TabChanges{};
    if (!app.history_store || !app.services.load_baseline) return;
    const std::vector<HistoryEntry>& entries = app.history_store->entries;
    if (const auto earlier = default_baseline(entries, entry_id)) {
        start_load(app, tab, entries[*earlier]);
    }
}

void choose_baseline(AppState& app, Tab& tab, const std::string& entry_id) {
    if (!app.history_store || !app.services.load_baseline) return;
    if (tab.baseline_state.shown_entry == entry_id) return;
    if (tab.changes.baseline && tab.changes.baseline->entry_id == entry_id) {
        // Already the baseline: a load of another one still running is dropped.
        tab.baseline_state.loading.reset();
        tab.baseline_state.pending = {};
        return;
    }
    const std::vector<HistoryEntry>& entries = app.history_store->entries;
    if (const auto found = find_entry(entries, entry_id)) start_load(app, tab, entries[*found]);
}

void poll_baseline(AppState& app, Tab& tab, Instant now) {
    TabBaselineState& state = tab.baseline_state;
    if (!state.pending.valid()) return;
    if (state.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    BaselineLoad load = state.pending.get();
    const bool awaited = state.loading == load.entry_id;
    state.loading.reset();
    if (!awaited) return;
    if (!load.baseline) {
        add_toast(app.toasts, fill(tr().toast_baseline_failed, load.error), ToastKind::Error, now);
        return;
    }
    tab.changes.comparison.reset();  // the old one points into the old baseline
    tab.changes.baseline = std::move(load.baseline);
    rebuild_comparison(tab);
}

void rebuild_comparison(Tab& tab) {
    if (!tab.changes.baseline) return;
    tab.changes.comparison.reset();
    tab.changes.comparison = compare_trees(tab.tree, tab.changes.baseline->tree);
    if (tab.changes.enabled) changes_shown_differently(tab);
}

void toggle_changes(Tab& tab) {
    if (!has_baseline(tab)) return;
    tab.changes.enabled = !tab.changes.enabled;
    changes_shown_differently(tab);
}

bool has_baseline(const Tab& tab) {
    return tab.changes.baseline != nullptr && tab.changes.comparison.has_value();
}

std::string baseline_date(Timestamp t) {
    return format_date_time(local_time(t), true, tr());
}

}  // namespace vellora
