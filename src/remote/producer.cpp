/*
 * Runs a producer program with its output on a pipe and gathers its standard error on a background
 * thread. start spawns the program in its own process group with stdin from /dev/null, then starts
 * read_errors, which looks for the announcement on the first stderr line and keeps the last bytes
 * of the rest. finish is called once the output has been read: it closes the output, waits for the
 * process (terminating, then killing the group if it lingers), joins the reader and turns the exit
 * status and error tail into text. The destructor calls stop and finish when finish was not
 * called.
 */
#include "remote/producer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

#include <fmt/format.h>

#include "tree/utf8.h"

extern char** environ;

namespace vellora {
namespace {

// Bytes of standard error kept: enough for ssh's or a scanner's last lines.
constexpr size_t kTailBytes = 2048;

// The inherited environment with env laid over it: a variable named in both takes env's value,
// entries without "=" are dropped, and the map sorts the result by name.
std::vector<std::string> environment_with(const ProducerProcess::Env& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string kv = *e;
        const auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
    return out;
}

// The pointers point into strings, which must stay alive and unchanged until the spawn call; the
// list ends with the null entry posix_spawn needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// The last lines of `tail`, trimmed, without a partial first line when it
// was cut.
std::string clean_tail(std::string tail, bool cut) {
    // When the front was cut off, everything up to the first newline is a partial line and is
    // dropped.
    if (cut) {
        const auto nl = tail.find('\n');
        if (nl != std::string::npos) tail.erase(0, nl + 1);
    }
    // Its last lines, on one line.
    std::vector<std::string> lines;
    size_t from = 0;
    // The <= test makes the text after the last newline, or all of it when there is none, count as
    // a line too.
    while (from <= tail.size()) {
        auto nl = tail.find('\n', from);
        if (nl == std::string::npos) nl = tail.size();
        std::string l = tail.substr(from, nl - from);
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
        if (!l.empty()) lines.push_back(std::move(l));
        from = nl + 1;
    }
    std::string out;
    // Keeps the last three non-empty lines joined by "; ": "a\nb\n\nc\nd\n" gives "b; c; d".
    for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
        out += (out.empty() ? "" : "; ") + lines[i];
    // The text is made valid UTF-8 and its control characters are escaped before it goes into a
    // message.
    return escape_controls(lossy_utf8(out));
}

}  // namespace

std::unique_ptr<ProducerProcess> ProducerProcess::start(const std::vector<std::string>& argv,
                                                        const Env& env, std::string& error) {
    if (argv.empty()) {
        error = "no program to run";
        return nullptr;
    }
    int out[2], err[2];
    // O_CLOEXEC keeps these pipes out of other children; dup2 onto descriptors 1 and 2 in the
    // child clears the flag on the copies it makes.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = fmt::format("cannot create a pipe: {}", std::strerror(errno));
        return nullptr;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        error = fmt::format("cannot create a pipe: {}", std::strerror(errno));
        ::close(out[0]);
        ::close(out[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, and the default reaction to signals: the window
    // ignores SIGPIPE, which a producer must not inherit.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    // Group 0 makes a new group whose id is the child's pid, so stop and finish can signal the
    // whole group through -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                        POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = environment_with(env);
    auto argp = pointers(args);
    auto envp = pointers(envs);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno.
    const int rc = ::posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are already closed, so reads on the pipes see end of file once the
    // child and its descendants close theirs.
    if (rc != 0) {
        ::close(out[0]);
        ::close(err[0]);
        error = fmt::format("cannot run {}: {}", argv[0], std::strerror(rc));
        return nullptr;
    }
    std::unique_ptr<ProducerProcess> p(new ProducerProcess());
    p->pid_ = pid;
    p->out_fd_ = out[0];
    const int err_fd = err[0];
    // The thread holds a raw pointer to the object; finish and the destructor join it, so the
    // object outlives the thread.
    p->err_thread_ = std::thread([raw = p.get(), err_fd] { raw->read_errors(err_fd); });
    return p;
}

void ProducerProcess::read_errors(int fd) {
    std::string line;  // the first line, until it is known whether it names the producer
    bool first = true;
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // A 100 ms poll lets the loop notice err_stop_ even while the pipe stays open and silent.
        const int r = ::poll(&p, 1, 100);
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) {
            if (err_stop_.load()) break;
            continue;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        std::string_view chunk(buf, static_cast<size_t>(n));
        std::lock_guard lock(mutex_);
        if (first) {
            line.append(chunk);
            const auto nl = line.find('\n');
            // The first line is held back until its newline arrives or it reaches kTailBytes, so
            // it can be checked for the announcement.
            if (nl == std::string::npos && line.size() < kTailBytes) continue;
            first = false;
            const std::string_view head(line.data(), nl == std::string::npos ? line.size() : nl);
            const std::string_view mark(kProducerAnnouncement);
            // A matching first line is stored in announced_ and removed, and only what follows it
            // goes to the tail; a first line that does not match goes to the tail whole.
            if (head.substr(0, mark.size()) == mark) {
                announced_ = lossy_utf8(head.substr(mark.size()));
                line.erase(0, nl == std::string::npos ? line.size() : nl + 1);
            }
            chunk = line;
        }
        tail_.append(chunk);
        // The tail is trimmed only once it doubles, down to kTailBytes + 1 bytes; that extra byte
        // lets error_tail tell that the front was cut.
        if (tail_.size() > 2 * kTailBytes) {
            tail_.erase(0, tail_.size() - kTailBytes - 1);
        }
    }
    // A first line that never got its newline before the stream closed becomes the whole tail.
    if (first && !line.empty()) {
        std::lock_guard lock(mutex_);
        tail_ = line;
    }
    ::close(fd);
    err_done_.store(true);
}

std::string ProducerProcess::announced() const {
    std::lock_guard lock(mutex_);
    return announced_;
}

std::string ProducerProcess::error_tail() const {
    std::lock_guard lock(mutex_);
    // Passes the last kTailBytes together with whether anything before them was lost, so
    // clean_tail can drop the broken first line.
    return clean_tail(tail_.size() > kTailBytes ? tail_.substr(tail_.size() - kTailBytes) : tail_,
                      tail_.size() > kTailBytes);
}

void ProducerProcess::stop() {
    stopped_.store(true);
    // A negative pid signals the whole group, so children the producer started receive SIGTERM
    // too.
    if (pid_ > 0) ::kill(-pid_, SIGTERM);
}

std::string ProducerProcess::finish() {
    // Later calls return the text worked out by the first call.
    if (finished_) return exit_text_;
    finished_ = true;
    // Closed first: a member of the group that cannot be signalled (one that
    // runs as root) ends at its next write.
    if (out_fd_ >= 0) {
        ::close(out_fd_);
        out_fd_ = -1;
    }
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    bool termed = false, killed = false;
    for (;;) {
        // WNOHANG polling every 2 ms lets the deadlines below take effect.
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (r < 0 && errno != EINTR) {
            // A waitpid failure leaves status 0, which is read below as a normal exit with no
            // message.
            status = 0;
            break;
        }
        // A producer has nothing left to do once its output is read; one
        // that lingers (or was stopped) is made to end.
        const auto waited = std::chrono::steady_clock::now() - start;
        // Counted from when the output was closed: SIGTERM goes to the group at once if the
        // producer was stopped, otherwise after 2 s; SIGKILL follows after 1 s if stopped,
        // otherwise after 3 s; after 5 s a blocking wait ends the loop.
        if (!termed && (stopped_.load() || waited > std::chrono::seconds(2))) {
            ::kill(-pid_, SIGTERM);
            termed = true;
        } else if (!killed && waited > std::chrono::seconds(stopped_.load() ? 1 : 3)) {
            ::kill(-pid_, SIGKILL);
            killed = true;
        } else if (killed && waited > std::chrono::seconds(5)) {
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    // Standard error ends with the process, unless something it started
    // keeps it open: then what came so far is enough.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!err_done_.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Tells the reader to quit at its next poll timeout even if the pipe is still open.
    err_stop_.store(true);
    if (err_thread_.joinable()) err_thread_.join();
    const std::string tail = error_tail();
    // exit_status_ is set only for a normal exit.
    if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
    std::string why;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        why = fmt::format("exited with status {}", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        why = fmt::format("was stopped by signal {} ({})", WTERMSIG(status),
                          ::strsignal(WTERMSIG(status)));
    // A zero exit status gives empty text, which means success.
    if (why.empty()) return exit_text_ = {};
    // Example: status 2 with the tail "x; y" gives "exited with status 2: x; y".
    exit_text_ = tail.empty() ? why : fmt::format("{}: {}", why, tail);
    return exit_text_;
}

ProducerProcess::~ProducerProcess() {
    if (!finished_) {
        stop();
        finish();
    }
    // For an object already finished, the thread is no longer joinable and the join is skipped.
    err_stop_.store(true);
    if (err_thread_.joinable()) err_thread_.join();
}

}  // namespace vellora
