#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/shell/clock.h"
#include "layout/layout_state.h"
#include "gui/tabs/baseline_load.h"
#include "gui/tabs/scan_source.h"
#include "gui/tabs/tab_changes.h"
#include "gui/views/sunburst/sunburst_state.h"
#include "gui/views/treemap/treemap_state.h"
#include "gui/views/view_mode.h"
#include "gui/views/lists/lists_state.h"
#include "filters/filters.h"
#include "lists/build_list.h"
#include "tree/fs_info.h"
#include "tree/scan_origin.h"
#include "tree/scan_tree.h"

namespace vellora {

inline constexpr size_t MAX_TABS = 10;
inline constexpr size_t MAX_MESSAGES_PER_FRAME = 50000;

// An open rename dialog: the node and the name being edited.
struct PendingRename {
    uint64_t node = 0;
    std::string name;
};

// Per-tab state of the views (treemap, sunburst, lists, filters). The views
// own these fields; the tab only resets them when it shows a new tree.
struct TabView {
    SizeMode size_mode = SizeMode::DiskSize;
    ViewMode view_mode = ViewMode::Treemap;
    LayoutState layout;
    std::optional<uint64_t> selected;
    std::optional<uint64_t> hovered;
    std::optional<ContextTarget> context_target;  // the context menu is open on it
    TreemapViewState treemap;
    SunburstViewState sunburst;
    // Include and exclude patterns of the treemap, and one being typed.
    FileFilters filters;
    std::optional<PendingFilter> pending_filter;
    // The folder and file lists: which one is shown, the rows as last built,
    // and whether they must be built again before they are next shown.
    ListKind list_kind = ListKind::Folders;
    bool lists_dirty = true;
    std::vector<ListRow> list_rows;
    ListsViewState lists;
};

// One tab: one scanned folder, its tree as far as it is known, and its views.
struct Tab {
    ScanTree tree;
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
    std::vector<SkippedEntry> skipped;
    std::vector<uint64_t> back_stack;
    uint64_t current = 0;
    std::optional<PendingRename> pending_rename;
    TabView view;
    TabChanges changes;
    TabBaselineState baseline_state;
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

// Requests a relayout of the visualisation.
void mark_layout_dirty(Tab& tab);

// Drops every layout cache and the stable arrangement, and marks the lists
// stale (size mode changed, a scan ended).
void invalidate_layout(Tab& tab, Instant now);

// Starts scanning a folder in the tab with the tab's drive type.
using ScanStarter = std::function<StartedScan(const std::string& path, DriveType drive)>;
using FilesystemProbe = std::function<std::optional<FilesystemInfo>(const std::string& path)>;
void scan_in_tab(Tab& tab, const std::string& path, Instant now, const ScanStarter& start,
                 const FilesystemProbe& probe);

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

// Going back one level, and opening a folder (no-op unless it is a folder).
void go_back(Tab& tab, Instant now);
void navigate(Tab& tab, uint64_t node, Instant now);

}  // namespace vellora
