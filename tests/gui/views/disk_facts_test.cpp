// What the window says of hard links, partly read folders and the space a
// scan cannot see, and the hard-link setting taken by the next scan.
#include <gtest/gtest.h>

#include "gui/chrome/unseen_space_lines.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/views/disk_facts_tooltip.h"
#include "i18n/i18n.h"
#include "support/link_tree.h"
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
}

}  // namespace
}  // namespace vellora
