/*
 * Rescans one folder of a tree in the background and splices the result in. The constructor starts
 * the scan. poll or wait buffers its messages until ScanFinished comes or the channel closes.
 * apply then rewrites scan ids as tree indices and applies the messages in arrival order,
 * collecting the skipped entries. replace_skipped_below lets a caller swap its skipped list for
 * the folder's new one.
 */
#include "scanner/folder_refresh.h"

#include <algorithm>

#include "tree/paths.h"

namespace vellora {

FolderRefresh::FolderRefresh(NodeIndex node, std::string path, const ScanConfig& config)
    : folder_(node), path_(std::move(path)), handle_(start_scan(path_, config)) {}

bool FolderRefresh::poll(std::chrono::milliseconds wait) {
    if (finished_) return true;
    ScanMessage m;
    for (;;) {
        const RecvStatus got = handle_.receive(m, wait);
        if (got == RecvStatus::Timeout) return false;
        if (got == RecvStatus::Closed || m.kind == MessageKind::ScanFinished) break;
        messages_.push_back(std::move(m));
        // After the first message, only what is already queued is drained, so one poll blocks for
        // `wait` at most once.
        wait = std::chrono::milliseconds(0);
    }
    handle_.join();
    excluded_files_ = handle_.excluded_files();
    // Assigning an empty handle drops the finished scan; from here on, finished_ alone makes
    // valid() true.
    handle_ = ScanHandle();
    finished_ = true;
    return true;
}

void FolderRefresh::wait() {
    while (!poll(std::chrono::milliseconds(100))) {
    }
}

std::vector<SkippedEntry> FolderRefresh::apply(ScanTree& tree,
                                               const std::optional<std::string>& root_path) {
    std::vector<SkippedEntry> found;
    if (!finished_ || !tree.contains(folder_)) return found;
    tree.clear_folder(folder_);
    // The scan's root is the folder; its other entries go after the arena.
    const uint64_t base = tree.size();
    // Example: with 500 nodes in the tree, scan id 0 becomes folder_ and scan id 3 becomes 502.
    const auto map = [&](uint64_t id) -> uint64_t { return id == 0 ? folder_ : base + id - 1; };
    for (ScanMessage& m : messages_) {
        // The root's start is dropped because the folder keeps its own node, which was cleared
        // above.
        if (m.kind == MessageKind::DirStarted && m.id == 0) continue;
        m.id = map(m.id);
        // DirFinished is left out of the parent mapping, and NO_PARENT is kept as it is.
        if (m.kind != MessageKind::DirFinished && m.parent != NO_PARENT) m.parent = map(m.parent);
        if (auto entry = tree.apply(m)) {
            entry->path = tree.full_path(m.id, root_path);
            found.push_back(std::move(*entry));
        }
    }
    messages_ = {};
    // Cleared so that a second apply returns nothing.
    finished_ = false;
    // A folder that is gone since the scan leaves the tree, as a new scan
    // would not find it.
    const NodeRef f = tree[folder_];
    // The suffix is the one os_error_text writes for error 2; the tree's root, having no parent,
    // is never removed.
    if (f.status_kind() == StatusKind::Failed && f.parent() &&
        f.failure_message().ends_with("(os error 2)"))
        tree.remove_node(folder_);
    return found;
}

void replace_skipped_below(std::vector<SkippedEntry>& skipped, std::string_view folder_path,
                           std::vector<SkippedEntry> found) {
    const std::string_view folder = trim_path_end(folder_path);
    std::erase_if(skipped, [&](const SkippedEntry& e) {
        const std::string_view p = e.path;
        // Only entries strictly below the folder go: for "/a/b", "/a/b/c" matches but "/a/bc" and
        // "/a/b" do not.
        return p.size() > folder.size() && p.substr(0, folder.size()) == folder &&
               (folder == "/" || p[folder.size()] == '/');
    });
    for (SkippedEntry& e : found) skipped.push_back(std::move(e));
}

}  // namespace vellora
