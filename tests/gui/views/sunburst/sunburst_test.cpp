// The sunburst driven through whole frames: arcs built when the view is shown,
// hover with the highlighted subtree, clicks on folder arcs and on the
// centre, the legend panel (rows, scrolling, moving, resizing), and switching
// between the views.
#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "gui/chrome/status_bar.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/base/ui_language.h"
#include "gui/views/sunburst/sunburst_draw.h"
#include "gui/views/sunburst/sunburst_legend.h"
#include "sunburst_layout/legend_geometry.h"
#include "gui/views/sunburst/sunburst_view.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::Harness;

constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kAlpha = 1;  // folder: a1 60 MiB, a2 20 MiB
constexpr uint64_t kBeta = 2;   // folder: b1 30 MiB
constexpr uint64_t kA1 = 3;
constexpr uint64_t kNotes = 6;  // file in the root, 10 MiB

// root "data": alpha/{a1, a2}, beta/{b1}, notes.txt, and `extra` more small
// files in the root. Disk sizes are the apparent sizes plus 1 MiB.
std::vector<ScanMessage> tree_messages(uint64_t id, int extra) {
    auto file = [&](uint64_t node, uint64_t parent, uint64_t mib, std::string name) {
        return ScanMessage::file_scanned(id, node, parent, mib * kMiB, (mib + 1) * kMiB,
                                         std::nullopt, std::move(name));
    };
    std::vector<ScanMessage> m = {
        ScanMessage::dir_started(id, 0, NO_PARENT, "data"),
        ScanMessage::dir_started(id, kAlpha, 0, "alpha"),
        ScanMessage::dir_started(id, kBeta, 0, "beta"),
        file(kA1, kAlpha, 60, "a1.bin"),
        file(4, kAlpha, 20, "a2.bin"),
        ScanMessage::dir_finished(id, kAlpha, 2),
        file(5, kBeta, 30, "b1.bin"),
        ScanMessage::dir_finished(id, kBeta, 1),
        file(kNotes, 0, 10, "notes.txt"),
    };
    for (int i = 0; i < extra; ++i) m.push_back(file(7 + i, 0, 1, "x" + std::to_string(i)));
    m.push_back(ScanMessage::dir_finished(id, 0, 3 + extra));
    m.push_back(ScanMessage::scan_finished(id));
    return m;
}

class SunburstTest : public ::testing::Test {
  protected:
    Harness h{test::fake_scans()};

    Tab& scanned(int extra = 0) {
        Tab& tab = h.app().active();
        scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                    [](const std::string&) { return std::nullopt; });
        auto& scan = h.fake_scans().back();
        for (auto& msg : tree_messages(scan.scan_id, extra)) scan.channel->messages.push_back(msg);
        h.frame();
        h.app().toasts.items.clear();  // the completion notice would keep frames coming
        h.frame();
        return tab;
    }
    void show(ViewMode mode) {
        apply_content_action(h.app(), content_action::SetView{mode}, h.now());
        h.frame();
    }
    Tab& tab() { return h.app().active(); }
    Rect area() { return *tab().view.layout.last_layout_rect; }
    SunburstGeometry geometry() { return sunburst_geometry(area(), sunburst_state(tab()).params); }
    const SunburstArc* arc_of(uint64_t node) {
        for (const SunburstArc& a : sunburst_state(tab()).arcs) {
            if (a.node == node) return &a;
        }
        return nullptr;
    }
    // The middle of a node's arc on screen.
    ImVec2 on_arc(uint64_t node) {
        const SunburstArc* a = arc_of(node);
        EXPECT_NE(a, nullptr) << "no arc for " << node;
        if (!a) return ImVec2(-1, -1);
        const SunburstGeometry g = geometry();
        const float r = (a->inner_radius + a->outer_radius) / 2;
        return ImVec2(g.cx + std::cos(a->middle_angle()) * r,
                      g.cy + std::sin(a->middle_angle()) * r);
    }
    ImVec2 centre() { return ImVec2(geometry().cx, geometry().cy); }
    Rect legend() {
        const LegendSize s = h.app().config.legend_size;
        const auto& st = sunburst_state(tab());
        return legend_rect(area(), s.width, s.height, {st.legend_offset_x, st.legend_offset_y});
    }
    // Press at `from`, move to `to` with the button held, release there.
    void drag(ImVec2 from, ImVec2 to) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = from;
        h.frame();
        io.MouseDown[0] = true;
        h.frame();
        io.MousePos = ImVec2((from.x + to.x) / 2, (from.y + to.y) / 2);
        h.frame();
        io.MousePos = to;
        h.frame();
        io.MouseDown[0] = false;
        h.frame();
    }
};

