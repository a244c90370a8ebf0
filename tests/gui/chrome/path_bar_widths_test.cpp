// The path bar at every width from 400 to 1400 px and in every language: its
// parts (trail, "Changes" toggle, filter controls, view selector, rescan and
// history buttons) never overlap.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "compare/compare.h"
#include "gui/chrome/path_bar.h"
#include "gui/harness.h"
#include "gui/base/ui_language.h"
#include "gui/tabs/changes.h"

namespace vellora {
namespace {

using test::Harness;

// A finished scan of a deep folder with long names, compared with itself so
// that the "Changes" toggle shows.
void compared_scan(Harness& h) {
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/home/someone/Documents/Projects", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    ScanTree earlier;
    const ScanMessage messages[] = {
        ScanMessage::dir_started(id, 0, NO_PARENT, "Projects"),
        ScanMessage::dir_started(id, 1, 0, "a-rather-long-folder-name"),
        ScanMessage::file_scanned(id, 2, 1, 5000, 8192, std::nullopt, "file.bin"),
        ScanMessage::dir_finished(id, 1, 1),
        ScanMessage::dir_finished(id, 0, 1),
        ScanMessage::scan_finished(id),
    };
    for (const ScanMessage& m : messages) {
        scan.channel->messages.push_back(m);
        earlier.apply(m);
    }
    h.frame();
    tab.current = 1;  // inside the long-named folder
    auto baseline = std::make_shared<ChangesBaseline>();
    baseline->entry_id = "earlier";
    baseline->scan_time = Timestamp{1765530000, 0};
    baseline->tree = std::move(earlier);
    tab.changes.comparison = compare_trees(tab.tree, baseline->tree);
    tab.changes.baseline = std::move(baseline);
    h.app().toasts.items.clear();
}

bool overlap(const ImRect& a, const ImRect& b) {
    if (a.GetWidth() <= 0 || b.GetWidth() <= 0) return false;
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

TEST(PathBarWidths, NoPartsOverlapAtAnyWidthInAnyLanguage) {
    for (Language language : kLanguages) {
        for (float width = 400; width <= 1400; width += 50) {
            test::HarnessOptions options = test::fake_scans();
            options.display_size = ImVec2(width, 700);
            Harness h(options);
            set_language(language_holder(), language);
            compared_scan(h);
            h.frame();
            const PathBarParts& p = last_path_bar_parts();
            SCOPED_TRACE(std::string(language_name(language)) + " at " +
                         std::to_string(static_cast<int>(width)) + " px");
            const std::pair<const char*, ImRect> parts[] = {
                {"trail", p.trail},   {"toggle", p.toggle}, {"filters", p.filters},
                {"views", p.views},   {"rescan", p.rescan}, {"history", p.history},
            };
            for (size_t i = 0; i < std::size(parts); ++i) {
                EXPECT_GE(parts[i].second.Min.x, 0) << parts[i].first;
                EXPECT_LE(parts[i].second.Max.x, width) << parts[i].first;
                for (size_t j = i + 1; j < std::size(parts); ++j) {
                    EXPECT_FALSE(overlap(parts[i].second, parts[j].second))
                        << parts[i].first << " and " << parts[j].first;
                }
            }
            // From a usual width on, the toggle is there.
            if (width >= 700) {
                EXPECT_GT(p.toggle.GetWidth(), 0);
            }
        }
    }
}

}  // namespace
}  // namespace vellora
