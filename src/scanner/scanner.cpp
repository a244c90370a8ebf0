#include "scanner/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// GCC 12 reports a false -Wstringop-overflow inside the queue's bulk enqueue once
// it is inlined here (a known middle-end false positive on atomic loads).
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#include <blockingconcurrentqueue.h>
#include <tbb/concurrent_unordered_set.h>

#include <fmt/format.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scanner/cpu_quota.h"
#include "scanner/dir_open.h"
#include "scanner/fs_probe.h"
#include "scanner/job_stack.h"
#include "scanner/mounts.h"
#include "scanner/subvolume.h"
#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {

// ---- tuning ------------------------------------------------------------------

namespace {

// Solid-state drives: folder workers, and file workers per processor the
// process may use (or in all when that number is unknown).
constexpr unsigned kSsdDirWorkers = 4;
constexpr unsigned kSsdFileWorkersPerCpu = 3;
constexpr unsigned kSsdFileWorkersUnknownCpus = 12;
constexpr unsigned kSsdInlineStatLimit = 100;
// Rotating disks: few workers, so that the head moves close to sequentially.
constexpr unsigned kHddDirWorkers = 2;
constexpr unsigned kHddFileWorkers = 1;
constexpr unsigned kHddInlineStatLimit = 50;

// How long an idle worker waits for work before it looks whether the scan
// has ended.
constexpr auto kWait = std::chrono::milliseconds(100);
// Files of one folder handed to the file workers as one job.
constexpr uint32_t kFilesPerJob = 128;
// Bytes of directory entries read by one getdents64 call.
constexpr size_t kListingBufferBytes = 64 * 1024;
// How long a worker sleeps while the receiver is more than the backlog behind.
constexpr auto kBacklogPause = std::chrono::microseconds(200);
// Batches the receiver takes off the channel at once.
constexpr size_t kReceiveBulk = 64;
// Times the receiver yields, a batch being usually a moment away, before it
// sleeps until a worker wakes it.
constexpr unsigned kReceiverSpins = 8;
// The longest single sleep of a waiting receiver, so that workers that end
// without a message are noticed.
constexpr std::int64_t kReceiverSleepStepUs = 10000;
// Niceness of the worker threads (see setup_worker_thread).
constexpr int kWorkerNiceness = 5;

}  // namespace

// ---- configuration -----------------------------------------------------------

unsigned available_parallelism() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    unsigned n = static_cast<unsigned>(CPU_COUNT(&set));
    // A control group's CPU quota lowers the usable share.
    const unsigned quota = cgroup_cpu_limit();
    if (quota > 0 && quota < n) n = quota;
    return n;
}

ScanConfig config_for(DriveType drive) {
    if (drive == DriveType::HDD)
        return ScanConfig{.dir_workers = kHddDirWorkers,
                          .file_workers = kHddFileWorkers,
                          .inline_stat_limit = kHddInlineStatLimit};
    const unsigned cpus = available_parallelism();
    return ScanConfig{
        .dir_workers = kSsdDirWorkers,
        .file_workers = cpus ? kSsdFileWorkersPerCpu * cpus : kSsdFileWorkersUnknownCpus,
        .inline_stat_limit = kSsdInlineStatLimit};
}

std::string os_error_text(int err) {
    char buf[256];
    const char* text = strerror_r(err, buf, sizeof buf);
    return fmt::format("{} (os error {})", text, err);
}

std::string root_name_for(const std::string& path) {
    if (const auto last = last_normal_component(path)) return lossy_utf8(*last);
    return lossy_utf8(path);
}

// ---- shared state ------------------------------------------------------------

namespace {

struct DevIno {
    uint64_t dev, ino;
    bool operator==(const DevIno&) const = default;
};
struct DevInoHash {
    size_t operator()(const DevIno& k) const {
        return std::hash<uint64_t>()(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
    }
};

// Raw entry names stored back to back, each followed by a NUL so it can be
// handed to the kernel in place. Far smaller than one string per entry in
// folders with hundreds of thousands of files.
struct NameList {
    std::string blob;
    std::vector<uint32_t> ends;  // position of each name's NUL

