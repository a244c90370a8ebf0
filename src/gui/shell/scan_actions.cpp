/*
 * Turns the window's requests into scans and history work: a chosen, dropped or rescanned folder
 * starts a local scan in a tab, and a saved history entry or an ncdu export is shown as a finished
 * tree. When a scan completes it is announced and saved, and older scans of the same folder are
 * thinned. Content, welcome and history panel actions arrive as variants and are dispatched to
 * these routines or to tab operations. The history store is optional in AppState, so each path
 * that needs it checks for it first, and any notice the store holds is shown once through
 * tell_history_notice. A scan's drive type comes from drive_for_scan, which records the detected
 * type and lets a manual choice override it.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include <fmt/format.h>

#include "text/number_format.h"
#include "gui/shell/app_actions.h"
#include "gui/base/ui_language.h"
#include "gui/tabs/changes.h"
#include "history/retention.h"
#include "ncdu/import.h"
#include "remote/remote_target.h"
#include "remote/streamed_scan.h"
#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Every view is built anew for what the filters let through.
void filters_changed(Tab& tab, Instant now) {
    // Runs after every change to the include or exclude filters, so the layout and every view are
    // made again instead of showing what the old filters passed.
    invalidate_layout(tab, now);
    views_rebuild(tab);
}

// Saves the tab's finished tree to the history. The entry it got (found as
// the one that was not there before: another window may add entries too)
// becomes the tab's shown scan, which the default baseline is chosen for.
// The saved scans that some tab shows, compares with or is loading to compare.
std::unordered_set<std::string> open_history_entries(const AppState& app) {
    // One tab can name an entry in three ways: the scan it shows, a baseline still loading, and
    // the baseline in use. The set drops duplicates, and prune_history keeps every id in it.
    std::unordered_set<std::string> open;
    for (const Tab& t : app.tabs) {
        if (t.baseline_state.shown_entry) open.insert(*t.baseline_state.shown_entry);
        if (t.baseline_state.loading) open.insert(*t.baseline_state.loading);
        if (t.changes.baseline) open.insert(t.changes.baseline->entry_id);
    }
    return open;
}

void save_to_history(AppState& app, Tab& tab, const FinishedScan& scan, Instant now) {
    // The ids are copied before add_scan, so the search below compares against the list as it
    // stood before the save.
    std::vector<std::string> before;
    for (const HistoryEntry& e : app.history_store->entries) before.push_back(e.id);
    // A failed save is printed and toasted but stops nothing else. The notice check and the
    // pruning still run, and with no new id the search below finds nothing, so the tab's shown
    // scan stays as it was.
    if (const auto error = add_scan(*app.history_store, scan)) {
        fmt::print(stderr, "Failed to save to history: {}\n", escape_controls(error->text()));
        add_toast(app.toasts, fill(tr().toast_history_save_failed, error->text()), ToastKind::Error,
                  now);
    }
    // Any notice the store holds after add_scan is shown now instead of waiting for a later store
    // operation.
    tell_history_notice(app, now);
    for (const HistoryEntry& e : app.history_store->entries) {
        if (e.root_path != scan.root_path) continue;
        if (std::find(before.begin(), before.end(), e.id) != before.end()) continue;
        // Only the first matching new entry is taken.
        show_saved_scan(app, tab, e.id);
        break;
    }
    // The folder's older scans thinned as the setting says, but none that a
    // tab shows or compares with.
    const PruneResult pruned = prune_history(*app.history_store, scan.root_path, now_timestamp(),
                                             Retention{app.config.history_keep},
                                             open_history_entries(app));
    // A thinning failure is only printed, because the scan has already been saved and shown.
    if (pruned.error) fmt::print(stderr, "Failed to thin the history: {}\n", pruned.error->text());
}

bool is_directory(const std::string& path) {
    // The error_code overload reports failure through ec instead of throwing, so a missing or
    // unreadable path simply counts as not a directory.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

void tell_history_notice(AppState& app, Instant now) {
    // With no store or no notice this returns at once, so it can be called after every store
    // operation.
    if (!app.history_store || !app.history_store->notice) return;
    // The notice is moved out and the optional cleared before reporting, so each notice is printed
    // and toasted only once even if this runs again.
    const HistoryNotice notice = std::move(*app.history_store->notice);
    app.history_store->notice.reset();
    fmt::print(stderr, "{}\n", escape_controls(notice.text()));
    const Translations& t = tr();
    std::string text;
    switch (notice.kind) {
        case HistoryNotice::Kind::Missing:
            text = fill(t.toast_history_rebuilt, notice.recovered);
            break;
        case HistoryNotice::Kind::Unreadable:
            text = fill(t.toast_history_unreadable, notice.detail, notice.recovered);
            break;
        case HistoryNotice::Kind::Damaged:
            text = fill(t.toast_history_damaged, notice.kept_as, notice.recovered);
            break;
    }
    add_toast(app.toasts, text, ToastKind::Info, now);
}

void open_history_store(AppState& app, Instant now) {
    // On failure app.history_store is left untouched, and the history paths in this file check it
    // before use.
    auto store = open_history();
    if (!store) {
        fmt::print(stderr, "The history could not be opened: {}\n",
                   escape_controls(store.error().text()));
        add_toast(app.toasts, fill(tr().toast_history_open_failed, store.error().text()),
                  ToastKind::Error, now);
        return;
    }
    app.history_store = std::move(store.value());
    tell_history_notice(app, now);
}

void open_folder_dialog(AppState& app) {
    // Nothing opens while a picker is already pending or when there is no chooser service, so a
    // second request made while the dialog is up is dropped.
    if (app.folder_picker.valid() || app.services.folder_chooser == nullptr) return;
    // Cleared so that a plain folder choice is not taken for an administrator scan;
    // choose_admin_folder sets it again after calling this.
    app.folder_for_admin = false;
    app.services.folder_chooser->set_language(resolve_language(language_holder().language()));
    app.folder_picker = app.services.folder_chooser->open();
}

DriveType drive_for_scan(AppState& app, const std::string& path) {
    // Without a detector the drive is taken for an SSD. Detection runs even when a manual type is
    // set, so callers can compare the two.
    const DriveType detected =
        app.services.detect_drive ? app.services.detect_drive(path) : DriveType::SSD;
    app.detected_drive_type = detected;
    // A manual choice, set by DriveTypeChosen, wins. For example, a detected SSD with a manual HDD
    // returns HDD while detected_drive_type still holds SSD.
    if (!app.drive_type_manual) app.drive_type = detected;
    return app.drive_type;
}

void scan_chosen_folder(AppState& app, const std::string& path, Instant now) {
    const DriveType chosen = drive_for_scan(app, path);
    // drive_for_scan has just set this, so the dereference has a value.
    const DriveType detected = *app.detected_drive_type;
    Tab& tab = target_tab(app);
    tab.drive_type = chosen;
    tab.count_links = app.config.count_links;
    scan_in_tab(tab, path, now, app.services.start_scan, app.services.probe_filesystem);

    const Translations& t = tr();
    const char* text = nullptr;
    // The toast names the manual type only when it differs from what was detected. A manual HDD on
    // a detected SSD gives toast_manual_hdd, while a manual HDD on a detected HDD gives
    // toast_detected_hdd.
    if (app.drive_type_manual && app.drive_type != detected) {
        text = app.drive_type == DriveType::HDD ? t.toast_manual_hdd : t.toast_manual_ssd;
    } else {
        text = detected == DriveType::HDD ? t.toast_detected_hdd : t.toast_detected_ssd;
    }
    add_toast(app.toasts, text, ToastKind::Info, now);
}

void rescan_active(AppState& app, Instant now) {
    Tab& tab = app.active();
    if (!tab.root_path) return;
    // Tabs that restream_active takes up run their stream again and skip the local checks below.
    if (restream_active(app, now)) {
        add_scan_toast(app.toasts, tr().toast_rescanning, tab.scan_id, now);
        return;
    }
    const std::string path = *tab.root_path;
    // A tree made elsewhere that was not restreamed is rescanned at its root path on this
    // computer, but only when that place is known and is a folder here.
    if (tab.origin) {
        // "Rescan here": the export's folder on this computer, as a local scan.
        if (!tab.origin->root_known) {
            add_toast(app.toasts, tr().refuse_unknown_place, ToastKind::Error, now);
            return;
        }
        if (!is_directory(path)) {
            add_toast(app.toasts, fill(tr().refuse_missing, lossy_utf8(path)), ToastKind::Error,
                      now);
            return;
        }
    }
    // The drive type and link setting are read again, so current settings apply to the rescan.
    tab.drive_type = drive_for_scan(app, *tab.root_path);
    tab.count_links = app.config.count_links;
    rescan_in_tab(tab, now, app.services.start_scan, app.services.probe_filesystem);
    add_scan_toast(app.toasts, tr().toast_rescanning, tab.scan_id, now);
}

void handle_dropped(AppState& app, const FrameInput& input, Instant now) {
    // Only the first dropped path is used; any others are ignored.
    if (input.dropped_paths.empty()) return;
    const std::string& path = input.dropped_paths.front();
    if (path.empty()) return;
    if (!is_directory(path)) {
        // A dropped file is opened only when it looks like an ncdu export; any other file is
        // ignored without a toast.
        if (looks_like_ncdu_export(path)) open_imported_scan(app, path, now);
        return;
    }
    Tab& tab = app.active();
    // Dropping the folder that the active tab is already scanning does nothing, instead of
    // restarting that scan.
    if (tab.scanning && tab.root_path && same_path(*tab.root_path, path)) return;
    tab.drive_type = drive_for_scan(app, path);
    tab.count_links = app.config.count_links;
    scan_in_tab(tab, path, now, app.services.start_scan, app.services.probe_filesystem);
}

namespace {

// What the filesystem holds beyond a finished scan of its root.
void note_unseen_space(Tab& tab) {
    // When measuring gives nothing, the optional stays empty and nothing more is recorded.
    tab.unseen_space = measure_unseen_space(*tab.root_path);
    if (!tab.unseen_space) return;
    UnseenSpace& s = *tab.unseen_space;
    // The root's disk size is the part the scan accounted for. The skipped entries are split into
    // snapshots and all other skips.
    s.scanned = tab.tree[tab.tree.root].disk_size();
    for (const SkippedEntry& e : tab.skipped)
        ++(e.reason.kind == SkipReason::Kind::Snapshot ? s.snapshots : s.skipped);
}


// A rescan ended: the comparison the user had shown goes on against the
// same earlier scan, rather than the default one for the new scan.
void take_up_kept_changes(Tab& tab) {
    // kept_place is consumed here whether or not it holds a baseline, so it serves one finished
    // scan only.
    if (!tab.kept_place) return;
    const KeptPlace kept = std::move(*tab.kept_place);
    tab.kept_place.reset();
    if (!kept.baseline) return;
    // Any baseline load in progress and any pending choice are dropped, so only the kept baseline
    // takes effect.
    tab.baseline_state.loading.reset();
    tab.baseline_state.pending = {};
    tab.changes.baseline = kept.baseline;
    tab.changes.enabled = kept.changes_enabled;
    // The comparison is rebuilt against the new tree, and the views are marked stale so they show
    // it.
    rebuild_comparison(tab);
    views_stale(tab);
}

// "Scan complete" with the tree's counts, after a scan and an import alike.
void announce_scan_complete(AppState& app, const Tab& tab, Instant now) {
    const NodeRef root = tab.tree[tab.tree.root];
    add_toast(app.toasts,
              format_scan_summary(tr(), root.file_count(), root.dir_count(), root.size()),
              ToastKind::Success, now);
}

void announce_and_save(AppState& app, Tab& tab, Instant now) {
    // An empty tree, or one whose root has no name, is neither announced nor saved.
    if (tab.tree.empty()) return;
    if (tab.tree[tab.tree.root].name().empty()) return;
    announce_scan_complete(app, tab, now);
    // Unseen space is measured only for a tree without an origin, since this filesystem says
    // nothing about a tree made elsewhere.
    if (tab.root_path && !tab.origin) note_unseen_space(tab);
    // Without a root path or an open store, the scan is announced but not saved.
    if (!tab.root_path || !app.history_store) return;
    FinishedScan scan{*tab.root_path, tab.tree,         tab.skipped,      tab.fs_info,
                      tab.drive_type, tab.scan_started, tab.scan_finished};
    // A tree made elsewhere stays marked as such when it is reopened.
    if (tab.origin) scan.origin = &*tab.origin;
    save_to_history(app, tab, scan, now);
}

}  // namespace

void complete_scan(AppState& app, Tab& tab, Instant now) {
    // A streamed scan that did not arrive whole shows what came, marked as
    // read in part, and is not saved: a later comparison would take what
    // did not arrive for deleted.
    if (const auto failure = tab.scan_receiver ? tab.scan_receiver->failure() : std::nullopt) {
        // Told where it stays in sight too: the status bar, while the tab
        // shows this tree.
        tab.incomplete = stream_failure_text(tab, *failure);
        add_toast(app.toasts, fill(tr().toast_stream_incomplete, *tab.incomplete), ToastKind::Error,
                  now);
        // The kept comparison is taken up on both paths, so it never waits for a later scan.
        take_up_kept_changes(tab);
        return;
    }
    announce_and_save(app, tab, now);
    take_up_kept_changes(tab);
}

void open_history_entry(AppState& app, const std::string& id, Instant now) {
    // With no open store nothing can be loaded, so the request is dropped without a toast.
    if (!app.history_store) return;
    // A scan that a tab already shows is not opened twice: its tab comes forward.
    for (size_t i = 0; i < app.tabs.size(); ++i) {
        const Tab& open = app.tabs[i];
        // A tab that is still scanning is passed over, because what it shows is a scan in progress
        // rather than the saved one.
        if (!open.scanning && open.baseline_state.shown_entry == id) {
            app.active_tab = i;
            return;
        }
    }
    auto loaded = load_history_entry(*app.history_store, id);
    if (!loaded) {
        add_toast(app.toasts, fill(tr().toast_load_failed, loaded.error().text()), ToastKind::Error,
                  now);
        return;
    }
    SavedScan& saved = loaded.value();
    Tab& tab = target_tab(app);
    std::optional<double> duration;
    // A stored duration of zero or less counts as unknown rather than as a scan that took no time.
    if (saved.scan_duration_secs > 0.0) duration = saved.scan_duration_secs;
    show_finished_tree(tab,
                       FinishedTree{.tree = std::move(saved.tree),
                                    .root_path = saved.root_path,
                                    .skipped = std::move(saved.skipped),
                                    .fs_info = std::move(saved.fs_info),
                                    .scan_started_wall = saved.scan_time,
                                    .duration = duration,
                                    .origin = std::move(saved.origin),
                                    .drive_type = saved.drive_type},
                       now);
    show_saved_scan(app, tab, id);
    add_toast(app.toasts, tr().toast_loaded_from_history, ToastKind::Success, now);
}

void open_imported_scan(AppState& app, const std::string& file, Instant now) {
    // The export is read with the current link-counting setting, and the tab is given the same
    // setting.
    ImportResult imported =
        import_ncdu(file, {.count_links = app.config.count_links, .progress = {}});
    if (!imported.scan) {
        add_toast(app.toasts, fill(tr().toast_load_failed, imported.error.message()),
                  ToastKind::Error, now);
        return;
    }
    ImportedScan& scan = *imported.scan;
    Tab& tab = target_tab(app);
    tab.count_links = app.config.count_links;
    std::optional<Timestamp> started;
    // The export's timestamp becomes the start time, with 0 as its second field; without a
    // timestamp no start time is known.
    if (scan.timestamp) started = Timestamp{*scan.timestamp, 0};
    ScanOrigin origin = import_origin(scan, file);
    show_finished_tree(tab,
                       FinishedTree{.tree = std::move(scan.tree),
                                    .root_path = scan.root_path,
                                    .skipped = std::move(scan.skipped_entries),
                                    .fs_info = std::nullopt,
                                    .scan_started_wall = started,
                                    .duration = std::nullopt,
                                    .origin = std::move(origin),
                                    .drive_type = std::nullopt},
                       now);
    announce_scan_complete(app, tab, now);
    // Without an open store the import is shown but not saved.
    if (!app.history_store) return;
    // Built from the tab rather than from scan, because the scan's tree and skipped entries were
    // moved into the tab above; an import gives no start or finish time.
    FinishedScan finished{*tab.root_path, tab.tree,        tab.skipped,  tab.fs_info,
                          tab.drive_type, std::nullopt,     std::nullopt};
    // The origin is attached so the saved entry stays marked as made elsewhere.
    finished.origin = &*tab.origin;
    save_to_history(app, tab, finished, now);
}

void apply_content_action(AppState& app, const ContentAction& action, Instant now) {
    // Every content action applies to the active tab.
    Tab& tab = app.active();
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, content_action::GoBack>) {
                go_up(tab, now);
            } else if constexpr (std::is_same_v<A, content_action::Navigate>) {
                navigate(tab, a.node, now);
            } else if constexpr (std::is_same_v<A, content_action::OpenFolderDialog>) {
                open_folder_dialog(app);
            } else if constexpr (std::is_same_v<A, content_action::SetView>) {
                set_view_mode(tab, a.view, now);
            } else if constexpr (std::is_same_v<A, content_action::Rescan>) {
                rescan_active(app, now);
            } else if constexpr (std::is_same_v<A, content_action::ToggleHistory>) {
                app.history.history_open = !app.history.history_open;
            } else if constexpr (std::is_same_v<A, content_action::BeginFilterInput>) {
                // Starts an empty input for the given filter kind, replacing any input already in
                // progress.
                tab.view.pending_filter = PendingFilter{a.kind, std::string()};
            } else if constexpr (std::is_same_v<A, content_action::UpdateFilterInput>) {
                // A text update that arrives with no input open is ignored.
                if (tab.view.pending_filter) tab.view.pending_filter->text = a.text;
            } else if constexpr (std::is_same_v<A, content_action::CancelFilterInput>) {
                tab.view.pending_filter.reset();
            } else if constexpr (std::is_same_v<A, content_action::ApplyFilter>) {
                // Applying a filter also closes the input, then filters_changed rebuilds every
                // view.
                tab.view.filters.apply(a.kind, a.text);
                tab.view.pending_filter.reset();
                filters_changed(tab, now);
            } else if constexpr (std::is_same_v<A, content_action::ClearIncludeFilter>) {
                tab.view.filters.clear(FilterKind::Include);
                filters_changed(tab, now);
            } else if constexpr (std::is_same_v<A, content_action::ClearExcludeFilter>) {
                tab.view.filters.clear(FilterKind::Exclude);
                filters_changed(tab, now);
            } else if constexpr (std::is_same_v<A, content_action::ClearFilters>) {
                // Clearing both kinds also drops any input in progress, unlike clearing a single
                // kind.
                tab.view.filters.clear(FilterKind::Include);
                tab.view.filters.clear(FilterKind::Exclude);
                tab.view.pending_filter.reset();
                filters_changed(tab, now);
            } else if constexpr (std::is_same_v<A, content_action::ToggleChanges>) {
                toggle_changes(tab);
            } else if constexpr (std::is_same_v<A, content_action::ChooseBaseline>) {
                choose_baseline(app, tab, a.entry_id);
            } else if constexpr (std::is_same_v<A, content_action::CancelStream>) {
                // Cancelling acts only on a running streamed scan that has a receiver; for any
                // other tab the action does nothing.
                if (tab.scanning && tab.stream && tab.scan_receiver) tab.scan_receiver->cancel();
            } else if constexpr (std::is_same_v<A, content_action::ToggleBasket>) {
                toggle_in_basket(tab, a.node);
            } else if constexpr (std::is_same_v<A, content_action::AddToBasket>) {
                add_to_basket(tab, a.nodes, a.kept);
            }
        },
        action);
}

void apply_welcome_action(AppState& app, const WelcomeAction& action, Instant now) {
    if (std::holds_alternative<welcome_action::SelectFolder>(action)) {
        open_folder_dialog(app);
    } else if (std::holds_alternative<welcome_action::ScanRemote>(action)) {
        open_remote_dialog(app);
    } else if (std::holds_alternative<welcome_action::ScanAsAdmin>(action)) {
        choose_admin_folder(app, now);
    } else if (const auto* chosen = std::get_if<welcome_action::DriveTypeChosen>(&action)) {
        // Marking the choice manual makes drive_for_scan use it for every later scan instead of
        // the detected type.
        app.drive_type = chosen->drive;
        app.drive_type_manual = true;
        const Translations& t = tr();
        add_toast(app.toasts,
                  chosen->drive == DriveType::HDD ? t.toast_selected_hdd : t.toast_selected_ssd,
                  ToastKind::Info, now);
    } else if (const auto* open = std::get_if<welcome_action::OpenEntry>(&action)) {
        open_history_entry(app, open->id, now);
    } else if (std::holds_alternative<welcome_action::ShowAll>(action)) {
        app.history.history_open = true;
    } else if (const auto* links = std::get_if<welcome_action::CountLinksChosen>(&action)) {
        // The setting is changed in memory at once, but it is written out only when a save_config
        // service exists.
        app.config.count_links = links->count_links;
        if (app.services.save_config) app.services.save_config(app.config);
    }
}

namespace {

// Announces how a confirmed history operation went.
void report_history_result(AppState& app, const std::optional<HistoryError>& error,
                           const char* failed_text, const char* done_text, Instant now) {
    // failed_text is filled with the error's text; done_text is shown as it is.
    if (error) {
        add_toast(app.toasts, fill(failed_text, error->text()), ToastKind::Error, now);
    } else {
        add_toast(app.toasts, done_text, ToastKind::Success, now);
    }
}

}  // namespace

void apply_history_action(AppState& app, const HistoryPanelAction& action, Instant now) {
    const Translations& t = tr();
    if (std::holds_alternative<history_action::Close>(action)) {
        app.history.history_open = false;
    } else if (const auto* open = std::get_if<history_action::Open>(&action)) {
        // The panel closes whether or not the entry then loads.
        app.history.history_open = false;
        open_history_entry(app, open->id, now);
    } else if (const auto* del = std::get_if<history_action::DeleteRequested>(&action)) {
        // A request only records what to delete, or that clearing was asked for; nothing is
        // removed until the matching Confirmed action arrives.
        app.pending_history_delete = del->id;
    } else if (std::holds_alternative<history_action::ClearRequested>(action)) {
        app.clear_history_requested = true;
    } else if (const auto* gone = std::get_if<history_action::DeleteConfirmed>(&action)) {
        if (app.history_store) {
            report_history_result(app, delete_entry(*app.history_store, gone->id),
                                  t.toast_delete_failed, t.toast_deleted_from_history, now);
            // follow_deleted_baselines runs whether or not the delete succeeded.
            follow_deleted_baselines(app);
        }
    } else if (std::holds_alternative<history_action::ClearConfirmed>(action)) {
        if (app.history_store) {
            report_history_result(app, clear_history(*app.history_store), t.toast_clear_failed,
                                  t.toast_history_cleared, now);
            follow_deleted_baselines(app);
        }
    }
}

}  // namespace vellora
