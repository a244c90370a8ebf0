// The confirmation dialogs: the modal frame (Escape, backdrop, order above
// other windows, fixed dark colours), "Delete from history?", "Clear
// history?" and "Change drive type?".
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gui/chrome/status_bar.h"
#include "gui/dialogs/dialogs.h"
#include "gui/harness.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

// This id is both the entry's id in the index and the stem of its .bin file, so the tests can
// check the file's removal by path.
constexpr const char* kEntryId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The dialog window titled `title` (confirm dialogs use the title as id), if
// it was drawn in the last frame.
ImGuiWindow* dialog_window(const std::string& title) {
    // ImGui shows only the part of the name before "##". The window counts only if it is Active,
    // which means it was submitted in the most recent frame.
    const std::string name = title + "##modal:" + title;
    ImGuiWindow* w = ImGui::FindWindowByName(name.c_str());
    return w != nullptr && w->Active ? w : nullptr;
}

// Frames until a freshly opened dialog has measured itself and is drawn.
void settle(Harness& h) {
    h.frame();
    h.frame();
}

ImVec2 centre(const ImRect& r) {
    return ImVec2((r.Min.x + r.Max.x) / 2, (r.Min.y + r.Max.y) / 2);
}

// The two buttons of a confirm dialog: the confirm button is the one filled
// in the style's colour, "Cancel" (80 px wide in English) lies 8 px to its
// left.
struct Buttons {
    ImRect cancel;
    ImRect confirm;
};

Buttons find_buttons(const Harness& h, const std::string& title, Colour confirm_fill) {
    const std::string window = title + "##modal:" + title;
    const auto confirm = h.colour_bounds(window.c_str(), confirm_fill.im());
    EXPECT_TRUE(confirm.has_value());
    // When the confirm fill is not drawn, the expectation fails and an empty Buttons comes back. A
    // later click would then go to the centre of a zero rectangle.
    if (!confirm) return {};
    // Cancel is not found by its colour. Its rectangle is derived instead: 80 px wide, ending 8 px
    // before the confirm button's left edge, so from Min.x - 88 to Min.x - 8, with the confirm
    // button's vertical extent.
    const ImRect cancel(confirm->Min.x - 88, confirm->Min.y, confirm->Min.x - 8, confirm->Max.y);
    // Its outline is drawn just inside that rectangle.
    const auto outline = h.colour_bounds(window.c_str(), kDialogOutline.im());
    // This checks that the derived cancel rectangle really matches the drawn outline: its centre
    // must lie inside the outline's bounds.
    EXPECT_TRUE(outline && outline->Contains(cancel.GetCenter()));
    return Buttons{cancel, *confirm};
}

// One saved entry in the store, with its .bin file.
void add_entry(Harness& h, const std::string& root) {
    HistoryStore& store = *h.app().history_store;
    HistoryEntry e;
    e.id = kEntryId;
    e.root_path = root;
    // Inserting at the front makes this the newest entry. save_index must report no error, or the
    // entry would exist only in memory.
    store.entries.insert(store.entries.begin(), e);
    // An ASSERT inside a void helper returns from the helper only. The calling test goes on after
    // the failure.
    ASSERT_FALSE(save_index(store).has_value());
    // The temporary ofstream writes one byte and closes at the end of the statement, so the file
    // is on disk before any dialog runs.
    std::ofstream(store.history_dir + "/" + e.id + ".bin") << "x";
}

using Toasts = std::vector<std::pair<std::string, ToastKind>>;

Toasts toasts(Harness& h) {
    // The list is flattened to (message, kind) pairs, so a whole expected list, the empty one
    // included, is compared in one EXPECT_EQ.
    Toasts out;
    for (const Toast& t : h.app().toasts.items) out.emplace_back(t.message, t.kind);
    return out;
}

enum class Answer { Confirm, Cancel, Escape };

void answer(Harness& h, const char* title, Answer a, Colour confirm_fill) {
    // Escape is a key press and needs no buttons. The other two answers click the centre of a
    // button located from the drawn colours.
    if (a == Answer::Escape) {
        h.press(Key::Escape);
        return;
    }
    const Buttons b = find_buttons(h, title, confirm_fill);
    h.click(centre(a == Answer::Confirm ? b.confirm : b.cancel));
}

