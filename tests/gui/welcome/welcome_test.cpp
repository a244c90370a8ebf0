// The welcome screen: drive options, the drop zone outline, recent scans.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/history_panel/history_panel.h"
#include "gui/welcome/welcome.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

TEST(DriveChoice, ConfirmsOnlyAgainstTheDetectedType) {
    const struct {
        std::optional<DriveType> detected;
        bool manual;
        DriveType current;
        DriveType chosen;
        bool announced;  // changed at once, with DriveTypeChosen
        std::optional<DriveType> pending;
    } cases[] = {
        {std::nullopt, true, DriveType::SSD, DriveType::HDD, true, std::nullopt},
        {std::nullopt, false, DriveType::SSD, DriveType::SSD, true, std::nullopt},  // none shown
        {DriveType::HDD, false, DriveType::SSD, DriveType::HDD, true, std::nullopt},
        {DriveType::HDD, false, DriveType::HDD, DriveType::SSD, false, DriveType::SSD},
        {DriveType::SSD, false, DriveType::SSD, DriveType::HDD, false, DriveType::HDD},
        {DriveType::SSD, false, DriveType::SSD, DriveType::SSD, false, std::nullopt},  // selected
    };
    for (const auto& c : cases) {
        Harness h;
        AppState& app = h.app();
        app.detected_drive_type = c.detected;
        app.drive_type_manual = c.manual;
        app.drive_type = c.current;
        const auto action = choose_drive_type(app, c.chosen);
        EXPECT_EQ(action.has_value(), c.announced);
        if (action) {
            EXPECT_EQ(*action, WelcomeAction(welcome_action::DriveTypeChosen{c.chosen}));
        }
        EXPECT_EQ(app.drive_type, c.announced ? c.chosen : c.current);
        EXPECT_EQ(app.drive_type_manual, c.announced || c.manual);
        EXPECT_EQ(app.pending_drive_type, c.pending);
    }
}

// The label of a not-selected, not-hovered option is drawn in #64748B.
std::optional<ImRect> idle_label(const Harness& h) {
    return h.colour_bounds(Colour::hex(0x64748B).im());
}

TEST(DriveChoice, NothingIsSelectedBeforeADetectionAndAClickSelects) {
    Harness h;
    h.frame();
    ASSERT_EQ(h.app().drive_type, DriveType::SSD);
    EXPECT_EQ(selected_drive_type(h.app()), std::nullopt);
    // Both labels are idle: SSD at the left end of their span, HDD at the right.
    const auto both = idle_label(h);
    ASSERT_TRUE(both.has_value());
    EXPECT_GT(both->GetWidth(), 60) << "both options are drawn unselected";
    const ImVec2 ssd(both->Min.x + 6, both->GetCenter().y);
    const ImVec2 hdd(both->Max.x - 6, both->GetCenter().y);
    h.click(ssd);
    EXPECT_EQ(selected_drive_type(h.app()), DriveType::SSD);
    ASSERT_EQ(h.app().toasts.items.size(), 1u);
    EXPECT_EQ(h.app().toasts.items[0].message, "Selected SSD mode");

    h.click(hdd);
    EXPECT_EQ(h.app().drive_type, DriveType::HDD);
    EXPECT_TRUE(h.app().drive_type_manual);
    ASSERT_EQ(h.app().toasts.items.size(), 2u);
    EXPECT_EQ(h.app().toasts.items[1].message, "Selected HDD mode");

    // Clicking the selected option again does nothing.
    h.click(hdd);
    EXPECT_EQ(h.app().drive_type, DriveType::HDD);
    EXPECT_EQ(h.app().toasts.items.size(), 2u);
}

