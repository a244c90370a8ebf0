// Folders scanned on another machine through a real ssh, against an sshd on
// 127.0.0.1 that the test starts: every scanner the host may have gives the
// totals of a local scan; names that a shell would read as commands arrive
// intact and run nothing; a producer killed mid-stream gives an incomplete
// scan with its error.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ssh_fixture.h"
#include "stream_support.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_process;
using test::ScopedEnv;
using test::SshServer;
using test::TempDir;

// Skips the test, giving the server's reason, when the server reports a failure, since every test
// here needs a running sshd.
#define SKIP_WITHOUT_SSHD(server) \
    if (!(server).failure().empty()) GTEST_SKIP() << (server).failure()

nlohmann::json json_of(const test::RunResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    // Parsing with exceptions off gives a discarded value on bad output, so a broken answer fails
    // the comparisons instead of aborting the test.
    return nlohmann::json::parse(r.out, nullptr, false);
}

test::RunResult remote_run(const SshServer& server, std::vector<std::string> args,
                           const std::string& producer = {}) {
    // Points the program at the test server's ssh configuration and forces the host-side scanner;
    // an empty producer lets the host pick its own scanner.
    ScopedEnv config("VELLORA_SSH_CONFIG", server.config());
    ScopedEnv forced("VELLORA_REMOTE_PRODUCER", producer);
    args.insert(args.begin(), VELLORA_BIN);
    return run_process(args);
}

void make_fixture(const TempDir& d) {
    d.file("sub/a", 5000);
    d.file("sub/deeper/c", 70000);
    d.file("b", 300);
    d.file("bad\xff" "name", 7);
    d.dir("empty");
    // A hard link of b inside sub makes a link-aware count differ from a --count-links count by
    // b's 300 bytes.
    ASSERT_EQ(::link((d.path() + "/b").c_str(), (d.path() + "/sub/b-link").c_str()), 0);
}

void expect_same_totals(const nlohmann::json& got, const nlohmann::json& want, const std::string& what) {
    for (const char* key : {"total_size", "total_disk_size", "file_count", "dir_count"})
        EXPECT_EQ(got[key], want[key]) << what << " " << key;
}

TEST(RemoteScan, EveryProducerGivesTheTotalsOfALocalScan) {
    SshServer server;
    SKIP_WITHOUT_SSHD(server);
    TempDir d;
    make_fixture(d);
    const auto local = json_of(run_process({VELLORA_BIN, "--cli", "-f", "json", d.path()}));
    // gdu's export does not say which files are links of one another: every
    // link counts, as a local scan counts them with --count-links.
    const auto local_links =
        json_of(run_process({VELLORA_BIN, "--cli", "-f", "json", "--count-links", d.path()}));
    int ran = 0;
    for (const std::string producer : {"", "vellora", "ncdu", "gdu", "find", "ls"}) {
        // ncdu and gdu are skipped where they are not installed. The host is this same machine, so
        // the local check stands for the remote one.
        if ((producer == "ncdu" || producer == "gdu") && ::access(("/usr/bin/" + producer).c_str(), X_OK) != 0)
            continue;
        const auto r = remote_run(server, {"--cli", "-f", "json", "testhost:" + d.path()}, producer);
        const auto got = json_of(r);
        expect_same_totals(got, producer == "gdu" ? local_links : local, producer);
        // The reported path keeps the testhost: prefix.
        EXPECT_EQ(got["path"], "testhost:" + d.path()) << producer;
        // Without a choice the host's best scanner runs: this program.
        const std::string ran_by = producer.empty() ? "vellora" : producer;
        EXPECT_NE(r.err.find("Scanned by " + ran_by + "\n"), std::string::npos) << r.err;
        ++ran;
    }
    EXPECT_GE(ran, 3);
}

TEST(RemoteScan, EveryOutputFormatWorks) {
    SshServer server;
    SKIP_WITHOUT_SSHD(server);
    TempDir d;
    make_fixture(d);
    // Each format must exit 0 and print something when scanning over ssh.
    for (const char* format : {"summary", "json", "top", "ncdu", "types", "ages"}) {
        const auto r = remote_run(server, {"--cli", "-f", format, "testhost:" + d.path()});
        EXPECT_EQ(r.status, 0) << format << ": " << r.err;
        EXPECT_FALSE(r.out.empty()) << format;
    }
    // The export names the folder on the host as its root.
    const auto r = remote_run(server, {"--cli", "-f", "ncdu", "testhost:" + d.path()});
    // In the export, the root's name is the plain folder path, without the host prefix.
    EXPECT_NE(r.out.find("{\"name\":\"" + d.path() + "\""), std::string::npos) << r.out;
}