    size_t size() const { return ends.size(); }
    void add(const char* name) {
        blob.append(name);
        blob.push_back('\0');
        ends.push_back(static_cast<uint32_t>(blob.size() - 1));
    }
    std::string_view operator[](size_t i) const {
        const uint32_t begin = i == 0 ? 0 : ends[i - 1] + 1;
        return std::string_view(blob).substr(begin, ends[i] - begin);
    }
};

// A folder whose files wait for the file workers: the folder and its
// descriptor when one could be kept open (each file is then examined
// relative to it).
struct OpenDir {
    std::shared_ptr<const DirChain> dir;
    std::shared_ptr<HeldDir> fd;
    uint64_t id = 0;  // the folder's node id
};

// A folder to list: where it is, and its parent's descriptor while that is
// kept open for it.
struct DirJob {
    std::shared_ptr<const DirChain> dir;
    std::shared_ptr<HeldDir> parent_fd;
    uint64_t id = 0;
};

// A run of consecutive files of one folder, with their names; file i of the
// run has the node id first_id + i. Handing files over in runs keeps a huge
// folder from costing a queue entry per file, and as each run owns its
// names, a folder of 200,000 files gives its names back run by run instead
// of holding them all (and copies made while one list grew) to the end.
struct FileJob {
    std::shared_ptr<OpenDir> dir;
    NameList names;
    uint64_t first_id = 0;
};

// Id of the jobs that only wake a waiting worker.
constexpr uint64_t kWakeUp = ~uint64_t{0};

}  // namespace

struct ScanShared {
    std::optional<FilesystemInfo> fs_info;
    tbb::concurrent_unordered_set<DevIno, DevInoHash> visited;
    // Device numbers of the btrfs subvolumes entered: part of the scanned
    // filesystem although their numbers differ from its own.
    tbb::concurrent_unordered_set<uint64_t> same_fs_devices;
    uint64_t scan_id = 0;
    std::atomic<uint64_t> next_id{0};
    std::atomic<uint64_t> pending_dirs{1};
    std::atomic<uint64_t> pending_files{0};
    uint64_t inline_stat_limit = 100;
    uint64_t max_backlog = uint64_t{1} << 16;
    uint64_t release_freed_memory_every = 0;
    bool same_filesystem_only = true;
    bool skip_revisited = true;
    // Descriptors that must stay free for the workers' own use before one
    // more folder may be kept open.
    long fds_to_keep = 0;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished_sent{false};

    // Channel bookkeeping: how many messages went out (ScanFinished carries the
    // count so the receiver knows when it has them all), whether anyone still
    // listens, and how many workers are alive.
    std::atomic<uint64_t> sent{0};
    std::atomic<uint64_t> taken{0};  // messages the receiver has taken off the queue
    std::atomic<bool> receiver_open{true};
    std::atomic<unsigned> live_workers{0};
    unsigned dir_workers = 0;
    unsigned file_workers = 0;

    JobStack<DirJob> dir_queue;
    moodycamel::BlockingConcurrentQueue<FileJob> file_queue;
    // Batches go out without waking the receiver, except when it has said it
    // is waiting for one: one wake-up per time the receiver ran dry, not one
    // per folder.
    moodycamel::ConcurrentQueue<MessageBatch> messages;
    std::atomic<bool> receiver_waiting{false};
    moodycamel::LightweightSemaphore receiver_wake;

    void wake_receiver() {
        if (receiver_waiting.load(std::memory_order_seq_cst) &&
            receiver_waiting.exchange(false, std::memory_order_seq_cst))
            receiver_wake.signal();
    }