TEST(DriveChoice, AgainstTheDetectedTypeItWaitsForConfirmation) {
    Harness h;
    h.app().detected_drive_type = DriveType::SSD;
    h.frame();
    const auto hdd = idle_label(h);
    ASSERT_TRUE(hdd.has_value());
    h.click(hdd->GetCenter());
    EXPECT_EQ(h.app().drive_type, DriveType::SSD);
    EXPECT_TRUE(h.app().toasts.items.empty());
    // The confirmation dialog owns it now (pending, or already answered by it).
    EXPECT_FALSE(h.app().drive_type_manual);
}

TEST(DropZone, OutlineStatesAndDashes) {
    const ThemePalette p = make_palette(true);
    const DropOutline idle = drop_outline(p, false, false, 0);
    EXPECT_EQ(idle.colour, p.border);
    EXPECT_EQ(idle.width, 1);
    EXPECT_EQ(idle.dash, 6);
    EXPECT_EQ(idle.gap, 4);
    const DropOutline pointed = drop_outline(p, false, true, 1.3);
    EXPECT_EQ(pointed.colour, p.accent_bright);
    EXPECT_EQ(pointed.width, 2);
    EXPECT_EQ(pointed.phase, 0);
    // Files over the window win, even with the pointer outside; the phase runs
    // through 14 four times every two seconds.
    EXPECT_NEAR(drop_outline(p, true, false, 0.25).phase, 7, 1e-4);
    EXPECT_NEAR(drop_outline(p, true, false, 2.25).phase, 7, 1e-4);
    EXPECT_NEAR(drop_outline(p, true, true, 0.5).phase, 0, 1e-4);

    using Pieces = std::vector<std::pair<float, float>>;
    EXPECT_EQ(dash_pieces(20, 6, 4, 0), (Pieces{{0, 6}, {10, 16}}));
    EXPECT_EQ(dash_pieces(20, 8, 6, 7), (Pieces{{0, 1}, {7, 15}}));
    EXPECT_EQ(dash_pieces(5, 8, 6, 0), (Pieces{{0, 5}}));
    EXPECT_TRUE(dash_pieces(0.05f, 8, 6, 0).empty());
}

TEST(DropZone, DraggedFilesLightTheOutlineAndKeepFramesComing) {
    Harness h;
    h.move_to(ImVec2(5, 500));  // away from the zone
    EXPECT_FALSE(h.drew_colour(h.app().palette.accent_bright.im()));
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::OnInput);
    FrameInput dragging;
    dragging.files_hovered = true;
    h.frame(dragging);
    EXPECT_TRUE(h.drew_colour(h.app().palette.accent_bright.im()));
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::Now) << "the dashes move";
    h.frame();
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::OnInput);
}

TEST(DriveChoice, HoverFadeAsksForFramesUntilItSettles) {
    Harness h;
    h.frame();
    const auto hdd = idle_label(h);
    ASSERT_TRUE(hdd.has_value());
    h.move_to(hdd->GetCenter());
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::Now) << "the ring is fading in";
    for (int i = 0; i < 30; ++i) h.frame();
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::OnInput) << "the fade has ended";
}

HistoryEntry recent(const std::string& id, int n) {
    HistoryEntry e;
    e.id = id;
    e.root_path = "/scans/" + std::to_string(n);
    e.scan_time = Timestamp{1741773600 - n * 3600, 0};
    return e;
}

// The drop zone's bottom edge: its 292 px fill is the tallest raised shape.
float drop_zone_bottom(Harness& h) {
    std::optional<ImRect> zone;
    for (const ImDrawVert& v : h.window_vertices("##central")) {
        if (v.col != h.app().palette.bg_raised.im() || v.pos.x < 300 || v.pos.x > 320) continue;
        if (!zone) zone = ImRect(v.pos, v.pos);
        zone->Add(v.pos);
    }
    return zone ? zone->Max.y : 0;
}

