/*
 * Opens folders for the scanner within a process-wide descriptor budget. The budget is a shared
 * atomic counter, set up once from the open-file limit. Workers draw from it with try_take or take
 * and return to it with give, and HeldDir returns one descriptor when it closes. open_dir opens a
 * folder either relative to an open parent or by walking its DirChain down from the scanned path,
 * checking each folder against the identity recorded when it was listed. Two test hooks, kept in
 * atomics, can act before an open or before a listing read.
 */
#include "scanner/dir_open.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace vellora {

void raise_open_file_limit() {
    struct rlimit lim;
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    if (lim.rlim_cur < lim.rlim_max) {
        // Lifts the soft limit to the hard one; the result of setrlimit is ignored, so the old
        // limit stays if it fails.
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
}

namespace {

long open_descriptor_count() {
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return 16;  // a guess on systems without /proc
    long n = 0;
    // Skips the "." and ".." entries, so only descriptor numbers are counted.
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
    ::closedir(d);
    return n;
}

std::atomic<long>& free_fds() {
    // Computed on first use, once per process; the limit is raised first, so the budget comes from
    // the higher value.
    static std::atomic<long> count = [] {
        raise_open_file_limit();
        struct rlimit lim;
        long limit = 1024;
        if (::getrlimit(RLIMIT_NOFILE, &lim) == 0)
            limit = lim.rlim_cur == RLIM_INFINITY
                        ? (1L << 20)
                        : static_cast<long>(std::min<rlim_t>(lim.rlim_cur, 1L << 20));
        // The rest of the program (settings, history, the window, libraries)
        // keeps a quarter of the limit, at least a few and at most 256.
        const long reserve = std::clamp(limit / 4, 6L, 256L);
        // With a limit of 1024 and 10 open, the reserve is 256 and the budget 758; with 20 and 10
        // open, the reserve is 6 and the budget 4. The budget never drops below 2.
        return std::max(limit - open_descriptor_count() - reserve, 2L);
    }();
    return count;
}

std::atomic<OpenDirHook> g_hook{nullptr};

}  // namespace

namespace scan_fds {

bool try_take(long n, long keep_free) {
    auto& f = free_fds();
    long cur = f.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads cur, so the check is redone on the fresh value. For
    // example, with 5 free, n = 1 and keep_free = 4, the take succeeds and leaves 4.
    while (cur - n >= keep_free)
        if (f.compare_exchange_weak(cur, cur - n, std::memory_order_acq_rel)) return true;
    return false;
}

void take(long n) {
    while (!try_take(n, 0)) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void give(long n) {
    free_fds().fetch_add(n, std::memory_order_acq_rel);
}

long available() {
    return free_fds().load(std::memory_order_acquire);
}

}  // namespace scan_fds

HeldDir::~HeldDir() {
    if (fd >= 0) {
        ::close(fd);
        // Gives back the one descriptor this held, and only when it actually held one.
        scan_fds::give(1);
    }
}

namespace {
std::atomic<ListHook> g_list_hook{nullptr};
}

void set_list_hook(ListHook hook) {
    g_list_hook.store(hook, std::memory_order_release);
}

int list_hook_error(int fd, int batch) {
    const ListHook hook = g_list_hook.load(std::memory_order_relaxed);
    return hook ? hook(fd, batch) : 0;
}

void set_open_dir_hook(OpenDirHook hook) {
    g_hook.store(hook, std::memory_order_release);
}

namespace {

constexpr int kBelowRoot = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Keeps `fd` only if it is the folder that was listed under that name.
int check_identity(int fd, const FolderId& id) {
    // With no recorded identity the descriptor is returned unchecked, and a failed open (-1)
    // passes straight through.
    if (fd < 0 || !id.known) return fd;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        // errno is restored after close, so the caller sees why fstat failed.
        errno = err;
        return -1;
    }
    if (static_cast<uint64_t>(st.st_dev) != id.dev || static_cast<uint64_t>(st.st_ino) != id.ino) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
}

int open_below(int parent_fd, const DirChain& dir) {
    // The hook runs before openat, so a test can replace the folder between listing and opening.
    if (const OpenDirHook hook = g_hook.load(std::memory_order_acquire)) hook(dir);
    return check_identity(::openat(parent_fd, dir.name.c_str(), kBelowRoot), dir.id);
}

}  // namespace

int open_dir(const DirChain& dir, int parent_fd) {
    if (!dir.parent) {
        // The scanned path itself, as the user named it (links followed).
        return check_identity(::open(dir.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                              dir.id);
    }
    if (parent_fd >= 0) return open_below(parent_fd, dir);
    std::vector<const DirChain*> chain;
    for (const DirChain* p = &dir; p; p = p->parent.get()) chain.push_back(p);
    int fd = open_dir(*chain.back(), -1);
    // Walks down from the root: for the chain [c, b, root] it opens root, then b below it, then c.
    // Each parent is closed once its child is open, so at most two are open at a time. A failure
    // stops the walk and returns -1 with the child's errno.
    for (size_t i = chain.size() - 1; i-- > 0 && fd >= 0;) {
        const int next = open_below(fd, *chain[i]);
        const int err = errno;
        ::close(fd);
        errno = err;
        fd = next;
    }
    return fd;
}

}  // namespace vellora
