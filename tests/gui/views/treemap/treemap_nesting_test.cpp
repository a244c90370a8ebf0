// Items opened in place: the pointer inside an opened "Other" group or an
// opened folder on the edge of the area meets the item drawn under it, for
// hover, primary and secondary clicks, and a trashed item's rectangle is gone
// after the relayout.
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/base/ui_language.h"
#include "gui/views/treemap/treemap_input.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::fake_scans;
using test::Harness;

constexpr uint64_t kMiB = 1 << 20;
constexpr ImU32 kOutline = IM_COL32(0x22, 0xd3, 0xee, 0xff);

void wait(Harness& h, std::chrono::milliseconds span) {
    for (auto passed = 0ms; passed < span; passed += 16ms) h.frame();
}

Tab& scan(Harness& h, const std::vector<ScanMessage>& (*make)(uint64_t)) {
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& s = h.fake_scans().back();
    for (const auto& msg : make(s.scan_id)) s.channel->messages.push_back(msg);
    h.frame();
    h.app().toasts.items.clear();
    h.frame();
    return tab;
}

// Two large files, twenty middle-sized ones and three hundred tiny ones that
// merge into the group. The middle-sized files have rectangles of their own
// at the top level, yet would be "small" for the group's own inner area.
const std::vector<ScanMessage>& group_tree(uint64_t id) {
    static std::vector<ScanMessage> m;
    m.clear();
    m.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, "data"));
    uint64_t node = 1;
    for (int i = 0; i < 2; ++i) {
        m.push_back(ScanMessage::file_scanned(id, node++, 0, 2 * kMiB, 2 * kMiB, std::nullopt,
                                              "large" + std::to_string(i) + ".iso"));
    }
    for (int i = 0; i < 20; ++i) {
        m.push_back(ScanMessage::file_scanned(id, node++, 0, 40000, 40960, std::nullopt,
                                              "middle" + std::to_string(i) + ".pdf"));
    }
    for (int i = 0; i < 300; ++i) {
        const uint64_t size = 200 + static_cast<uint64_t>(i % 7) * 30;
        m.push_back(ScanMessage::file_scanned(id, node++, 0, size, size, std::nullopt,
                                              "tiny" + std::to_string(i) + ".txt"));
    }
    m.push_back(ScanMessage::dir_finished(id, 0, node - 1));
    m.push_back(ScanMessage::scan_finished(id));
    return m;
}

// A large folder with files of many sizes (it lies on the area's left and top
// edges), and a smaller folder beside it.
const std::vector<ScanMessage>& edge_tree(uint64_t id) {
    static std::vector<ScanMessage> m;
    m.clear();
    m.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, "data"));
    m.push_back(ScanMessage::dir_started(id, 1, 0, "left"));
    m.push_back(ScanMessage::dir_started(id, 2, 0, "right"));
    uint64_t node = 3;
    for (int i = 1; i <= 12; ++i) {
        m.push_back(ScanMessage::file_scanned(id, node++, 1, i * 3 * kMiB, i * 3 * kMiB,
                                              std::nullopt, "part" + std::to_string(i) + ".bin"));
    }
    m.push_back(ScanMessage::dir_finished(id, 1, 12));
    m.push_back(ScanMessage::file_scanned(id, node++, 2, 60 * kMiB, 60 * kMiB, std::nullopt,
                                          "other.bin"));
    m.push_back(ScanMessage::dir_finished(id, 2, 1));
    m.push_back(ScanMessage::dir_finished(id, 0, 2));
    m.push_back(ScanMessage::scan_finished(id));
    return m;
}

const LayoutItem* top_item(const Tab& tab, uint64_t node) {
    for (const LayoutItem& item : tab.view.layout.layout) {
        if (item.node == node) return &item;
    }
    return nullptr;
}