TEST(RecentScans, ShowAllAndRowsReport) {
    Harness h;
    auto& entries = h.app().history_store->entries;
    for (int i = 0; i < 3; ++i) entries.push_back(recent("id" + std::to_string(i), i));
    h.frame();
    // The recent scans start below the zone and the row of the scans that
    // another process makes (8 + 32 px and the usual spacing), 24 px lower.
    const float zone_bottom = drop_zone_bottom(h);
    const float header_top = zone_bottom + 4 + 8 + 4 + 32 + 4 + 24;
    h.click(ImVec2(264 + 672 - 50, header_top + 12));  // "Show All"
    EXPECT_TRUE(h.app().history.history_open);
    h.app().history.history_open = false;
    h.frame();
    const float first_row = header_top + 24 + 4 + 12 + 4;
    h.click(ImVec2(264 + 300, first_row + 60 + 28));  // the second row
    ASSERT_FALSE(h.app().toasts.items.empty());       // "id1" is not on disk
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Error);
}

// The recent scans' scroll area in the last frame.
ImGuiWindow* recent_list() {
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active && std::strstr(w->Name, "##recent_scans") != nullptr) return w;
    }
    return nullptr;
}

TEST(RecentScans, ShowWhatFitsAndScrollThroughTheRest) {
    struct Case {
        float display_height;
        int entries;
        int rows;  // -1: as many as fit, fewer than the entries
        bool scroll_bar;
    } const cases[] = {
        {1400, 3, 3, false},  // room to spare: all rows, no bar
        {800, 20, -1, true},  // some rows, the rest by scrolling
        {680, 20, 1, true},   // room for little more than one row
    };
    for (const Case& c : cases) {
        HarnessOptions options;
        options.display_size = ImVec2(1200, c.display_height);
        Harness h(options);
        for (int i = 0; i < c.entries; ++i) {
            h.app().history_store->entries.push_back(recent("id" + std::to_string(i), i));
        }
        h.frame();
        h.frame();
        ImGuiWindow* list = recent_list();
        ASSERT_NE(list, nullptr) << c.display_height;
        const int rows = static_cast<int>(std::lround(list->Size.y / 60));
        if (c.rows >= 0) {
            EXPECT_EQ(rows, c.rows) << c.display_height;
        } else {
            EXPECT_GT(rows, 1) << c.display_height;
            EXPECT_LT(rows, c.entries) << c.display_height;
            EXPECT_LE(list->Pos.y + list->Size.y, c.display_height);
        }
        EXPECT_EQ(list->ScrollbarY, c.scroll_bar) << c.display_height;
        // The rows keep their full width beside the scroll bar.
        EXPECT_GE(list->InnerRect.GetWidth(), 692 - 1) << c.display_height;
    }
}

TEST(WelcomeLogo, ADrawnTreeStandsInWhenTheLogoCannotBeMade) {
    Harness h;
    h.app().services.textures = nullptr;
    h.frame();
    // The text colour above the tagline.
    std::optional<ImRect> tree;
    for (const ImDrawVert& v : h.window_vertices("##central")) {
        if (v.col != h.app().palette.text.im() || v.pos.y > 44 + 14 + 72) continue;
        if (!tree) tree = ImRect(v.pos, v.pos);
        tree->Add(v.pos);
    }
    ASSERT_TRUE(tree.has_value());
    // The first thing in the column, centred, 64 high below the 14 px margin.
    EXPECT_NEAR(tree->GetCenter().x, 600, 1);
    EXPECT_NEAR(tree->Min.y, 44 + 14 + 64 * 0.06f, 2);
    EXPECT_NEAR(tree->Max.y, 44 + 14 + 64 * 0.95f, 2);
}

TEST(RecentScans, NothingWithoutHistory) {
    Harness h;
    h.app().history_store.reset();
    h.frame();
    const size_t vertices = h.window_vertices("##central").size();
    h.app().history_store.emplace();
    h.app().history_store->entries.push_back(recent("x", 1));
    h.frame();
    EXPECT_GT(h.window_vertices("##central").size(), vertices);
}

}  // namespace
}  // namespace vellora
