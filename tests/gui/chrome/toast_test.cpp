// Notifications: lifetime, fades, stacking and drawing.
#include <cfloat>

#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/chrome/toast.h"
#include "gui/platform/fonts.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::Harness;

Toast toast_at(Instant created) {
    Toast t;
    t.created = created;
    return t;
}

TEST(ToastAlpha, FadesInOverAFifthOfASecondAndOutOverTheLastThreeTenths) {
    const Instant t0 = Clock::now();
    const struct {
        Clock::duration age;
        uint8_t alpha;
    } cases[] = {
        {0ms, 0},      {100ms, 127},  {200ms, 255}, {2500ms, 255},
        {4700ms, 255}, {4850ms, 127}, {4999ms, 0},  {-1s, 0},  // created "later": age 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toast_alpha(toast_at(t0), t0 + c.age), c.alpha)
            << std::chrono::duration_cast<std::chrono::milliseconds>(c.age).count() << " ms";
    }
}

TEST(ToastList, IdsGrowAndExpiredItemsGo) {
    ToastList list;
    const Instant t0 = Clock::now();
    add_toast(list, "one", ToastKind::Info, t0);
    add_toast(list, "two", ToastKind::Error, t0 + 1s);
    EXPECT_EQ(list.items[0].id, 0u);
    EXPECT_EQ(list.items[1].id, 1u);
    EXPECT_EQ(list.next_id, 2u);
    expire_toasts(list, t0 + 5s);  // exactly its duration: gone
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].message, "two");
    add_toast(list, "three", ToastKind::Info, t0 + 5s);
    EXPECT_EQ(list.items.back().id, 2u);
}

TEST(PlaceToasts, StacksUpwardFromTheCornerAndSkipsInvisibleCards) {
    ToastList list;
    const Instant t0 = Clock::now();
    add_toast(list, "old", ToastKind::Info, t0);
    add_toast(list, "tall", ToastKind::Info, t0 + 1s);
    add_toast(list, "new", ToastKind::Info, t0 + 3s);  // age 0 below: invisible
    auto height = [](const std::string& text) { return text == "tall" ? 45.0f : 15.0f; };

    auto places = place_toasts(list, t0 + 3s, ImVec2(1000, 700), height);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].index, 0u);
    EXPECT_FLOAT_EQ(places[0].min.x, 1000 - 16 - 300);
    EXPECT_FLOAT_EQ(places[0].height, 48);  // one line: the minimum
    EXPECT_FLOAT_EQ(places[0].min.y, 700 - 16 - 48);
    EXPECT_FLOAT_EQ(places[1].height, 45 + 28);
    EXPECT_FLOAT_EQ(places[1].min.y, 700 - 16 - 73 - (48 + 8));

    // When the lowest expires the next one drops into its slot at once.
    places = place_toasts(list, t0 + 5s, ImVec2(1000, 700), height);
    expire_toasts(list, t0 + 5s);
    places = place_toasts(list, t0 + 5s, ImVec2(1000, 700), height);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(list.items[places[0].index].message, "tall");
    EXPECT_FLOAT_EQ(places[0].min.y, 700 - 16 - 73);
}

TEST(PlaceToasts, CardsStayAboveTheStatusBar) {
    ToastList list;
    const Instant t0 = Clock::now();
    add_toast(list, "done", ToastKind::Success, t0);
    auto height = [](const std::string&) { return 15.0f; };
    const auto places = place_toasts(list, t0 + 1s, ImVec2(1000, 700), height, 32);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_LE(places[0].min.y + places[0].height, 700 - 32 - 8);
}

// "Rescanning…" speaks of a running scan: it goes with a short fade as soon
// as the scan has ended, while other notifications keep their time.
TEST(ToastList, ANotificationAboutAScanIsWithdrawnWhenTheScanEnds) {
    ToastList list;
    const Instant t0 = Clock::now();
    add_scan_toast(list, "Rescanning...", 7, t0);
    add_toast(list, "Theme: Dark", ToastKind::Info, t0);
    bool running = true;
    auto is_running = [&](uint64_t scan) { return scan == 7 && running; };
    withdraw_stale_toasts(list, is_running, t0 + 1s);
    expire_toasts(list, t0 + 2s);
    ASSERT_EQ(list.items.size(), 2u);

    running = false;
    withdraw_stale_toasts(list, is_running, t0 + 2s);
    EXPECT_LT(toast_alpha(list.items[0], t0 + 2s + 150ms), 255);  // fading
    expire_toasts(list, t0 + 2s + 300ms);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].message, "Theme: Dark");
}

