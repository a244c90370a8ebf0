// The top bar: tab titles and widths, the tab strip, theme and language.
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "gui/drawing/flags.h"
#include "gui/harness.h"
#include "gui/chrome/header.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kWidth = 1200;
constexpr float kTabMid = 44 - 16;  // tabs sit at the bottom of the 44 px bar

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TabTitle, NamesAndShortening) {
    FilesystemInfo ext4;
    ext4.fs_type = "ext4";
    FilesystemInfo labelled = ext4;
    labelled.volume_name = "Data";
    const struct {
        std::optional<std::string> root;
        std::optional<FilesystemInfo> fs;
        const char* title;
    } cases[] = {
        {std::nullopt, std::nullopt, "New Tab"},
        {"/", ext4, "EXT4 /"},
        {"/", labelled, "Data /"},
        {"/", std::nullopt, "/"},
        {"/home/ann/photos", std::nullopt, "photos"},
        {"/home/ann/photos/", std::nullopt, "photos"},
        {"/srv/bad\xFF", std::nullopt, "Unknown"},
    };
    Harness h;  // a context for the translation lookup
    for (const auto& c : cases) {
        // On the heap: GCC 12 takes a Tab on the stack for uninitialised
        // when its optional path is assigned (a false -Wmaybe-uninitialized).
        const auto tab = std::make_unique<Tab>();
        tab->root_path = c.root;
        tab->fs_info = c.fs;
        EXPECT_EQ(tab_title(*tab), c.title) << c.root.value_or("(none)");
    }
}

TEST(TabTitle, TruncationCountsCharactersAndWidthCountsBytes) {
    const std::string thirty(30, 'x');
    EXPECT_EQ(truncate_title(thirty), std::string(17, 'x') + "\xE2\x80\xA6");
    EXPECT_EQ(truncate_title(std::string(18, 'y')), std::string(18, 'y'));
    const std::string cyrillic = "Фотографии";  // 10 characters, 20 bytes
    EXPECT_EQ(truncate_title(cyrillic), cyrillic);
    const std::string long_cyrillic = "ДлинноеНазваниеПапки";  // 20 characters
    EXPECT_EQ(truncate_title(long_cyrillic), "ДлинноеНазваниеП\xD0\xB0\xE2\x80\xA6");

    const struct {
        std::string title;
        float m;
        float width;
    } cases[] = {
        {"ab", 10, 120},                    // clamped up
        {"abcd", 12, 124},                  // 4 × 12 + 76
        {cyrillic, 5, 176},                 // 20 bytes × 5 + 76
        {truncate_title(thirty), 11, 200},  // clamped down
    };
    for (const auto& c : cases) EXPECT_EQ(tab_width(c.title, c.m), c.width) << c.title;
}

TEST(ThemeCycle, LightDarkSystemLight) {
    EXPECT_EQ(next_theme(Theme::Light), Theme::Dark);
    EXPECT_EQ(next_theme(Theme::Dark), Theme::System);
    EXPECT_EQ(next_theme(Theme::System), Theme::Light);
}

// Left edges of the tabs as the strip lays them out.
std::vector<float> tab_lefts(const AppState& app) {
    std::vector<float> out;
    float x = 8;
    const float m = text_width(13, "M");
    for (const Tab& tab : app.tabs) {
        out.push_back(x);
        x += tab_width(truncate_title(tab_title(tab)), m) + 4;
    }
    out.push_back(x);  // the new-tab button
    return out;
}

TEST(TabStrip, ClicksSelectAndCloseMarksClose) {
    Harness h;
    while (h.app().tabs.size() < 3) h.press(Key::T, true);
    for (size_t i = 0; i < 3; ++i) h.app().tabs[i].root_path = "/t" + std::to_string(i);
    h.app().active_tab = 2;
    h.frame();
    std::vector<float> lefts = tab_lefts(h.app());

    h.click(ImVec2(lefts[0] + 30, kTabMid));  // the body of an inactive tab
    EXPECT_EQ(h.app().active_tab, 0u);
    h.click(ImVec2(lefts[0] + 30, kTabMid));  // the active tab: nothing
    EXPECT_EQ(h.app().active_tab, 0u);
    ASSERT_EQ(h.app().tabs.size(), 3u);

    // The close mark ends 8 px before the tab's right edge.
    const float right1 = lefts[2] - 4;
    h.click(ImVec2(right1 - 16, kTabMid));
    ASSERT_EQ(h.app().tabs.size(), 2u);
    EXPECT_EQ(h.app().tabs[1].root_path, "/t2");
    EXPECT_EQ(h.app().active_tab, 0u);

    // The "+" button after the last tab opens a new one.
    lefts = tab_lefts(h.app());
    h.click(ImVec2(lefts.back() + 16, kTabMid));
    EXPECT_EQ(h.app().tabs.size(), 3u);
    EXPECT_EQ(h.app().active_tab, 2u);
}

TEST(TabStrip, TheCloseMarkTurnsRedUnderThePointer) {
    Harness h;
    h.press(Key::T, true);
    h.frame();
    const std::vector<float> lefts = tab_lefts(h.app());
    const ImU32 danger = h.app().palette.danger.im();
    h.move_to(ImVec2(lefts[0] + 30, kTabMid));
    EXPECT_FALSE(h.drew_colour(danger));
    // The "x" icon is a texture tinted by its colour: the danger-coloured
    // icon is a texture of its own.
    const size_t before = h.textures().created;
    h.move_to(ImVec2(lefts[1] - 4 - 16, kTabMid));
    EXPECT_GT(h.textures().created, before);
}

