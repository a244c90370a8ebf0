/*
 * Removes basket entries from disk, either by moving each one to the trash or by deleting it with
 * everything below it, on a worker thread. plan_removal turns the basket's outermost nodes into
 * items with a path and a size, and sets apart those a guard refuses. Remover::start sums the
 * totals into the progress under the mutex and hands the items to run, which records each result
 * under the same mutex and then calls wake. The owner reads progress, collects take_results and
 * passes them to apply_removals, which drops what went from the tree and the basket.
 */
#include "basket/remover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <utility>

#include "basket/trash_move.h"
#include "scanner/scanner.h"
#include "tree/paths.h"

namespace vellora {

namespace {

// Removes the entry `name` of the open folder `dirfd` (on device `dev`).
// Returns 0 or the first error.
int remove_at(int dirfd, const char* name, dev_t dev) {
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW stats a link itself, so a link is unlinked as a non-folder and its
    // target is never entered.
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dirfd, name, 0) == 0 ? 0 : errno;
    // dev is the device of the entry named to remove_recursively, so the walk stays on that one
    // filesystem; the EXDEV also keeps every folder above this one from being removed.
    if (st.st_dev != dev) return EXDEV;  // a mount point below: left alone
    const int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    int first = 0;
    // All names are read before any is removed, so the removals do not change the folder while
    // readdir is still walking it.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n == "." || n == "..") continue;
        names.emplace_back(n);
    }
    // A failing child does not stop its siblings: as much as possible goes, and only the first
    // error is kept.
    for (const std::string& n : names)
        if (const int err = remove_at(fd, n.c_str(), dev); err && !first) first = err;
    ::closedir(dir);
    // A folder that kept a child cannot be removed, so the child's error is returned in place of
    // the folder's own.
    if (first) return first;
    return ::unlinkat(dirfd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace

std::string remove_recursively(const std::string& path) {
    const auto parent = parent_dir(path);
    const auto name = last_normal_component(path);
    if (!parent || !name) return os_error_text(EINVAL);
    // An empty parent is taken to be the root folder.
    const std::string up = parent->empty() ? "/" : std::string(*parent);
    const int dirfd = ::open(up.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return os_error_text(errno);
    struct stat st {};
    // The entry's own device becomes the boundary for the whole recursive walk.
    int err = ::fstatat(dirfd, std::string(*name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    if (!err) err = remove_at(dirfd, std::string(*name).c_str(), st.st_dev);
    ::close(dirfd);
    return err ? os_error_text(err) : std::string();
}

RemovalPlan plan_removal(const ScanTree& tree, const Basket& basket, const std::string& root_path,
                         const std::string& home) {
    RemovalPlan plan;
    // Each refused node is listed together with the guard's reason and gets no item, so it is
    // never removed.
    for (const NodeIndex n : basket.outermost(tree)) {
        if (const auto guard = removal_guard(tree, n, root_path, home)) {
            plan.refused.emplace_back(n, *guard);
            continue;
        }
        // An entry whose path cannot be told is never guessed at: it stays.
        auto path = tree.raw_full_path(n, root_path);
        if (!path) continue;
        // The item's size is the node's disk size, which later feeds bytes_total, and it has no
        // check.
        plan.items.push_back({n, std::move(*path), tree[n].disk_size(), {}});
    }
    return plan;
}

Remover::~Remover() {
    // Cancelling first means the destructor waits only for the item being removed, not for the
    // whole list.
    cancel();
    join();
}

void Remover::join() {
    if (thread_.joinable()) thread_.join();
}

bool Remover::start(std::vector<RemovalItem> items, RemovalMode mode, std::string data_home,
                    std::function<void()> wake) {
    if (running_) return false;
    // A run that has ended still leaves a joinable thread; it must be joined before thread_ is
    // assigned again, since assigning to a joinable std::thread ends the program.
    join();
    cancelled_ = false;
    {
        std::lock_guard lock(mutex_);
        progress_ = RemovalProgress{};
        progress_.items_total = items.size();
        // For example, items of 100 and 300 bytes give a bytes_total of 400.
        for (const RemovalItem& i : items) progress_.bytes_total += i.bytes;
        progress_.running = true;
        started_ = std::chrono::steady_clock::now();
    }
    // running_ is set before the thread starts, so a second start made at once returns false.
    running_ = true;
    thread_ = std::thread([this, items = std::move(items), mode, data_home = std::move(data_home),
                           wake = std::move(wake)]() mutable {
        run(std::move(items), mode, std::move(data_home), std::move(wake));
    });
    return true;
}

void Remover::run(std::vector<RemovalItem> items, RemovalMode mode, std::string data_home,
                  std::function<void()> wake) {
    for (const RemovalItem& item : items) {
        // Cancellation is seen only between items; an entry already being moved or deleted
        // finishes.
        if (cancelled_) break;
        RemovalResult r;
        r.node = item.node;
        if (item.check) r.error = item.check();
        // When the check gives a reason, that reason is the error and the entry is left where it
        // is.
        if (!r.ok()) {
        } else if (mode == RemovalMode::Trash) {
            const TrashMove moved = move_to_trash(item.path, data_home, std::time(nullptr));
            r.error = moved.error;
            r.no_trash = moved.no_trash;
            r.trash_folder = moved.folder;
            r.trash_name = moved.name;
        } else {
            r.error = remove_recursively(item.path);
        }
        {
            std::lock_guard lock(mutex_);
            ++progress_.items_done;
            // Only entries that went add their bytes, so after failures bytes_done ends below
            // bytes_total even though items_done reaches items_total.
            if (r.ok()) progress_.bytes_done += item.bytes;
            results_.push_back(std::move(r));
        }
        if (wake) wake();
    }
    {
        std::lock_guard lock(mutex_);
        progress_.running = false;
        ended_ = std::chrono::steady_clock::now();
    }
    // The final wake comes after running_ is cleared, so an owner woken then already sees the run
    // as ended.
    running_ = false;
    if (wake) wake();
}

RemovalProgress Remover::progress() const {
    std::lock_guard lock(mutex_);
    RemovalProgress p = progress_;
    // While running, the time counts up to now; once the run has ended it is fixed at ended_.
    const auto until = p.running ? std::chrono::steady_clock::now() : ended_;
    p.seconds = std::chrono::duration<double>(until - started_).count();
    return p;
}

std::vector<RemovalResult> Remover::take_results() {
    std::lock_guard lock(mutex_);
    // The results are handed over and the list is left empty, so each result is taken only once.
    return std::exchange(results_, {});
}

std::vector<RemovalResult> apply_removals(ScanTree& tree, Basket& basket,
                                          const std::vector<RemovalResult>& results) {
    std::vector<RemovalResult> failed;
    for (const RemovalResult& r : results) {
        if (!r.ok()) {
            failed.push_back(r);
            continue;
        }
        // The node is removed only while the tree still holds it alive, but its basket entry is
        // dropped either way.
        if (tree.contains(r.node) && tree.alive(r.node)) tree.remove_node(r.node);
        basket.remove(r.node);
    }
    // The pruning runs once, after every result has been applied.
    basket.prune(tree);
    return failed;
}

}  // namespace vellora
