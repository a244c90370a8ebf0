// A tab fed by another process's export as it streams: it grows like a scan,
// is saved under its name with where it came from, and a stream that breaks
// leaves what arrived, marked, with the error told and nothing saved.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gui/file_actions/file_actions.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "history/manager.h"
#include "remote/streamed_scan.h"

namespace vellora {
namespace {

using test::fake_scans;
using test::Harness;

// An export of /srv/web with two files, as the server web1 made it.
std::string write_export(const Harness& h) {
    const std::string file = h.home().path() + "/stream.json";
    std::ofstream(file) << "[1,2,{\"progname\":\"vellora\",\"timestamp\":1700000000,"
                           "\"hostname\":\"web1\"},[{\"name\":\"/srv/web\"},"
                           "{\"name\":\"a\",\"asize\":1000,\"dsize\":4096},"
                           "[{\"name\":\"logs\"},{\"name\":\"b\",\"asize\":2000,\"dsize\":4096}]]]";
    return file;
}

void stream(Harness& h, const std::string& script) {
    StreamRequest request;
    request.command.argv = {"/bin/sh", "-c", script};
    request.root_path = "/srv/web";
    request.producer = "test";
    stream_in_tab(h.app().active(), StreamedScan::start(std::move(request)), "web1:/srv/web",
                  ScanOrigin{"web1:/srv/web", "web1", std::nullopt, true}, h.now());
    ASSERT_TRUE(h.app().active().scanning);
    ASSERT_TRUE(h.run_until([&] { return !h.app().active().scanning; },
                            std::chrono::seconds(20)));
}

TEST(StreamedTabs, GrowsLikeAScanAndIsSavedUnderHostAndPath) {
    Harness h(fake_scans());
    stream(h, "cat " + write_export(h));
    const Tab& tab = h.app().active();
    const NodeRef root = tab.tree.get(tab.tree.root);
    EXPECT_EQ(root.size(), 3000u);
    EXPECT_EQ(root.status_kind(), StatusKind::Complete);
    ASSERT_TRUE(h.app().history_store);
    ASSERT_EQ(h.app().history_store->entries.size(), 1u);
    EXPECT_EQ(h.app().history_store->entries[0].root_path, "web1:/srv/web");
    // File actions are refused with the reason, never run on the local disk.
    const size_t toasts = h.app().toasts.items.size();
    perform_file_action(h.app(), FileAction::Delete, 1);
    ASSERT_GT(h.app().toasts.items.size(), toasts);
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Error);
    // Reopened, it is still the server's tree.
    open_history_entry(h.app(), h.app().history_store->entries[0].id, h.now());
    ASSERT_TRUE(h.app().active().origin);
    EXPECT_EQ(h.app().active().origin->host, "web1");
}

TEST(StreamedTabs, ABrokenStreamIsToldAndNotSaved) {
    Harness h(fake_scans());
    const std::string file = write_export(h);
    stream(h, "head -c 150 " + file + "; echo 'Connection reset by peer' >&2; exit 255");
    const Tab& tab = h.app().active();
    ASSERT_TRUE(tab.tree.contains(tab.tree.root));
    EXPECT_EQ(tab.tree.get(tab.tree.root).size(), 1000u);  // what arrived
    EXPECT_FALSE(tab.tree.get(tab.tree.root).partial_error().empty());
    ASSERT_FALSE(h.app().toasts.items.empty());
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Error);
    EXPECT_EQ(h.app().toasts.items.back().message,
              "The scan is incomplete: test exited with status 255: Connection reset by peer");
    EXPECT_TRUE(!h.app().history_store || h.app().history_store->entries.empty());
}

}  // namespace
}  // namespace vellora
