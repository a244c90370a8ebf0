/*
 * Lays out and draws UTF-8 text whose characters beyond U+FFFF become inline icons or a
 * replacement string. layout_rich_text hands text without four-byte sequences whole to the font.
 * For other text, tokenize splits it into words, spaces and breaks, and the layout wraps whole
 * words greedily. draw_rich_text draws the resulting pieces, fetching icon textures from the
 * IconStore. rich_text_item draws at the cursor and reserves the room with a second layout.
 */
#include "gui/drawing/rich_text.h"


#include <cmath>

#include "gui/drawing/icon_store.h"
#include "gui/base/font_set.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// A lead byte of the form 11110xxx starts a four-byte sequence, that is, a code point above
// U+FFFF, and the 0xF8 mask keeps its top five bits. For example, 📁 starts with 0xF0, so it
// returns true.
bool has_wide_characters(std::string_view text) {
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xF8) == 0xF0) return true;
    }
    return false;
}

// A FLT_MAX width limit and a wrap width of 0 measure the run as one unwrapped line.
float text_width(ImFont* font, float size, std::string_view text) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// A word: glyph runs and icons up to the next space or line break.
struct Token {
    // Words carry parts placed relative to the word's start. A space carries the width of one
    // space, and a break carries no width.
    enum Kind { Word, Space, Break } kind = Word;
    std::vector<RichPiece> parts;  // offsets relative to the word's start
    float width = 0;
};

// run_start marks the first byte of the pending glyph run, and flush_run turns bytes [run_start,
// end) into a part. Wide code points end the run and add an icon or replacement part inside the
// same word. Spaces and newlines end the word. The loop relies on next_code_point moving i past
// each code point.
std::vector<Token> tokenize(ImFont* font, float size, std::string_view text) {
    std::vector<Token> tokens;
    size_t i = 0;
    size_t run_start = 0;
    Token word;
    auto flush_run = [&](size_t end) {
        if (end > run_start) {
            const std::string_view run = text.substr(run_start, end - run_start);
            word.parts.push_back({ImVec2(word.width, 0), run, std::nullopt});
            word.width += text_width(font, size, run);
        }
    };
    auto flush_word = [&]() {
        // Words without parts are dropped, so consecutive spaces yield only Space tokens.
        // Reassigning after the move leaves `word` empty for the next one.
        if (!word.parts.empty()) tokens.push_back(std::move(word));
        word = Token{};
    };
    while (i < text.size()) {
        const size_t at = i;
        const uint32_t cp = next_code_point(text, i);
        if (cp == ' ' || cp == '\n') {
            flush_run(at);
            flush_word();
            Token t;
            t.kind = cp == ' ' ? Token::Space : Token::Break;
            t.width = cp == ' ' ? text_width(font, size, " ") : 0;
            tokens.push_back(std::move(t));
            // The run restarts after the space or newline, so that byte never becomes glyph text.
            run_start = i;
        } else if (cp > 0xFFFF) {
            flush_run(at);
            if (const auto icon = icon_for_codepoint(cp)) {
                word.parts.push_back({ImVec2(word.width, 0), {}, icon});
                // An icon is a square as wide as the font size.
                word.width += size;
            } else {
                static constexpr std::string_view kReplacement = kWideCharReplacement;
                word.parts.push_back({ImVec2(word.width, 0), kReplacement, std::nullopt});
                word.width += text_width(font, size, kReplacement);
            }
            run_start = i;
        }
    }
    // The text's last run and word have no space after them, so they are flushed here.
    flush_run(text.size());
    flush_word();
    return tokens;
}

}  // namespace

std::optional<Icon> icon_for_codepoint(uint32_t codepoint) {
    switch (codepoint) {
        case 0x1F4C1:
            return Icon::Folder;  // 📁
        case 0x1F4C2:
            return Icon::FolderOpen;  // 📂
        case 0x1F4C4:
            return Icon::File;  // 📄
        default:
            return std::nullopt;
    }
}