TEST(ModalFrame, DrawsADarkCentredWindowOverADimmedScreenInBothThemes) {
    // Each theme gets its own Harness. The dialog's fill must be the same dark colour under the
    // light theme as under the dark one.
    for (const char* theme : {R"({"theme": "Light"})", R"({"theme": "Dark"})"}) {
        HarnessOptions options;
        options.config_text = theme;
        Harness h(options);
        h.app().clear_history_requested = true;
        settle(h);
        ImGuiWindow* w = dialog_window(tr().history_clear_title);
        ASSERT_NE(w, nullptr) << theme;
        // Centred on the screen and no wider than its content limit allows.
        EXPECT_NEAR(w->Pos.x + w->Size.x / 2, 600, 1) << theme;
        EXPECT_NEAR(w->Pos.y + w->Size.y / 2, 400, 1) << theme;
        // The window may be no wider than the content width plus padding on both sides, with half
        // a pixel of slack.
        EXPECT_LE(w->Size.x, kConfirmWidth + 2 * kDialogPadding.x + 0.5f);
        EXPECT_TRUE(h.drew_colour(kDialogFill.im())) << theme;
        // The backdrop: black at alpha 180 over the whole screen.
        const auto dim = h.colour_bounds(Colour{0, 0, 0, kBackdropAlpha}.im());
        ASSERT_TRUE(dim.has_value());
        EXPECT_EQ(dim->Min.x, 0);
        EXPECT_EQ(dim->Min.y, 0);
        EXPECT_EQ(dim->Max.x, 1200);
        EXPECT_EQ(dim->Max.y, 800);
        const Buttons b = find_buttons(h, tr().history_clear_title, kDialogDanger);
        EXPECT_GE(b.confirm.GetWidth(), 80);
        EXPECT_GE(b.confirm.GetHeight(), 28);
    }
}

TEST(ModalFrame, TheBackdropTakesThePointerFromTheWindowsUnderIt) {
    Harness h;
    h.app().clear_history_requested = true;
    settle(h);
    // (20, 400) lies left of the centred dialog, over the backdrop.
    h.move_to(ImVec2(20, 400));
    h.frame();
    ImGuiWindow* hovered = GImGui->HoveredWindow;
    ASSERT_NE(hovered, nullptr);
    EXPECT_NE(std::strstr(hovered->Name, "modal:backdrop"), nullptr) << hovered->Name;
    // A click on it answers nothing and leaves the dialog above everything.
    h.click(ImVec2(20, 400));
    settle(h);
    // The request flag is still set after the click, which shows that no answer was taken.
    EXPECT_TRUE(h.app().clear_history_requested);
    ImGuiWindow* top = nullptr;
    // The last active window in GImGui->Windows is taken as the one shown on top.
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active) top = w;
    }
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top, dialog_window(tr().history_clear_title)) << top->Name;
}

// Every glyph of a dialog keeps clear of its frame: the title within its bar,
// the texts and buttons within the body, in English and in longer languages.
TEST(ModalFrame, TitlesAndTextsKeepClearOfTheFrame) {
    for (const Language language : {Language::English, Language::German, Language::Russian}) {
        // Dialog 0 is "Clear history?", 1 is the drive type change from SSD to HDD, and 2 is the
        // rename of node 0 to "report.txt".
        for (const int dialog : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(language)) + "/" + std::to_string(dialog));
            Harness h(test::fake_scans());
            set_language(language_holder(), language);
            if (dialog == 0) h.app().clear_history_requested = true;
            if (dialog == 1) {
                h.app().detected_drive_type = DriveType::SSD;
                h.app().pending_drive_type = DriveType::HDD;
            }
            if (dialog == 2) h.app().active().pending_rename = PendingRename{0, "report.txt"};
            settle(h);
            ImGuiWindow* w = nullptr;
            // The dialog is the last active window with "##modal:" in its name that is not the
            // backdrop.
            for (ImGuiWindow* x : GImGui->Windows) {
                if (x->Active && std::strstr(x->Name, "##modal:") != nullptr &&
                    std::strstr(x->Name, "backdrop") == nullptr) {
                    w = x;
                }
            }
            ASSERT_NE(w, nullptr);
            const ImRect box = w->Rect();
            // The bar's height as the window measured it when it began.
            const float title_bottom = box.Min.y + w->CalcFontSize() + 2 * kDialogTitlePadding.y;
            ImFontAtlas* atlas = ImGui::GetIO().Fonts;
            const ImVec2 white = atlas->TexUvWhitePixel;
            // Anti-aliased outlines take their edges from the atlas too.
            const ImFontAtlasCustomRect* lines = atlas->GetCustomRectByIndex(atlas->PackIdLines);
            // The line texture region is turned from texels into UV bounds with TexUvScale.
            const float lines_top = lines->Y * atlas->TexUvScale.y;
            const float lines_bottom = (lines->Y + lines->Height) * atlas->TexUvScale.y;
            const float lines_right = (lines->X + lines->Width) * atlas->TexUvScale.x;
            size_t glyphs = 0;
            for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
                // A vertex that samples neither the white pixel (solid shapes) nor the line region
                // (anti-aliased outlines) samples glyph texels, so only text is checked.
                if (v.uv.x == white.x && v.uv.y == white.y) continue;
                if (v.uv.y >= lines_top && v.uv.y <= lines_bottom && v.uv.x <= lines_right) continue;
                ++glyphs;
                // Glyphs keep 10 px from the side edges. Above the bar's bottom they stay 5 px
                // inside the bar; below it they stay 10 px clear of the bar and of the bottom
                // edge.
                EXPECT_GE(v.pos.x, box.Min.x + 10);
                EXPECT_LE(v.pos.x, box.Max.x - 10);
                if (v.pos.y < title_bottom) {
                    EXPECT_GE(v.pos.y, box.Min.y + 5);
                    EXPECT_LE(v.pos.y, title_bottom - 5);
                } else {
                    EXPECT_GE(v.pos.y, title_bottom + 10);
                    EXPECT_LE(v.pos.y, box.Max.y - 10);
                }
            }
            // ImGui draws each glyph as a four-vertex quad, so more than 40 vertices means about
            // ten characters or more. This keeps the loop from passing when no text was drawn.
            EXPECT_GT(glyphs, 40u);
        }
    }
}

