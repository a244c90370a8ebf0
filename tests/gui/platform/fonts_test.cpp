#include <gtest/gtest.h>

#include <imgui.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/platform/font_fallback.h"
#include "gui/platform/fonts.h"
#include "gui/base/context_store.h"

namespace vellora {
namespace {

// A context that owns its atlas, as the window's does, so that growth may
// replace it.
class OwnAtlas {
  public:
    OwnAtlas() : previous_(ImGui::GetCurrentContext()) {
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        attach_store(&store_);
        store_.set(build_fonts(*ImGui::GetIO().Fonts));
    }
    ~OwnAtlas() {
        attach_store(nullptr);
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }
    const FontSet& fonts() { return *store_.get<FontSet>(); }

  private:
    ImGuiContext* previous_;
    ImGuiContext* context_;
    ContextStore store_;
};

bool drawn(const FontSet& set, ImWchar c) {
    return set.entries.front().font->FindGlyphNoFallback(c) != nullptr;
}

// Two Japanese names that differ in every character must not share glyphs,
// and both must differ from the replacement character.
TEST(FontGrowth, NamesInOtherScriptsGrowTheAtlasWithTheirOwnGlyphs) {
    if (!FontChain::system().face_for(0x5199)) GTEST_SKIP() << "no font on this system draws CJK";
    OwnAtlas context;
    const ImWchar kShashin = 0x5199, kTokyo = 0x6771;  // 写 (of 写真), 東 (of 東京)
    EXPECT_FALSE(drawn(context.fonts(), kShashin));
    EXPECT_TRUE(drawn(context.fonts(), 0x03B1));  // Greek α from the start
    EXPECT_TRUE(drawn(context.fonts(), 0x0628));  // Arabic ب

    FontGrowth growth(nullptr);
    text_width(14, "\xE5\x86\x99\xE7\x9C\x9F");  // 写真: measured as the breadcrumb does
    text_width(14, "\xE6\x9D\xB1\xE4\xBA\xAC");  // 東京
    EXPECT_FALSE(growth.update());  // starts the build, never waits for it
    EXPECT_TRUE(growth.building());
    growth.wait();
    ASSERT_TRUE(growth.update());
    const FontSet& grown = context.fonts();
    for (const int px : kFontSizes) {
        const ImFont* font = grown.get(static_cast<float>(px));
        const ImFontGlyph* a = font->FindGlyphNoFallback(kShashin);
        const ImFontGlyph* b = font->FindGlyphNoFallback(kTokyo);
        ASSERT_NE(a, nullptr) << px;
        ASSERT_NE(b, nullptr) << px;
        EXPECT_NE(a->U0, b->U0) << px;
        EXPECT_NE(a, font->FindGlyphNoFallback(0xFFFD)) << px;
    }
    EXPECT_TRUE(drawn(grown, 0x771F));  // 真
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.front(), grown.entries.front().font);

    // Characters already in the atlas start no other build.
    text_width(14, "\xE5\x86\x99\xE7\x9C\x9F");
    EXPECT_FALSE(growth.update());
    EXPECT_FALSE(growth.building());
}

// The toolkit counts every allocation in the current context, which belongs
// to the interface thread: growing the atlas never allocates through it on
// another thread.
std::atomic<bool> g_allocated_elsewhere{false};
std::thread::id g_interface_thread;

void* counting_alloc(size_t size, void*) {
    if (std::this_thread::get_id() != g_interface_thread) g_allocated_elsewhere = true;
    return std::malloc(size);
}
void counting_free(void* p, void*) {
    if (p != nullptr && std::this_thread::get_id() != g_interface_thread)
        g_allocated_elsewhere = true;
    std::free(p);
}

TEST(FontGrowth, TheToolkitIsOnlyUsedOnTheInterfaceThread) {
    if (!FontChain::system().face_for(0x5199)) GTEST_SKIP() << "no font on this system draws CJK";
    OwnAtlas context;
    ImGuiMemAllocFunc old_alloc = nullptr;
    ImGuiMemFreeFunc old_free = nullptr;
    void* old_data = nullptr;
    ImGui::GetAllocatorFunctions(&old_alloc, &old_free, &old_data);
    g_interface_thread = std::this_thread::get_id();
    g_allocated_elsewhere = false;
    ImGui::SetAllocatorFunctions(counting_alloc, counting_free);
    {
        FontGrowth growth(nullptr);
        text_width(14, "\xE5\x86\x99");  // 写
        EXPECT_FALSE(growth.update());
        growth.wait();
        EXPECT_TRUE(growth.update());
    }
    EXPECT_TRUE(drawn(context.fonts(), 0x5199));
    EXPECT_FALSE(g_allocated_elsewhere);
    ImGui::SetAllocatorFunctions(old_alloc, old_free, old_data);
}

TEST(FontGrowth, CharactersBeyondSixteenBitsShowAVisibleReplacement) {
    std::string storage;
    EXPECT_EQ(displayable_text("plain", storage), "plain");
    EXPECT_EQ(displayable_text("\xD0\xB4\xE5\x86\x99", storage), "\xD0\xB4\xE5\x86\x99");
    // 😀 and 📁 become ▯, not the "�" of a broken name.
    EXPECT_EQ(displayable_text("a\xF0\x9F\x98\x80" "b\xF0\x9F\x93\x81", storage),
              "a\xE2\x96\xAF" "b\xE2\x96\xAF");
    EXPECT_NE(kWideCharReplacement, "\xEF\xBF\xBD");
}

// The toolkit draws left to right, one character after the other: Hebrew and
// Arabic names are turned into the order they are seen, Arabic letters into
// their joined forms, which the atlas carries from the start.
TEST(FontGrowth, RightToLeftNamesAreDrawnInTheOrderTheyAreSeen) {
    std::string storage;
    // תמונות → seen as תונומת from the left.
    EXPECT_EQ(displayable_text("תמונות", storage),
              "תונומת");
    // صور: reh alone, waw joined to the sad before it, sad in its initial form.
    EXPECT_EQ(displayable_text("صور", storage), "ﺭﻮﺻ");
    // A name that starts left to right keeps that start; a number after a
    // Hebrew word joins the word's run, as the bidirectional rules say.
    EXPECT_EQ(displayable_text("photos אב 2024", storage),
              "photos 2024 בא");
    OwnAtlas context;
    for (const ImWchar c : {0xFEAD, 0xFEEE, 0xFEBB}) EXPECT_TRUE(drawn(context.fonts(), c));
}

}  // namespace
}  // namespace vellora