ImVec2 centre(const Rect& r) {
    return ImVec2((r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2);
}

// What the pointer at `p` hovers, and whether the hover outline is drawn
// around `p`. The pointer leaves the map first, so every item starts its
// pop-out afresh and its outline is exactly its frame.
struct Pointed {
    std::optional<TreemapItem> hovered;
    bool outline_around = false;
};

Pointed point_at(Harness& h, ImVec2 p) {
    h.move_to(ImVec2(2, 2));
    h.move_to(p);
    Pointed out;
    out.hovered = treemap_state(h.app().active()).hovered;
    const auto outline = h.colour_bounds("##central", kOutline);
    out.outline_around = outline && outline->Min.x <= p.x + 0.5f && outline->Max.x >= p.x - 0.5f &&
                         outline->Min.y <= p.y + 0.5f && outline->Max.y >= p.y - 0.5f;
    return out;
}

// Points along the middle lines of `r`, one pixel apart.
std::vector<ImVec2> crossing_points(const Rect& r) {
    std::vector<ImVec2> out;
    const ImVec2 c = centre(r);
    for (float x = r.min_x + 0.5f; x < r.max_x; x += 1) out.emplace_back(x, c.y);
    for (float y = r.min_y + 0.5f; y < r.max_y; y += 1) out.emplace_back(c.x, y);
    return out;
}

// Every point inside `r` hovers an item whose outline is drawn around it; at
// least `min_files` different items are met.
void expect_hover_meets_drawing(Harness& h, const Rect& r, size_t min_items) {
    std::set<uint64_t> met;
    size_t mismatches = 0;
    for (const ImVec2 p : crossing_points(r)) {
        const Pointed at = point_at(h, p);
        ASSERT_TRUE(at.hovered) << p.x << "," << p.y;
        if (!at.outline_around) ++mismatches;
        met.insert(at.hovered->node);
    }
    EXPECT_EQ(mismatches, 0u) << "points whose hovered item is drawn elsewhere";
    EXPECT_GE(met.size(), min_items);
}

// Opens the menu on `p` and chooses "Delete"; returns what went to the trash.
std::vector<std::string> delete_at(Harness& h, ImVec2 p) {
    std::vector<std::string> trashed;
    h.app().services.move_to_trash = [&trashed](const std::string& path) {
        trashed.push_back(path);
        return std::optional<std::string>();
    };
    h.click(p, 1);
    ImGuiWindow* menu = ImGui::FindWindowByName("##context_menu");
    EXPECT_TRUE(menu != nullptr && menu->Active);
    if (menu == nullptr) return trashed;
    // "Delete" is the fourth entry, below the separator.
    h.click(ImVec2(menu->Pos.x + 90, menu->Pos.y + 128));
    h.app().services.move_to_trash = nullptr;
    return trashed;
}

TEST(TreemapOpenGroup, ThePointerMeetsTheFileDrawnUnderIt) {
    Harness h(fake_scans());
    Tab& tab = scan(h, group_tree);
    const LayoutItem* group = top_item(tab, GROUP_NODE);
    ASSERT_NE(group, nullptr);
    h.click(centre(group->rect));
    wait(h, 260ms);
    ASSERT_TRUE(tab.view.layout.expanded_groups.contains(0));
    h.frame();
    group = top_item(tab, GROUP_NODE);
    const Rect area = *tab.view.layout.last_layout_rect;
    const Rect frame = place_item(*group, 0, 0, area).frame;
    const Rect inner = inner_rect(frame);
    ASSERT_GT(inner.width(), 40);
    ASSERT_GT(inner.height(), 40);

    // The header's title ("Other (300 files)") never runs into the size on
    // its right, also in a longer language.
    set_language(language_holder(), Language::German);
    h.move_to(ImVec2(2, 2));
    std::optional<float> title_right, size_left;
    for (const ImDrawVert& v : h.window_vertices("##central")) {
        if (v.pos.y < frame.min_y || v.pos.y > frame.min_y + kFolderHeader ||
            v.pos.x < frame.min_x || v.pos.x > frame.max_x) {
            continue;
        }
        if (v.col == IM_COL32(0xff, 0xff, 0xff, 0xff)) {
            title_right = std::max(title_right.value_or(v.pos.x), v.pos.x);
        } else if (v.col == IM_COL32(0xc8, 0xc8, 0xd2, 0xff)) {
            size_left = std::min(size_left.value_or(v.pos.x), v.pos.x);
        }
    }
    set_language(language_holder(), Language::English);
    ASSERT_TRUE(size_left.has_value());
    if (title_right) {
        EXPECT_LT(*title_right, *size_left);
    }

    expect_hover_meets_drawing(h, inner, 5);

    // A primary click on a file inside acts on that file (nothing happens to
    // a file), so the group stays open; a click on its header closes it.
    const ImVec2 inside = centre(inner);
    const Pointed at = point_at(h, inside);
    ASSERT_TRUE(at.hovered && at.hovered->node != GROUP_NODE);
    h.click(inside);
    wait(h, 260ms);
    EXPECT_TRUE(tab.view.layout.expanded_groups.contains(0));

    // The secondary click targets the file drawn there, and "Delete" trashes
    // exactly that file; after the relayout its rectangle is gone.
    const uint64_t file = at.hovered->node;
    const std::string name(tab.tree[file].name());
    ASSERT_EQ(delete_at(h, inside), std::vector<std::string>{"/srv/data/" + name});
    EXPECT_TRUE(tab.tree[file].name().empty());
    h.move_to(ImVec2(2, 2));
    h.frame();
    const Pointed after = point_at(h, inside);
    ASSERT_TRUE(after.hovered);
    EXPECT_NE(after.hovered->node, file) << "the trashed file is no longer drawn or hit";
    EXPECT_TRUE(after.outline_around);

    h.click(ImVec2(inside.x, frame.min_y + 8));
    wait(h, 260ms);
    EXPECT_FALSE(tab.view.layout.expanded_groups.contains(0));
}

TEST(TreemapOpenFolder, OnTheAreasEdgeThePointerMeetsTheItemDrawnUnderIt) {
    Harness h(fake_scans());
    Tab& tab = scan(h, edge_tree);
    const LayoutItem* left = top_item(tab, 1);
    ASSERT_NE(left, nullptr);
    const Rect area = *tab.view.layout.last_layout_rect;
    ASSERT_EQ(left->rect.min_x, area.min_x) << "the folder lies on the area's edge";
    h.click(centre(left->rect));
    wait(h, 260ms);
    ASSERT_TRUE(tab.view.layout.expanded_folders.contains(1));
    h.frame();
    left = top_item(tab, 1);
    const Rect frame = place_item(*left, 0, 0, area).frame;

    expect_hover_meets_drawing(h, frame, 6);

    // The secondary click and the trash act on the file drawn under the
    // pointer, also right at its edge.
    for (const ImVec2 p : crossing_points(inner_rect(frame))) {
        const Pointed at = point_at(h, p);
        if (!at.hovered || at.hovered->node == 1) continue;
        const uint64_t file = at.hovered->node;
        ASSERT_TRUE(at.outline_around);
        const std::string name(tab.tree[file].name());
        ASSERT_EQ(delete_at(h, p), std::vector<std::string>{"/srv/data/left/" + name});
        h.frame();
        const auto contents = open_contents(layout_source(tab), tab.view.layout,
                                            place_item(*top_item(tab, 1), 0, 0, area));
        ASSERT_TRUE(contents);
        EXPECT_FALSE(contents->layout.empty());
        for (const LayoutItem& item : contents->layout) EXPECT_NE(item.node, file);
        return;
    }
    ADD_FAILURE() << "no file was met inside the opened folder";
}

int display_index(const char* name) {
    for (int i = 0; i < GImGui->Windows.Size; ++i) {
        if (std::strcmp(GImGui->Windows[i]->Name, name) == 0) return i;
    }
    return -1;
}

TEST(TreemapMenu, AtTheBottomRightCornerTheMenuOpensWholeAboveTheStatusBar) {
    Harness h(fake_scans());
    Tab& tab = scan(h, edge_tree);
    const ImVec2 corner(1200 - 10, 800 - 32 - 6);
    const Pointed at = point_at(h, corner);
    ASSERT_TRUE(at.hovered && at.hovered->node != GROUP_NODE);
    h.click(corner, 1);
    ImGuiWindow* menu = ImGui::FindWindowByName("##context_menu");
    ASSERT_TRUE(menu != nullptr && menu->Active);
    EXPECT_GE(menu->Pos.x, 0);
    EXPECT_GE(menu->Pos.y, 0);
    EXPECT_LE(menu->Pos.x + menu->Size.x, 1200);
    EXPECT_LE(menu->Pos.y + menu->Size.y, 800);
    EXPECT_GT(display_index("##context_menu"), display_index("##status"))
        << "the menu is drawn above the status bar";
    EXPECT_GT(display_index("##context_menu"), display_index("##central"));
    h.click(ImVec2(2, 2));  // closes it
    ASSERT_FALSE(tab.view.context_target);
    // "Delete", the last entry, takes the click.
    const std::string path = tab.tree.full_path(at.hovered->node, tab.root_path);
    EXPECT_EQ(delete_at(h, corner), std::vector<std::string>{path});
}

}  // namespace
}  // namespace vellora