ImU32 arc_fill(const SunburstArc& a, float lift = 0) {
    const Colour c = to_colour(arc_colour(a.is_dir, a.depth, a.middle_angle()));
    auto ch = [lift](uint8_t v) { return static_cast<uint8_t>(v + lift * (255.0f - v)); };
    return Colour{ch(c.r), ch(c.g), ch(c.b), 255}.im();
}

// Bounds of the vertices of one colour within `square`.
std::optional<ImRect> bounds_within(ImU32 colour, const ImRect& square) {
    std::optional<ImRect> out;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i) {
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
            if (v.col != colour || !square.Contains(v.pos)) continue;
            if (!out) out = ImRect(v.pos, v.pos);
            out->Add(v.pos);
        }
    }
    return out;
}

TEST_F(SunburstTest, ShowingTheViewBuildsTheRingsOfTheCurrentFolderEvenWithAnUnchangedArea) {
    scanned();
    ASSERT_TRUE(tab().view.layout.last_layout_rect);  // the treemap was laid out
    EXPECT_TRUE(sunburst_state(tab()).arcs.empty());
    show(ViewMode::Sunburst);
    const auto& arcs = sunburst_state(tab()).arcs;
    ASSERT_EQ(arcs.size(), 6u);
    EXPECT_EQ(arcs[0].node, kAlpha);
    EXPECT_EQ(arcs[1].node, kA1);
    EXPECT_EQ(sunburst_state(tab()).legend.size(), 3u);
    // Every arc is drawn in its colour; the centre disc without an arrow at
    // the root.
    for (const SunburstArc& a : arcs) EXPECT_TRUE(h.drew_colour(arc_fill(a))) << a.node;
    EXPECT_TRUE(h.drew_colour(Colour::hex(0x32323c).im()));
    EXPECT_FALSE(h.drew_colour(Colour::hex(0x9696a0).im()));
}

TEST_F(SunburstTest, HoveringAnArcHighlightsItAndItsSubtreePushedOutward) {
    scanned();
    show(ViewMode::Sunburst);
    h.move_to(on_arc(kAlpha));
    EXPECT_EQ(sunburst_state(tab()).hovered, kAlpha);
    EXPECT_TRUE(sunburst_state(tab()).hover_fades.at(kAlpha).hovered);
    EXPECT_TRUE(h.app().frame_requested);  // the fade runs
    h.frame({}, 600ms);
    const SunburstArc alpha = *arc_of(kAlpha);
    const SunburstArc a1 = *arc_of(kA1);
    EXPECT_TRUE(h.drew_colour(arc_fill(alpha, 0.25f)));
    EXPECT_TRUE(h.drew_colour(arc_fill(a1, 0.1f)));
    EXPECT_TRUE(h.drew_colour(arc_fill(*arc_of(kNotes))));  // outside the subtree: as is
    // Alpha starts at angle 0, so its outer edge reaches right of the centre
    // by its outer radius plus the push.
    const auto bounds = h.colour_bounds(arc_fill(alpha, 0.25f));
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->Max.x, geometry().cx + alpha.outer_radius + 8, 0.5);
    EXPECT_FALSE(h.app().frame_requested);  // settled: an idle view asks for nothing

    // The centre and empty space hover nothing.
    h.move_to(centre());
    EXPECT_FALSE(sunburst_state(tab()).hovered);
    EXPECT_FALSE(sunburst_state(tab()).hover_fades.at(kAlpha).hovered);
}

