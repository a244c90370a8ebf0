// Scans made by another process, started from the window: "Scan a remote
// folder…" (its form, the hosts of the ssh configuration, the streamed tab
// badged with the host and the scanner that answered, Cancel), "Scan as
// administrator…" through a stand-in pkexec, and what file actions do on
// such tabs. A stand-in ssh on PATH runs the real remote script here, as the
// server's login shell would.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gui/chrome/header.h"
#include "gui/file_actions/file_actions.h"
#include "gui/base/ui_language.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "settings/config_scoped_env.h"

namespace vellora {
namespace {

using test::Harness;
using test::ScopedEnv;
using test::TempDir;

// Writes a shell script with a shebang and marks it executable; the stream is a temporary, so it
// is flushed and closed at the end of its statement, before chmod runs.
void write_program(const std::string& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    ::chmod(file.c_str(), 0755);
}

// PATH with a folder of stand-in programs first.
struct StandIns {
    TempDir bin;
    ScopedEnv path{"PATH", bin.path() + ":/usr/bin:/bin"};
    void add(const std::string& name, const std::string& body) const {
        write_program(bin.path() + "/" + name, body);
    }
};

// ssh as far as this program uses it: the options, "--", the destination,
// then the remote command, run here.
constexpr const char* kLocalSsh = "while [ \"$1\" != -- ]; do shift; done\nshift 2\nexec sh -c \"$1\"";

// Built once and kept in a static, so the returned pointer stays valid after the call; the part
// after "##" is the ImGui window ID, which the title alone does not give.
const char* dialog_window() {
    static const std::string name = std::string(tr().remote_dialog_title) + "##modal:remote";
    return name.c_str();
}

// Two frames, so a dialog opened or closed by the last input has been laid out and drawn, or is
// gone, before the test checks it.
void settle(Harness& h) {
    h.frame();
    h.frame();
}

// The welcome screen's two buttons of scans by another process sit side by
// side just below the drop zone (the tallest raised fill), left and right of
// the window's centre: the middle of the one on `side` (-1 left, 1 right).
std::optional<ImVec2> welcome_button(Harness& h, int side) {
    // First pass: the lowest vertex of the raised fill in a thin strip at x 300 to 320 is taken as
    // the bottom edge of the drop zone.
    const ImU32 raised = h.app().palette.bg_raised.im();
    float zone_bottom = 0;
    for (const ImDrawVert& v : h.window_vertices("##central"))
        if (v.col == raised && v.pos.x > 300 && v.pos.x < 320) zone_bottom = std::max(zone_bottom, v.pos.y);
    std::optional<ImRect> found;
    for (const ImDrawVert& v : h.window_vertices("##central")) {
        // Second pass: only raised vertices in the 60 px band under that edge count as belonging
        // to the two buttons.
        if (v.col != raised || v.pos.y <= zone_bottom || v.pos.y > zone_bottom + 60) continue;
        // Keeps the vertices on the asked side of x = 600. With side -1, a vertex at x 450 gives
        // (-150)(-1) = 150 and is kept, while one at x 700 gives -100 and is skipped; a vertex at
        // exactly 600 is skipped on both sides.
        if ((v.pos.x - 600) * static_cast<float>(side) <= 0) continue;
        if (!found) found = ImRect(v.pos, v.pos);
        found->Add(v.pos);
    }
    if (!found) return std::nullopt;
    // The centre of the bounding box of the kept vertices, which is where the button is clicked.
    return found->GetCenter();
}

TEST(WelcomeScreen, OffersBothScansByAnotherProcess) {
    StandIns programs;
    programs.add("pkexec", "exit 0");
    Harness h(test::fake_scans());
    h.frame();
    const auto remote = welcome_button(h, -1);
    ASSERT_TRUE(remote);
    h.click(*remote);
    EXPECT_TRUE(h.app().remote_dialog);
    h.press(Key::Escape);
    settle(h);
    ASSERT_FALSE(h.app().remote_dialog);
    const auto admin = welcome_button(h, 1);
    ASSERT_TRUE(admin);
    h.click(*admin);
    EXPECT_EQ(h.chooser().opened, 1u);
    EXPECT_TRUE(h.app().folder_for_admin);
}

// A host holding ';' or beginning with '-' is refused, while the same sort of text in the folder
// part is accepted. A bracketed IPv6 address counts as a host.
TEST(RemoteForm, SaysWhatIsMissingUntilTheTextIsAFolderOnAServer) {
    const Translations& t = tr();
    const struct {
        const char* text;
        const char* problem;  // null: a folder on a server
    } cases[] = {
        {"", t.remote_form_empty},
        {"web1", t.remote_form_no_colon},
        {"/srv/data:/x", t.remote_form_no_colon},
        {":/srv", t.remote_form_no_host},
        {"me@:/srv", t.remote_form_no_host},
        {"web1:", t.remote_form_relative},
        {"web1:srv/www", t.remote_form_relative},
        {"we;b1:/srv", t.remote_form_bad_host},
        {"-oProxyCommand=x:/srv", t.remote_form_bad_host},
        {"web1:/srv/my files; rm -rf ~", nullptr},
        {"me@web1:/", nullptr},
        {"[::1]:/srv", nullptr},
    };
    for (const auto& c : cases) {
        const auto problem = remote_form_problem(c.text);
        if (c.problem) {
            EXPECT_EQ(problem, std::string(c.problem)) << c.text;
        } else {
            // Here `problem` should be empty, and the message after the colon is only read when
            // the expectation fails.
            EXPECT_FALSE(problem) << c.text << ": " << *problem;
        }
    }
}

// The host is the part after an optional "user@" and before the first colon outside brackets, so
// "old:/a:b" keeps ":/a:b". A bare IPv6 host such as "::1" gets brackets, and empty text becomes
// "host:".
TEST(RemoteForm, APickedHostReplacesOnlyTheHostPart) {
    const struct {
        const char* text;
        const char* host;
        const char* result;
    } cases[] = {
        {"", "web1", "web1:"},
        {"me@old:/srv/www", "web1", "me@web1:/srv/www"},
        {"old:/a:b", "web1", "web1:/a:b"},
        {"[fe80::1]:/srv", "db", "db:/srv"},
        {"me@", "::1", "me@[::1]:"},
    };
    for (const auto& c : cases) EXPECT_EQ(with_host(c.text, c.host), c.result) << c.text;
}

TEST(RemoteDialog, OffersTheConfiguredHostsAndStreamsTheFolderIntoABadgedTab) {
    StandIns programs;
    programs.add("ssh", kLocalSsh);
    ScopedEnv producer("VELLORA_REMOTE_PRODUCER", "find");
    Harness h(test::fake_scans());
    TempDir d;
    d.file("a", 1000);
    d.file("logs/b", 2000);
    std::filesystem::create_directories(h.home().path() + "/.ssh");
    std::ofstream(h.home().path() + "/.ssh/config")
        << "Host *\n  ServerAliveInterval 30\nHost web1\n  HostName 127.0.0.1\nHost *.corp !x\n";
    std::string copied;
    h.app().services.set_clipboard_text = [&](const std::string& s) { copied = s; };

    apply_welcome_action(h.app(), welcome_action::ScanRemote{}, h.now());
    ASSERT_TRUE(h.app().remote_dialog);
    // Of the three Host lines, only web1 names a single plain host; "*" and the pattern line
    // "*.corp !x" are not offered.
    EXPECT_EQ(h.app().remote_dialog->hosts, std::vector<std::string>{"web1"});
    settle(h);
    // The host chip is found by its fill colour inside the dialog window, and clicking it fills
    // the host part of the form.
    const auto chip = h.colour_bounds(dialog_window(), Colour::hex(kHostChipRgb).im());
    ASSERT_TRUE(chip);
    h.click(chip->GetCenter());
    settle(h);
    EXPECT_EQ(h.app().remote_dialog->text, "web1:");
    h.type(d.path().c_str());
    EXPECT_EQ(h.app().remote_dialog->text, "web1:" + d.path());
    h.press_enter();
    EXPECT_FALSE(h.app().remote_dialog);

    Tab& tab = h.app().active();
    ASSERT_TRUE(tab.scanning);
    ASSERT_TRUE(h.run_until([&] { return !h.app().active().scanning; }));
    EXPECT_EQ(tab.root_path, "web1:" + d.path());
    EXPECT_FALSE(tab.incomplete) << *tab.incomplete;
    // 1000 for a plus 2000 for logs/b.
    EXPECT_EQ(tab.tree[tab.tree.root].size(), 3000u);
    EXPECT_EQ(stream_badge(tab), "web1 \u00b7 find");
    // The title is the folder's last name, without the host.
    EXPECT_EQ(tab_title(tab), std::filesystem::path(d.path()).filename().string());
    ASSERT_TRUE(h.app().history_store);
    ASSERT_EQ(h.app().history_store->entries.size(), 1u);
    EXPECT_EQ(h.app().history_store->entries[0].root_path, "web1:" + d.path());

    // Only Copy Path is offered, and it gives the place as scp takes it.
    for (const FileAction a : {FileAction::Reveal, FileAction::Rename, FileAction::Delete,
                               FileAction::Refresh, FileAction::Exclude}) {
        // Each refused action gives a reason that names the host.
        const auto refusal = file_action_refusal(tab, a);
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find("web1"), std::string::npos) << *refusal;
    }
    EXPECT_FALSE(file_action_refusal(tab, FileAction::Copy));
    uint64_t a_node = 0;
    for (const NodeIndex c : tab.tree[tab.tree.root].children())
        if (tab.tree[c].name() == "a") a_node = c;
    // Delete is refused on this tab, so the file, which really lies here, survives.
    perform_file_action(h.app(), FileAction::Delete, a_node);
    EXPECT_TRUE(std::filesystem::exists(d.path() + "/a"));
    perform_file_action(h.app(), FileAction::Copy, a_node);
    EXPECT_EQ(copied, "web1:" + d.path() + "/a");

