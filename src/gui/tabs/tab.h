#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "gui/base/clock.h"
#include "layout/layout_state.h"
#include "gui/tabs/baseline_load.h"
#include "gui/tabs/scan_source.h"
#include "gui/tabs/stream_source.h"
#include "gui/tabs/tab_basket.h"
#include "gui/tabs/tab_changes.h"
#include "gui/tabs/view.h"
#include "gui/tabs/find_state.h"
#include "gui/tabs/reclaim_marks.h"
#include "filters/filters.h"
#include "lists/build_list.h"
#include "scanner/folder_refresh.h"
#include "scanner/unseen_space.h"
#include "tree/fs_info.h"
#include "tree/scan_origin.h"
#include "tree/scan_tree.h"

namespace vellora {

inline constexpr size_t MAX_TABS = 10;
inline constexpr size_t MAX_MESSAGES_PER_FRAME = 50000;

// A serial no tab's tree has had yet.
uint64_t next_tree_serial();

// An open rename dialog: the node and the name being edited.
struct PendingRename {
    uint64_t node = 0;
    std::string name;
};

// Where the user was when a rescan started, to be taken up again by the new
// tree: the shown folder by the names below the root (followed as far as
// the new tree has them, down to the folder itself once it is scanned, while
// the user has not moved elsewhere meanwhile) and the comparison shown.
struct KeptPlace {
    std::vector<std::string> folder;
    std::optional<uint64_t> reached;  // the folder the tab was last moved to for it
    bool changes_enabled = false;
    std::shared_ptr<const ChangesBaseline> baseline;
};

// The node a context menu was opened on and where the pointer was.
struct ContextTarget {
    uint64_t node = 0;
    float x = 0;
    float y = 0;
    bool operator==(const ContextTarget&) const = default;
};

// What every view of a tab shares (the size mode, the layout bookkeeping of
// the treemap and the sunburst, the selection, the menu's target, the
// filters), and the views themselves, each with its own state, made when
// first shown (tab_view in view.h).
struct TabView {
    SizeMode size_mode = SizeMode::DiskSize;
    // Files in the treemap and the sunburst take their type's colour.
    bool colour_by_type = false;
    ViewMode view_mode = ViewMode::Treemap;
    LayoutState layout;
    std::optional<uint64_t> selected;
    std::optional<uint64_t> hovered;
    std::optional<ContextTarget> context_target;  // the context menu is open on it
    // Include and exclude patterns of the treemap, and one being typed.
    FileFilters filters;
    std::optional<PendingFilter> pending_filter;
    // By ViewMode. Made on demand, also through a const tab: a view's state
    // is the view's own business, not part of the tab's value.
    mutable std::array<std::unique_ptr<View>, kViewModeCount> views;
    // The search by name over the shown folder (Ctrl+F), whichever view shows it.
    FindState find;
    // Files and folders that have a copy elsewhere, as the last duplicate
    // search of the lists found them: the treemap and the sunburst outline
    // them.
    std::unordered_set<uint64_t> with_copies;
    // Cleanup suggestions of the tree (the lists' Reclaimable switch), and
    // whether the treemap and the sunburst colour entries by their tier.
    std::unique_ptr<ReclaimMarks> reclaim = std::make_unique<ReclaimMarks>();
    bool colour_by_reclaim = false;
};

// One tab: one scanned folder, its tree as far as it is known, and its views.
struct Tab {
    ScanTree tree;
    // Tells trees apart: a new one for every tree the tab shows, so that what
    // refers to nodes of an earlier tree (an Undo) finds it gone.
    uint64_t tree_serial = next_tree_serial();
    // Changes whenever the tree does (a drained message, an entry removed,
    // restored or renamed): what is derived from the tree (the filters'
    // sums) is built again.
    uint64_t tree_version = 0;
    std::optional<std::string> root_path;
    bool scanning = false;
    std::unique_ptr<ScanReceiver> scan_receiver;
    uint64_t scan_id = 0;
    std::optional<Instant> scan_started;
    std::optional<Timestamp> scan_started_wall;
    std::optional<Instant> scan_finished;
    std::optional<double> loaded_duration;
    DriveType drive_type = DriveType::SSD;
    std::optional<FilesystemInfo> fs_info;
    // Set while the tab shows a tree read from an export (or a saved scan of
    // one): nothing in it is acted on as the local disk by guess.
    std::optional<ScanOrigin> origin;
    // A tab fed by another process: where its scan runs and the scanner that
    // answered; `incomplete` holds the producer's error when its stream fell
    // short, shown for as long as the tab shows that tree.
    std::optional<StreamSource> stream;
    std::optional<std::string> incomplete;
    // A finished scan of a filesystem's root: what the filesystem holds
    // beyond it.
    std::optional<UnseenSpace> unseen_space;
    // Every link of a file with several links adds its sizes (the setting,
    // taken when a scan starts).
    bool count_links = false;
    std::vector<SkippedEntry> skipped;
    // The folders visited before the shown one, and those left by going back
    // through that history (Alt+Left, Alt+Right, the mouse's side buttons).
    std::vector<uint64_t> back_stack;
    std::vector<uint64_t> forward_stack;
    uint64_t current = 0;
    std::optional<PendingRename> pending_rename;
    std::optional<KeptPlace> kept_place;
    // One folder scanned again in the background (tabs/tab_refresh.h).
    std::optional<FolderRefresh> refresh;
    TabView view;
    TabChanges changes;
    TabBaselineState baseline_state;
    // The entries chosen to be removed together (Ctrl+click).
    TabBasket basket;
};

// Seconds on the monotonic clock, the time base of the layout state.
double layout_seconds(Instant t);

// Neither a folder nor a tree yet (or only an unnamed root).
bool tab_is_empty(const Tab& tab);

// Whether the central area shows the results view (else the welcome screen).
bool shows_results(const Tab& tab);

// Stops the tab's scan, if any: sets its cancel flag and drops the receiver,
// so none of its messages is read again.
void stop_scan(Tab& tab);

// Stops the scan and forgets the tree, navigation and every view cache, ready
// for another tree.
void reset_for_new_tree(Tab& tab, Instant now);

// The names of the folders from below the root down to `node`.
std::vector<std::string> names_below_root(const ScanTree& tree, uint64_t node);

// Follows the kept place into the tree as far as it is known now; at the
// scan's end it settles on the nearest folder that still exists.
void follow_kept_place(Tab& tab, Instant now, bool scan_ended);

// Requests a relayout of the visualisation.
void mark_layout_dirty(Tab& tab);

// Starts or ends the tab's scanning state: the tab's flag and the layout's,
// which paces relayouts while a scan runs, always change together.
void set_scanning(Tab& tab, bool scanning);

// A finished tree from a saved scan or an export, with what the tab shows of
// it (times, the filesystem, the entries left out, where it came from).
struct FinishedTree {
    ScanTree tree;
    std::string root_path;
    std::vector<SkippedEntry> skipped;
    std::optional<FilesystemInfo> fs_info;
    std::optional<Timestamp> scan_started_wall;
    std::optional<double> duration;
    std::optional<ScanOrigin> origin;
    std::optional<DriveType> drive_type;
};

// Shows a finished tree in the tab in place of whatever it showed: no scan
// runs, every view is built anew.
void show_finished_tree(Tab& tab, FinishedTree finished, Instant now);

// Drops every layout cache and the stable arrangement, and tells the views
// that what they built is stale (size mode changed, a scan ended).
void invalidate_layout(Tab& tab, Instant now);

// Tells every view of the tab that what it built is stale (View::stale), or
// that everything built from the tree and the filters goes (View::rebuild).
void views_stale(Tab& tab);
void views_rebuild(Tab& tab);

// Starts scanning a folder in the tab with the tab's drive type.
using ScanStarter = std::function<StartedScan(const std::string& path, DriveType drive)>;
using FilesystemProbe = std::function<std::optional<FilesystemInfo>(const std::string& path)>;
void scan_in_tab(Tab& tab, const std::string& path, Instant now, const ScanStarter& start,
                 const FilesystemProbe& probe);

// Scans the tab's folder again keeping the user's place (see KeptPlace); the
// view, the list switch and the filters are the tab's and stay as they are.
void rescan_in_tab(Tab& tab, Instant now, const ScanStarter& start, const FilesystemProbe& probe);

// Shows in the tab the scan another process makes (a folder on a server, a
// scan as administrator), growing as its export streams in. `key` names the
// tree (in the history too); `origin` says where it comes from, so that
// nothing in it is acted on as the local disk.
void stream_in_tab(Tab& tab, std::unique_ptr<StreamedScan> scan, const std::string& key,
                   std::optional<ScanOrigin> origin, Instant now);

// The real scanner.
StartedScan start_real_scan(const std::string& path, DriveType drive);

struct DrainResult {
    size_t applied = 0;
    bool finished = false;  // the scan ended in this drain
};

// Applies up to MAX_MESSAGES_PER_FRAME messages of the tab's scan to its tree.
DrainResult drain_scan_messages(Tab& tab, Instant now);

// Shows another view. The treemap and the sunburst share the relayout
// bookkeeping, so the view switched to is always rebuilt; what the pointer was
// over in the view left behind stops being hovered.
void set_view_mode(Tab& tab, ViewMode mode, Instant now);

// Whether a node is part of the tree as it is now: in the arena, named, and
// below the root through named folders only (a node inside a folder that
// went to the trash keeps its own name but is gone all the same).
bool node_alive(const ScanTree& tree, uint64_t node);

// Opening a folder (no-op unless it is a live folder): the shown folder goes
// to the history and the forward history is dropped.
void navigate(Tab& tab, uint64_t node, Instant now);
// Up to the parent of the shown folder (Esc, Backspace, the sunburst's
// centre): never anywhere else; nothing at the root.
void go_up(Tab& tab, Instant now);
// Whether go_up has somewhere to go.
bool can_go_up(const Tab& tab);
// Back and forward through the folders visited; folders that are gone are
// passed over.
void history_back(Tab& tab, Instant now);
void history_forward(Tab& tab, Instant now);

// After entries left the tree (a move to the trash) or came back: whatever
// points at a node that is gone is dropped (hover, selection, menu, rename,
// history), the shown folder falls back to its nearest live ancestor, and
// every view is built again.
void after_tree_edit(Tab& tab, Instant now);

// Before the tab's tree changes in any way: every view stops what it runs
// over the tree on another thread (View::before_edit).
void before_tree_edit(Tab& tab);

}  // namespace vellora
