/*
 * Runs a tab's life cycle. reset_for_new_tree clears everything tied to the old tree before
 * scan_in_tab, stream_in_tab or show_finished_tree puts in a new one. Each frame
 * drain_scan_messages feeds the receiver's messages into the tree and bumps tree_version. Through
 * follow_kept_place, it also brings a rescanned tab back to its old folder. Navigation keeps back
 * and forward stacks of node ids. before_tree_edit and after_tree_edit bracket changes to the
 * tree: views stop their background work first and drop references to gone nodes afterwards. Views
 * are made per mode on first use and reached through for_each_view.
 */
#include "gui/tabs/tab.h"

#include <algorithm>
#include <atomic>

#include "gui/base/calendar.h"
#include "scanner/fs_probe.h"
#include "settings/scan_excludes.h"

namespace vellora {

uint64_t next_tree_serial() {
    // The atomic makes the increment safe from any thread; starting at 1 means no tree ever gets
    // serial 0.
    static std::atomic<uint64_t> next{1};
    return next++;
}

double layout_seconds(Instant t) {
    // Counted from the clock's epoch: only differences between two such values carry meaning.
    return Seconds(t.time_since_epoch()).count();
}

bool tab_is_empty(const Tab& tab) {
    // A scan just started has a root_path but maybe no named root yet: such a tab is not empty,
    // and shows_results holds through scanning.
    return !tab.root_path && (tab.tree.empty() || tab.tree[tab.tree.root].name().empty());
}

bool shows_results(const Tab& tab) {
    return tab.scanning || (!tab.tree.empty() && !tab.tree[tab.tree.root].name().empty());
}

void stop_scan(Tab& tab) {
    if (tab.scan_receiver) {
        // Cancel goes out before the receiver is dropped; with scan_receiver null,
        // drain_scan_messages returns at once.
        tab.scan_receiver->cancel();
        tab.scan_receiver.reset();
    }
}

void mark_layout_dirty(Tab& tab) {
    tab.view.layout.layout_dirty = true;
}

void set_scanning(Tab& tab, bool scanning) {
    tab.scanning = scanning;
    tab.view.layout.scanning = scanning;
}

void show_finished_tree(Tab& tab, FinishedTree finished, Instant now) {
    // Stops any running scan and clears every cache of the old tree before the new tree moves in.
    reset_for_new_tree(tab, now);
    tab.tree = std::move(finished.tree);
    // reset_for_new_tree already bumped the version for the empty tree; the loaded tree is a
    // second change.
    ++tab.tree_version;
    tab.root_path = std::move(finished.root_path);
    tab.skipped = std::move(finished.skipped);
    tab.fs_info = std::move(finished.fs_info);
    tab.origin = std::move(finished.origin);
    // A saved tree that names no drive type leaves the tab's own in place.
    if (finished.drive_type) tab.drive_type = *finished.drive_type;
    set_scanning(tab, false);
    // The monotonic times describe a scan in this session; a loaded tree takes its wall time and
    // duration from what was saved instead.
    tab.scan_started.reset();
    tab.scan_finished.reset();
    tab.scan_started_wall = finished.scan_started_wall;
    tab.loaded_duration = finished.duration;
    mark_layout_dirty(tab);
}

void invalidate_layout(Tab& tab, Instant now) {
    invalidate_layout(tab.view.layout, layout_seconds(now));
    views_stale(tab);
}

View& tab_view(const Tab& tab, ViewMode mode) {
    // views is mutable, so even a const tab makes a view the first time its mode is asked for; it
    // then lives as long as the tab.
    std::unique_ptr<View>& view = tab.view.views[static_cast<size_t>(mode)];
    if (!view) view = make_view(mode);
    return *view;
}

void for_each_view(const Tab& tab, const std::function<void(View&)>& f) {
    // Views never made are skipped, so a mode never shown gets no callbacks.
    for (const std::unique_ptr<View>& view : tab.view.views)
        if (view) f(*view);
}

void views_stale(Tab& tab) {
    for_each_view(tab, [](View& v) { v.stale(); });
}

void views_rebuild(Tab& tab) {
    for_each_view(tab, [](View& v) { v.rebuild(); });
}

void reset_for_new_tree(Tab& tab, Instant now) {
    // The scan stops first, so no message of the old scan lands on the new tree. The views then
    // stop their threads before the tree is replaced under them.
    stop_scan(tab);
    before_tree_edit(tab);
    tab.tree = ScanTree();
    tab.origin.reset();
    // A fresh serial makes anything holding nodes of the old tree, such as an Undo, find it gone.
    tab.tree_serial = next_tree_serial();
    ++tab.tree_version;
    tab.back_stack.clear();
    tab.forward_stack.clear();
    tab.current = 0;
    tab.view.selected.reset();
    tab.view.hovered.reset();
    tab.view.context_target.reset();
    tab.view.with_copies.clear();
    tab.view.reclaim->reset();
    basket_new_tree(tab);
    for_each_view(tab, [](View& v) { v.new_tree(); });
    reset_layout(tab.view.layout, layout_seconds(now));
    mark_layout_dirty(tab);
    tab.skipped.clear();
    tab.unseen_space.reset();
    tab.pending_rename.reset();
    tab.kept_place.reset();
    tab.refresh.reset();
    // The stream is cleared too: a caller feeding the tab from another process sets it after this
    // reset.
    tab.stream.reset();
    tab.incomplete.reset();
    tab.changes = TabChanges{};
    tab.baseline_state = TabBaselineState{};
}

StartedScan start_real_scan(const std::string& path, DriveType drive) {
    ScanConfig config = config_for(drive);
    // What the settings leave out of every scan, as saved.
    config.excludes = config_exclude_rules(load_config());
    ScanHandle handle = start_scan(path, config);
    // The id is read before the handle moves into the receiver.
    const uint64_t id = handle.scan_id;
    return StartedScan{std::make_unique<ScannerReceiver>(std::move(handle)), id};
}

void scan_in_tab(Tab& tab, const std::string& path, Instant now, const ScanStarter& start,
                 const FilesystemProbe& probe) {
    reset_for_new_tree(tab, now);
    // count_links is taken now; changing the setting mid-scan does not affect this tree.
    tab.tree.set_count_links(tab.count_links);
    tab.fs_info = probe(path);
    StartedScan started = start(path, tab.drive_type);
    tab.scan_receiver = std::move(started.receiver);
    // Messages carrying another id are ignored by drain_scan_messages.
    tab.scan_id = started.scan_id;
    set_scanning(tab, true);
    tab.root_path = path;
    tab.scan_started = now;
    tab.scan_started_wall = wall_clock_now();
    tab.scan_finished.reset();
    tab.loaded_duration.reset();
}

void stream_in_tab(Tab& tab, std::unique_ptr<StreamedScan> scan, const std::string& key,
                   std::optional<ScanOrigin> origin, Instant now) {
    reset_for_new_tree(tab, now);
    tab.tree.set_count_links(tab.count_links);
    // The filesystem lies with the other process, so no local probe is made. The origin is set
    // after the reset, which cleared it.
    tab.fs_info.reset();
    tab.origin = std::move(origin);
    // Read before the scan is moved into its receiver.
    tab.scan_id = scan->scan_id();
    tab.scan_receiver = std::make_unique<StreamReceiver>(std::move(scan));
    set_scanning(tab, true);
    // The key doubles as root path, e.g. "host:/path", which remote_host parses for a reopened
    // tree.
    tab.root_path = key;
    tab.scan_started = now;
    tab.scan_started_wall = wall_clock_now();
    tab.scan_finished.reset();
    tab.loaded_duration.reset();
}

namespace {
// Declared early because follow_kept_place moves the tab before its definition.
void after_navigation(Tab& tab, Instant now);
}  // namespace

std::vector<std::string> names_below_root(const ScanTree& tree, uint64_t node) {
    std::vector<std::string> names;
    // The guard bounds the walk to tree.size() steps. Example: root/a/b from b collects "b", "a",
    // stops at the root, and returns ["a", "b"]; the root itself gives an empty list.
    for (size_t guard = 0; guard < tree.size() && tree.contains(node) && node != tree.root;
         ++guard) {
        const NodeRef n = tree[node];
        // A nameless or parentless node on the way means the node is not below the root: no names
        // at all.
        if (!n.has_name() || !n.parent()) return {};
        names.emplace_back(n.name());
        node = *n.parent();
    }
    std::reverse(names.begin(), names.end());
    return names;
}

void rescan_in_tab(Tab& tab, Instant now, const ScanStarter& start, const FilesystemProbe& probe) {
    if (!tab.root_path) return;
    KeptPlace kept;
    // A dead current folder leaves the list empty, so the new tree simply stays at its root.
    if (node_alive(tab.tree, tab.current)) kept.folder = names_below_root(tab.tree, tab.current);
    // Copied before scan_in_tab resets tab.changes.
    kept.changes_enabled = tab.changes.enabled;
    kept.baseline = tab.changes.baseline;
    const std::string path = *tab.root_path;
    scan_in_tab(tab, path, now, start, probe);
    // Set only after scan_in_tab, whose reset clears kept_place.
    tab.kept_place = std::move(kept);
}

void follow_kept_place(Tab& tab, Instant now, bool scan_ended) {
    if (!tab.kept_place || tab.tree.empty()) return;
    KeptPlace& kept = tab.kept_place.value();
    // The user went elsewhere while the scan ran: that place is theirs.
    if (kept.reached ? tab.current != *kept.reached : tab.current != tab.tree.root) {
        kept.folder.clear();
    }
    const ScanTree& tree = tab.tree;
    // Waits until the new root has a name, that is until the scan has reported it.
    if (!kept.folder.empty() && tree.contains(tree.root) && tree[tree.root].has_name()) {
        uint64_t node = tree.root;
        size_t depth = 0;
        for (const std::string& name : kept.folder) {
            std::optional<uint64_t> found;
            for (const NodeIndex child : tree[node].children()) {
                const NodeRef c = tree[child];
                if (c.is_dir() && c.has_name() && c.name() == name) {
                    found = child;
                    break;
                }
            }
            // The rest is not scanned yet. Example: folder ["a","b"] with only "a" known stops at
            // a with depth 1, and later drains try "b" again.
            if (!found) break;
            node = *found;
            ++depth;
        }
        if (node != tab.current) {
            tab.current = node;
            // after_navigation directly, not navigate: following the kept place adds nothing to
            // the history.
            after_navigation(tab, now);
        }
        kept.reached = node;
        // Once the whole path is found, following stops and the user's moves are left alone.
        if (depth == kept.folder.size()) kept.folder.clear();
    }
    // At the end the tab stays on the deepest folder found.
    if (scan_ended) kept.folder.clear();
}

DrainResult drain_scan_messages(Tab& tab, Instant now) {
    DrainResult result;
    if (!tab.scanning || !tab.scan_receiver) return result;
    ScanMessage msg;
    bool closed = false;
    bool changed = false;
    // Called every drain that has a receiver, even if no message turns out to be waiting.
    before_tree_edit(tab);
    // The per-frame cap bounds frame time; what is left waits in the receiver for the next frame.
    while (result.applied < MAX_MESSAGES_PER_FRAME) {
        const RecvStatus status = tab.scan_receiver->try_receive(msg);
        if (status == RecvStatus::Timeout) break;
        if (status == RecvStatus::Closed) {
            closed = true;
            break;
        }
        // Skipped messages do not count toward the cap.
        if (msg.scan_id != tab.scan_id) continue;  // left over from a replaced scan
        ++result.applied;
        // Counted but not applied: it changes no node.
        if (msg.kind == MessageKind::ScanFinished) {
            result.finished = true;
            continue;
        }
        changed = true;
        if (auto skipped = tab.tree.apply(msg)) {
            // The path is built from the tree once the message is applied.
            skipped->path = tab.tree.full_path(msg.id, tab.root_path);
            tab.skipped.push_back(std::move(*skipped));
        }
    }
    if (changed) {
        mark_layout_dirty(tab);
        // Bumped once per drain, not per message.
        ++tab.tree_version;
    }
    // The producer names itself once it runs: the badge shows it from then on.
    if (tab.stream && tab.stream->producer.empty()) tab.stream->producer = tab.scan_receiver->producer();
    // Following is retried only when the tree grew or the scan ended.
    if (changed || result.finished || closed) {
        follow_kept_place(tab, now, result.finished || closed);
    }
    if (result.finished) {
        set_scanning(tab, false);
        tab.scan_finished = now;
        // On a proper end every layout cache goes.
        invalidate_layout(tab, now);
    } else if (closed) {
        // Every sender is gone without a ScanFinished. The tree is as complete
        // as it will get: the lists must show it.
        set_scanning(tab, false);
        tab.scan_finished = now;
        views_stale(tab);
        // Reported as finished so the caller handles both endings alike.
        result.finished = true;
    }
    return result;
}

namespace {

void after_navigation(Tab& tab, Instant now) {
    // The layout state keeps its own copy of the shown folder.
    tab.view.layout.current = tab.current;
    views_stale(tab);
    tab.view.layout.arrangement.reset();
    tab.view.layout.last_layout_rect.reset();
    tab.view.layout.last_layout_at = layout_seconds(now) - 0.2;
    mark_layout_dirty(tab);
}

}  // namespace

void set_view_mode(Tab& tab, ViewMode mode, Instant now) {
    // Choosing the shown mode again is a no-op.
    if (tab.view.view_mode == mode) return;
    const double secs = layout_seconds(now);
    // Every made view is told, the one left behind included, at the same instant.
    for_each_view(tab, [&](View& v) { v.leave(secs); });
    tab.view.view_mode = mode;
    force_relayout(tab.view.layout);
}

bool node_alive(const ScanTree& tree, uint64_t node) {
    return tree.alive(node);
}

namespace {

// Moves to `node`, which the caller checked, without touching the history.
void show_folder(Tab& tab, uint64_t node, Instant now) {
    tab.current = node;
    after_navigation(tab, now);
}

bool is_live_folder(const Tab& tab, uint64_t node) {
    return node_alive(tab.tree, node) && tab.tree[node].is_dir();
}

// Takes the last live folder off `from`, dropping those that are gone.
std::optional<uint64_t> pop_live(const Tab& tab, std::vector<uint64_t>& from) {
    while (!from.empty()) {
        const uint64_t node = from.back();
        from.pop_back();
        // The shown folder is passed over too. Example: back [a, gone, current] pops current and
        // gone and returns a.
        if (is_live_folder(tab, node) && node != tab.current) return node;
    }
    return std::nullopt;
}

}  // namespace

void navigate(Tab& tab, uint64_t node, Instant now) {
    // Dead nodes, files and the shown folder are ignored; a real move clears the forward history.
    if (!is_live_folder(tab, node) || node == tab.current) return;
    tab.back_stack.push_back(tab.current);
    tab.forward_stack.clear();
    show_folder(tab, node, now);
}

bool can_go_up(const Tab& tab) {
    // The parent check keeps a detached node from going anywhere.
    return tab.tree.contains(tab.current) && tab.current != tab.tree.root &&
           tab.tree[tab.current].parent().has_value();
}

void go_up(Tab& tab, Instant now) {
    if (!can_go_up(tab)) return;
    // Through navigate, so going up can be undone with back.
    navigate(tab, *tab.tree[tab.current].parent(), now);
}

void history_back(Tab& tab, Instant now) {
    const auto node = pop_live(tab, tab.back_stack);
    if (!node) return;
    // The shown folder goes onto the other stack only when there is somewhere to go.
    tab.forward_stack.push_back(tab.current);
    show_folder(tab, *node, now);
}

void history_forward(Tab& tab, Instant now) {
    const auto node = pop_live(tab, tab.forward_stack);
    if (!node) return;
    tab.back_stack.push_back(tab.current);
    show_folder(tab, *node, now);
}

void before_tree_edit(Tab& tab) {
    for_each_view(tab, [](View& v) { v.before_edit(); });
    // The views stop first, then the reclaim marks stop theirs.
    tab.view.reclaim->stop();
}

void after_tree_edit(Tab& tab, Instant now) {
    const ScanTree& tree = tab.tree;
    auto gone = [&](uint64_t node) { return !node_alive(tree, node); };
    TabView& view = tab.view;
    if (view.selected && gone(*view.selected)) view.selected.reset();
    if (view.hovered && gone(*view.hovered)) view.hovered.reset();
    if (view.context_target && gone(view.context_target->node)) view.context_target.reset();
    for_each_view(tab, [&](View& v) { v.forget(gone); });
    std::erase_if(tab.view.with_copies, gone);
    basket_forget_gone(tab);
    if (tab.pending_rename && gone(tab.pending_rename->node)) tab.pending_rename.reset();
    std::erase_if(tab.back_stack, gone);
    std::erase_if(tab.forward_stack, gone);
    // Walks up to the nearest live ancestor. Example: shown /a/b/c with b trashed: c and b are
    // gone, so a is shown; with nothing live found, the root.
    if (!tree.empty() && gone(tab.current)) {
        uint64_t node = tab.current;
        while (tree.contains(node) && gone(node) && node != tree.root) {
            const auto parent = tree[node].parent();
            if (!parent) break;
            node = *parent;
        }
        show_folder(tab, gone(node) ? tree.root : node, now);
    }
    // Bumped after the clean-up, so what is rebuilt never sees a dead reference.
    ++tab.tree_version;
    // Every view is built again from the tree as it is now: the lists keep
    // no row of an entry that left, nor an old name.
    views_rebuild(tab);
    force_relayout(view.layout);
    mark_layout_dirty(tab);
}

}  // namespace vellora
