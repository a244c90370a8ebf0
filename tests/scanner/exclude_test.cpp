/*
 * Tests exclusion at three levels: the glob and gitignore-style matcher of ExcludeRules alone, the
 * CACHEDIR.TAG check on real folders, and whole scans in which a hook records every folder the
 * scanner opens. scan_with runs a scan with the given rules, gathers the tree and every
 * SkippedEntry that applying messages yields, and copies the names opened, so a test can prove an
 * excluded folder was never listed yet still appears as a skipped entry. The last test checks the
 * same from outside, tracing the built program's getdents64 calls with strace.
 */
#include "scanner/exclude_rules.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>

#include "scanner/dir_open.h"
#include "scanner/exclude_probe.h"
#include "scanner/scanner.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;

// Lines are added in order, which matters because the last matching pattern decides.
ExcludeRules rules_of(std::initializer_list<const char*> lines) {
    ExcludeRules r;
    for (const char* l : lines) r.add(l);
    return r;
}

TEST(ExcludeRules, GlobComponents) {
    struct Case {
        const char* pattern;
        const char* name;
        bool hit;
    };
    // A star matches an empty run and a leading dot, an unclosed bracket matches itself, a
    // backslash makes the next character literal, and a*b*c must try the later b to match
    // "aXbYbZc".
    const Case cases[] = {
        {"*.iso", "disk.iso", true},     {"*.iso", "disk.iso.part", false},
        {"*.iso", ".iso", true},         {"a?c", "abc", true},
        {"a?c", "ac", false},            {"[ab]x", "bx", true},
        {"[!ab]x", "bx", false},         {"[a-c]1", "c1", true},
        {"[", "[", true},                {"\\*", "*", true},
        {"\\*", "a", false},             {"*cache*", "my-cache-dir", true},
        {"a*b*c", "aXbYbZc", true},      {"a*b*c", "aXbYbZ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glob_component_match(c.pattern, c.name), c.hit) << c.pattern << " " << c.name;
}

TEST(ExcludeRules, GitignoreSemantics) {
    struct Case {
        std::vector<const char*> lines;
        const char* parent;
        const char* name;
        bool is_dir;
        bool excluded;
    };
    // parent is the folder's path below the scanned folder, empty for its top level.
    const Case cases[] = {
        // A name matches at any depth, files and folders alike.
        {{"node_modules"}, "a/b", "node_modules", true, true},
        {{"node_modules"}, "", "node_modules", false, true},
        {{"node_modules"}, "a", "node_modules_x", true, false},
        // A trailing slash: folders only.
        {{"build/"}, "src", "build", true, true},
        {{"build/"}, "src", "build", false, false},
        // A slash in front or inside anchors at the scanned folder.
        {{"/build"}, "", "build", true, true},
        {{"/build"}, "src", "build", true, false},
        {{"src/build"}, "src", "build", true, true},
        {{"src/build"}, "x/src", "build", true, false},
        // ** spans any number of folders, none included.
        {{"a/**/z"}, "a", "z", true, true},
        {{"a/**/z"}, "a/b/c", "z", true, true},
        {{"a/**/z"}, "b/c", "z", true, false},
        {{"**/logs"}, "deep/down", "logs", true, true},
        {{"a/**"}, "a/b", "c", false, true},
        {{"a/**"}, "", "a", true, false},
        // The last pattern that matches decides.
        {{"*.log", "!keep.log"}, "", "keep.log", false, false},
        {{"*.log", "!keep.log"}, "", "other.log", false, true},
        {{"!keep.log", "*.log"}, "", "keep.log", false, true},
        {{"*.log", "!*.log", "x.log"}, "", "x.log", false, true},
        // Comments, blanks, escapes.
        {{"# note", ""}, "", "# note", false, false},
        {{"\\#hash"}, "", "#hash", false, true},
        {{"\\!bang"}, "", "!bang", false, true},
        {{"trailing   "}, "", "trailing", false, true},
        // Suffixes of compound extensions.
        {{"*.gz"}, "", "a.tar.gz", false, true},
        {{"*.tar.gz"}, "", "a.tar.gz", false, true},
        {{"*.tar.gz"}, "", "a.gz", false, false},
    };
    for (const Case& c : cases) {
        ExcludeRules r;
        for (const char* l : c.lines) r.add(l);
        // match returns null when nothing excludes the entry, including when the last matching
        // pattern is a negation such as "!keep.log".
        EXPECT_EQ(r.match(c.parent, c.name, c.is_dir) != nullptr, c.excluded)
            << c.lines.front() << " on " << c.parent << "/" << c.name;
    }
}

// Patterns that all end in a slash report that they never match files; a pattern with a slash
// inside reports that it needs the parent path.
TEST(ExcludeRules, OnlyFolderPatternsNeverLookAtFiles) {
    EXPECT_FALSE(rules_of({"build/", "cache/"}).can_match_files());
    EXPECT_TRUE(rules_of({"build/", "*.iso"}).can_match_files());
    EXPECT_FALSE(rules_of({"*.iso", "x"}).needs_path());
    EXPECT_TRUE(rules_of({"a/b"}).needs_path());
}

TEST(ExcludeRules, AbsolutePathsAreBoundToTheScannedFolder) {
    struct Case {
        const char* pattern;
        const char* root;
        const char* parent;
        const char* name;
        bool excluded;
    };
    // add_user takes absolute paths and for_root rebinds them to the scanned folder: "/home/u/vm"
    // scanning "/home" matches parent "u", name "vm". A pattern naming a place outside the root
    // never matches.
    const Case cases[] = {
        {"/home/u/vm", "/home/u", "", "vm", true},
        {"/home/u/vm", "/home", "u", "vm", true},
        {"/home/u/vm", "/home", "", "vm", false},
        {"/home/u/vm", "/", "home/u", "vm", true},
        // The scanned folder itself, or one inside, always wins.
        {"/home/u/vm", "/home/u/vm", "", "disk", false},
        {"/home/u", "/home/u/vm", "", "disk", false},
        // Wildcards and ** in absolute patterns.
        {"/home/*/.cache/", "/home/u", "", ".cache", true},
        {"/**/tmp", "/srv/a", "b", "tmp", true},
        {"/a/**/y/z", "/a/x/y", "", "z", true},
        {"/mnt/nas", "/home/u", "", "nas", false},
    };
    for (const Case& c : cases) {
        ExcludeRules r;
        r.add_user(c.pattern);
        EXPECT_EQ(r.for_root(c.root).match(c.parent, c.name, true) != nullptr, c.excluded)
            << c.pattern << " scanning " << c.root << ": " << c.parent << "/" << c.name;
    }
}

TEST(ExcludeRules, FileOfPatterns) {
    TempDir d;
    {
        std::ofstream f(d.path() + "/ignore");
        // One file holding a CRLF comment line, a blank line, a negation and a folder-only
        // pattern.
        f << "# caches\r\n*.tmp\n\n!important.tmp\nbuild/\n";
    }
    ExcludeRules r;
    std::string error;
    ASSERT_TRUE(r.add_file(d.path() + "/ignore", error)) << error;
    EXPECT_TRUE(r.match("", "a.tmp", false));
    EXPECT_FALSE(r.match("", "important.tmp", false));
    EXPECT_TRUE(r.match("", "build", true));
    // A missing file returns false and puts the OS error text in error; error 2 is ENOENT.
    EXPECT_FALSE(r.add_file(d.path() + "/missing", error));
    EXPECT_NE(error.find("os error 2"), std::string::npos);
}

// has_cachedir_tag reads the tag relative to the open folder; the "bad" signature is one hex digit
// short, so a prefix of the right signature is refused.
TEST(ExcludeProbe, CachedirTagSignature) {
    TempDir d;
    d.dir("good");
    d.dir("bad");
    d.dir("none");
    std::ofstream(d.path() + "/good/CACHEDIR.TAG")
        << "Signature: 8a477f597d28d172789f06886806bc55\n# made by a test\n";
    std::ofstream(d.path() + "/bad/CACHEDIR.TAG") << "Signature: 8a477f597d28d172789f06886806bc5\n";
    const int fd = ::open(d.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(has_cachedir_tag(fd, "good"));
    EXPECT_FALSE(has_cachedir_tag(fd, "bad"));
    EXPECT_FALSE(has_cachedir_tag(fd, "none"));
    ::close(fd);
}

// ---- scans -------------------------------------------------------------------

std::mutex g_opened_mutex;
// Scanner threads call the hook concurrently, hence the mutex; a multiset keeps counts, so a
// folder opened twice shows up.
std::multiset<std::string> g_opened;
void record_open(const DirChain& dir) {
    std::lock_guard lock(g_opened_mutex);
    g_opened.insert(dir.name);
}

struct Scanned {
    ScanTree tree;
    std::vector<SkippedEntry> skipped;
    uint64_t excluded_files = 0;
    std::multiset<std::string> opened;
};

// The open count is cleared before the scan, the hook is installed before start_scan and removed
// only after join, so every folder open of this scan is recorded and none of a later one.
Scanned scan_with(const std::string& root, const ExcludeRules& rules) {
    ScanConfig config = config_for(DriveType::SSD);
    config.excludes = std::make_shared<ExcludeRules>(rules);
    {
        std::lock_guard lock(g_opened_mutex);
        g_opened.clear();
    }
    set_open_dir_hook(record_open);
    Scanned r;
    ScanHandle h = start_scan(root, config);
    ScanMessage m;
    while (h.receive_blocking(m)) {
        // The loop keeps reading after ScanFinished until receive_blocking reports the stream
        // closed.
        if (m.kind == MessageKind::ScanFinished) continue;
        // apply returns a SkippedEntry when the message reports an entry left out, which is how
        // excluded folders are counted.
        if (auto s = r.tree.apply(m)) r.skipped.push_back(*s);
    }
    h.join();
    set_open_dir_hook(nullptr);
    r.excluded_files = h.excluded_files();
    std::lock_guard lock(g_opened_mutex);
    r.opened = g_opened;
    return r;
}

const SkippedEntry* skipped_named(const Scanned& r, std::string_view name) {
    for (const SkippedEntry& s : r.skipped)
        if (s.name == name) return &s;
    return nullptr;
}

void write_tag(const std::string& dir, std::string_view text) {
    std::ofstream(dir + "/CACHEDIR.TAG") << text;
}

// node_modules is excluded by name, the iso by glob and thumbs by a valid tag, while look-alike's
// wrong signature leaves it scanned.
TEST(ExcludeScan, ExcludedFoldersAreNeverListedAndStayAsEntries) {
    TempDir d;
    d.file("web/node_modules/dep/lib/index.js", 100);
    d.file("web/src/app.js", 10);
    d.file("disks/ubuntu.iso", 5000);
    d.file("disks/notes.txt", 7);
    d.file("thumbs/cache/x.png", 300);
    d.file("look-alike/data/y.bin", 40);
    write_tag(d.path() + "/thumbs", "Signature: 8a477f597d28d172789f06886806bc55\n");
    const std::string wrong = "Signature: 0000000000000000000000000000000\n";
    write_tag(d.path() + "/look-alike", wrong);

    ExcludeRules rules = rules_of({"node_modules", "*.iso"});
    rules.set_caches(true);
    const Scanned r = scan_with(d.path(), rules);

    // An excluded folder and everything below it must never be opened; each other folder must be
    // opened exactly once.
    for (const char* never : {"node_modules", "dep", "lib", "thumbs", "cache"})
        EXPECT_EQ(r.opened.count(never), 0u) << never << " was listed";
    for (const char* listed : {"web", "src", "disks", "look-alike", "data"})
        EXPECT_EQ(r.opened.count(listed), 1u) << listed;

    const SkippedEntry* nm = skipped_named(r, "node_modules");
    ASSERT_TRUE(nm);
    EXPECT_EQ(nm->reason.kind, SkipReason::Kind::ExcludedPattern);
    EXPECT_EQ(nm->reason.detail, "node_modules");
    EXPECT_EQ(nm->reason.text(), "Excluded by pattern (node_modules)");
    const SkippedEntry* cache = skipped_named(r, "thumbs");
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->reason.kind, SkipReason::Kind::ExcludedCache);
    EXPECT_FALSE(skipped_named(r, "look-alike"));

    // The file left out was never examined and is not counted.
    EXPECT_EQ(r.excluded_files, 1u);
    const NodeRef root = r.tree.get(r.tree.root);
    // app.js 10 + notes.txt 7 + y.bin 40 + look-alike's tag file; index.js, the iso, the png and
    // the valid tag inside thumbs are all absent.
    EXPECT_EQ(root.size(), 10u + 7 + 40 + wrong.size());
    // The four files are app.js, notes.txt, y.bin and look-alike's CACHEDIR.TAG.
    EXPECT_EQ(root.file_count(), 4u);
    EXPECT_EQ(root.status_kind(), StatusKind::Complete);
}

// The root is itself a node_modules folder, matched by name, by an absolute user pattern and by a
// tag, yet it is scanned; only the inner node_modules is skipped.
TEST(ExcludeScan, TheChosenFolderAlwaysWins) {
    TempDir d;
    d.file("node_modules/pkg/a.js", 5);
    d.file("node_modules/pkg/node_modules/b.js", 5);
    ExcludeRules rules = rules_of({"node_modules"});
    rules.add_user(d.path() + "/node_modules");
    rules.set_caches(true);
    write_tag(d.path() + "/node_modules", "Signature: 8a477f597d28d172789f06886806bc55");
    const Scanned r = scan_with(d.path() + "/node_modules", rules);
    // The tag is written with no trailing newline, so it adds exactly its text's size to a.js's 5
    // bytes.
    EXPECT_EQ(r.tree.get(r.tree.root).size(), 5u + kCachedirSignature.size());  // a.js, the tag
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].name, "node_modules");  // the inner one
}

