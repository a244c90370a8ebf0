#include "gui/tabs/tab.h"

#include "scanner/fs_probe.h"

namespace vellora {

double layout_seconds(Instant t) {
    return Seconds(t.time_since_epoch()).count();
}

bool tab_is_empty(const Tab& tab) {
    return !tab.root_path && (tab.tree.empty() || tab.tree[tab.tree.root].name().empty());
}

bool shows_results(const Tab& tab) {
    return tab.scanning || (!tab.tree.empty() && !tab.tree[tab.tree.root].name().empty());
}

void stop_scan(Tab& tab) {
    if (tab.scan_receiver) {
        tab.scan_receiver->cancel();
        tab.scan_receiver.reset();
    }
}

void mark_layout_dirty(Tab& tab) {
    tab.view.layout.layout_dirty = true;
}

void invalidate_layout(Tab& tab, Instant now) {
    invalidate_layout(tab.view.layout, layout_seconds(now));
    tab.view.lists_dirty = true;
}

void reset_for_new_tree(Tab& tab, Instant now) {
    stop_scan(tab);
    tab.tree = ScanTree();
    tab.origin.reset();
    tab.back_stack.clear();
    tab.current = 0;
    tab.view.selected.reset();
    tab.view.hovered.reset();
    tab.view.context_target.reset();
    tab.view.treemap = TreemapViewState{};
    SunburstViewState& sunburst = tab.view.sunburst;
    sunburst.arcs.clear();
    sunburst.legend.clear();
    sunburst.built_for.reset();
    sunburst.hovered.reset();
    sunburst.legend_scroll = 0;
    tab.view.lists_dirty = true;
    reset_layout(tab.view.layout, layout_seconds(now));
    mark_layout_dirty(tab);
    tab.skipped.clear();
    tab.pending_rename.reset();
    tab.changes = TabChanges{};
    tab.baseline_state = TabBaselineState{};
}

StartedScan start_real_scan(const std::string& path, DriveType drive) {
    ScanHandle handle = start_scan(path, config_for(drive));
    const uint64_t id = handle.scan_id;
    return StartedScan{std::make_unique<ScannerReceiver>(std::move(handle)), id};
}

void scan_in_tab(Tab& tab, const std::string& path, Instant now, const ScanStarter& start,
                 const FilesystemProbe& probe) {
    reset_for_new_tree(tab, now);
    tab.fs_info = probe(path);
    StartedScan started = start(path, tab.drive_type);
    tab.scan_receiver = std::move(started.receiver);
    tab.scan_id = started.scan_id;
    tab.scanning = true;
    tab.view.layout.scanning = true;
    tab.root_path = path;
    tab.scan_started = now;
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(wall);
    tab.scan_started_wall =
        Timestamp{secs.count(),
                  static_cast<uint32_t>(
                      std::chrono::duration_cast<std::chrono::nanoseconds>(wall - secs).count())};
    tab.scan_finished.reset();
    tab.loaded_duration.reset();
}

DrainResult drain_scan_messages(Tab& tab, Instant now) {
    DrainResult result;
    if (!tab.scanning || !tab.scan_receiver) return result;
    ScanMessage msg;
    bool closed = false;
    bool changed = false;
    while (result.applied < MAX_MESSAGES_PER_FRAME) {
        const RecvStatus status = tab.scan_receiver->try_receive(msg);
        if (status == RecvStatus::Timeout) break;
        if (status == RecvStatus::Closed) {
            closed = true;
            break;
        }
        if (msg.scan_id != tab.scan_id) continue;  // left over from a replaced scan
        ++result.applied;
        if (msg.kind == MessageKind::ScanFinished) {
            result.finished = true;
            continue;
        }
        changed = true;
        if (auto skipped = tab.tree.apply(msg)) {
            skipped->path = tab.tree.full_path(msg.id, tab.root_path);
            tab.skipped.push_back(std::move(*skipped));
        }
    }
    if (changed) mark_layout_dirty(tab);
    if (result.finished) {
        tab.scanning = false;
        tab.scan_finished = now;
        tab.view.layout.scanning = false;
        invalidate_layout(tab, now);
    } else if (closed) {
        // Every sender is gone without a ScanFinished. The tree is as complete
        // as it will get: the lists must show it.
        tab.scanning = false;
        tab.scan_finished = now;
        tab.view.layout.scanning = false;
        tab.view.lists_dirty = true;
        result.finished = true;
    }
    return result;
}

namespace {

// The hover of `node` starts fading out (as the views' set_hover with false).
void end_hover(TreemapViewState& st, uint64_t node, double now) {
    const auto it = st.hover_fades.find(node);
    if (it != st.hover_fades.end() && it->second.hovered) it->second = HoverFade{now, false};
}

void after_navigation(Tab& tab, Instant now) {
    tab.view.layout.current = tab.current;
    tab.view.lists_dirty = true;
    tab.view.layout.arrangement.reset();
    tab.view.layout.last_layout_rect.reset();
    tab.view.layout.last_layout_at = layout_seconds(now) - 0.2;
    mark_layout_dirty(tab);
}

}  // namespace

void set_view_mode(Tab& tab, ViewMode mode, Instant now) {
    if (tab.view.view_mode == mode) return;
    const double secs = layout_seconds(now);
    TreemapViewState& treemap = tab.view.treemap;
    if (treemap.hovered) end_hover(treemap, treemap.hovered->node, secs);
    treemap.hovered.reset();
    treemap.click = ClickRecord{};
    treemap.zoom.started.reset();
    if (tab.view.sunburst.hovered) end_hover(treemap, *tab.view.sunburst.hovered, secs);
    tab.view.sunburst.hovered.reset();
    tab.view.sunburst.legend_drag.reset();
    tab.view.view_mode = mode;
    force_relayout(tab.view.layout);
}

void go_back(Tab& tab, Instant now) {
    if (tab.back_stack.empty()) return;
    tab.current = tab.back_stack.back();
    tab.back_stack.pop_back();
    after_navigation(tab, now);
}

void navigate(Tab& tab, uint64_t node, Instant now) {
    if (!tab.tree.contains(node) || !tab.tree[node].is_dir()) return;
    tab.back_stack.push_back(tab.current);
    tab.current = node;
    after_navigation(tab, now);
}

}  // namespace vellora