TEST(ModalFrame, StaysAboveNotificationsAndTheHistoryPanel) {
    Harness h;
    // The dialog opens while the history panel is open and a notification is showing, and it must
    // still be the top window.
    h.app().history.history_open = true;
    add_toast(h.app().toasts, "note", ToastKind::Info, h.now());
    h.app().clear_history_requested = true;
    settle(h);
    ImGuiWindow* top = nullptr;
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active) top = w;
    }
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top, dialog_window(tr().history_clear_title)) << top->Name;
}

// A folder has many scans: the question names the folder and the scan's date.
TEST(DeleteFromHistory, MessageNamesTheFolderAndTheDateOrTheWordForAnEntry) {
    Harness h;
    add_entry(h, "/data/photos");
    // With the store present, a known id gives the root path, a line break, "Scanned " with the
    // formatted scan time, and a closing sentence. An unknown id, or any id once the store is
    // gone, falls back to the generic text.
    EXPECT_EQ(history_delete_message(h.app(), kEntryId),
              "/data/photos\nScanned " + format_scan_date(Timestamp{}) +
                  ". Its saved data will be deleted.");
    EXPECT_EQ(history_delete_message(h.app(), "missing"), "entry\nSaved data will be deleted.");
    set_language(language_holder(), Language::Russian);
    EXPECT_EQ(history_delete_message(h.app(), "missing"),
              "запись\nСохранённые данные будут удалены.");
    h.app().history_store.reset();
    EXPECT_EQ(history_delete_message(h.app(), kEntryId),
              "запись\nСохранённые данные будут удалены.");
}

TEST(DeleteFromHistory, AnswersDecideWhetherTheEntryGoes) {
    // Each answer runs in a fresh Harness, so the history directory and notifications start out
    // empty. Only Confirm removes both the index entry and the .bin file and posts a Success
    // notification.
    const struct {
        Answer answer;
        bool deleted;
    } cases[] = {{Answer::Confirm, true}, {Answer::Cancel, false}, {Answer::Escape, false}};
    for (const auto& c : cases) {
        Harness h;
        add_entry(h, "/data/photos");
        const std::string bin = h.history_dir() + "/" + kEntryId + ".bin";
        h.app().pending_history_delete = kEntryId;
        settle(h);
        ASSERT_NE(dialog_window(tr().history_delete_title), nullptr);
        answer(h, tr().history_delete_title, c.answer, kDialogDanger);
        // The pending id is cleared as soon as the answer arrives. The dialog is gone after one
        // more frame.
        EXPECT_FALSE(h.app().pending_history_delete.has_value());
        h.frame();
        EXPECT_EQ(dialog_window(tr().history_delete_title), nullptr);
        EXPECT_EQ(h.app().history_store->entries.empty(), c.deleted);
        EXPECT_EQ(std::filesystem::exists(bin), !c.deleted);
        const Toasts expected =
            c.deleted ? Toasts{{"Deleted from history", ToastKind::Success}} : Toasts{};
        EXPECT_EQ(toasts(h), expected);
    }
}

