// What the window says of hard links, partly read folders and the space a
// scan cannot see, and the hard-link setting taken by the next scan.
#include <gtest/gtest.h>

#include <fstream>

#include "gui/chrome/unseen_space_lines.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/views/disk_facts_tooltip.h"
#include "i18n/i18n.h"
#include "support/link_tree.h"
#include "ncdu/import.h"
#include "support/test_support.h"

namespace vellora {
namespace {

ScanTree linked(bool count_links) {
    return test::linked_tree(count_links, 2);
}

std::vector<std::string> texts(const std::vector<DiskFactLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

TEST(DiskFacts, TooltipLinesAndListMarks) {
    const Translations& t = translations_for(Language::English);
    const ScanTree once = linked(false);
    struct Case {
        uint64_t node;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {3, {"Hard link: its size counts in another folder"}},
        {4, {"Hard link: its size counts here, once"}},
        {1, {"4 KiB shared with links outside this folder"}},
        {2,
         {"4 KiB shared with links outside this folder",
          "Read in part: Input/output error (os error 5)"}},
        {0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(disk_fact_lines(t, once, c.node)), c.lines) << c.node;
    EXPECT_TRUE(disk_fact_lines(t, once, 2).back().warning);
    EXPECT_EQ(with_link_mark(t, once, 3, "/r/b/f"), "/r/b/f  · counted elsewhere");
    EXPECT_EQ(with_link_mark(t, once, 4, "/r/a/f"), "/r/a/f");
    // Under the rule that counts every link, no link is counted elsewhere.
    const ScanTree every = linked(true);
    EXPECT_EQ(texts(disk_fact_lines(t, every, 3)), std::vector<std::string>{});
    EXPECT_EQ(with_link_mark(t, every, 3, "/r/b/f"), "/r/b/f");
}

TEST(DiskFacts, StatusBarLinesOfTheUnseenSpace) {
    const Translations& t = translations_for(Language::English);
    UnseenSpace s;
    s.used = 30 << 20;
    s.scanned = 8 << 20;
    s.deleted_open = 20 << 20;
    s.holders = {{41, "firefox", "/tmp/a", 20 << 20}};
    EXPECT_EQ(unseen_space_lines(t, s),
              (std::vector<std::string>{"Filesystem used: 30 MiB",
                                        "Deleted files still open: 20 MiB — firefox [41]",
                                        "Space not found by the scan: 2 MiB"}));
}

// In another language the sizes take its forms, an export's own mark of a
// folder not read completely is translated, and a process's name (which it
// chooses itself) cannot steer the terminal-like text.
TEST(DiskFacts, LinesInTheInterfaceLanguage) {
    const Translations& de = translations_for(Language::German);
    UnseenSpace s;
    s.used = 1492501135;
    s.scanned = 1492501135;
    s.deleted_open = 0;
    s.holders = {{7, "evil\x1b[2J\u202Egpj.exe\xff", "/tmp/a", 1}};
    EXPECT_EQ(unseen_space_lines(de, s),
              (std::vector<std::string>{
                  "Belegt im Dateisystem: 1,39 GiB",
                  "Gelöschte, noch geöffnete Dateien: 0 B — evil\\x1b[2J\\u{202e}gpj.exe\uFFFD [7]",
                  "Vom Scan nicht gefundener Platz: 0 B"}));
    ScanTree t;
    t.apply(ScanMessage::dir_started(0, 0, NO_PARENT, "r"));
    t.apply(ScanMessage::dir_started(0, 1, 0, "part"));
    t.apply(ScanMessage::file_scanned(0, 2, 1, 1, 1, std::nullopt, "f"));
    ScanMessage fin = ScanMessage::dir_finished(0, 1, 1);
    fin.text = kImportReadError;
    t.apply(fin);
    EXPECT_EQ(texts(disk_fact_lines(de, t, 1)),
              std::vector<std::string>{
                  "Nur teilweise gelesen: Konnte nicht vollständig gelesen werden"});
    EXPECT_EQ(read_error_text(de, "Permission denied\n"), "Permission denied\\n");
}

TEST(DiskFacts, TheHardLinkSettingIsKeptAndTakenByTheNextScan) {
    test::Harness h(test::fake_scans());
    Config saved;
    h.app().services.save_config = [&](const Config& c) { saved = c; };
    apply_welcome_action(h.app(), welcome_action::CountLinksChosen{true}, h.now());
    EXPECT_TRUE(h.app().config.count_links);
    EXPECT_TRUE(saved.count_links);
    const test::TempDir folder;
    apply_content_action(h.app(), content_action::OpenFolderDialog{}, h.now());
    h.chooser().answer(folder.path());
    h.frame();
    EXPECT_TRUE(h.app().active().tree.count_links());

    // An export opened in the window is summed by the same rule: both links
    // of its one file count.
    const std::string file = h.home().path() + "/links.json";
    std::ofstream(file) << "[1,2,{\"progname\":\"t\"},[{\"name\":\"/srv\"},"
                           "{\"name\":\"a\",\"asize\":1000,\"ino\":5,\"nlink\":2},"
                           "{\"name\":\"b\",\"asize\":1000,\"ino\":5,\"nlink\":2}]]";
    open_imported_scan(h.app(), file, h.now());
    ASSERT_TRUE(h.app().active().origin);
    EXPECT_TRUE(h.app().active().tree.count_links());
    EXPECT_EQ(h.app().active().tree[h.app().active().tree.root].size(), 2000u);
}

// The folder named on the command line is scanned with the saved setting.
TEST(DiskFacts, TheStartFolderTakesTheHardLinkSetting) {
    const test::TempDir folder;
    test::HarnessOptions options = test::fake_scans();
    options.config_text = R"({"count_links": true})";
    options.start_folder = folder.path();
    test::Harness h(options);
    ASSERT_TRUE(h.app().config.count_links);
    EXPECT_TRUE(h.app().active().count_links);
    EXPECT_TRUE(h.app().active().tree.count_links());
}

}  // namespace
}  // namespace vellora