    // Reopened from the history it is still the server's, and a rescan goes
    // back there.
    open_history_entry(h.app(), h.app().history_store->entries[0].id, h.now());
    // A tab reopened from the history keeps its remote origin, so Delete is still refused.
    EXPECT_TRUE(file_action_refusal(h.app().active(), FileAction::Delete));
    rescan_active(h.app(), h.now());
    ASSERT_TRUE(h.app().active().stream);
    EXPECT_EQ(h.app().active().stream->host, "web1");
    ASSERT_TRUE(h.run_until([&] { return !h.app().active().scanning; }));
    EXPECT_EQ(h.app().active().tree[h.app().active().tree.root].size(), 3000u);
}

TEST(RemoteDialog, KeepsATextThatIsNotAFolderOnAServerAndEscapeCloses) {
    Harness h(test::fake_scans());
    apply_welcome_action(h.app(), welcome_action::ScanRemote{}, h.now());
    settle(h);
    h.type("web1:srv");
    h.press_enter();
    ASSERT_TRUE(h.app().remote_dialog);
    EXPECT_FALSE(h.app().active().scanning);
    h.press(Key::Escape);
    settle(h);
    EXPECT_FALSE(h.app().remote_dialog);
    EXPECT_FALSE(h.app().active().root_path);
}

TEST(RemoteDialog, CancelStopsTheProducerAndKeepsWhatArrivedMarked) {
    StandIns programs;
    // The server sends the start of an export, then nothing more.
    programs.add("ssh",
                 "printf '[1,2,{},[{\"name\":\"/srv\"},{\"name\":\"a\",\"asize\":10,\"dsize\":4096},'"
                 "\nexec sleep 60");
    Harness h(test::fake_scans());
    open_remote_scan(h.app(), "web1:/srv", h.now());
    ASSERT_TRUE(h.run_until([&] { return h.app().active().tree.size() >= 2; }));
    ASSERT_TRUE(h.app().active().scanning);
    apply_content_action(h.app(), content_action::CancelStream{}, h.now());
    ASSERT_TRUE(h.run_until([&] { return !h.app().active().scanning; }));
    const Tab& tab = h.app().active();
    EXPECT_EQ(tab.incomplete, std::string(tr().stream_cancelled));
    // The tree holds what arrived: the one file's asize of 10, not its dsize of 4096.
    EXPECT_EQ(tab.tree[tab.tree.root].size(), 10u);
    EXPECT_TRUE(!h.app().history_store || h.app().history_store->entries.empty());
}

// Each case has its own StandIns and Harness inside the loop, so the earlier case's pkexec and
// PATH are gone before the next case. A pkexec that runs "$@" runs the command as given; the other
// two print its messages and exit 126 or 127, and these must map to the dismissed and the refused
// notice.
TEST(AdminScanWindow, RunsThroughPkexecAndTellsItsRefusalsPlainly) {
    const Translations& t = tr();
    const struct {
        const char* pkexec;
        const char* incomplete;  // null: the scan arrives whole
    } cases[] = {
        {"exec \"$@\"", nullptr},
        {"echo 'Error executing command as another user: Request dismissed' >&2\nexit 126",
         t.admin_dismissed},
        {"echo 'Error executing command as another user: Not authorized' >&2\nexit 127",
         t.admin_refused},
    };
    for (const auto& c : cases) {
        StandIns programs;
        programs.add("pkexec", c.pkexec);
        Harness h(test::fake_scans());
        // The command pkexec is asked to run is this build's own binary, which is why the badge
        // names vellora.
        h.app().services.own_program = VELLORA_BIN;
        TempDir d;
        d.file("secret/a", 4000);
        apply_welcome_action(h.app(), welcome_action::ScanAsAdmin{}, h.now());
        ASSERT_EQ(h.chooser().opened, 1u);
        h.chooser().answer(d.path());
        h.frame();
        const Tab& tab = h.app().active();
        ASSERT_TRUE(tab.stream) << c.pkexec;
        ASSERT_TRUE(h.run_until([&] { return !h.app().active().scanning; }));
        EXPECT_EQ(tab.root_path, d.path());
        EXPECT_FALSE(tab.origin);  // this computer's files
        if (c.incomplete) {
            EXPECT_EQ(tab.incomplete, std::string(c.incomplete));
            continue;
        }
        EXPECT_FALSE(tab.incomplete) << *tab.incomplete;
        EXPECT_EQ(stream_badge(tab), std::string(t.admin_badge) + " \u00b7 vellora");
        EXPECT_EQ(tab.tree[tab.tree.root].size(), 4000u);
        // File actions run as the user; a refusal says so.
        h.app().services.move_to_trash = [](const std::string&) {
            return TrashOutcome{std::string("Permission denied")};
        };
        uint64_t secret = 0;
        // The root has one child, secret, so the last child is that folder.
        for (const NodeIndex n : tab.tree[tab.tree.root].children()) secret = n;
        perform_file_action(h.app(), FileAction::Delete, secret);
        ASSERT_FALSE(h.app().toasts.items.empty());
        EXPECT_NE(h.app().toasts.items.back().message.find(fill(t.admin_action_hint, "Permission denied")),
                  std::string::npos);
    }
}

TEST(AdminScanWindow, SaysSoWhenPkexecIsMissing) {
    TempDir empty;
    Harness h(test::fake_scans());
    {
        // PATH points at an empty folder only inside this block, so pkexec cannot be found; the
        // old PATH is back before the checks below.
        ScopedEnv path("PATH", empty.path());
        apply_welcome_action(h.app(), welcome_action::ScanAsAdmin{}, h.now());
    }
    EXPECT_EQ(h.chooser().opened, 0u);
    ASSERT_FALSE(h.app().toasts.items.empty());
    EXPECT_EQ(h.app().toasts.items.back().message, tr().admin_no_pkexec);
}

}  // namespace
}  // namespace vellora