TEST(ExcludeScan, AnchoredAndNegatedPatternsInAScan) {
    TempDir d;
    d.file("logs/a.log", 1);
    d.file("logs/keep.log", 2);
    d.file("src/build/out.o", 4);
    d.file("build/out.o", 8);
    // a.log is left out (1 byte, the one excluded file), keep.log is taken back by the negation
    // (2), src/build stays (4) and only the top-level build matches the anchored folder pattern.
    const Scanned r = scan_with(d.path(), rules_of({"*.log", "!keep.log", "/build/"}));
    EXPECT_EQ(r.tree.get(r.tree.root).size(), 2u + 4);
    EXPECT_EQ(r.excluded_files, 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].reason.detail, "/build/");
    EXPECT_EQ(r.opened.count("build"), 1u);  // src/build only
}

TEST(ExcludeScan, KernelFilesystemsAreNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a proc filesystem";
    TempDir d;
    d.dir("p");
    d.file("f", 3);
    const std::string mnt = d.path() + "/p";
    // Each scan crosses the proc mount at p, so a skipped entry is expected for it in both runs.
    if (::mount("proc", mnt.c_str(), "proc", 0, nullptr) != 0)
        GTEST_SKIP() << "this machine refuses to mount proc: " << std::strerror(errno);
    ExcludeRules kernfs;
    kernfs.set_kernfs(true);
    const Scanned with = scan_with(d.path(), kernfs);
    ExcludeRules caches;
    caches.set_caches(true);
    const Scanned without = scan_with(d.path(), caches);
    ::umount2(mnt.c_str(), MNT_DETACH);
    ASSERT_EQ(with.skipped.size(), 1u);
    EXPECT_EQ(with.skipped[0].reason.kind, SkipReason::Kind::VirtualFilesystem);
    EXPECT_EQ(with.skipped[0].reason.detail, "proc");
    ASSERT_EQ(without.skipped.size(), 1u);
    // Without the kernel-filesystem option the mount is still not entered; it is reported only as
    // another filesystem.
    EXPECT_EQ(without.skipped[0].reason.kind, SkipReason::Kind::DifferentFilesystem);
}

