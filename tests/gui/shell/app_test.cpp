// Application state: start-up, theme and language changes, the repaint rule,
// the window geometry, the settings written on exit and the history overlay.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "gui/shell/app_actions.h"
#include "gui/harness.h"
#include "gui/shell/system_theme.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Leaving desktop_dark empty stands for a desktop that states no colour preference.
HarnessOptions with_config(const std::string& text, std::optional<bool> desktop_dark = {}) {
    HarnessOptions options;
    options.config_text = text;
    options.desktop_dark = desktop_dark;
    return options;
}

TEST(StartUp, BuildsTheStateFromTheSettings) {
    Harness h(with_config(R"({"theme": "Light", "language": "German"})"));
    const AppState& app = h.app();
    EXPECT_EQ(app.tabs.size(), 1u);
    EXPECT_TRUE(tab_is_empty(app.active()));
    EXPECT_TRUE(app.palette.is_light);
    EXPECT_EQ(app.palette.bg, Colour::hex(0xf8fafc));
    EXPECT_EQ(current_palette()->bg, Colour::hex(0xf8fafc));  // stored in the context
    EXPECT_EQ(std::string(tr().new_tab), "Neuer Tab");
    EXPECT_TRUE(app.history_store.has_value());
    EXPECT_EQ(app.history.history_width, 400.0f);
    // The palette starts dirty, and the first frame applies it and clears the flag.
    EXPECT_TRUE(app.palette_dirty);
    h.frame();
    EXPECT_FALSE(h.app().palette_dirty);
    // Nothing is written before a change or the end.
    EXPECT_EQ(read_file(h.config_path()), R"({"theme": "Light", "language": "German"})");
}

