/*
 * Tests the probes that classify the drive under a path, parse the mount table, name filesystem
 * types, devices and volume labels, and read cgroup CPU limits. Most tests feed the pure functions
 * hand-written mount text plus fake block or by-label folders built in a TempDir, so results do
 * not depend on the machine running them; only RealPaths probes a real folder. Each table test
 * streams the failing input into its message.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scanner/cpu_quota.h"
#include "scanner/drive.h"
#include "scanner/fs_probe.h"
#include "scanner/mounts.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;

// A fake /sys/block with the given devices and rotational contents.
std::string fake_sys_block(const TempDir& d,
                           std::initializer_list<std::pair<const char*, const char*>> devs) {
    // Each pair becomes block/<dev>/queue/rotational holding the given text; the returned block
    // folder stands where the sysfs block path would.
    for (const auto& [dev, content] : devs) {
        const std::string q = d.dir(std::string("block/") + dev + "/queue");
        std::ofstream(q + "/rotational") << content;
    }
    return d.path() + "/block";
}

TEST(DriveType, DetectionTable) {
    TempDir d;
    // sdb rotates, sda and nvme0n1 do not, sdc has an empty attribute and sdd a value padded with
    // spaces.
    const std::string sys = fake_sys_block(
        d, {{"sda", "0\n"}, {"sdb", "1\n"}, {"sdc", ""}, {"sdd", " 0 "}, {"nvme0n1", "0\n"}});
    // The table mixes a CRLF line ending, an octal-escaped space, a network source, doubled /dev/
    // prefixes and a line too short to be a mount, which must be skipped rather than break
    // parsing.
    const std::string mounts =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sdb1 /home ext4 rw 0 0\r\n"
        "/dev/sdc1 /mnt/empty ext4 rw 0 0\n"
        "/dev/nvme0n1p2 /fast ext4 rw 0 0\n"
        "server:/export /net nfs rw 0 0\n"
        "/dev/sdb2 /media/USB\\040Disk vfat rw 0 0\n"
        "/dev//dev/sdd3 /twice ext4 rw 0 0\n"
        "/dev//dev/sdb5 /twice2 ext4 rw 0 0\n"
        "short\n";
    struct Case {
        const char* path;
        DriveType expected;
    };
    // A path takes the mount with the longest mount point that contains it; its source loses /dev/
    // and the partition digits, as sdb1 becomes sdb, and that name's rotational file decides.
    // Anything that cannot be resolved falls back to SSD.
    const Case cases[] = {
        {"/home/user/x", DriveType::HDD},            // rotating partition
        {"/home", DriveType::HDD},                   // the mount point itself
        {"/homework", DriveType::SSD},               // not below /home: the root mount decides
        {"/usr/share", DriveType::SSD},              // root mount only
        {"/mnt/empty/a", DriveType::HDD},            // empty attribute counts as rotating
        {"/fast/x", DriveType::SSD},                 // nvme0n1p has no block entry
        {"/net/share", DriveType::SSD},              // network source
        {"/media/USB Disk/photos", DriveType::HDD},  // escaped space decoded
        {"/twice/a", DriveType::SSD},                // content " 0 " is trimmed
        {"/twice2/a", DriveType::HDD},               // "/dev/" removed repeatedly
        {"relative/path", DriveType::SSD},           // no candidate
    };
    for (const auto& c : cases)
        EXPECT_EQ(detect_drive_type_from(c.path, mounts, sys), c.expected) << c.path;
    // An empty mount table, or a block folder that does not exist, also falls back to SSD.
    EXPECT_EQ(detect_drive_type_from("/x", "", sys), DriveType::SSD);
    EXPECT_EQ(detect_drive_type_from("/x", "/dev/sdb1 / ext4\n", d.path() + "/missing"),
              DriveType::SSD);
    // Equally long mount points: the first listed wins.
    EXPECT_EQ(detect_drive_type_from("/m/x", "/dev/sdb1 /m a\n/dev/sda1 /m b\n", sys),
              DriveType::HDD);
}

TEST(Mounts, EscapesAreDecoded) {
    // The four octal escapes stand for space, tab, newline and backslash; the blank line and the
    // one-field line are dropped, so a single mount remains.
    const auto m = parse_mounts("/dev/sdb1 /a\\040b\\011c\\012d\\134e ext4\n  \nonlyone\n");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].mount_point, "/a b\tc\nd\\e");
    // A cut-off escape with only two digits, and one with a digit that is not octal, are both kept
    // as written.
    EXPECT_EQ(decode_mount_escapes("\\04"), "\\04");
    EXPECT_EQ(decode_mount_escapes("x\\999"), "x\\999");
}

TEST(FsProbe, TypeNames) {
    // Known magic values map to names; any other value is shown as unknown with uppercase hex and
    // no zero padding, as 0xabc gives "unknown(0xABC)".
    const std::pair<uint64_t, const char*> cases[] = {
        {0xef53, "ext4"},          {0x01021994, "tmpfs"},
        {0x9123683e, "btrfs"},     {0x794c7630, "overlayfs"},
        {0xff534d42, "cifs"},      {0x1373, "devfs"},
        {0xabc, "unknown(0xABC)"}, {0x12345678, "unknown(0x12345678)"},
    };
    for (const auto& [magic, name] : cases) EXPECT_EQ(fs_type_name(magic), name);
}

TEST(FsProbe, LabelDecoding) {
    // A backslash-x followed by hex digits becomes a byte; a trailing backslash, another escape
    // letter, or x with no hex digit after it stay literal. One digit is enough ("\x4" gives
    // 0x04), and "\x+F" is also read as 0x0F.
    const std::pair<std::string, std::string> cases[] = {
        {"Data\\x20Disk", "Data Disk"},
        {"plain", "plain"},
        {"end\\", "end\\"},
        {"a\\yb", "a\\yb"},
        {"a\\x", "a\\x"},
        {"a\\x4", "a\x04"},
        {"a\\x+F", "a\x0F"},
        {"a\\xzz", "a\\xzz"},
        {"caf\\xc3\\xa9", "caf\xC3\x83\xC2\xA9"},  // each escaped byte is one character
    };
    // In the last case 0xC3 becomes the character U+00C3, encoded C3 83, and 0xA9 becomes C2 A9,
    // so a UTF-8 pair is not rejoined.
    for (const auto& [in, out] : cases) EXPECT_EQ(decode_label(in), out) << in;
}

TEST(FsProbe, DeviceAndVolumeNames) {
    TempDir d;
    const std::string labels = d.dir("by-label");
    // The link is named with the escaped label and points at ../../sda3; the volume name is found
    // by matching the link target to the mounted device.
    ASSERT_EQ(::symlink("../../sda3", (labels + "/Data\\x20Disk").c_str()), 0);
    struct Case {
        const char* path;
        const char* mounts;
        std::optional<std::string> device, volume;
    };
    // device_name is the source without /dev/ for a device, the source itself for a bare name such
    // as tmpfs, and nothing for a plain file such as /loop.img.
    const Case cases[] = {
        {"/home/u", "/dev/sda1 / ext4\n/dev/sda3 /home ext4\n", "sda3", "Data Disk"},
        {"/usr/share", "/dev/sda1 / ext4\n", std::nullopt, std::nullopt},  // "/" matches only "/"
        {"/", "/dev/sda1 / ext4\n", "sda1", std::nullopt},
        {"/run/x", "tmpfs /run tmpfs\n", "tmpfs", std::nullopt},
        {"/img/x", "/loop.img /img ext4\n", std::nullopt, std::nullopt},
        {"/homework", "/dev/sda3 /home ext4\n", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        FilesystemInfo info;
        fill_device_names(info, c.path, std::string_view(c.mounts), labels);
        EXPECT_EQ(info.device_name, c.device) << c.path;
        EXPECT_EQ(info.volume_name, c.volume) << c.path;
    }
    // With no mount text at all, no device is named.
    FilesystemInfo none;
    fill_device_names(none, "/home/u", std::nullopt, labels);
    EXPECT_FALSE(none.device_name);
}

TEST(FsProbe, LabelBelongsToTheExactDevice) {
    TempDir d;
    const std::string labels = d.dir("by-label");
    // sda1 and sda10 share a prefix, so the label must come from an exact match of the link
    // target's last part.
    ASSERT_EQ(::symlink("../../sda10", (labels + "/Ten").c_str()), 0);
    ASSERT_EQ(::symlink("../../sda1", (labels + "/One").c_str()), 0);
    ASSERT_EQ(::symlink("../../sdb1", (labels + "/Other").c_str()), 0);
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/dev/sda1 /d ext4\n", "One"},
        {"/dev/sda10 /d ext4\n", "Ten"},
        {"/dev/sda /d ext4\n", std::nullopt},  // a prefix of every one of them
        {"/dev/da1 /d ext4\n", std::nullopt},  // a suffix
    };
    for (const auto& [mounts, label] : cases) {
        FilesystemInfo info;
        fill_device_names(info, "/d", std::string_view(mounts), labels);
        EXPECT_EQ(info.volume_name, label) << mounts;
    }
}

// Builds a v2 tree with cpu.max in each group and a v1 tree with quota and period pairs. The limit
// comes from the group named in the self text and each of its ancestors, the tightest wins, quota
// over period is rounded up to whole processors, and "max" or -1 mean no limit, reported as 0.
// Here 300000 over 100000 gives 3.
TEST(CpuQuota, OwnGroupAndAncestorsInBothVersions) {
    TempDir d;
    auto put = [&](const std::string& rel, const std::string& text) {
        const std::string path = d.file(rel);
        std::ofstream(path) << text;
    };
    const std::string v2 = d.dir("v2"), v1 = d.dir("v1");
    put("v2/cpu.max", "max 100000\n");
    put("v2/user.slice/cpu.max", "max 100000\n");
    put("v2/user.slice/app/cpu.max", "150000 100000\n");  // 1.5 processors → 2
    put("v1/cpu.cfs_quota_us", "-1\n");
    put("v1/cpu.cfs_period_us", "100000\n");
    put("v1/box/cpu.cfs_quota_us", "300000\n");
    put("v1/box/cpu.cfs_period_us", "100000\n");
    put("v1/box/inner/cpu.cfs_quota_us", "-1\n");
    put("v1/box/inner/cpu.cfs_period_us", "100000\n");
    // v2 lines begin "0::"; v1 lines list their controllers, where cpu must appear, in either
    // order.
    const std::pair<const char*, unsigned> cases[] = {
        {"0::/user.slice/app\n", 2},
        {"0::/user.slice\n", 0},             // no quota on the way up
        {"0::/\n", 0},
        {"4:cpu,cpuacct:/box/inner\n", 3},   // the parent's quota applies
        {"4:cpuacct,cpu:/box\n", 3},
        {"5:cpuset:/box\n", 0},              // not the cpu controller
        {"4:cpu,cpuacct:/box\n0::/user.slice/app\n", 2},  // the tightest
        {"garbage\n", 0},
    };
    for (const auto& [self, limit] : cases)
        EXPECT_EQ(cgroup_cpu_limit_from(self, v2, v1), limit) << self;
}

// The probe's device id must match stat's st_dev for the same folder.
TEST(FsProbe, RealPaths) {
    TempDir d;
    const auto info = probe_filesystem(d.path());
    ASSERT_TRUE(info);
    struct stat st;
    ASSERT_EQ(::stat(d.path().c_str(), &st), 0);
    EXPECT_EQ(info->device_id, static_cast<uint64_t>(st.st_dev));
    EXPECT_FALSE(info->fs_type.empty());
    EXPECT_GT(info->block_size, 0u);
    EXPECT_GE(info->total_bytes, info->free_bytes);
    EXPECT_FALSE(probe_filesystem(d.path() + "/missing"));
    // A path with an embedded NUL gives no result instead of being cut short and probing /tmp.
    EXPECT_FALSE(probe_filesystem(std::string("/tmp\0x", 6)));
}

}  // namespace
}  // namespace vellora
