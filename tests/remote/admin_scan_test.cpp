// "Scan as administrator": pkexec runs this program's command-line mode and
// its export streams back. A stand-in pkexec on PATH records its arguments
// and runs them, as the real one does once the user has authenticated.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "remote/remote_target.h"
#include "stream_support.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::collect;
using test::ScopedEnv;
using test::TempDir;

TEST(AdminScan, RunsTheInstalledProgramThroughPkexec) {
    TempDir bin, d;
    d.file("secret/a", 4000);
    d.file("b", 100);
    const std::string args_file = bin.path() + "/args";
    std::ofstream(bin.path() + "/pkexec")
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << args_file
        << "\nexec \"$@\"\n";
    ::chmod((bin.path() + "/pkexec").c_str(), 0755);
    ScopedEnv path("PATH", bin.path() + ":" + (::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin"));

    StreamRequest request{admin_command(VELLORA_BIN, d.path()), d.path(), "vellora"};
    auto scan = StreamedScan::start(request);
    const auto t = collect(*scan);
    EXPECT_TRUE(t.result.complete) << t.result.error;
    EXPECT_EQ(t.result.producer, "vellora");
    EXPECT_EQ(t.result.root_path, d.path());
    const NodeRef root = t.tree.get(t.tree.root);
    EXPECT_EQ(root.size(), 4100u);
    EXPECT_EQ(root.file_count(), 2u);
    std::ifstream in(args_file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), std::string(VELLORA_BIN) + "\n--cli\n-f\nncdu\n--\n" + d.path() + "\n");
}

TEST(AdminScan, ARefusedAuthenticationIsTold) {
    TempDir bin;
    // pkexec's status when the user dismisses the dialog.
    std::ofstream(bin.path() + "/pkexec")
        << "#!/bin/sh\necho 'Error executing command as another user: Request dismissed' >&2\nexit 126\n";
    ::chmod((bin.path() + "/pkexec").c_str(), 0755);
    ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin");
    auto scan = StreamedScan::start({admin_command(VELLORA_BIN, "/root"), "/root", "vellora"});
    const auto t = collect(*scan);
    EXPECT_FALSE(t.result.complete);
    EXPECT_EQ(t.result.error,
              "vellora exited with status 126: Error executing command as another user: Request "
              "dismissed");
    EXPECT_EQ(t.result.exit_status, 126);
    EXPECT_EQ(t.tree.get(t.tree.root).status_kind(), StatusKind::Failed);
}

}  // namespace
}  // namespace vellora