// With System, an unknown desktop preference gives dark colours, while a stated one is followed.
TEST(Theme, SystemFollowsTheDesktopAndFallsBackToDark) {
    const struct {
        std::optional<bool> desktop_dark;
        bool expect_dark;
    } cases[] = {{std::nullopt, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        Harness h(with_config(R"({"theme": "System"})", c.desktop_dark));
        EXPECT_EQ(h.app().palette.is_dark, c.expect_dark);
        EXPECT_EQ(h.app().palette.theme, Theme::System);
        EXPECT_EQ(h.app().palette.bg, make_palette(c.expect_dark).bg);
    }
}

TEST(Theme, OnlyAStatedDesktopPreferenceChoosesTheColours) {
    const struct {
        const char* value;
        std::optional<bool> dark;
    } cases[] = {{"prefer-dark", true},
                 {"prefer-light", false},
                 {"default", std::nullopt},
                 {"", std::nullopt},
                 {"something-new", std::nullopt}};
    // Only "prefer-dark" and "prefer-light" decide anything; every other value, including ones not
    // known to the code, gives no preference.
    for (const auto& c : cases) EXPECT_EQ(dark_from_color_scheme(c.value), c.dark) << c.value;
}

TEST(Theme, ALightOrDarkThemeIgnoresTheDesktop) {
    Harness light(with_config(R"({"theme": "Light"})", true));
    EXPECT_TRUE(light.app().palette.is_light);
    Harness dark(with_config(R"({"theme": "Dark"})", false));
    EXPECT_TRUE(dark.app().palette.is_dark);
}

TEST(Theme, RegainingFocusLooksAtTheDesktopAgain) {
    Harness h(with_config(R"({"theme": "System"})", true));
    bool desktop_dark = false;
    h.app().services.desktop_prefers_dark = [&] { return std::optional<bool>(desktop_dark); };
    h.frame();
    // The desktop is asked only on a frame with focus_gained, so a plain frame keeps dark although
    // the desktop now answers light.
    EXPECT_TRUE(h.app().palette.is_dark);  // only focus changes trigger a look
    FrameInput focus;
    focus.focus_gained = true;
    h.frame(focus);
    EXPECT_TRUE(h.app().palette.is_light);
    EXPECT_EQ(current_palette()->bg, Colour::hex(0xf8fafc));
    desktop_dark = true;
    h.frame(focus);
    EXPECT_TRUE(h.app().palette.is_dark);

    // A fixed theme stays as it is.
    apply_tab_action(h.app(), tab_action::SetTheme{Theme::Light}, h.now());
    h.frame(focus);
    EXPECT_TRUE(h.app().palette.is_light);
    // Under a fixed theme a focus frame still records the desktop's answer in system_dark, but the
    // colours stay light.
    EXPECT_TRUE(h.app().palette.system_dark);
}

TEST(Theme, ChangingItAppliesSavesAndAnnouncesIt) {
    Harness h(with_config(R"({"theme": "Dark"})", false));
    h.frame();
    add_toast(h.app().toasts, "warm the icon cache", ToastKind::Info, h.now());
    h.frame({}, std::chrono::milliseconds(300));
    // A 300 ms frame with a notification on screen fills the icon cache, so the check below can
    // see it emptied.
    ASSERT_GT(h.app().icon_cache.size(), 0u);

    apply_tab_action(h.app(), tab_action::SetTheme{Theme::Light}, h.now());
    EXPECT_TRUE(h.app().palette.is_light);
    // Changing the theme empties the icon cache.
    EXPECT_EQ(h.app().icon_cache.size(), 0u);
    EXPECT_EQ(h.app().toasts.items.back().message, "Theme: Light");
    EXPECT_NE(read_file(h.config_path()).find("\"theme\": \"Light\""), std::string::npos);

    // System with a light desktop: light colours, named "System".
    apply_tab_action(h.app(), tab_action::SetTheme{Theme::System}, h.now());
    EXPECT_TRUE(h.app().palette.is_light);
    EXPECT_EQ(h.app().toasts.items.back().message, "Theme: System");

    // Choosing the theme in force still rewrites the file and announces it.
    std::filesystem::remove(h.config_path());
    apply_tab_action(h.app(), tab_action::SetTheme{Theme::System}, h.now());
    EXPECT_TRUE(std::filesystem::exists(h.config_path()));
    // The four notifications are the warm-up, Light, System and System again: choosing the same
    // theme is announced as well.
    EXPECT_EQ(h.app().toasts.items.size(), 4u);
}

TEST(Language, ChangingItSwitchesTextsSavesAndAnnouncesIt) {
    Harness h;
    apply_tab_action(h.app(), tab_action::SetLanguage{Language::Russian}, h.now());
    EXPECT_EQ(h.app().toasts.items.back().message,
              "\xD0\xAF\xD0\xB7\xD1\x8B\xD0\xBA: \xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8"
              "\xD0\xB9");  // "Язык: Русский"
    EXPECT_EQ(language_holder().language(), Language::Russian);
    EXPECT_NE(read_file(h.config_path()).find("\"language\": \"Russian\""), std::string::npos);
    apply_tab_action(h.app(), tab_action::SetLanguage{Language::Dutch}, h.now());
    // The announcement is written in the newly chosen language.
    EXPECT_EQ(h.app().toasts.items.back().message, "Taal: Nederlands");
}

TEST(Repaint, FollowsScansAndNotifications) {
    Harness h;
    // With nothing running, the default request leaves repainting to input.
    EXPECT_EQ(h.frame().repaint, RepaintRequest{});  // idle: only on input
    add_toast(h.app().toasts, "hello", ToastKind::Info, h.now());
    EXPECT_EQ(h.frame().repaint.kind, RepaintRequest::Now);
    // A 6-second frame outlives the notification, so the next frame returns to idle.
    h.frame({}, std::chrono::seconds(6));  // the notification expired
    EXPECT_EQ(h.frame().repaint, RepaintRequest{});
    h.app().active().scanning = true;  // wins over notifications
    add_toast(h.app().toasts, "hello", ToastKind::Info, h.now());
    // A running scan asks for a repaint after 100 ms, even with a notification pending that would
    // otherwise ask for one now.
    EXPECT_EQ(repaint_policy(h.app()),
              (RepaintRequest{RepaintRequest::After, std::chrono::milliseconds(100)}));
}

TEST(Geometry, IsCapturedEveryFrameAndWrittenOnExit) {
    Harness h;
    FrameInput input;
    input.window.outer_position = std::make_pair(-20.0f, 35.0f);
    input.window.inner_size = std::make_pair(1000.0f, 700.0f);
    input.window.maximized = true;
    h.frame(input);
    const WindowState& state = h.app().config.window_state;
    EXPECT_EQ(state.x, -20.0f);
    EXPECT_EQ(state.y, 35.0f);
    EXPECT_EQ(state.width, 1000.0f);
    EXPECT_TRUE(state.maximized);
    // The geometry is kept in memory only; the file does not exist until on_exit.
    EXPECT_FALSE(std::filesystem::exists(h.config_path()));

    FrameInput unknown;  // nothing known this frame: the size stays
    h.frame(unknown);
    EXPECT_EQ(h.app().config.window_state.width, 1000.0f);
    // A frame with no window data keeps the last size but resets maximized to false.
    EXPECT_FALSE(h.app().config.window_state.maximized);

    on_exit(h.app());
    const std::string text = read_file(h.config_path());
    EXPECT_NE(text.find("\"x\": -20.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"width\": 1000.0"), std::string::npos) << text;
}

// What reaches the settings file must open again on the same screens: a size
// beyond the largest monitor and a window dragged off every monitor come back.
TEST(Geometry, IsKeptOnTheMonitorsBeforeItIsWritten) {
    Harness h;
    FrameInput input;
    input.window.monitors = {{0, 0, 1280, 900}, {1280, 0, 1024, 768}};
    input.window.outer_position = std::make_pair(9000.0f, -5000.0f);
    input.window.inner_size = std::make_pair(40000.0f, 600.0f);
    h.frame(input);
    // The monitors span x 0 to 2304. The width of 40000 is cut to 1280, the width of the wider
    // monitor, and the position far off every screen comes back to (1280, 0), the second monitor's
    // corner. The height of 600 is unchanged.
    EXPECT_EQ(h.app().config.window_state, (WindowState{1280, 0, 1280, 600, false, false}));

    on_exit(h.app());
    const std::string text = read_file(h.config_path());
    EXPECT_NE(text.find("\"x\": 1280.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"width\": 1280.0"), std::string::npos) << text;
}

TEST(HistoryOverlay, APressOutsideThePanelClosesIt) {
    Harness h;
    h.press(Key::H, true);
    ASSERT_TRUE(h.app().history.history_open);
    // The panel spans x 800 to 1200, so x 1100 is inside it; x 300 lies on the central area.
    h.click(ImVec2(1200 - 100, 400));  // inside the panel
    EXPECT_TRUE(h.app().history.history_open);
    h.click(ImVec2(300, 400));  // on the central area
    EXPECT_FALSE(h.app().history.history_open);
}

}  // namespace
}  // namespace vellora