TEST(DeleteFromHistory, AFailureIsAnErrorNotificationAndNoStoreMeansSilence) {
    Harness h;
    // "gone" is not in the store, so confirming fails. The result is a single Error notification,
    // and rfind at position 0 checks the message's prefix.
    h.app().pending_history_delete = "gone";
    settle(h);
    answer(h, tr().history_delete_title, Answer::Confirm, kDialogDanger);
    ASSERT_EQ(h.app().toasts.items.size(), 1u);
    EXPECT_EQ(h.app().toasts.items[0].kind, ToastKind::Error);
    EXPECT_EQ(h.app().toasts.items[0].message.rfind("Failed to delete: ", 0), 0u);

    Harness bare;
    // Without a store, confirming still clears the pending id but posts nothing.
    bare.app().history_store.reset();
    bare.app().pending_history_delete = kEntryId;
    settle(bare);
    answer(bare, tr().history_delete_title, Answer::Confirm, kDialogDanger);
    EXPECT_FALSE(bare.app().pending_history_delete.has_value());
    EXPECT_TRUE(bare.app().toasts.items.empty());
}

TEST(ClearHistory, ConfirmEmptiesTheHistoryAndOtherAnswersKeepIt) {
    const struct {
        Answer answer;
        bool cleared;
    } cases[] = {{Answer::Confirm, true}, {Answer::Cancel, false}, {Answer::Escape, false}};
    // Cancel and Escape also clear the request, but the entry stays.
    for (const auto& c : cases) {
        Harness h;
        add_entry(h, "/data/photos");
        h.app().clear_history_requested = true;
        settle(h);
        answer(h, tr().history_clear_title, c.answer, kDialogDanger);
        EXPECT_FALSE(h.app().clear_history_requested);
        EXPECT_EQ(h.app().history_store->entries.empty(), c.cleared);
        const Toasts expected =
            c.cleared ? Toasts{{"History cleared", ToastKind::Success}} : Toasts{};
        EXPECT_EQ(toasts(h), expected);
    }
    // Without a store, confirming clears the request silently.
    Harness bare;
    bare.app().history_store.reset();
    bare.app().clear_history_requested = true;
    settle(bare);
    answer(bare, tr().history_clear_title, Answer::Confirm, kDialogDanger);
    EXPECT_FALSE(bare.app().clear_history_requested);
    EXPECT_TRUE(bare.app().toasts.items.empty());
}

TEST(ChangeDriveType, MessageNamesTheDetectedAndTheWantedType) {
    Harness h;
    h.app().detected_drive_type = DriveType::SSD;
    h.app().pending_drive_type = DriveType::HDD;
    // The message takes three lines: the detected type, the wanted type, and the effect on speed.
    EXPECT_EQ(drive_change_message(h.app()),
              "We detected the drive as SSD.\nAre you sure you want to scan as HDD?\n"
              "This will affect scanning speed.");
    h.app().detected_drive_type.reset();  // unknown reads as SSD
    h.app().pending_drive_type = DriveType::SSD;
    EXPECT_NE(drive_change_message(h.app()).find("as SSD.\n"), std::string::npos);
}

TEST(ChangeDriveType, ConfirmSwitchesToTheTypeByHandAndCancelChangesNothing) {
    // The pending type is cleared for every answer. Only Confirm sets HDD, marks the choice as
    // manual and posts an Info notification; otherwise drive_type stays at the detected SSD. This
    // dialog's confirm button uses kDialogPrimary rather than the danger fill.
    for (const Answer a : {Answer::Confirm, Answer::Cancel, Answer::Escape}) {
        Harness h;
        h.app().detected_drive_type = DriveType::SSD;
        h.app().pending_drive_type = DriveType::HDD;
        settle(h);
        ASSERT_NE(dialog_window(tr().drive_change_title), nullptr);
        answer(h, tr().drive_change_title, a, kDialogPrimary);
        const bool confirmed = a == Answer::Confirm;
        EXPECT_FALSE(h.app().pending_drive_type.has_value());
        EXPECT_EQ(h.app().drive_type, confirmed ? DriveType::HDD : DriveType::SSD);
        EXPECT_EQ(h.app().drive_type_manual, confirmed);
        const Toasts expected =
            confirmed ? Toasts{{"Selected HDD mode", ToastKind::Info}} : Toasts{};
        EXPECT_EQ(toasts(h), expected);
    }
}

}  // namespace
}  // namespace vellora