TEST_F(SunburstTest, ClickingAFolderArcEntersItAndTheCentreGoesBack) {
    scanned();
    show(ViewMode::Sunburst);
    h.click(on_arc(kNotes));  // a file: nothing
    EXPECT_EQ(tab().current, 0u);
    h.click(centre());  // at the root there is nowhere to go back to
    EXPECT_EQ(tab().current, 0u);
    EXPECT_TRUE(tab().back_stack.empty());

    h.click(on_arc(kAlpha));
    EXPECT_EQ(tab().current, kAlpha);
    EXPECT_EQ(tab().back_stack, std::vector<uint64_t>{0});
    h.frame();
    ASSERT_EQ(sunburst_state(tab()).arcs.size(), 2u);
    EXPECT_EQ(sunburst_state(tab()).arcs[0].node, kA1);
    EXPECT_EQ(sunburst_state(tab()).arcs[0].depth, 1u);
    EXPECT_TRUE(h.drew_colour(Colour::hex(0x9696a0).im()));  // the back arrow

    h.move_to(centre());
    EXPECT_TRUE(h.drew_colour(Colour::hex(0x464650).im()));  // the disc lights up
    EXPECT_TRUE(h.drew_colour(Colour::hex(0xc8c8d2).im()));
    h.click(centre());
    EXPECT_EQ(tab().current, 0u);
    // Going up is a step of the history too: Alt+Left returns to alpha.
    EXPECT_EQ(tab().back_stack, (std::vector<uint64_t>{0, kAlpha}));
}

TEST_F(SunburstTest, ASecondaryClickOnAnArcTargetsTheContextMenu) {
    scanned();
    show(ViewMode::Sunburst);
    const ImVec2 at = on_arc(kBeta);
    h.click(at, 1);
    ASSERT_TRUE(tab().view.context_target);
    EXPECT_EQ(tab().view.context_target->node, kBeta);
    EXPECT_EQ(tab().current, 0u);
}

TEST_F(SunburstTest, LegendRowsOpenFoldersAndScrollWithinTheirLength) {
    scanned(40);
    show(ViewMode::Sunburst);
    const Rect r = legend();
    auto& st = sunburst_state(tab());
    ASSERT_EQ(st.legend.size(), 43u);
    EXPECT_EQ(st.legend.at(0).node, kAlpha);
    const ImVec2 row0(r.min_x + 40, r.min_y + kLegendHeader + kLegendRowPitch / 2);
    const ImVec2 row2(row0.x, row0.y + 2 * kLegendRowPitch);  // notes.txt, a file
    ASSERT_EQ(st.legend.at(2).node, kNotes);
    h.click(row2);
    EXPECT_EQ(tab().current, 0u);

    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = row0;
    io.MouseWheel = -100;
    h.frame();
    const float max_scroll = 43 * kLegendRowPitch - (r.height() - kLegendHeader);
    EXPECT_FLOAT_EQ(st.legend_scroll, max_scroll);
    io.MouseWheel = 100;
    h.frame();
    EXPECT_FLOAT_EQ(st.legend_scroll, 0);

    // A wheel over the rings does not scroll the legend.
    io.MousePos = on_arc(kAlpha);
    io.MouseWheel = -1;
    h.frame();
    EXPECT_FLOAT_EQ(st.legend_scroll, 0);

    h.click(row0);
    EXPECT_EQ(tab().current, kAlpha);
    h.frame();
    EXPECT_EQ(sunburst_state(tab()).legend.size(), 2u);
}