TEST(RemoteScan, HostilePathsArriveIntactAndRunNothing) {
    SshServer server;
    SKIP_WITHOUT_SSHD(server);
    TempDir d;
    const std::string marker = "vellora-pwned-" + std::to_string(::getpid());
    // A semicolon, $() and backticks are each a shell way of running the touch that would create
    // the marker file; the pid keeps the marker's name unique to this run.
    const std::string name = "a b'c\"d;touch " + marker + ";$(touch " + marker + ")`touch " +
                             marker + "` \\x";
    d.file(name + "/inside", 4321);
    for (const std::string producer : {"vellora", "find", "ls"}) {
        const auto r = remote_run(server, {"--cli", "-f", "json", "testhost:" + d.path() + "/" + name},
                                  producer);
        const auto got = json_of(r);
        EXPECT_EQ(got["path"], "testhost:" + d.path() + "/" + name) << producer;
        EXPECT_EQ(got["total_size"], 4321) << producer;
    }
    const char* home = ::getenv("HOME");
    // The marker is looked for in each folder a stray touch could run in: the working folder, the
    // scanned folder, /root and HOME.
    for (const std::string& where : {std::filesystem::current_path().string(), d.path(),
                                     std::string("/root"), std::string(home ? home : "/")})
        EXPECT_FALSE(std::filesystem::exists(where + "/" + marker)) << where;
}

TEST(RemoteScan, AProducerKilledMidStreamGivesAnIncompleteScan) {
    SshServer server;
    SKIP_WITHOUT_SSHD(server);
    TempDir d;
    make_fixture(d);
    // A stand-in scanner on the host that writes half an export and dies.
    const std::string half = server.bin() + "/half.json";
    // The first 300 bytes of a real export make a truncated file for the fake scanner to replay.
    ASSERT_EQ(run_process({"/bin/sh", "-c", std::string(VELLORA_BIN) + " --cli -f ncdu " + d.path() +
                                                " | head -c 300 > " + half}).status, 0);
    const std::string fake = server.bin() + "/vellora";
    // The fake prints that half export and an error on stderr, then kills its own shell with
    // SIGKILL, so it never exits normally.
    std::ofstream(fake) << "#!/bin/sh\ncat " << half << "\necho 'scanner crashed' >&2\nkill -9 $$\n";
    ::chmod(fake.c_str(), 0755);
    TempDir home;
    ScopedEnv data("XDG_DATA_HOME", home.path());
    const auto r = remote_run(server, {"--cli", "-f", "json", "--save", "testhost:" + d.path()},
                              "vellora");
    // The run fails with status 1, yet it still prints JSON for the part of the tree that arrived.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: The scan of testhost:" + d.path() + " is incomplete: vellora "),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("scanner crashed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the scan is incomplete"), std::string::npos) << r.err;
    const auto got = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(got.is_discarded()) << r.out;
    // A total below 75300 bytes, the sum of sub/a, sub/deeper/c and b, shows that the tree was cut
    // short.
    EXPECT_LT(got["total_size"].get<uint64_t>(), 75300u);
}

// Saved under "host:/path", so that a later scan of the server compares
// with it.
TEST(RemoteScan, SavedInTheHistoryUnderHostAndPath) {
    SshServer server;
    SKIP_WITHOUT_SSHD(server);
    TempDir d;
    make_fixture(d);
    TempDir home;
    ScopedEnv data("XDG_DATA_HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", home.path());
    const std::string target = "testhost:" + d.path();
    ASSERT_EQ(remote_run(server, {"--cli", "--save", target}).status, 0);
    d.file("new", 1000);
    // The trailing slash is dropped when the target is read, so this scan finds the history entry
    // saved under the same host and path.
    const auto r = remote_run(server, {"--cli", "-f", "json", "--compare", "last", target + "/"});
    const auto got = json_of(r);
    // The comparison lists the file added since the saved scan.
    EXPECT_NE(r.out.find("\"new\""), std::string::npos) << r.out;
}

TEST(RemoteScan, AHostThatRefusesTheKeyFailsAtOnce) {
    SshServer server;
    SKIP_WITHOUT_SSHD(server);
    TempDir d;
    // Another user's key: BatchMode makes ssh give up instead of asking.
    std::string cfg;
    {
        std::ifstream in(server.config());
        std::stringstream s;
        s << in.rdbuf();
        cfg = s.str();
    }
    // Swaps the IdentityFile line, up to its newline, for a freshly made key that the server does
    // not know.
    const auto at = cfg.find("IdentityFile ");
    const auto end = cfg.find('\n', at);
    ASSERT_EQ(run_process({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", d.path() + "/other"}).status, 0);
    cfg.replace(at, end - at, "IdentityFile " + d.path() + "/other");
    std::ofstream(d.path() + "/config") << cfg;
    ScopedEnv config("VELLORA_SSH_CONFIG", d.path() + "/config");
    // ssh's status 255 and its Permission denied message must both reach the program's error text.
    const auto r = run_process({VELLORA_BIN, "--cli", "testhost:/"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ssh exited with status 255"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vellora
