// How a remote folder is written, how its path travels to the host's shell,
// and which hosts the user's ssh configuration offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "remote/remote_target.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_process;
using test::TempDir;

TEST(RemoteTarget, ReadsHostAndPath) {
    struct Case {
        const char* text;
        const char* user;
        const char* host;
        const char* path;
        const char* key;
    };
    // key() drops the user and any trailing slash, and puts an IPv6 address back in brackets.
    // Spaces, quotes and semicolons in the path are kept as typed.
    const Case cases[] = {
        {"nas:/srv/data", "", "nas", "/srv/data", "nas:/srv/data"},
        {"root@nas.local:/", "root", "nas.local", "/", "nas.local:/"},
        {"me@10.0.0.2:/home/me/", "me", "10.0.0.2", "/home/me", "10.0.0.2:/home/me"},
        {"me@[fe80::1]:/var", "me", "fe80::1", "/var", "[fe80::1]:/var"},
        {"nas:/a b/c'd;e", "", "nas", "/a b/c'd;e", "nas:/a b/c'd;e"},
    };
    for (const Case& c : cases) {
        const auto t = parse_remote_target(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->user, c.user) << c.text;
        EXPECT_EQ(t->host, c.host) << c.text;
        EXPECT_EQ(t->path, c.path) << c.text;
        EXPECT_EQ(t->key(), c.key) << c.text;
    }
}

TEST(RemoteTarget, LeavesOtherTextsAlone) {
    struct Case {
        const char* text;
        bool refused;  // looks like a remote folder but is refused with a reason
    };
    // When refused is false, the text is simply not a remote folder and why stays empty. When it
    // is true, the text has a host and a colon but is refused with a reason, as for a host
    // starting with -, which ssh would read as an option, or for a relative path.
    const Case cases[] = {
        {"/local/path", false},       {"relative/dir:x", false}, {"./a:/b", false},
        {"no-colon", false},          {":/path", false},         {"C:", true},
        {"host:relative", true},      {"-oProxyCommand=x:/p", true}, {"ho st:/p", true},
        {"a;b:/p", true},             {"@host:/p", true},       {"u@h@x:/p", true},
        {"$(reboot):/p", true},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_remote_target(c.text, why)) << c.text;
        EXPECT_EQ(!why.empty(), c.refused) << c.text << ": " << why;
    }
}

// Every POSIX-like shell a server may log in with reads the quoted text back
// as one word, byte for byte, and runs nothing from it.
TEST(RemoteTarget, QuotedPathsReachTheShellIntact) {
    // The texts cover quotes, shell syntax, glob characters, a newline, an empty string, non-UTF-8
    // bytes and a leading -n.
    const std::string texts[] = {"plain",      "a b",          "it's",        "\"dq\"",
                                 "x;reboot",   "$(id)`id`$HOME", "back\\slash\\\\'", "\n\t*?[a]",
                                 "'", "", "\xff\xfe", "-n"};
    int shells = 0;
    // Every installed shell is tried, and at least one must exist for the test to mean anything.
    for (const char* shell : {"/bin/sh", "/bin/dash", "/bin/bash", "/usr/bin/zsh", "/usr/bin/fish"}) {
        if (::access(shell, X_OK) != 0) continue;
        ++shells;
        for (const std::string& t : texts) {
            // printf '%s' prints its argument unchanged, so the output equals the input only if
            // the quoted text came back as one word.
            const auto r = run_process({shell, "-c", "printf '%s' " + shell_quote(t)});
            EXPECT_EQ(r.status, 0) << shell << " " << t << ": " << r.err;
            EXPECT_EQ(r.out, t) << shell;
        }
    }
    EXPECT_GE(shells, 1);
}

TEST(RemoteTarget, SshGetsHostAndCommandAsSeparateArguments) {
    const auto t = parse_remote_target("me@nas:/srv/it's here");
    ASSERT_TRUE(t);
    ::unsetenv("SSH_ASKPASS");
    const ProducerCommand c = ssh_command(*t, "ncdu", "/tmp/cfg");
    ASSERT_GE(c.argv.size(), 4u);
    EXPECT_EQ(c.argv.front(), "ssh");
    const auto dashes = std::find(c.argv.begin(), c.argv.end(), "--");
    ASSERT_NE(dashes, c.argv.end());
    // Nothing follows -- but the destination and the remote command, so no path text can reach ssh
    // as an option.
    ASSERT_EQ(c.argv.end() - dashes, 3);  // --, destination, the remote command
    EXPECT_EQ(dashes[1], "me@nas");
    EXPECT_NE(std::find(c.argv.begin(), dashes, "BatchMode=yes"), dashes);
    EXPECT_NE(std::find(c.argv.begin(), dashes, "/tmp/cfg"), dashes);
    // The remote command, run by a shell, hands the script the path and the
    // forced producer as they are.
    const std::string probe = dashes[2];
    ASSERT_EQ(probe.rfind("sh -c ", 0), 0u);
    // The text after " vellora-remote " is the quoted path and producer, and the +15 keeps its
    // leading space. Replaying them to a script that prints $1 and $2, with x as $0, shows how the
    // host's shell splits them.
    const std::string args_only = "sh -c 'printf \"%s|\" \"$1\" \"$2\"' x" +
                                  probe.substr(probe.find(" vellora-remote ") + 15);
    const auto r = run_process({"/bin/sh", "-c", args_only});
    EXPECT_EQ(r.out, "/srv/it's here|ncdu|");
}

TEST(RemoteTarget, AskpassReplacesBatchMode) {
    const auto t = parse_remote_target("nas:/srv");
    ::setenv("SSH_ASKPASS", "/usr/bin/ssh-askpass", 1);
    ::setenv("DISPLAY", ":0", 1);
    const ProducerCommand c = ssh_command(*t);
    ::unsetenv("SSH_ASKPASS");
    ::unsetenv("DISPLAY");
    // With an askpass program and a display, BatchMode is left out and SSH_ASKPASS_REQUIRE is set
    // as the child's one extra variable.
    EXPECT_EQ(std::find(c.argv.begin(), c.argv.end(), "BatchMode=yes"), c.argv.end());
    ASSERT_EQ(c.env.size(), 1u);
    EXPECT_EQ(c.env[0].first, "SSH_ASKPASS_REQUIRE");
}

TEST(RemoteTarget, HostsOfTheSshConfiguration) {
    TempDir d;
    std::ofstream(d.path() + "/config") << "# servers\nHost nas backup\n  HostName 10.0.0.2\n"
                                           "Host *.example.com !bad\n  User x\n"
                                           "host   web1\nMatch host nas\nHost nas\n";
    // Only literal Host names are offered. Names with * and negated names are dropped, the keyword
    // matches in any case, Match lines are skipped, and nas is listed once, in order of first
    // appearance.
    EXPECT_EQ(ssh_config_hosts(d.path() + "/config"),
              (std::vector<std::string>{"nas", "backup", "web1"}));
    // A missing configuration gives no hosts rather than an error.
    EXPECT_TRUE(ssh_config_hosts(d.path() + "/missing").empty());
}

}  // namespace
}  // namespace vellora
