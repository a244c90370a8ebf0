// The floor for the scanner benchmarks: the least work that finds the size of
// every file below a folder. N threads list folders with getdents64 and
// examine each file with fstatat on its folder's descriptor; a folder's files
// are split into runs of 256 so that a flat folder is shared by all threads.
// No tree, no names kept, no messages: whatever vellora spends above this is
// its own overhead.
//
// Usage: floor_walk DIR [THREADS]   (prints files, folders, bytes, seconds)
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Owns one descriptor and closes it when the last `shared_ptr` drops, so a folder stays open until
// its runs of files and the opening of its subfolders are done.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { ::close(fd); }
};

// A job with `names` set stats a run of files; a job without it lists the folder `name`, opened
// relative to `dir`, or by path when `dir` is empty.
struct Job {
    std::shared_ptr<Fd> dir;            // folder to list: its parent; files: the folder
    std::shared_ptr<std::string> names;  // files: NUL-separated names
    size_t begin = 0, end = 0;           // files: byte range in `names`
    std::string name;                    // folder to list: its name
};

// `busy` counts jobs taken but not finished; `done` is set once no job runs and the queue is
// empty.
std::mutex mu;
std::condition_variable cv;
std::deque<Job> jobs;
int busy = 0;
bool done = false;
// Each thread adds its own counts here once, when it exits.
std::atomic<uint64_t> total_files{0}, total_dirs{0}, total_bytes{0};

// Moves the whole batch under one lock, wakes every waiting thread, and empties the vector for
// reuse.
void push(std::vector<Job>& batch) {
    if (batch.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mu);
        for (auto& j : batch) jobs.push_back(std::move(j));
    }
    cv.notify_all();
    batch.clear();
}

void worker() {
    std::vector<char> buf(64 * 1024);
    std::vector<Job> out;
    uint64_t files = 0, dirs = 0, bytes = 0;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mu);
            cv.wait(lock, [] { return !jobs.empty() || done; });
            // After the wait, an empty queue can only mean `done`, so the thread leaves.
            if (jobs.empty()) break;
            job = std::move(jobs.front());
            jobs.pop_front();
            // Raised under the same lock as the pop, so no thread can see an empty queue with
            // `busy` at zero while this job may still add work.
            ++busy;
        }
        struct stat st;
        if (job.names) {
            const char* p = job.names->data();
            // Each step moves past a name and its NUL; a file whose `fstatat` fails is not
            // counted.
            for (size_t at = job.begin; at < job.end; at += std::strlen(p + at) + 1)
                if (::fstatat(job.dir->fd, p + at, &st, 0) == 0) {
                    ++files;
                    bytes += static_cast<uint64_t>(st.st_size);
                }
        } else {
            // `O_NOFOLLOW` keeps a link to a folder from being entered.
            const int fd = job.dir ? ::openat(job.dir->fd, job.name.c_str(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                   : ::open(job.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // Releases the parent, so its descriptor can close once its other jobs are done.
            job.dir.reset();
            if (fd >= 0) {
                ++dirs;
                auto self = std::make_shared<Fd>(fd);
                auto names = std::make_shared<std::string>();
                size_t run_begin = 0, in_run = 0;
                for (;;) {
                    const ssize_t n = ::getdents64(fd, buf.data(), buf.size());
                    // Stops at the end of the listing (0) or on an error (negative).
                    if (n <= 0) break;
                    for (ssize_t off = 0; off < n;) {
                        const auto* e = reinterpret_cast<const dirent64*>(buf.data() + off);
                        // Advanced before any `continue`, so skipped entries still move the
                        // offset.
                        off += e->d_reclen;
                        const char* nm = e->d_name;
                        if (nm[0] == '.' && (nm[1] == 0 || (nm[1] == '.' && nm[2] == 0))) continue;
                        // Only entries typed as folder or regular file are used; any other type,
                        // including an unknown one, is neither listed nor counted.
                        if (e->d_type == DT_DIR) {
                            Job j;
                            j.dir = self;
                            j.name = nm;
                            out.push_back(std::move(j));
                        } else if (e->d_type == DT_REG) {
                            names->append(nm);
                            names->push_back('\0');
                            ++in_run;
                        }
                    }
                }
                // Runs of 256 files; a small folder's files stay with this thread.
                if (in_run <= 256) {
                    const char* p = names->data();
                    for (size_t at = 0; at < names->size(); at += std::strlen(p + at) + 1)
                        if (::fstatat(fd, p + at, &st, 0) == 0) {
                            ++files;
                            bytes += static_cast<uint64_t>(st.st_size);
                        }
                } else {
                    size_t count = 0;
                    const char* p = names->data();
                    for (size_t at = 0; at < names->size(); at += std::strlen(p + at) + 1) {
                        // For example 600 names give runs of 256 and 256 here, and the last 88 are
                        // pushed below.
                        if (++count == 256) {
                            // `end` is the byte just after the NUL of the 256th name, where the
                            // next run starts.
                            const size_t end = at + std::strlen(p + at) + 1;
                            out.push_back(Job{self, names, run_begin, end, {}});
                            run_begin = end;
                            count = 0;
                        }
                    }
                    if (run_begin < names->size())
                        out.push_back(Job{self, names, run_begin, names->size(), {}});
                }
                // New work is queued before `busy` drops, which keeps the `done` test below
                // correct.
                push(out);
            }
        }
        {
            std::lock_guard<std::mutex> lock(mu);
            // The last thread to finish with nothing queued sets `done` and wakes all the others
            // so they exit.
            if (--busy == 0 && jobs.empty()) {
                done = true;
                cv.notify_all();
            }
        }
    }
    total_files += files;
    total_dirs += dirs;
    total_bytes += bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [THREADS]\n", argv[0]);
        return 2;
    }
    // Two threads by default; a count that is not a number becomes 0, which starts no worker and
    // prints zeros.
    const int threads = argc > 2 ? std::atoi(argv[2]) : 2;
    struct rlimit lim;
    // Raises the soft open-file limit to the hard one, since every folder with pending jobs keeps
    // a descriptor open; failure is ignored.
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    const auto start = std::chrono::steady_clock::now();
    Job root;
    root.name = argv[1];
    // Queued before any thread starts, so no lock is needed and the first worker to wake takes it.
    jobs.push_back(std::move(root));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu files, %llu folders, %llu bytes, %.3f s\n",
                static_cast<unsigned long long>(total_files.load()),
                static_cast<unsigned long long>(total_dirs.load()),
                static_cast<unsigned long long>(total_bytes.load()), secs);
    return 0;
}