// Leftmost header vertex of a colour; the title text starts at x + 40.
std::optional<float> leftmost(const Harness& h, ImU32 colour) {
    std::optional<float> out;
    for (const ImDrawVert& v : h.window_vertices("##header")) {
        if (v.col == colour && (!out || v.pos.x < *out)) out = v.pos.x;
    }
    return out;
}

TEST(TabStrip, AScanningTabShowsItsDot) {
    HarnessOptions options;
    options.fake_scans = true;
    Harness h(options);
    h.frame();
    const ImU32 accent = h.app().palette.accent.im();
    ASSERT_TRUE(leftmost(h, accent).has_value());
    EXPECT_GE(*leftmost(h, accent), 8 + 40 - 1);  // only the active title
    scan_in_tab(h.app().active(), "/busy", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    h.frame();
    // A circle of radius 4 centred at the icon's position + (22, 6).
    EXPECT_NEAR(*leftmost(h, accent), 8 + 12 + 22 - 4, 1.0);
}

TEST(TabStrip, TheNewTabButtonIsInertAtTheLimit) {
    HarnessOptions wide;
    wide.display_size = ImVec2(1800, 800);  // ten tabs of at least 120 px
    Harness h(wide);
    while (h.app().tabs.size() < MAX_TABS) h.press(Key::T, true);
    h.app().active_tab = 0;
    h.frame();
    const std::vector<float> lefts = tab_lefts(h.app());
    ASSERT_LT(lefts.back() + 16, 1800 - 80);
    h.click(ImVec2(lefts.back() + 16, kTabMid));
    EXPECT_EQ(h.app().tabs.size(), MAX_TABS);
    EXPECT_EQ(h.app().active_tab, 0u);
}

const ImVec2 kThemeButton(kWidth - 8 - 16, 22);
const ImVec2 kLanguageButton(kWidth - 8 - 32 - 4 - 16, 22);

TEST(ThemeButton, CyclesAndRewritesTheSettings) {
    HarnessOptions options;
    options.config_text = R"({"theme": "Light"})";
    Harness h(options);
    h.frame();
    ASSERT_EQ(h.app().config.theme, Theme::Light);
    const Theme expected[] = {Theme::Dark, Theme::System, Theme::Light};
    const char* names[] = {"\"Dark\"", "\"System\"", "\"Light\""};
    for (size_t i = 0; i < 3; ++i) {
        h.click(kThemeButton);
        EXPECT_EQ(h.app().config.theme, expected[i]);
        EXPECT_EQ(h.app().palette.theme, expected[i]);
        const std::string text = read_file(h.config_path());
        EXPECT_NE(text.find(names[i]), std::string::npos) << text;
    }
    EXPECT_TRUE(h.app().palette.is_light);
}

// Centre of a row of the language menu (the popup sits 4 px below the button).
ImVec2 language_row(size_t index) {
    return ImVec2(kWidth - 8 - 32 - 4 - 70, 6 + 32 + 4 + 4 + 32 * static_cast<float>(index) + 16);
}

TEST(LanguageMenu, ChoosingALanguageAppliesAndSavesIt) {
    Harness h;
    h.frame();
    ASSERT_EQ(language_holder().language(), Language::English);
    h.click(kLanguageButton);
    h.click(language_row(2));  // Deutsch
    EXPECT_EQ(language_holder().language(), Language::German);
    EXPECT_EQ(h.app().config.language, Language::German);
    EXPECT_NE(read_file(h.config_path()).find("\"German\""), std::string::npos);
    // The menu closed: the same place now hits the central area.
    h.click(language_row(3));
    EXPECT_EQ(language_holder().language(), Language::German);
}

TEST(LanguageMenu, TheLanguageInUseChangesNothing) {
    Harness h;
    h.frame();
    h.click(kLanguageButton);
    h.click(language_row(0));  // English, already in use
    EXPECT_EQ(language_holder().language(), Language::English);
    EXPECT_TRUE(h.app().toasts.items.empty());
    EXPECT_FALSE(std::filesystem::exists(h.config_path()));
}

TEST(Flags, EachLanguageHasItsOwnCachedFlag) {
    Harness h;
    h.frame();
    std::set<std::string> documents;
    for (const Language l : kLanguages) documents.insert(flag_svg(l));
    EXPECT_EQ(documents.size(), kLanguageCount);
    EXPECT_NE(flag_svg(Language::French).find("#0055A4"), std::string::npos);
    EXPECT_EQ(flag_texture_name(Language::Polish, 24), "flag_7_24");

    const size_t before = h.textures().created;
    const auto first = flag_texture(h.textures(), Language::Dutch, 24);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(h.textures().last_image.width, 24u);
    EXPECT_EQ(h.textures().last_image.height, 16u);
    EXPECT_EQ(flag_texture(h.textures(), Language::Dutch, 24), first);
    EXPECT_EQ(h.textures().created, before + 1);
}

}  // namespace
}  // namespace vellora
