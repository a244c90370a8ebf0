// The space a scan cannot see, reported beside a scan of a filesystem's
// root; and the one version every output names.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli/run_vellora.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::run_vellora;
using test::TempDir;

// A tmpfs mounted for the test, unmounted after it.
class Tmpfs : public ::testing::Test {
  protected:
    // Mounting needs privileges, so the test skips where the mount is refused. mounted then stays
    // false, and TearDown leaves the path alone.
    void SetUp() override {
        mnt = dir.dir("mnt");
        if (::mount("none", mnt.c_str(), "tmpfs", 0, "size=64m") != 0)
            GTEST_SKIP() << "this machine refuses a tmpfs mount: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        // The held descriptor is closed first, which frees the deleted file's space. A detached
        // unmount does not fail if something still has the mount in use.
        if (held >= 0) ::close(held);
        if (mounted) ::umount2(mnt.c_str(), MNT_DETACH);
    }
    TempDir dir;
    std::string mnt;
    bool mounted = false;
    int held = -1;
};

TEST_F(Tmpfs, DeletedFilesHeldOpenAreTheSpaceNotFound) {
    const std::string kept = mnt + "/kept";
    {
        const int fd = ::open(kept.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "abc", 3), 3);
        ::close(fd);
    }
    const std::string gone = mnt + "/download.part";
    // Kept open in the fixture, so that the file still takes space after it is unlinked, until
    // TearDown.
    held = ::open(gone.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(held, 0);
    const std::vector<char> block(1 << 20, 'x');
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(::write(held, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    // Once unlinked, the 20 MiB are used on the filesystem but invisible to a scan of the mount.
    ASSERT_EQ(::unlink(gone.c_str()), 0);

    const auto r = run_vellora({"--cli", "-f", "json", mnt});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    ASSERT_TRUE(doc.contains("filesystem")) << r.out;
    const auto& fs = doc["filesystem"];
    EXPECT_GE(fs["deleted_open"].get<uint64_t>(), uint64_t{20} << 20);
    struct statvfs v;
    ASSERT_EQ(::statvfs(mnt.c_str(), &v), 0);
    // The df-style used figure is (blocks - free blocks) × fragment size, and the program's figure
    // must be within 10% of it.
    const double df_used = static_cast<double>(v.f_blocks - v.f_bfree) * v.f_frsize;
    EXPECT_NEAR(fs["used"].get<double>(), df_used, df_used * 0.1);
    // The space held by the deleted file explains the gap between used space and the scan's total,
    // so nothing is left unaccounted for.
    EXPECT_EQ(fs["not_found"].get<uint64_t>(), 0u) << r.out;
    bool this_process = false;
    // This test process holds the file, so it must be among the holders listed, under the deleted
    // path.
    for (const auto& h : fs["holders"])
        this_process |= h["pid"] == ::getpid() && h["path"] == gone;
    EXPECT_TRUE(this_process) << fs.dump();

    const auto text = run_vellora({"--cli", mnt});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  Deleted files still open:    20 MiB (held by "), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  Space not found by the scan: 0 B\n"), std::string::npos)
        << text.out;
}

TEST(FilesystemReport, AFolderBelowTheRootSaysNothingOfTheFilesystem) {
    TempDir d;
    d.file("a", 10);
    // A temporary folder is not the root of a filesystem, so the report has no filesystem section.
    const auto r = run_vellora({"--cli", "-f", "json", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(nlohmann::json::parse(r.out).contains("filesystem")) << r.out;
    const auto text = run_vellora({"--cli", d.path()});
    EXPECT_EQ(text.out.find("Space not found"), std::string::npos) << text.out;
}

TEST(Version, HelpVersionAndTheExportNameTheSameVersion) {
    const auto v = run_vellora({"--version"});
    ASSERT_EQ(v.status, 0);
    ASSERT_EQ(v.out.rfind("vellora ", 0), 0u) << v.out;
    // The 8 characters "vellora " and the trailing newline are dropped, leaving the bare version.
    const std::string version = v.out.substr(8, v.out.size() - 9);
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(v.out, "vellora " + version + "\n");
    const auto help = run_vellora({"--help"});
    EXPECT_NE(help.out.find("(version " + version + ")"), std::string::npos) << help.out;
    TempDir d;
    d.file("a", 1);
    const auto exported = run_vellora({"--cli", "-f", "ncdu", d.path()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Element 2 of the ncdu export array is its header object, which names the version.
    EXPECT_EQ(nlohmann::json::parse(exported.out)[2]["progver"], version);
}

}  // namespace
}  // namespace vellora
