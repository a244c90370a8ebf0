// Icons, the logo, rasterising, the icon store, shaded fills and inline icons.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gui/platform/fonts.h"
#include "gui/harness.h"
#include "gui/drawing/icon_store.h"
#include "gui/drawing/icons.h"
#include "gui/drawing/rich_text.h"
#include "gui/drawing/shading.h"

namespace vellora {
namespace {

// Reads only the alpha byte of each RGBA pixel (every fourth byte, from index 3). An alpha above
// 200 counts, so a faint anti-aliased fringe alone does not make an icon pass.
bool has_opaque_pixel(const RgbaImage& image) {
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] > 200) return true;
    }
    return false;
}

// Icons 1 to 24 must share one outline style whose stroke is currentColor, and later icons must
// carry their own colours. Each icon is rasterised at 22 px in orange and must come out 22 × 22
// with some opaque pixel. Ids 0 and 28 are expected to give empty text.
TEST(Icons, EveryIconRasterisesInTheRequestedColour) {
    for (uint8_t id = 1; id <= kIconCount; ++id) {
        const std::string_view svg = icon_svg(id);
        if (id <= 24) {
            EXPECT_NE(svg.find("viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
                               "stroke-width=\"2\" stroke-linecap=\"round\" "
                               "stroke-linejoin=\"round\""),
                      std::string_view::npos)
                << int(id);
        } else {
            EXPECT_EQ(svg.find("currentColor"), std::string_view::npos) << int(id);
        }
        const auto image = rasterise_svg(recoloured_icon_svg(id, Colour::hex(0xf97316)), 22);
        ASSERT_TRUE(image) << int(id);
        EXPECT_EQ(image->width, 22u);
        EXPECT_EQ(image->height, 22u);
        ASSERT_TRUE(has_opaque_pixel(*image)) << int(id);
        if (id <= 24) {
            for (size_t i = 0; i < image->pixels.size(); i += 4) {
                // Blended edge pixels carry only part of the colour, so only a nearly opaque pixel
                // is compared. The loop stops after the first such pixel.
                if (image->pixels[i + 3] < 250) continue;
                // Cairo keeps premultiplied pixels: allow its rounding.
                EXPECT_NEAR(image->pixels[i], 0xf9, 2) << int(id);
                EXPECT_NEAR(image->pixels[i + 1], 0x73, 2) << int(id);
                EXPECT_NEAR(image->pixels[i + 2], 0x16, 2) << int(id);
                break;
            }
        }
    }
    EXPECT_TRUE(icon_svg(0).empty());
    EXPECT_TRUE(icon_svg(28).empty());
}

// The alpha 0x10 does not reach the stroke: only lower-case #rrggbb replaces currentColor.
// fill="none" surviving shows that other attributes are untouched.
TEST(Icons, RecolouringReplacesOnlyTheCurrentColourAttributes) {
    const std::string svg =
        recoloured_icon_svg(static_cast<uint8_t>(Icon::File), Colour{0xAB, 0x01, 0xEF, 0x10});
    EXPECT_EQ(svg.find("currentColor"), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#ab01ef\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"none\""), std::string::npos);
}

// Only fully opaque pixels are counted. More than half of the 64 × 64 = 4096 pixels must be
// opaque, and each of them must be greener than red.
TEST(Logo, RasterisesToASquareInGreensAndCyans) {
    const auto image = rasterise_svg(logo_svg(), 64);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 64u);
    EXPECT_EQ(image->pixels.size(), 64u * 64 * 4);
    size_t coloured = 0;
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
        if (image->pixels[i + 3] < 255) continue;
        ++coloured;
        EXPECT_GT(image->pixels[i + 1], image->pixels[i]);  // more green than red
    }
    EXPECT_GT(coloured, 64u * 64 / 2);
}

// A size of zero is refused. The 30 × 10 document asked for at 16 gives 16 × 10 / 30 ≈ 5.33 rows,
// rounded up to 6.
TEST(Rasterise, RejectsWhatIsNotAnImage) {
    EXPECT_FALSE(rasterise_svg("not svg at all", 16));
    EXPECT_FALSE(rasterise_svg(logo_svg(), 0));
    // A non-square document keeps its proportions, each side rounded up.
    const auto wide =
        rasterise_svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"10\"/>", 16);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 16u);
    EXPECT_EQ(wide->height, 6u);
}

