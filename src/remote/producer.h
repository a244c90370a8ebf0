#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vellora {

// The line a producer script writes first on standard error to say which
// scanner it runs: "vellora-producer: NAME".
inline constexpr const char* kProducerAnnouncement = "vellora-producer: ";

// A program that writes an export on its standard output: ssh running a
// scanner on a server, or pkexec running this program as administrator. It
// runs in a process group of its own, so that stopping it reaches whatever it
// started; its standard input is /dev/null (nothing may wait for a typed
// answer) and the end of its standard error is kept for the error message.
class ProducerProcess {
  public:
    using Env = std::vector<std::pair<std::string, std::string>>;
    // Starts `argv` (argv[0] looked up on PATH, no shell) with `env` added to
    // this process's environment. Null, with `error` set, when it cannot start.
    static std::unique_ptr<ProducerProcess> start(const std::vector<std::string>& argv,
                                                  const Env& env, std::string& error);
    ~ProducerProcess();
    ProducerProcess(const ProducerProcess&) = delete;
    ProducerProcess& operator=(const ProducerProcess&) = delete;

    // The read end of its standard output; the process owns it.
    int output_fd() const { return out_fd_; }
    // Asks the whole group to end (SIGTERM). A member that runs as another
    // user cannot be signalled: it ends when it next writes to the closed
    // pipe, so the output is closed too.
    void stop();
    // Waits for the process (SIGKILL to its group if it outlives a stop by a
    // second) and tells how it ended: empty when it exited with status 0,
    // otherwise the reason with the end of its standard error.
    std::string finish();
    // The status it exited with, once finish() saw it exit (not by a signal).
    std::optional<int> exit_status() const { return exit_status_; }
    // The scanner the producer named on standard error; empty until then.
    std::string announced() const;
    // The end of its standard error so far (the announcement left out).
    std::string error_tail() const;

  private:
    ProducerProcess() = default;
    void read_errors(int fd);

    pid_t pid_ = -1;
    int out_fd_ = -1;
    std::thread err_thread_;
    std::atomic<bool> err_stop_{false};
    std::atomic<bool> err_done_{false};
    std::atomic<bool> stopped_{false};
    mutable std::mutex mutex_;
    std::string announced_;
    std::string tail_;
    bool finished_ = false;
    std::string exit_text_;
    std::optional<int> exit_status_;
};

}  // namespace vellora
