// Exports read as a producer process writes them: the tree equals a local
// scan's, and a producer that fails, dies or is cancelled leaves a tree
// marked incomplete with the reason, never a silently short one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "remote/find_listing.h"
#include "remote/remote_target.h"
#include "remote/streamed_scan.h"
#include "stream_support.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::collect;
using test::run_process;
using test::TempDir;

void make_fixture(const TempDir& d) {
    d.file("sub/a", 5000);
    d.file("sub/deeper/c", 70000);
    d.file("b", 300);
    d.file("with space/quote's;semi", 1234);
    d.file("bad\xff" "name", 7);
    d.dir("empty");
    ASSERT_EQ(::link((d.path() + "/b").c_str(), (d.path() + "/sub/b-link").c_str()), 0);
    ASSERT_EQ(::symlink("b", (d.path() + "/sym").c_str()), 0);
}

struct Totals {
    uint64_t size = 0, disk = 0, files = 0, dirs = 0;
    bool operator==(const Totals&) const = default;
};

Totals totals_of(const ScanTree& t) {
    if (!t.contains(t.root)) return {};
    const NodeRef r = t.get(t.root);
    return {r.size(), r.disk_size(), r.file_count(), r.dir_count()};
}

std::ostream& operator<<(std::ostream& os, const Totals& t) {
    return os << t.size << "/" << t.disk << "/" << t.files << "/" << t.dirs;
}

// The same folder scanned here, by the scanner.
Totals local_scan(const std::string& path) {
    ScanHandle h = start_scan(path, ScanConfig{});
    ScanTree tree;
    ScanMessage m;
    while (h.receive_blocking(m)) {
        if (m.kind == MessageKind::ScanFinished) break;
        tree.apply(m);
    }
    h.join();
    return totals_of(tree);
}

std::unique_ptr<StreamedScan> start(std::vector<std::string> argv, const std::string& root,
                                    std::string producer = {}) {
    StreamRequest r;
    r.command.argv = std::move(argv);
    r.root_path = root;
    r.producer = std::move(producer);
    return StreamedScan::start(std::move(r));
}

std::unique_ptr<StreamedScan> start_sh(const std::string& script, const std::string& root) {
    return start({"/bin/sh", "-c", script}, root, "test");
}

TEST(StreamedScan, ProducersGiveTheTreeOfALocalScan) {
    TempDir d;
    make_fixture(d);
    const Totals local = local_scan(d.path());
    ASSERT_EQ(local.files, 6u);  // five files and a second link of one
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    const std::string finder = std::string("printf '#find-listing 1\\n'; exec find \"$0\" -xdev -printf '%y %s %b %T@ %D %i %n %P\\0'");
    const Case cases[] = {
        {"vellora", {VELLORA_BIN, "--cli", "-f", "ncdu", d.path()}},
        {"ncdu", {"ncdu", "-0", "-x", "-o-", d.path()}},
        {"find", {"/bin/sh", "-c", finder, d.path()}},
        // The host script's listing for a POSIX find and ls, forced here.
        {"ls", {"/bin/sh", "-c", remote_producer_script(), "vellora-remote", d.path(), "ls"}},
    };
    for (const Case& c : cases) {
        auto scan = start(c.argv, d.path());
        const auto t = collect(*scan);
        EXPECT_TRUE(t.finished) << c.name;
        EXPECT_TRUE(t.result.complete) << c.name << ": " << t.result.error;
        EXPECT_EQ(totals_of(t.tree), local) << c.name;
        EXPECT_EQ(t.tree.get(t.tree.root).status_kind(), StatusKind::Complete) << c.name;
        // The raw bytes of a name that is not UTF-8 come through.
        bool raw_found = false;
        for (NodeIndex child : t.tree.get(t.tree.root).children())
            raw_found = raw_found || t.tree.raw_name(child) == "bad\xff" "name";
        EXPECT_TRUE(raw_found) << c.name;
    }
}