TEST_F(SunburstTest, AHoveredLegendRowLightsItsArcAndItsTooltipStandsBesideThePanel) {
    scanned(40);
    show(ViewMode::Sunburst);
    const Rect r = legend();
    for (const size_t row : {size_t{0}, size_t{1}, size_t{2}}) {
        SCOPED_TRACE(row);
        const uint64_t node = sunburst_state(tab()).legend.at(row).node;
        h.move_to(ImVec2(r.min_x + 40, r.min_y + kLegendHeader + (row + 0.5f) * kLegendRowPitch));
        h.frame({}, 600ms);
        // The arc comes out as it does under the pointer, with no second tooltip.
        EXPECT_EQ(sunburst_state(tab()).hovered, node);
        EXPECT_TRUE(h.drew_colour(arc_fill(*arc_of(node), 0.25f)));
        ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
        ASSERT_TRUE(tip != nullptr && tip->Active);
        EXPECT_EQ(ImGui::FindWindowByName("##Tooltip_01"), nullptr);
        // Beside the panel, level with the row: the rows below and their
        // shares stay readable.
        EXPECT_LE(tip->Pos.x + tip->Size.x, r.min_x);
        EXPECT_NEAR(tip->Pos.y, r.min_y + kLegendHeader + row * kLegendRowPitch, 1);
    }
    // Leaving the panel puts the arc back.
    h.move_to(ImVec2(2, 790));
    EXPECT_FALSE(sunburst_state(tab()).hovered);
}

TEST_F(SunburstTest, EveryLegendRowCanBeScrolledIntoViewInAShortWindow) {
    ImGui::GetIO().DisplaySize = ImVec2(1200, 380);
    scanned(40);
    show(ViewMode::Sunburst);
    const Rect a = area();
    const Rect full = legend();
    ASSERT_GT(full.max_y, a.max_y) << "the panel is taller than the room below its top";
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(full.min_x + 40, full.min_y + kLegendHeader + 10);
    io.MouseWheel = -1000;
    h.frame();
    // The last row ends at the area's bottom, where the panel is cut.
    const auto& st = sunburst_state(tab());
    const float shown = a.max_y - full.min_y - kLegendHeader;
    EXPECT_FLOAT_EQ(st.legend_scroll, 43 * kLegendRowPitch - shown);
    // The panel's outline follows the cut: its bottom edge is in view.
    const auto outline = bounds_within(h.app().palette.border.im(),
                                       ImRect(full.min_x - 1, full.min_y - 1, full.max_x + 1,
                                              full.max_y + 1));
    ASSERT_TRUE(outline);
    EXPECT_LE(outline->Max.y, a.max_y + 1);  // its soft edge
}

TEST_F(SunburstTest, AResizeKeepsTheLegendRowsAndTheirOrder) {
    // Rows are put in order as far as they are read, 64 at first: reading the
    // last of 203 orders them all, and a rebuild would start again at 64.
    scanned(200);
    show(ViewMode::Sunburst);
    const Rect r = legend();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(r.min_x + 40, r.min_y + kLegendHeader + 10);
    io.MouseWheel = -10000;
    h.frame();
    io.MouseWheel = 10000;
    h.frame();
    ASSERT_EQ(sunburst_state(tab()).legend.ordered(), 203u);
    const std::vector<SunburstArc> before = sunburst_state(tab()).arcs;
    io.DisplaySize = ImVec2(1000, 700);
    h.move_to(ImVec2(2, 690));
    EXPECT_NE(sunburst_state(tab()).arcs, before) << "the rings follow the new area";
    EXPECT_EQ(sunburst_state(tab()).legend.ordered(), 203u) << "the rows were not collected again";
    // A change of what the rows hold collects them again.
    set_size_mode(tab(), SizeMode::FileSize, h.now());
    h.frame();
    EXPECT_EQ(sunburst_state(tab()).legend.ordered(), 64u);
}

TEST_F(SunburstTest, DraggingTheLegendStops100PxInsideTheRightAndBottomEdges) {
    scanned();
    show(ViewMode::Sunburst);
    const Rect a = area();
    const Rect r = legend();
    EXPECT_FLOAT_EQ(r.max_x, a.max_x - kLegendMargin);
    EXPECT_FLOAT_EQ(r.min_y, a.min_y + kLegendMargin);
    const ImVec2 header((r.min_x + r.max_x) / 2, r.min_y + 16);
    drag(header, ImVec2(header.x + 5000, header.y + 5000));
    EXPECT_FLOAT_EQ(legend().min_x, a.max_x - kLegendKeepIn);
    EXPECT_FLOAT_EQ(legend().min_y, a.max_y - kLegendKeepIn);
    // The offset itself is clamped: dragging back moves the panel at once.
    const Rect moved = legend();
    const ImVec2 grab(moved.min_x + 50, moved.min_y + 16);
    drag(grab, ImVec2(grab.x - 300, grab.y - 200));
    EXPECT_FLOAT_EQ(legend().min_x, moved.min_x - 300);
    EXPECT_FLOAT_EQ(legend().min_y, moved.min_y - 200);
    drag(ImVec2(legend().min_x + 50, legend().min_y + 16), ImVec2(-5000, -5000));
    EXPECT_FLOAT_EQ(legend().min_x, a.min_x);
    EXPECT_FLOAT_EQ(legend().min_y, a.min_y);
    // Moving is not resizing: the settings keep their size.
    EXPECT_EQ(h.app().config.legend_size, LegendSize{});
}