ImRect bounds(const std::vector<ImDrawVert>& vertices, ImU32 colour) {
    ImRect r(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    for (const ImDrawVert& v : vertices) {
        if (v.col == colour) r.Add(v.pos);
    }
    return r;
}

TEST(ShowToasts, DrawsTheCardInTheBottomRightCorner) {
    test::HarnessOptions options;
    options.config_text = R"({"theme": "Light"})";
    Harness h(options);
    add_toast(h.app().toasts, "Loaded from history", ToastKind::Success, h.now());
    h.frame({}, 0ms);
    EXPECT_TRUE(h.window_vertices("##toast0").empty());  // age 0: not drawn yet

    const size_t textures_before = h.textures().created;
    h.frame({}, 1s);
    const auto vertices = h.window_vertices("##toast0");
    ASSERT_FALSE(vertices.empty());
    // Opaque vertices sit half a pixel inside the shape's edge (the rest is
    // the anti-aliased fringe).
    const ImRect band = bounds(vertices, Colour::hex(0x10b981).im());
    EXPECT_FLOAT_EQ(band.Min.x, 1200 - 16 - 300 + 0.5f);
    EXPECT_FLOAT_EQ(band.Max.x, 1200 - 16 - 0.5f);
    EXPECT_FLOAT_EQ(band.Max.y, 800 - 16 - 0.5f);
    EXPECT_FLOAT_EQ(band.Min.y, 800 - 16 - 48 + 0.5f);
    // The dark fill does not follow the light theme.
    const ImRect fill = bounds(vertices, Colour::hex(0x1e293b).im());
    EXPECT_FLOAT_EQ(fill.Min.x, band.Min.x + 12);
    EXPECT_FLOAT_EQ(fill.Max.y, band.Max.y - 2);
    // The check-mark icon was rasterised at 16 px.
    EXPECT_EQ(h.textures().created, textures_before + 1);
    EXPECT_EQ(h.textures().last_image.width, 16u);

    // Fading out: the card colours carry the alpha, the icon stays opaque.
    h.frame({}, 3850ms);
    const auto faded = h.window_vertices("##toast0");
    EXPECT_TRUE(bounds(faded, Colour::hex(0x10b981).with_alpha(127).im()).GetWidth() > 0);
    h.frame({}, 200ms);
    EXPECT_TRUE(h.app().toasts.items.empty());
}

TEST(ShowToasts, ALongTextMakesTheCardTaller) {
    Harness h;
    add_toast(h.app().toasts,
              "Scan complete: 123456 files, 7890 folders (1.23 TiB) in a folder with a long name",
              ToastKind::Error, h.now());
    h.frame({}, 1s);
    const ImRect band = bounds(h.window_vertices("##toast0"), Colour::hex(0xf43f5e).im());
    // Two lines of 13 px plus the margins: 54 instead of 48.
    EXPECT_FLOAT_EQ(band.GetHeight(), 54 - 1);
}

TEST(ToastText, NumbersStayWholeWithTheirUnits) {
    Harness h;
    ImGui::NewFrame();
    ImFont* font = font_at(kToastTextSize);
    // Padding words move the number across the wrapping edge one character
    // at a time; wherever it falls, it is never split.
    for (size_t pad = 0; pad < 25; ++pad) {
        const std::string message = "Scan complete: " + std::string(pad, 'x') +
                                     " 1 234 567 files, 12 345 folders (186.21 MiB)";
        const std::string lines = wrap_keeping_numbers(font, kToastTextSize, message, kToastWrap);
        size_t start = 0;
        bool saw_size = false, saw_count = false;
        while (start <= lines.size()) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(start, end - start);
            saw_size |= line.find("186.21 MiB") != std::string::npos;
            saw_count |= line.find("1 234 567") != std::string::npos;
            const ImVec2 laid = font->CalcTextSizeA(kToastTextSize, FLT_MAX, kToastWrap, line.c_str());
            EXPECT_LE(laid.y, kToastTextSize * 1.5f) << "the toolkit wraps no line again: " << line;
            start = end + 1;
        }
        EXPECT_TRUE(saw_size) << lines;
        EXPECT_TRUE(saw_count) << lines;
    }
    ImGui::EndFrame();
}

}  // namespace
}  // namespace vellora