// The whole program under strace: no directory listing below an excluded
// folder, and none of the folder itself.
TEST(ExcludeScan, StraceSeesNoListingOfAnExcludedFolder) {
    const char* bin = std::getenv("VELLORA_BIN");
    if (!bin) GTEST_SKIP() << "VELLORA_BIN is not set";
    const std::string strace = "/usr/bin/strace";
    if (::access(strace.c_str(), X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    TempDir d, logs;
    for (int i = 0; i < 5; ++i) d.file("skipme/sub" + std::to_string(i) + "/f", 10);
    d.file("keep/g", 10);
    const std::string log = logs.path() + "/trace";
    // -f follows the program's threads and children; -y prints each descriptor's path in angle
    // brackets, so "/skipme>" marks a listing of the folder itself and "/skipme/" one below it.
    const auto r = test::run_process({strace, "-f", "-y", "-qq", "-e", "trace=getdents64",
                                      "-o", log, bin, "--cli", "--exclude", "skipme",
                                      d.path(), "--format", "json"});
    // A machine that forbids ptrace skips rather than fails.
    if (r.status != 0 && r.err.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "this machine refuses ptrace: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(log);
    std::string line;
    int of_kept = 0;
    while (std::getline(in, line)) {
        if (line.find("getdents64(") == std::string::npos) continue;
        EXPECT_EQ(line.find("/skipme/"), std::string::npos) << line;
        EXPECT_EQ(line.find("/skipme>"), std::string::npos) << line;
        // Listings of keep prove the trace captured getdents64 calls at all.
        if (line.find("/keep>") != std::string::npos) ++of_kept;
    }
    EXPECT_GT(of_kept, 0) << "strace saw no listing at all: the test proves nothing";
    // The program's JSON report must count the one excluded folder.
    EXPECT_NE(r.out.find("\"excluded_count\": 1,"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vellora
