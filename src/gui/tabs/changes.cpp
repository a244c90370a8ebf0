#include "gui/tabs/changes.h"


#include "gui/base/calendar.h"
#include "gui/base/ui_language.h"
#include "gui/tabs/baseline_choice.h"
#include "text/number_format.h"

namespace vellora {
namespace {

// The views read the comparison each frame; they must lay out and list anew
// when what they show depends on it.
void changes_shown_differently(Tab& tab) {
    mark_layout_dirty(tab);
    views_stale(tab);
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

void follow_deleted_baselines(AppState& app) {
    if (!app.history_store) return;
    const std::vector<HistoryEntry>& entries = app.history_store->entries;
    for (Tab& tab : app.tabs) {
        TabBaselineState& state = tab.baseline_state;
        const bool loading_gone = state.loading && !find_entry(entries, *state.loading);
        const bool shown_gone =
            tab.changes.baseline && !find_entry(entries, tab.changes.baseline->entry_id);
        if (!loading_gone && !shown_gone) continue;
        if (loading_gone) {
            state.loading.reset();
            state.pending = {};
        }
        if (!shown_gone) continue;
        const bool was_enabled = tab.changes.enabled;
        tab.changes = TabChanges{};
        tab.changes.enabled = was_enabled;
        std::optional<size_t> next;
        if (state.shown_entry) next = default_baseline(entries, *state.shown_entry);
        if (!next && tab.root_path) {
            const std::vector<size_t> choices =
                baseline_choices(entries, *tab.root_path, state.shown_entry.value_or(""));
            if (!choices.empty()) next = choices.front();
        }
        // Until the next one has loaded (or when there is none) nothing is
        // compared; the toggle stays as the user left it only while a
        // baseline is on its way.
        if (next && app.services.load_baseline) {
            start_load(app, tab, entries[*next]);
        } else {
            tab.changes.enabled = false;
        }
        changes_shown_differently(tab);
    }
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