TEST_F(SunburstTest, ResizingTheLegendByItsEdgesStoresTheSizeInTheSettings) {
    scanned();
    show(ViewMode::Sunburst);
    const Rect r = legend();
    drag(ImVec2(r.max_x - 2, r.max_y - 2), ImVec2(r.max_x + 10, r.max_y + 28));
    EXPECT_EQ(h.app().config.legend_size, (LegendSize{212, 430}));
    EXPECT_FLOAT_EQ(legend().min_x, r.min_x);  // the left edge stays put
    EXPECT_FLOAT_EQ(legend().min_y, r.min_y);
    std::ifstream file(h.config_path());
    std::stringstream text;
    text << file.rdbuf();
    const auto saved = parse_config(text.str());
    ASSERT_TRUE(saved) << text.str();
    EXPECT_EQ(saved->legend_size, (LegendSize{212, 430}));

    // No side shrinks below 100 px; the left edge moves the panel's left side.
    const Rect now = legend();
    drag(ImVec2(now.min_x + 2, (now.min_y + now.max_y) / 2), ImVec2(now.max_x + 500, 0));
    EXPECT_FLOAT_EQ(h.app().config.legend_size.width, 100);
    EXPECT_FLOAT_EQ(legend().max_x, now.max_x);
    EXPECT_FLOAT_EQ(h.app().config.legend_size.height, 430);
}

TEST_F(SunburstTest, SwitchingViewsKeepsEachViewsStateAndRebuildsTheOneShown) {
    scanned();
    tab().view.layout.expanded_folders.insert(kAlpha);
    show(ViewMode::Sunburst);
    const Rect r = legend();
    drag(ImVec2((r.min_x + r.max_x) / 2, r.min_y + 16),
         ImVec2((r.min_x + r.max_x) / 2 - 100, r.min_y + 46));
    const float offset_x = sunburst_state(tab()).legend_offset_x;
    EXPECT_FLOAT_EQ(offset_x, -100);
    h.move_to(on_arc(kBeta));
    ASSERT_EQ(sunburst_state(tab()).hovered, kBeta);
    h.click(on_arc(kAlpha));
    ASSERT_EQ(tab().current, kAlpha);

    show(ViewMode::Treemap);
    EXPECT_FALSE(sunburst_state(tab()).hovered);  // nothing stays lit in the treemap
    ASSERT_FALSE(tab().view.layout.layout.empty());
    EXPECT_EQ(tab().view.layout.layout[0].node, kA1);  // the folder entered in the sunburst
    EXPECT_TRUE(tab().view.layout.expanded_folders.contains(kAlpha));

    show(ViewMode::Lists);
    show(ViewMode::Sunburst);
    EXPECT_EQ(tab().current, kAlpha);
    EXPECT_FLOAT_EQ(sunburst_state(tab()).legend_offset_x, offset_x);
    ASSERT_FALSE(sunburst_state(tab()).arcs.empty());
    EXPECT_EQ(sunburst_state(tab()).arcs[0].node, kA1);
}

// Horizontal extent of the vertices of one colour below `y`.
std::optional<std::pair<float, float>> extent_below(ImU32 colour, float y) {
    std::optional<std::pair<float, float>> out;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i) {
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
            if (v.col != colour || v.pos.y < y) continue;
            if (!out) out = std::pair(v.pos.x, v.pos.x);
            out->first = std::min(out->first, v.pos.x);
            out->second = std::max(out->second, v.pos.x);
        }
    }
    return out;
}