RichLayout layout_rich_text(ImFont* font, float size, std::string_view text, float wrap_width) {
    RichLayout layout;
    ask_for_glyphs(text);
    // Here the whole text is one piece at the origin, and the font both measures and wraps it, so
    // the size matches how the toolkit draws it.
    if (!has_wide_characters(text)) {
        // The toolkit lays out plain text itself, wrapping the same way it draws.
        layout.pieces.push_back({ImVec2(0, 0), text, std::nullopt});
        layout.size =
            font->CalcTextSizeA(size, FLT_MAX, wrap_width, text.data(), text.data() + text.size());
        return layout;
    }
    float x = 0;
    float y = 0;
    float widest = 0;
    for (const Token& token : tokenize(font, size, text)) {
        // Each line advances by `size`, not the font's own line spacing, and the layout's height
        // is lines × size.
        if (token.kind == Token::Break) {
            widest = std::max(widest, x);
            x = 0;
            y += size;
            continue;
        }
        if (token.kind == Token::Space) {
            // A space at the start of a line is dropped, so wrapped lines never begin with one. A
            // space before a wrap still counts towards that line's width.
            if (x > 0) x += token.width;
            continue;
        }
        // Take wrap 100 with x at 60 and a word 50 wide: 110 > 100, so the word starts a new line.
        // A word wider than wrap_width at a line's start stays there, since x is 0, so no empty
        // line is made.
        if (wrap_width > 0 && x > 0 && x + token.width > wrap_width) {
            widest = std::max(widest, x);
            x = 0;
            y += size;
        }
        for (const RichPiece& part : token.parts) {
            layout.pieces.push_back({ImVec2(x + part.offset.x, y), part.text, part.icon});
        }
        x += token.width;
    }
    widest = std::max(widest, x);
    layout.size = ImVec2(widest, y + size);
    return layout;
}

ImVec2 rich_text_size(ImFont* font, float size, std::string_view text, float wrap_width) {
    return layout_rich_text(font, size, text, wrap_width).size;
}

void draw_rich_text(ImDrawList* draw, ImFont* font, float size, ImVec2 pos, Colour colour,
                    std::string_view text, float wrap_width, IconStore& icons,
                    TextureFactory& textures) {
    const RichLayout layout = layout_rich_text(font, size, text, wrap_width);
    // Only the single plain piece of the direct path gets wrap_width in AddText; the tokenized
    // pieces are already placed and must not wrap again.
    const bool plain = layout.pieces.size() == 1 && !layout.pieces[0].icon;
    for (const RichPiece& piece : layout.pieces) {
        const ImVec2 at(pos.x + piece.offset.x, pos.y + piece.offset.y);
        if (piece.icon) {
            const auto texture =
                icon_image(icons, textures, *piece.icon, static_cast<int>(std::lround(size)),
                           colour.with_alpha(255));
            if (texture) {
                // When no texture is available the icon is skipped, but its square stays empty in
                // the layout.
                draw->AddImage(*texture, at, ImVec2(at.x + size, at.y + size), ImVec2(0, 0),
                               ImVec2(1, 1), IM_COL32(255, 255, 255, colour.a));
            }
        } else {
            draw->AddText(font, size, at, colour.im(), piece.text.data(),
                          piece.text.data() + piece.text.size(), plain ? wrap_width : 0.0f);
        }
    }
}

void rich_text_item(ImFont* font, float size, Colour colour, std::string_view text,
                    float wrap_width, IconStore& icons, TextureFactory& textures) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    draw_rich_text(ImGui::GetWindowDrawList(), font, size, pos, colour, text, wrap_width, icons,
                   textures);
    // The layout is computed again for its size; Dummy advances the cursor past the drawn text.
    ImGui::Dummy(rich_text_size(font, size, text, wrap_width));
}

}  // namespace vellora
