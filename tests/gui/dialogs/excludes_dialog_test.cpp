// The exclude list, driven through whole frames: opened from the header's
// menu and from the notification of "Exclude this folder"; a pattern typed
// and entered is saved at once (an unreadable settings file kept aside
// first), one that cannot work is refused with the reason, a removed one
// leaves the saved settings, the switches are saved too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <imgui_internal.h>

#include "gui/base/ui_language.h"
#include "gui/dialogs/dialogs_frame.h"
#include "gui/file_actions/file_actions.h"
#include "gui/harness.h"
#include "settings/config.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Fixture {
    Harness h;
    explicit Fixture(HarnessOptions options = {}) : h(std::move(options)) { h.frame(); }
    std::string window() const { return std::string(tr().excludes_title) + "##modal:excludes"; }
    bool shown() {
        ImGuiWindow* w = ImGui::FindWindowByName(window().c_str());
        return w != nullptr && w->Active && h.app().excludes_editor.has_value();
    }
    // The language button of the header, then the entry below the languages.
    void open_from_header() {
        const float language_x = 1200 - 8 - 32 - 4 - 32;
        h.click(ImVec2(language_x + 16, 6 + 16));
        h.frame();
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        ImGuiWindow* menu = g.OpenPopupStack.back().Window;
        ASSERT_TRUE(menu != nullptr && menu->Active);
        h.click(ImVec2(menu->Pos.x + menu->Size.x / 2, menu->Pos.y + menu->Size.y - 4 - 16));
        h.frame();
        h.frame();
        h.frame();  // the field has taken the keyboard
    }
    // Empties the new pattern's field: the field lets go of the keyboard
    // (a click on the dialog's title) and takes it again.
    void clear_field() {
        ImGuiWindow* dialog = ImGui::FindWindowByName(window().c_str());
        ASSERT_NE(dialog, nullptr);
        h.click(ImVec2(dialog->Pos.x + dialog->Size.x / 2, dialog->Pos.y + 8));
        h.app().excludes_editor->new_pattern.clear();
        h.app().excludes_editor->focus_new = true;
        h.frame();
        h.frame();
    }
    void enter(const char* pattern) {
        h.type(pattern);
        h.press_enter();
        h.frame();
    }
    Config saved() const { return parse_config(read_file(h.config_path())).value_or(Config{}); }
};

TEST(ExcludesDialog, EnteredPatternsAreSavedAtOnceAndBadOnesRefused) {
    HarnessOptions options;
    options.config_text = "{ not json";
    Fixture f(options);
    f.open_from_header();
    ASSERT_TRUE(f.shown());
    f.enter("*.iso");
    f.enter("  node_modules/ ");
    EXPECT_EQ(f.h.app().config.exclude_patterns,
              (std::vector<std::string>{"*.iso", "node_modules/"}));
    EXPECT_EQ(f.saved().exclude_patterns, f.h.app().config.exclude_patterns);
    // The unreadable file the settings replaced is kept beside them.
    EXPECT_EQ(read_file(f.h.config_path() + ".invalid"), "{ not json");

    const struct {
        const char* pattern;
        const char* why;
    } refused[] = {
        {"[abc", tr().excludes_why_bracket},
        {"*.iso", tr().excludes_why_listed},
        {"/home/../etc", tr().excludes_why_dots},
        {"*", tr().excludes_why_everything},
    };
    for (const auto& r : refused) {
        f.enter(r.pattern);
        EXPECT_EQ(f.h.app().excludes_editor->refusal, fill(tr().excludes_refused, r.why))
            << r.pattern;
        EXPECT_EQ(f.saved().exclude_patterns.size(), 2u) << r.pattern;
        // The refused text stays in the field to be corrected.
        EXPECT_EQ(f.h.app().excludes_editor->new_pattern, r.pattern);
        f.clear_field();
    }

    // The first pattern's Remove button: the topmost of the dialog's
    // buttons, at the right end of its row.
    const std::optional<ImRect> buttons =
        f.h.colour_bounds(f.window().c_str(), Colour::hex(0x334155).im());
    ASSERT_TRUE(buttons.has_value());
    f.h.click(ImVec2(buttons->Max.x - 10, buttons->Min.y + 8));
    f.h.frame();
    EXPECT_EQ(f.saved().exclude_patterns, std::vector<std::string>{"node_modules/"});

    // Escape closes it; what was saved stays.
    f.h.press(Key::Escape);
    f.h.frame();
    EXPECT_FALSE(f.shown());
    EXPECT_EQ(load_config().exclude_patterns, std::vector<std::string>{"node_modules/"});
}

TEST(ExcludesDialog, SwitchesAreSavedAndExcludeThisFolderLeadsToTheList) {
    Fixture f;
    Tab& tab = f.h.app().active();
    tab.root_path = "/data/scan";
    for (const ScanMessage& m : test::small_scan_messages(0, "scan", 3)) tab.tree.apply(m);
    f.h.frame();
    perform_file_action(f.h.app(), FileAction::Exclude, 1);
    ASSERT_FALSE(f.h.app().toasts.items.empty());
    const Toast& toast = f.h.app().toasts.items.back();
    EXPECT_EQ(toast.button, tr().excludes_edit_list);
    EXPECT_EQ(f.h.app().excludes_toast, toast.id);

    f.open_from_header();
    ASSERT_TRUE(f.shown());
    EXPECT_EQ(f.h.app().config.exclude_patterns.size(), 1u);
    // The two switches, just above "Done".
    ImGuiWindow* dialog = ImGui::FindWindowByName(f.window().c_str());
    ASSERT_NE(dialog, nullptr);
    const std::optional<ImRect> button = f.h.colour_bounds(f.window().c_str(), kDialogPrimary.im());
    ASSERT_TRUE(button.has_value());
    const float box = ImGui::GetFrameHeight();
    const float kernfs_y = button->Min.y - 10 - 6 - box / 2;
    const float caches_y = kernfs_y - box - 6;
    f.h.click(ImVec2(dialog->Pos.x + 20 + box / 2, caches_y));
    f.h.frame();
    EXPECT_TRUE(f.saved().exclude_caches);
    EXPECT_FALSE(f.saved().exclude_kernfs);
    f.h.click(ImVec2(dialog->Pos.x + 20 + box / 2, kernfs_y));
    f.h.frame();
    EXPECT_TRUE(f.saved().exclude_kernfs);
}

}  // namespace
}  // namespace vellora