// A producer that stops in the middle of its output, by failure or by a
// signal: what arrived is kept, every open folder says why it is partial.
TEST(StreamedScan, AProducerThatDiesMidStreamLeavesAnIncompleteTree) {
    TempDir d;
    make_fixture(d);
    const std::string exp = d.path() + "/../export-" + std::to_string(::getpid()) + ".json";
    ASSERT_EQ(run_process({"/bin/sh", "-c", std::string(VELLORA_BIN) + " --cli -f ncdu " + d.path() + " > " + exp}).status, 0);
    const auto size = std::to_string(std::ifstream(exp, std::ios::ate).tellg() / 2);
    struct Case {
        const char* name;
        std::string script;
        const char* expected;  // in the error text
    };
    const Case cases[] = {
        {"failed", "head -c " + size + " " + exp + "; echo 'disk on fire' >&2; exit 3",
         "exited with status 3: disk on fire"},
        {"killed", "head -c " + size + " " + exp + "; kill -9 $$", "signal 9"},
        {"cut", "head -c " + size + " " + exp, "stopped early"},
        {"nothing", "echo 'Permission denied (publickey)' >&2; exit 255",
         "exited with status 255: Permission denied (publickey)"},
    };
    for (const Case& c : cases) {
        auto scan = start_sh(c.script, d.path());
        const auto t = collect(*scan);
        EXPECT_TRUE(t.finished) << c.name;
        EXPECT_FALSE(t.result.complete) << c.name;
        EXPECT_NE(t.result.error.find(c.expected), std::string::npos) << c.name << ": " << t.result.error;
        ASSERT_TRUE(t.tree.contains(t.tree.root)) << c.name;
        const NodeRef root = t.tree.get(t.tree.root);
        // The root carries the error: read in part, or not read at all.
        const std::string why = root.received_children() > 0 ? std::string(root.partial_error())
                                                              : std::string(root.failure_message());
        EXPECT_EQ(why, t.result.error) << c.name;
        EXPECT_LT(root.size(), 70000u + 5000 + 300 + 1234 + 7) << c.name;
    }
    std::filesystem::remove(exp);
}

// Cancel ends the producer's whole process group at once, even while it
// writes nothing.
TEST(StreamedScan, CancelStopsTheProducersGroup) {
    TempDir d;
    const std::string pid_file = d.path() + "/child.pid";
    auto scan = start_sh("printf '[1,2,{},[{\"name\":\"/x\"},{\"name\":\"f\",\"asize\":5}'; sleep 300 & echo $! > " +
                             pid_file + "; wait",
                         "/x");
    pid_t child = 0;
    for (int i = 0; i < 500 && child == 0; ++i) {
        std::ifstream(pid_file) >> child;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(child, 0);
    // The file arrives before the cancel: the tree grows while the producer runs.
    ScanMessage m;
    int seen = 0;
    for (int i = 0; i < 200 && seen < 2; ++i)
        if (scan->receive(m, std::chrono::milliseconds(20)) == RecvStatus::Message) ++seen;
    EXPECT_EQ(seen, 2);
    scan->cancel();
    const auto t = collect(*scan);
    EXPECT_TRUE(t.result.cancelled);
    EXPECT_FALSE(t.result.complete);
    EXPECT_EQ(t.result.error, "Cancelled");
    for (int i = 0; i < 300 && ::kill(child, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(::kill(child, 0), 0) << "the producer's child still runs";
}

TEST(StreamedScan, AProgramThatCannotStartIsAnUnreadRoot) {
    auto scan = start({"/nonexistent/producer"}, "/srv/data");
    const auto t = collect(*scan);
    EXPECT_FALSE(t.result.complete);
    EXPECT_NE(t.result.error.find("cannot run /nonexistent/producer"), std::string::npos)
        << t.result.error;
    ASSERT_TRUE(t.tree.contains(t.tree.root));
    EXPECT_EQ(t.tree.get(t.tree.root).name(), "data");
    EXPECT_EQ(t.tree.get(t.tree.root).status_kind(), StatusKind::Failed);
}

// Listings of GNU find that break the rules of a tree are refused as
// exports with bad names are.
TEST(FindListing, RefusesRecordsThatLeaveTheirFolder) {
    struct Case {
        const char* name;
        std::string listing;
        const char* expected;
    };
    const std::string root = std::string("d 0 0 1.0 5 1 2 ") + '\0';
    const Case cases[] = {
        {"dot-dot", root + "f 1 0 1.0 5 2 1 ../etc" + '\0', "not a plain file name"},
        {"orphan", root + "f 1 0 1.0 5 2 1 nowhere/x" + '\0', "outside its folder"},
        {"garbage", root + "hello" + '\0', "not a find record"},
        {"no root", std::string("f 1 0 1.0 5 2 1 x") + '\0', "does not begin with its folder"},
        {"cut record", root + "f 1 0 1.0", "ends inside a record"},
    };
    for (const Case& c : cases) {
        TempDir d;
        const std::string file = d.path() + "/l";
        std::ofstream(file, std::ios::binary) << c.listing;
        OpenedExport in = open_export(file);
        ASSERT_TRUE(in.input);
        struct Sink : ImportSink {
            ScanTree tree;
            void put(ScanMessage&& m) override { tree.apply(m); }
        } sink;
        const StreamOutcome out = stream_find_listing(*in.input, sink, 0, "/r");
        EXPECT_NE(out.error.find(c.expected), std::string::npos) << c.name << ": " << out.error;
        ASSERT_TRUE(sink.tree.contains(sink.tree.root)) << c.name;
    }
}

}  // namespace
}  // namespace vellora
