#include "ssh_fixture.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vellora::test {
namespace {

// Binding port 0 makes the kernel choose an unused port, which getsockname reads back; the socket
// is closed before returning, and any failure returns 0, which the constructor treats as no port.
int free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Used to put the contents of sshd's log file into the failure message.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

SshServer::SshServer() {
    const std::string d = dir_.path();
    // Every early return leaves pid_ at -1 with failure_ set, so callers check failure() first and
    // the destructor has nothing to stop.
    if (::access("/usr/sbin/sshd", X_OK) != 0 || ::access("/usr/bin/ssh", X_OK) != 0) {
        failure_ = "sshd or ssh is not installed (scripts/install-deps.sh installs them)";
        return;
    }
    for (const char* key : {"host_key", "user_key"}) {
        // An empty passphrase lets sshd and the client use the keys without a prompt; each run
        // writes the private key and its .pub beside it.
        const auto r = run_process({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", d + "/" + key});
        if (r.status != 0) {
            failure_ = "ssh-keygen failed: " + r.err;
            return;
        }
    }
    // The user's public key is the only authorized key, which is why the client config's
    // IdentityFile logs in.
    std::filesystem::copy_file(d + "/user_key.pub", d + "/authorized_keys");
    // Created now so the PATH that SetEnv gives remote commands names a folder that exists.
    std::filesystem::create_directory(bin());
    // sshd running as root wants its privilege separation folder.
    if (::geteuid() == 0) ::mkdir("/run/sshd", 0755);
    const int port = free_port();
    if (port == 0) {
        failure_ = "no free port on 127.0.0.1";
        return;
    }
    // The vellora binary's folder comes after bin() on the remote PATH, so programs placed in
    // bin() are found first.
    const std::string vellora_dir = std::filesystem::path(VELLORA_BIN).parent_path().string();
    std::ofstream(d + "/sshd_config")
        << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey " << d << "/host_key\n"
        << "AuthorizedKeysFile " << d << "/authorized_keys\nPidFile none\nUsePAM no\n"
        << "StrictModes no\nPermitRootLogin prohibit-password\nPasswordAuthentication no\n"
        << "KbdInteractiveAuthentication no\nLogLevel ERROR\n"
        << "SetEnv PATH=" << bin() << ":" << vellora_dir << ":/usr/bin:/bin\n";
    // Known hosts go to /dev/null and host checking is off, so the fresh host key is accepted
    // without touching the user's own known_hosts.
    std::ofstream(config()) << "Host testhost\n  HostName 127.0.0.1\n  Port " << port
                            << "\n  IdentityFile " << d << "/user_key\n  IdentitiesOnly yes\n"
                            << "  UserKnownHostsFile /dev/null\n  StrictHostKeyChecking no\n"
                            << "  LogLevel ERROR\n";
    // -D keeps sshd in the foreground, so pid is the server itself and the destructor can stop it;
    // -E sends its log to sshd.log.
    std::vector<std::string> args = {"/usr/sbin/sshd", "-D", "-f", d + "/sshd_config", "-E",
                                     d + "/sshd.log"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its output goes to its log, never to the test's own pipes, which a
    // server left behind would hold open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        failure_ = "sshd could not be started";
        return;
    }
    pid_ = pid;
    // Up to 50 tries 100 ms apart, about five seconds of sleeping plus the time of each login
    // attempt.
    for (int i = 0; i < 50; ++i) {
        const auto r = run_process({"/usr/bin/ssh", "-F", config(), "-o", "BatchMode=yes", "testhost", "true"});
        if (r.status == 0) return;
        int status = 0;
        // The server has already exited, for example on a bad config or a taken port: it is reaped
        // here and pid_ is cleared so the destructor signals nothing.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Reached when the server exited or never answered in time.
    failure_ = "sshd on 127.0.0.1 does not answer: " + read_file(d + "/sshd.log");
}

// SIGTERM followed by a blocking waitpid, so the server is gone and reaped before the next test
// starts.
SshServer::~SshServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

}  // namespace vellora::test
