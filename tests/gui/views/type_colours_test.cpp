// Colouring files by type: the status bar's chip turns it on and off, and the
// treemap and the sunburst then fill files with their type's colour while
// folders keep their own.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "gui/drawing/categories.h"
#include "gui/drawing/type_categories.h"
#include "gui/harness.h"
#include "gui/views/file_colour.h"

namespace vellora {
namespace {

using test::Harness;

// The status bar's "Colour by type" chip, found by moving the pointer along
// the bar until the toolkit reports it hovered.
std::optional<ImVec2> find_chip(Harness& h) {
    ImGuiWindow* bar = ImGui::FindWindowByName("##status");
    if (!bar) return std::nullopt;
    const ImGuiID id = ImHashStr("##colour_by_type", 0, bar->ID);
    const float y = ImGui::GetIO().DisplaySize.y - 16;
    for (float x = 4; x < ImGui::GetIO().DisplaySize.x; x += 6) {
        h.move_to(ImVec2(x, y));
        if (GImGui->HoveredIdPreviousFrame == id || GImGui->HoveredId == id) return ImVec2(x, y);
    }
    return std::nullopt;
}

TEST(TypeColours, TheChipSwitchesFilesToTheirTypesColour) {
    Harness h(test::fake_scans());
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/x", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    for (auto& m : std::vector<ScanMessage>{
             ScanMessage::dir_started(id, 0, NO_PARENT, "x"),
             ScanMessage::file_scanned(id, 1, 0, 5 << 20, 5 << 20, std::nullopt, "film.MP4"),
             ScanMessage::file_scanned(id, 2, 0, 3 << 20, 3 << 20, std::nullopt, "notes.txt"),
             ScanMessage::dir_started(id, 3, 0, "src"),
             ScanMessage::file_scanned(id, 4, 3, 1 << 20, 1 << 20, std::nullopt, "big.tar.gz"),
             ScanMessage::dir_finished(id, 3, 1), ScanMessage::dir_finished(id, 0, 3),
             ScanMessage::scan_finished(id)}) {
        scan.channel->messages.push_back(m);
    }
    for (int i = 0; i < 30; ++i) h.frame();
    const NodeRef film = tab.tree[1], notes = tab.tree[2], src = tab.tree[3], archive = tab.tree[4];

    // Off: the fixed categories of names, as before.
    ASSERT_FALSE(tab.view.colour_by_type);
    EXPECT_EQ(node_fill(tab, film), category_colour("film.MP4", false));
    EXPECT_FALSE(type_fill(tab, film));

    const auto chip = find_chip(h);
    ASSERT_TRUE(chip) << "the chip is on the status bar";
    h.click(*chip);
    ASSERT_TRUE(tab.view.colour_by_type);
    const std::pair<NodeRef, TypeCategory> files[] = {{film, TypeCategory::Video},
                                                      {notes, TypeCategory::Documents},
                                                      {archive, TypeCategory::Archives}};
    for (const auto& [node, category] : files) {
        EXPECT_EQ(node_fill(tab, node), type_category_colour(category)) << node.name();
        EXPECT_EQ(type_fill(tab, node), type_category_colour(category)) << node.name();
    }
    EXPECT_EQ(node_fill(tab, src), category_colour("src", true)) << "folders keep theirs";
    EXPECT_FALSE(type_fill(tab, src));

    // The sunburst shows the same colours; a frame of it draws the video's.
    tab.view.view_mode = ViewMode::Sunburst;
    for (int i = 0; i < 5; ++i) h.frame();
    EXPECT_TRUE(h.drew_colour(type_category_colour(TypeCategory::Video).im()));

    h.click(*chip);
    EXPECT_FALSE(tab.view.colour_by_type) << "a second click turns it off";
}

}  // namespace
}  // namespace vellora