    // Sends the messages in `out` as one batch about `folder`; `out` is left
    // empty and without memory: the next batch reserves exactly what it
    // needs, since unused room in the batches in flight is memory that each
    // worker's allocator arena keeps until the end of the scan.
    void send(moodycamel::ProducerToken& tok, uint64_t folder, std::vector<ScanMessage>& out) {
        const size_t n = out.size();
        if (n == 0) return;
        // A receiver slower than the workers makes them wait instead of
        // letting the queue grow without bound.
        while (sent.load(std::memory_order_relaxed) - taken.load(std::memory_order_relaxed) >
                   max_backlog &&
               receiver_open.load(std::memory_order_relaxed) &&
               !cancelled.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(kBacklogPause);
        if (receiver_open.load(std::memory_order_relaxed)) {
            messages.enqueue(tok, MessageBatch{folder, std::move(out)});
            wake_receiver();
        }
        out = std::vector<ScanMessage>();
        sent.fetch_add(n, std::memory_order_release);
    }

    // Called after a worker's counter decrement; sends ScanFinished if this
    // worker is the one to see the scan complete. Returns true if it did.
    bool try_finish(moodycamel::ProducerToken& tok) {
        if (pending_dirs.load(std::memory_order_acquire) != 0 ||
            pending_files.load(std::memory_order_acquire) != 0)
            return false;
        bool expected = false;
        if (!finished_sent.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
            return false;
        ScanMessage fin = ScanMessage::scan_finished(scan_id);
        fin.parent = sent.load(std::memory_order_acquire);
        if (receiver_open.load(std::memory_order_relaxed)) {
            MessageBatch b{NO_PARENT, {}};
            b.messages.push_back(std::move(fin));
            messages.enqueue(tok, std::move(b));
            wake_receiver();
        }
        // Wake the idle workers so they see the end now rather than at their
        // next time-out.
        for (unsigned i = 0; i < dir_workers; ++i) dir_queue.push(DirJob{{}, {}, kWakeUp});
        for (unsigned i = 0; i < file_workers; ++i) file_queue.enqueue(FileJob{{}, {}, kWakeUp});
        return true;
    }
};

namespace {

std::optional<Timestamp> mtime_of(const struct stat& st) {
    if (st.st_mtim.tv_nsec < 0 || st.st_mtim.tv_nsec >= 1000000000L) return std::nullopt;
    return Timestamp{static_cast<int64_t>(st.st_mtim.tv_sec),
                     static_cast<uint32_t>(st.st_mtim.tv_nsec)};
}

// Keeps the bytes of a name that is not valid UTF-8 beside its repaired text.
void keep_raw(ScanMessage& m, std::string_view raw) {
    if (!is_valid_utf8(raw)) m.raw_name = std::string(raw);
}

// Examines one file into a new message at the end of `out`, built there
// rather than moved in; `raw_name` must be NUL-terminated in memory. `err` is
// the error when the file's folder could not be opened (dirfd is -1 then).
// Links are never followed: an entry replaced by a link (or by anything but
// a file) since the listing is treated as what it is now, and such entries
// are not counted.
void examine_file(ScanShared& s, int dirfd, int err, std::string_view raw_name, uint64_t id,
                  uint64_t parent, std::vector<ScanMessage>& out) {
    struct stat st;
    if (dirfd >= 0)
        err = ::fstatat(dirfd, raw_name.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    if (err == 0 && !S_ISREG(st.st_mode)) {
        out.push_back(ScanMessage::entry_gone(s.scan_id, id, parent));
        return;
    }
    if (err != 0) {
        out.push_back(
            ScanMessage::entry_failed(s.scan_id, id, parent, lossy_utf8(raw_name), os_error_text(err)));
        keep_raw(out.back(), raw_name);
        return;
    }
    ScanMessage& m = out.emplace_back();
    m.set_file_scanned(s.scan_id, id, parent, static_cast<uint64_t>(st.st_size),
                       static_cast<uint64_t>(st.st_blocks) * 512, mtime_of(st),
                       lossy_utf8(raw_name));
    keep_raw(m, raw_name);
    if (st.st_nlink > 1) {
        m.dev = static_cast<uint64_t>(st.st_dev);
        m.ino = static_cast<uint64_t>(st.st_ino);
        m.nlink = static_cast<uint32_t>(std::min<uint64_t>(st.st_nlink, UINT32_MAX));
    }
}

// Names the worker and lowers its scheduling weight a little: the thread that
// applies the messages (the interface thread in the window) must keep up with
// many workers, or the messages pile up in the channel.
void setup_worker_thread(const char* name) {
    pthread_setname_np(pthread_self(), name);
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNiceness);
}

// Descriptors each worker may need at once: the folder it opens and, while it
// walks down to it, that folder's parent.
constexpr long kFdsPerWorker = 2;

// Reads every entry of the open folder `fd` into subfolders and runs of at
// most kFilesPerJob files. Returns false (errno set) when the listing fails
// before its first entry; a failure after that keeps what was read and
// leaves the error in `partial_err`. An entry whose type cannot be read is
// kept as a file, whose examination then reports the error.
bool list_folder(ScanShared& s, int fd, std::vector<char>& buf, NameList& dirs,
                 std::vector<NameList>& files, int& partial_err) {
    partial_err = 0;
    for (int batch = 0;; ++batch) {
        ssize_t n;
        if (const int injected = batch > 0 ? list_hook_error(fd, batch) : 0) {
            errno = injected;
            n = -1;
        } else {
            n = ::getdents64(fd, buf.data(), buf.size());
        }
        if (n < 0) {
            if (errno == EINTR) {
                --batch;
                continue;
            }
            if (batch == 0) return false;
            partial_err = errno;
            return true;
        }
        if (n == 0) return true;
        for (ssize_t off = 0; off < n;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(buf.data() + off);
            off += e->d_reclen;
            if (s.cancelled.load(std::memory_order_relaxed)) continue;
            const char* nm = e->d_name;
            if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                // Some filesystems do not fill in the type; ask without following links.
                struct stat st;
                if (::fstatat(fd, nm, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    type = DT_REG;
                } else {
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
                }
            }
            if (type == DT_DIR) {
                dirs.add(nm);
            } else if (type == DT_REG) {
                if (files.empty() || files.back().size() == kFilesPerJob) files.emplace_back();
                files.back().add(nm);
            }
        }
    }
}

// Where a subfolder lies: on the scanned filesystem, across a mount point,
// or in a read-only btrfs subvolume (a snapshot).
enum class Crossing { Same, Mount, Snapshot };

Crossing crossing_of(ScanShared& s, int fd, const char* name, const struct stat& st) {
    const auto dev = static_cast<uint64_t>(st.st_dev);
    if (dev == s.fs_info->device_id || s.same_fs_devices.count(dev)) return Crossing::Same;
    switch (classify_subvolume(fd, name)) {
        case SubvolumeKind::NotOne:
            return Crossing::Mount;
        case SubvolumeKind::ReadOnly:
            return Crossing::Snapshot;
        case SubvolumeKind::Writable:
            // Its folders carry its device number too.
            s.same_fs_devices.insert(dev);
            return Crossing::Same;
    }
    return Crossing::Mount;
}

// The failure of a folder that could not be opened or listed at all: one
// EntryFailed for it, and nothing below it.
void send_unlistable(ScanShared& s, const DirJob& job, int err, moodycamel::ProducerToken& msg_tok,
                     std::vector<ScanMessage>& out) {
    std::string name;
    if (job.dir->parent) {
        name = lossy_utf8(job.dir->name);
    } else if (const auto last = last_component(job.dir->name)) {
        name = lossy_utf8(*last);
    }
    out.push_back(
        ScanMessage::entry_failed(s.scan_id, job.id, job.id, std::move(name), os_error_text(err)));
    s.send(msg_tok, job.id, out);
}

// Gives every subfolder of the listed folder `fd` an id and its message:
// skipped (another filesystem, a snapshot, a folder seen before) or started,
// in which case its job is returned. The jobs count as pending before they
// exist and before their folder stops counting.
std::vector<DirJob> announce_subfolders(ScanShared& s, const DirJob& job, int fd,
                                        const NameList& dirs, std::vector<ScanMessage>& out) {
    std::vector<DirJob> new_jobs;
    for (size_t i = 0; i < dirs.size(); ++i) {
        const std::string_view raw = dirs[i];
        const uint64_t id = s.next_id.fetch_add(1, std::memory_order_relaxed);
        std::string name = lossy_utf8(raw);
        struct stat st;
        // Not following links: a folder replaced by one since the listing
        // shows up as the link and fails to open below.
        const bool examined = ::fstatat(fd, raw.data(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        const Crossing crossing = examined && s.same_filesystem_only && s.fs_info
                                      ? crossing_of(s, fd, raw.data(), st)
                                      : Crossing::Same;
        if (crossing != Crossing::Same) {
            const auto kind = crossing == Crossing::Snapshot
                                  ? SkipReason::Kind::Snapshot
                                  : SkipReason::Kind::DifferentFilesystem;
            out.push_back(
                ScanMessage::dir_skipped(s.scan_id, id, job.id, std::move(name), {kind, {}}));
        } else if (examined && s.skip_revisited &&
                   !s.visited
                        .insert(DevIno{static_cast<uint64_t>(st.st_dev),
                                       static_cast<uint64_t>(st.st_ino)})
                        .second) {
            out.push_back(ScanMessage::dir_skipped(s.scan_id, id, job.id, std::move(name),
                                                   {SkipReason::Kind::AlreadyVisited, {}}));
        } else {
            out.push_back(ScanMessage::dir_started(s.scan_id, id, job.id, std::move(name)));
            auto chain = std::make_shared<DirChain>();
            chain->parent = job.dir;
            chain->name = std::string(raw);
            if (examined)
                chain->id = FolderId{static_cast<uint64_t>(st.st_dev),
                                     static_cast<uint64_t>(st.st_ino), true};
            new_jobs.push_back(DirJob{std::move(chain), {}, id});
        }
        keep_raw(out.back(), raw);  // every branch above sent one message
    }
    if (!new_jobs.empty()) s.pending_dirs.fetch_add(new_jobs.size(), std::memory_order_acq_rel);
    return new_jobs;
}

// A small folder's files, examined by the worker that listed it.
void examine_inline(ScanShared& s, const DirJob& job, int fd, const std::vector<NameList>& files,
                    std::vector<ScanMessage>& out) {
    for (const NameList& run : files) {
        for (size_t i = 0; i < run.size(); ++i) {
            if (s.cancelled.load(std::memory_order_relaxed)) return;
            const uint64_t id = s.next_id.fetch_add(1, std::memory_order_relaxed);
            examine_file(s, fd, 0, run[i], id, job.id, out);
        }
    }
}

// A large folder's files, as runs for the file workers (`od` is the folder
// they share). They count as pending before the folder stops counting.
std::vector<FileJob> queue_file_runs(ScanShared& s, std::vector<NameList>& files, size_t n_files,
                                     const std::shared_ptr<OpenDir>& od) {
    s.pending_files.fetch_add(n_files, std::memory_order_acq_rel);
    std::vector<FileJob> file_jobs;
    file_jobs.reserve(files.size());
    size_t queued = 0;
    for (NameList& run : files) {
        if (s.cancelled.load(std::memory_order_relaxed)) break;
        const size_t count = run.size();
        const uint64_t first_id = s.next_id.fetch_add(count, std::memory_order_relaxed);
        file_jobs.push_back(FileJob{od, std::move(run), first_id});
        queued += count;
    }
    // Files that were never queued because of cancellation no longer count.
    if (queued < n_files) s.pending_files.fetch_sub(n_files - queued, std::memory_order_acq_rel);
    return file_jobs;
}

// Keeps the folder `fd` open for its subfolders and files when the budget
// allows it, leaving enough for every worker's own descriptors; otherwise
// it is closed and they find their way down from the scanned path again.
void keep_open_or_close(ScanShared& s, int fd, std::vector<DirJob>& new_jobs, bool files_queued,
                        OpenDir* od) {
    scan_fds::give(kFdsPerWorker);
    if ((new_jobs.empty() && !files_queued) || !scan_fds::try_take(1, s.fds_to_keep)) {
        ::close(fd);
        return;
    }
    auto held = std::make_shared<HeldDir>(fd);
    for (auto& j : new_jobs) j.parent_fd = held;
    if (od) od->fd = held;
}

// Hands the folder's work on: its messages to the receiver, its runs of
// files to the file workers (waking idle folder workers to help), its
// subfolders to the folder workers.
void dispatch(ScanShared& s, uint64_t folder, moodycamel::ProducerToken& msg_tok,
              moodycamel::ProducerToken& file_tok, std::vector<ScanMessage>& out,
              std::vector<FileJob>& file_jobs, std::vector<DirJob>& new_jobs) {
    s.send(msg_tok, folder, out);
    if (!file_jobs.empty()) {
        const size_t runs = file_jobs.size();
        s.file_queue.enqueue_bulk(file_tok, std::make_move_iterator(file_jobs.begin()), runs);
        const size_t helpers = std::min<size_t>(runs - 1, s.dir_workers - 1);
        for (size_t i = 0; i < helpers; ++i) s.dir_queue.push(DirJob{{}, {}, kWakeUp});
    }
    if (!new_jobs.empty()) s.dir_queue.push_bulk(new_jobs.begin(), new_jobs.size());
}

// Lists one folder: sends its subfolders and the files examined here, queues
// the rest of its files in runs and its subfolders as new jobs.
void handle_dir(ScanShared& s, DirJob& job, moodycamel::ProducerToken& msg_tok,
                moodycamel::ProducerToken& file_tok, std::vector<ScanMessage>& out,
                std::vector<char>& buf) {
    out.clear();
    scan_fds::take(kFdsPerWorker);
    const int fd = open_dir(*job.dir, job.parent_fd ? job.parent_fd->fd : -1);
    job.parent_fd.reset();  // the parent's descriptor is no longer needed by this job
    NameList dirs;
    std::vector<NameList> files;
    int partial_err = 0;
    if (fd < 0 || !list_folder(s, fd, buf, dirs, files, partial_err)) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        scan_fds::give(kFdsPerWorker);
        send_unlistable(s, job, err, msg_tok, out);
        return;
    }
    size_t n_files = 0;
    for (const NameList& run : files) n_files += run.size();
    const bool inline_files = n_files <= s.inline_stat_limit;
    // The subfolders, the files examined here, and DirFinished.
    out.reserve(dirs.size() + (inline_files ? n_files : 0) + 1);

    std::vector<DirJob> new_jobs = announce_subfolders(s, job, fd, dirs, out);
    std::vector<FileJob> file_jobs;
    std::shared_ptr<OpenDir> od;
    if (inline_files) {
        examine_inline(s, job, fd, files, out);
    } else {
        od = std::make_shared<OpenDir>();
        od->dir = job.dir;
        od->id = job.id;
        file_jobs = queue_file_runs(s, files, n_files, od);
    }
    keep_open_or_close(s, fd, new_jobs, !file_jobs.empty(), od.get());

    out.push_back(ScanMessage::dir_finished(s.scan_id, job.id, dirs.size() + n_files));
    if (partial_err != 0) out.back().text = os_error_text(partial_err);
    dispatch(s, job.id, msg_tok, file_tok, out, file_jobs, new_jobs);
}

// Examines one run of files and sends their messages. Returns true when this
// run was the scan's last work and ScanFinished went out with it.
bool handle_file_job(ScanShared& s, FileJob& job, moodycamel::ProducerToken& msg_tok,
                     std::vector<ScanMessage>& out) {
    out.clear();
    out.reserve(job.names.size());
    const OpenDir& d = *job.dir;
    // Without a kept descriptor the folder is opened again for this run.
    int fd = d.fd ? d.fd->fd : -1;
    int err = 0;
    const bool reopened = fd < 0;
    if (reopened) {
        scan_fds::take(kFdsPerWorker);
        fd = open_dir(*d.dir, -1);
        err = fd < 0 ? errno : 0;
    }
    const size_t count = job.names.size();
    for (size_t i = 0; i < count; ++i) {
        if (s.cancelled.load(std::memory_order_relaxed)) break;
        examine_file(s, fd, err, job.names[i], job.first_id + i, d.id, out);
    }
    if (reopened) {
        if (fd >= 0) ::close(fd);
        scan_fds::give(kFdsPerWorker);
    }
    const uint64_t folder = d.id;
    job.dir.reset();
    job.names = NameList{};
    s.send(msg_tok, folder, out);
    return s.pending_files.fetch_sub(count, std::memory_order_acq_rel) == count &&
           s.try_finish(msg_tok);
}

void dir_worker(std::shared_ptr<ScanShared> sp) {
    setup_worker_thread("vellora-dirs");
    ScanShared& s = *sp;
    moodycamel::ProducerToken msg_tok(s.messages), file_tok(s.file_queue);
    std::vector<ScanMessage> out, file_out;
    std::vector<char> buf(kListingBufferBytes);
    DirJob job;
    FileJob file_job;
    for (;;) {
        if (s.cancelled.load(std::memory_order_acquire)) break;
        if (!s.dir_queue.try_pop(job)) {
            // With no folder to list, a folder worker examines waiting files
            // instead of sleeping: a huge flat folder would otherwise leave
            // all of its files to the file workers alone.
            if (s.file_queue.try_dequeue(file_job)) {
                if (file_job.first_id != kWakeUp) {
                    if (handle_file_job(s, file_job, msg_tok, file_out)) break;
                    continue;
                }
                s.file_queue.enqueue(file_tok, std::move(file_job));  // a file worker's
            }
            if (!s.dir_queue.wait_pop(job, kWait)) {
                if (s.pending_dirs.load(std::memory_order_acquire) == 0 &&
                    s.pending_files.load(std::memory_order_acquire) == 0)
                    break;
                continue;
            }
        }
        if (job.id == kWakeUp) {
            if (s.finished_sent.load(std::memory_order_acquire)) break;
            continue;
        }
        if (!s.cancelled.load(std::memory_order_acquire))
            handle_dir(s, job, msg_tok, file_tok, out, buf);
        job = DirJob{};  // let go of the folder and its parent's descriptor
        if (s.pending_dirs.fetch_sub(1, std::memory_order_acq_rel) == 1 && s.try_finish(msg_tok))
            break;
    }
    s.live_workers.fetch_sub(1, std::memory_order_acq_rel);
    s.wake_receiver();
}

void file_worker(std::shared_ptr<ScanShared> sp) {
    setup_worker_thread("vellora-files");
    ScanShared& s = *sp;
    moodycamel::ProducerToken msg_tok(s.messages);
    moodycamel::ConsumerToken ctok(s.file_queue);
    FileJob job;
    std::vector<ScanMessage> out;
    for (;;) {
        if (s.cancelled.load(std::memory_order_acquire)) break;
        if (!s.file_queue.wait_dequeue_timed(ctok, job, kWait)) {
            if (s.pending_dirs.load(std::memory_order_acquire) == 0 &&
                s.pending_files.load(std::memory_order_acquire) == 0)
                break;
            continue;
        }
        if (job.first_id == kWakeUp) {
            if (s.finished_sent.load(std::memory_order_acquire)) break;
            continue;
        }
        if (handle_file_job(s, job, msg_tok, out)) break;
    }
    s.live_workers.fetch_sub(1, std::memory_order_acq_rel);
    s.wake_receiver();
}

template <typename F>
std::thread spawn(F&& f) {
    try {
        return std::thread(std::forward<F>(f));
    } catch (const std::system_error& e) {
        // Under a small limit of processes a scan cannot go on; the program
        // ends with the reason instead of an abort.
        std::fprintf(stderr, "Error: Could not start a scanning thread: %s\n", e.what());
        std::_Exit(1);
    }
}

}  // namespace

// ---- start -------------------------------------------------------------------

namespace {
std::atomic<uint64_t> g_next_scan_id{0};
}

ScanHandle start_scan(const std::string& path, const ScanConfig& config) {
    auto sp = std::make_shared<ScanShared>();
    ScanShared& s = *sp;
    s.scan_id = g_next_scan_id.fetch_add(1);
    s.fs_info = probe_filesystem(path);
    s.inline_stat_limit = config.inline_stat_limit;
    s.max_backlog = std::max<uint64_t>(config.max_backlog, 1);
    s.release_freed_memory_every = config.release_freed_memory_every;
    auto root_dir = std::make_shared<DirChain>();
    root_dir->name = path;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        s.visited.insert(
            DevIno{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
        root_dir->id =
            FolderId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};
    }
    const uint64_t root = s.next_id.fetch_add(1);
    {
        ScanMessage m = ScanMessage::dir_started(s.scan_id, root, NO_PARENT, root_name_for(path));
        const auto last = last_normal_component(path);
        const std::string_view raw = last ? *last : std::string_view(path);
        if (!is_valid_utf8(raw)) m.raw_name = std::string(raw);
        MessageBatch b{NO_PARENT, {}};
        b.messages.push_back(std::move(m));
        s.messages.enqueue(std::move(b));
    }
    s.sent.fetch_add(1);
    s.dir_queue.push(DirJob{std::move(root_dir), {}, root});

    ScanHandle h;
    h.scan_id = s.scan_id;
    h.shared_ = sp;
    const unsigned dirs = std::max(1u, config.dir_workers);
    s.dir_workers = dirs;
    s.file_workers = config.file_workers;
    s.fds_to_keep = kFdsPerWorker * (dirs + config.file_workers);
    s.live_workers.store(dirs + config.file_workers);
    for (unsigned i = 0; i < dirs; ++i) h.dir_threads_.push_back(spawn([sp] { dir_worker(sp); }));
    for (unsigned i = 0; i < config.file_workers; ++i)
        h.file_threads_.push_back(spawn([sp] { file_worker(sp); }));
    return h;
}

// ---- handle ------------------------------------------------------------------

ScanHandle::ScanHandle(ScanHandle&& o) noexcept {
    *this = std::move(o);
}

ScanHandle& ScanHandle::operator=(ScanHandle&& o) noexcept {
    if (this != &o) {
        release();
        scan_id = o.scan_id;
        shared_ = std::move(o.shared_);
        dir_threads_ = std::move(o.dir_threads_);
        file_threads_ = std::move(o.file_threads_);
        order_ = std::move(o.order_);
        bulk_ = std::move(o.bulk_);
        o.shared_.reset();
    }
    return *this;
}

ScanHandle::~ScanHandle() {
    release();
}

void ScanHandle::release() {
    if (!shared_) return;
    shared_->cancelled.store(true, std::memory_order_release);
    shared_->receiver_open.store(false, std::memory_order_release);
    for (auto& t : dir_threads_)
        if (t.joinable()) t.detach();
    for (auto& t : file_threads_)
        if (t.joinable()) t.detach();
    dir_threads_.clear();
    file_threads_.clear();
    // Drop what is queued now; the workers drop the rest when they end.
    MessageBatch b;
    while (shared_->messages.try_dequeue(b)) {
    }
    shared_.reset();
    order_ = MessageOrder{};
}

void ScanHandle::cancel() {
    if (shared_) shared_->cancelled.store(true, std::memory_order_release);
}

bool ScanHandle::cancelled() const {
    return shared_ && shared_->cancelled.load(std::memory_order_acquire);
}

void ScanHandle::join() {
    for (auto& t : dir_threads_)
        if (t.joinable()) t.join();
    for (auto& t : file_threads_)
        if (t.joinable()) t.join();
}

void ScanHandle::take_in(MessageBatch&& b) {
    const bool counted = !b.messages.empty() && b.messages.front().kind != MessageKind::ScanFinished;
    const uint64_t before = order_.received();
    order_.add(std::move(b));
    if (!counted) return;
    const uint64_t now = order_.received();
    shared_->taken.fetch_add(now - before, std::memory_order_relaxed);
    if (const uint64_t every = shared_->release_freed_memory_every;
        every != 0 && before / every != now / every)
        ::malloc_trim(0);
}

RecvStatus ScanHandle::receive(ScanMessage& out, std::chrono::milliseconds timeout) {
    if (!shared_) return RecvStatus::Closed;
    auto& q = shared_->messages;
    if (bulk_.size() < kReceiveBulk) bulk_.resize(kReceiveBulk);
    std::optional<std::chrono::steady_clock::time_point> deadline;  // taken once it is needed
    unsigned idle_rounds = 0;
    for (;;) {
        if (order_.next(out)) return RecvStatus::Message;
        // Nothing follows ScanFinished, so there is no need to wait for more.
        if (order_.done()) return RecvStatus::Closed;
        const size_t n = q.try_dequeue_bulk(bulk_.begin(), kReceiveBulk);
        if (n > 0) {
            idle_rounds = 0;
            for (size_t i = 0; i < n; ++i) take_in(std::move(bulk_[i]));
            continue;
        }
        if (shared_->live_workers.load(std::memory_order_acquire) == 0 &&
            q.size_approx() == 0) {
            // All producers are gone: nothing more will come.
            if (order_.producers_gone()) continue;
            return RecvStatus::Closed;
        }
        if (timeout.count() <= 0) return RecvStatus::Timeout;
        const auto now = std::chrono::steady_clock::now();
        if (!deadline) deadline = now + timeout;
        if (now >= *deadline) return RecvStatus::Timeout;
        // Say that we wait, look once more (a batch may have come in between),
        // and sleep until a worker sends or the time is up. Spin briefly
        // first: a batch is usually a moment away.
        if (++idle_rounds < kReceiverSpins) {
            std::this_thread::yield();
            continue;
        }
        shared_->receiver_waiting.store(true, std::memory_order_seq_cst);
        if (q.size_approx() == 0 && shared_->live_workers.load(std::memory_order_acquire) != 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(*deadline - now).count();
            // Short steps, so workers that end without a message are noticed.
            shared_->receiver_wake.wait(std::min<std::int64_t>(left, kReceiverSleepStepUs) + 1);
        }
        shared_->receiver_waiting.store(false, std::memory_order_relaxed);
    }
}

bool ScanHandle::receive_blocking(ScanMessage& out) {
    for (;;) {
        const RecvStatus st = receive(out, std::chrono::milliseconds(100));
        if (st == RecvStatus::Message) return true;
        if (st == RecvStatus::Closed) return false;
    }
}

}  // namespace vellora