TEST(SunburstCentre, TheHintUnderTheCentreIsInTheCurrentLanguage) {
    // A display large enough for the centre disc to hold the hint.
    auto options = test::fake_scans();
    options.display_size = ImVec2(1900, 1500);
    Harness h(options);
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    for (auto& msg : tree_messages(h.fake_scans().back().scan_id, 0)) {
        h.fake_scans().back().channel->messages.push_back(msg);
    }
    h.frame();
    apply_content_action(h.app(), content_action::SetView{ViewMode::Sunburst}, h.now());
    apply_content_action(h.app(), content_action::Navigate{kAlpha}, h.now());
    for (Language language : {Language::English, Language::Russian, Language::German}) {
        change_language(h.app(), language, h.now());
        h.app().toasts.items.clear();
        h.frame();
        const auto g = sunburst_geometry(*tab.view.layout.last_layout_rect, {});
        ASSERT_GT(g.centre_radius, 60);
        // The hint is the stack's last line, below the size (drawn in the same colour).
        const CentreStack stack = centre_stack(g.centre_radius, true, true);
        ASSERT_TRUE(stack.hint);
        const float hint_top = g.cy + stack.height / 2 - kCentreHintSize;
        const auto hint = extent_below(Colour::hex(0x64748b).im(), hint_top - 1);
        ASSERT_TRUE(hint);
        const float width = text_width(9, tr().sunburst_click_to_go_back);
        EXPECT_NEAR(hint->second - hint->first, width, 3) << static_cast<int>(language);
        EXPECT_NEAR((hint->second + hint->first) / 2, g.cx, 2);
    }
}

TEST(SunburstCentre, TheBackArrowNameSizeAndHintNeverOverlapAndStayInTheDisc) {
    for (const ImVec2 display : {ImVec2(500, 420), ImVec2(700, 560), ImVec2(1000, 700),
                                 ImVec2(1400, 900), ImVec2(1900, 1500)}) {
        SCOPED_TRACE(display.x);
        auto options = test::fake_scans();
        options.display_size = display;
        Harness h(options);
        Tab& tab = h.app().active();
        scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                    [](const std::string&) { return std::nullopt; });
        for (auto& msg : tree_messages(h.fake_scans().back().scan_id, 0)) {
            h.fake_scans().back().channel->messages.push_back(msg);
        }
        h.frame();
        apply_content_action(h.app(), content_action::SetView{ViewMode::Sunburst}, h.now());
        apply_content_action(h.app(), content_action::Navigate{kAlpha}, h.now());
        h.app().toasts.items.clear();
        h.move_to(ImVec2(2, display.y - 2));
        h.frame();
        const auto g = sunburst_geometry(*tab.view.layout.last_layout_rect, {});
        const float r0 = g.centre_radius;
        const ImRect disc(g.cx - r0, g.cy - r0, g.cx + r0, g.cy + r0);
        const auto arrow = bounds_within(Colour::hex(0x9696a0).im(), disc);
        ASSERT_TRUE(arrow.has_value()) << "r0 " << r0;
        std::vector<ImRect> parts{*arrow};
        for (const uint32_t text : {0x94a3b8u, 0x64748bu}) {
            if (const auto r = bounds_within(Colour::hex(text).im(), disc)) parts.push_back(*r);
        }
        const CentreStack stack = centre_stack(g.centre_radius, true, true);
        EXPECT_EQ(parts.size(), stack.name ? (stack.size ? 3u : 2u) : 1u);
        // The size and the hint share a colour: their union is one part here,
        // lying wholly below the name.
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_LE(parts[i].Max.y, parts[j].Min.y + 0.5f) << i << " above " << j;
            }
            for (const ImVec2 corner : {parts[i].Min, parts[i].Max}) {
                const float dx = corner.x - g.cx, dy = corner.y - g.cy;
                EXPECT_LE(std::sqrt(dx * dx + dy * dy), g.centre_radius + 0.5f) << i;
            }
        }
    }
}

}  // namespace
}  // namespace vellora