// The cache key covers icon, size, colour and scale. FakeTextures counts uploads, so the four
// textures are orange at 1.0, cyan at 1.0, orange at 2.0 and orange at 1.25. At 1.25 the width is
// 22 × 1.25 = 27.5, which becomes 28. clear must destroy each of those four.
TEST(IconStore, RasterisesEachCombinationOnce) {
    test::FakeTextures textures;
    IconStore store;
    const Colour orange = Colour::hex(0xf97316);
    const auto first = store.get(textures, 11, 22, orange, 1.0f);
    const auto again = store.get(textures, 11, 22, orange, 1.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(textures.created, 1u);
    EXPECT_NE(store.get(textures, 11, 22, Colour::hex(0x06b6d4), 1.0f), first);
    const auto scaled = store.get(textures, 11, 22, orange, 2.0f);
    EXPECT_NE(scaled, first);
    EXPECT_EQ(textures.last_image.width, 44u);  // ceil(2 × 22) pixels
    EXPECT_EQ(store.get(textures, 11, 22, orange, 1.25f).has_value(), true);
    EXPECT_EQ(textures.last_image.width, 28u);  // ceil(27.5)
    EXPECT_EQ(textures.created, 4u);

    EXPECT_FALSE(store.get(textures, 0, 22, orange, 1.0f));  // no such icon: nothing cached
    EXPECT_EQ(store.size(), 4u);
    store.clear(textures);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(textures.destroyed, 4u);
}

TEST(FillShaded, LargeRectanglesGetAGradientAndAnOutline) {
    test::Harness h;
    h.frame();
    // A hand-made draw list needs a clip rectangle and a texture pushed before any primitive,
    // since ImGui's drawing calls read the current ones.
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRectFullScreen();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);

    fill_shaded(&list, ImVec2(10, 10), ImVec2(110, 60), Colour{200, 100, 0, 255});
    // The first four vertices are the gradient quad in order top-left, top-right, bottom-right,
    // bottom-left, and vertex 2 sitting at x = 110 confirms that order.
    ASSERT_GE(list.VtxBuffer.Size, 4);
    // Corners: top-left light, top-right half light, bottom-right dark,
    // bottom-left half dark.
    EXPECT_EQ(list.VtxBuffer[0].col, (Colour{213, 138, 63, 255}.im()));
    EXPECT_EQ(list.VtxBuffer[1].col, (Colour{206, 119, 31, 255}.im()));
    EXPECT_EQ(list.VtxBuffer[2].col, (Colour{165, 82, 0, 255}.im()));
    EXPECT_EQ(list.VtxBuffer[3].col, (Colour{182, 91, 0, 255}.im()));
    EXPECT_EQ(list.VtxBuffer[2].pos.x, 110);
    bool outlined = false;
    for (const ImDrawVert& v : list.VtxBuffer) outlined |= v.col == Colour{160, 80, 0, 255}.im();
    EXPECT_TRUE(outlined);

    // Resetting drops the first rectangle's vertices, so the checks below see only the 19 px wide
    // one.
    list._ResetForNewFrame();
    list.PushClipRectFullScreen();
    fill_shaded(&list, ImVec2(0, 0), ImVec2(19, 100), Colour{200, 100, 0, 255});
    // One flat colour (the anti-aliased fringe only differs in alpha).
    for (const ImDrawVert& v : list.VtxBuffer) {
        EXPECT_EQ(v.col | IM_COL32_A_MASK, (Colour{200, 100, 0, 255}.im()));
    }
}

// The four-byte UTF-8 character becomes a folder icon as wide as the font size, 14. The text then
// starts after that plus one space width, and the whole layout stays one 14 px line. A code point
// with no icon, such as 0x1F333, gives nullopt. With a width limit of 80 the words wrap onto more
// lines.
TEST(RichText, CharactersBeyondTheToolkitsRangeBecomeIcons) {
    test::Harness h;
    h.frame();
    ImFont* font = font_at(14);
    const RichLayout layout = layout_rich_text(font, 14, "\xF0\x9F\x93\x81 Folder", 0);
    ASSERT_EQ(layout.pieces.size(), 2u);
    EXPECT_EQ(layout.pieces[0].icon, Icon::Folder);
    EXPECT_FLOAT_EQ(layout.pieces[0].offset.x, 0);
    EXPECT_EQ(layout.pieces[1].text, "Folder");
    const float space = font->CalcTextSizeA(14, FLT_MAX, 0, " ").x;
    EXPECT_FLOAT_EQ(layout.pieces[1].offset.x, 14 + space);
    EXPECT_FLOAT_EQ(layout.size.y, 14);
    EXPECT_EQ(icon_for_codepoint(0x1F4C4), Icon::File);
    EXPECT_EQ(icon_for_codepoint(0x1F333), std::nullopt);

    // Wrapping puts words that do not fit on the next line.
    const RichLayout wrapped =
        layout_rich_text(font, 14, "\xF0\x9F\x93\x84 one two three four five six", 80);
    EXPECT_GT(wrapped.size.y, 14);
    EXPECT_LE(wrapped.size.x, 80);
    // Plain text is laid out by the toolkit itself.
    EXPECT_EQ(layout_rich_text(font, 14, "plain", 0).pieces.size(), 1u);
}

// The check is byte for byte, and the installed file must end with one newline after the logo
// text. VELLORA_SOURCE_DIR comes from the build, and a missing file reads as empty and fails.
TEST(Icons, TheInstalledIconIsTheProgramLogo) {
    // The desktop's icon (data/vellora.svg, installed into the hicolor theme)
    // must stay the logo the window shows.
    std::ifstream file(VELLORA_SOURCE_DIR "/data/vellora.svg");
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), std::string(logo_svg()) + "\n");
}

}  // namespace
}  // namespace vellora
