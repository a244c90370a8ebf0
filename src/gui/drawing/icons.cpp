/*
 * Holds the SVG source of every interface icon and of the logo as compile-time string literals,
 * and hands them out by id. icon_svg maps ids 1 to kIconCount onto kIcons[id - 1] and returns an
 * empty view for any other id, while logo_svg returns the logo text unchanged. The two macros wrap
 * a drawing's body in the svg root element. LINE_ICON paints with "currentColor" and no fill, so a
 * caller can recolour the drawing by rewriting that word. SMALL_ICON leaves every colour to the
 * body.
 */
#include "gui/drawing/icons.h"

#include <array>

namespace vellora {
namespace {

// The body is joined by adjacent string-literal concatenation, so it must be a literal or a run of
// literals. The root sets fill none, stroke currentColor, width 2 and round caps and joins on a
// 24-unit viewBox, and every child inherits these unless it overrides them, which the folder and
// circle paths rely on to stay outlines.
#define LINE_ICON(body)                                                               \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "           \
    "viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" " \
    "stroke-linecap=\"round\" stroke-linejoin=\"round\">" body "</svg>"

// No paint attributes are set here, so the body's own fill and stroke colours are what gets drawn.
// A replacement of "currentColor" finds nothing to change in these drawings, which is why the ring
// icons keep their colours whatever colour is asked for.
#define SMALL_ICON(body)                                                    \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" " \
    "viewBox=\"0 0 16 16\">" body "</svg>"

// The ring is a 1-unit stroke centred on radius 7.5, covering radius 7 to 8.
#define RING(colour) \
    "<circle cx=\"8\" cy=\"8\" r=\"7.5\" fill=\"none\" stroke=\"" colour "\" stroke-width=\"1\"/>"

// Entry i is the drawing of id i + 1, so a new icon must be inserted in the same position as its
// Icon enumerator, and kIconCount raised with it. More initialisers than kIconCount fail to
// compile; fewer leave the trailing entries as empty views, which icon_svg would then return for
// valid ids.
const std::array<std::string_view, kIconCount> kIcons = {
    // 1 check mark
    LINE_ICON("<path d=\"M4.5 12.5l5 5L19.5 7\"/>"),
    // 2–5 chevrons
    LINE_ICON("<path d=\"M6 9.5l6 6 6-6\"/>"),
    LINE_ICON("<path d=\"M14.5 6l-6 6 6 6\"/>"),
    LINE_ICON("<path d=\"M9.5 6l6 6-6 6\"/>"),
    LINE_ICON("<path d=\"M6 14.5l6-6 6 6\"/>"),
    // 6 circle
    LINE_ICON("<circle cx=\"12\" cy=\"12\" r=\"9\"/>"),
    // 7 clock
    LINE_ICON("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 7v5.5l3.5 2\"/>"),
    // 8 copy: two overlapping rounded squares
    LINE_ICON(
        "<rect x=\"8.5\" y=\"8.5\" width=\"12\" height=\"12\" rx=\"2.5\"/>"
        "<path d=\"M15.5 5.5v-0.5a2 2 0 0 0-2-2h-8.5a2 2 0 0 0-2 2v8.5a2 2 0 0 0 2 2h0.5\"/>"),
    // 9 pencil
    LINE_ICON("<path d=\"M16 4.5l3.5 3.5L8.5 19H5v-3.5z\"/><path d=\"M13.5 7l3.5 3.5\"/>"),
    // 10 open externally: a square with an arrow leaving its top-right corner
    LINE_ICON("<path d=\"M19 13.5V18a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2h4.5\"/>"
              "<path d=\"M14.5 4H20v5.5\"/><path d=\"M11 13l9-9\"/>"),
    // 11 page with a folded corner
    LINE_ICON("<path d=\"M13.5 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8.5z\"/>"
              "<path d=\"M13.5 3v5.5H19\"/>"),
    // 12 open folder
    LINE_ICON("<path d=\"M3 18.5V6a2 2 0 0 1 2-2h3.5l2 2.5H17a2 2 0 0 1 2 2V10\"/>"
              "<path d=\"M3 18.5l2.6-7A2 2 0 0 1 7.5 10H21a1 1 0 0 1 1 1.3l-2.3 6.9"
              "A2 2 0 0 1 17.8 19.5H4a1 1 0 0 1-1-1z\"/>"),
    // 13 closed folder
    LINE_ICON("<path d=\"M3 7a2 2 0 0 1 2-2h4l2 2.5h8a2 2 0 0 1 2 2V18a2 2 0 0 1-2 2H5"
              "a2 2 0 0 1-2-2z\"/>"),
    // 14 history: an anticlockwise arrow around clock hands
    LINE_ICON("<path d=\"M3.5 12a8.5 8.5 0 1 0 2.5-6L3.5 8.5\"/><path d=\"M3.5 4v4.5H8\"/>"
              "<path d=\"M12 7.5V12l3 2\"/>"),
    // 15 spinner: an open arc of three quarters
    LINE_ICON("<path d=\"M12 3a9 9 0 1 0 9 9\"/>"),
    // 16 monitor on a stand
    LINE_ICON("<rect x=\"3\" y=\"4\" width=\"18\" height=\"12\" rx=\"2\"/>"
              "<path d=\"M12 16v4\"/><path d=\"M8 20h8\"/>"),
    // 17 crescent moon
    LINE_ICON("<path d=\"M20 14.5A8.5 8.5 0 1 1 9.5 4a6.5 6.5 0 0 0 10.5 10.5z\"/>"),
    // 18 plus
    LINE_ICON("<path d=\"M12 5v14\"/><path d=\"M5 12h14\"/>"),
    // 19 refresh: two circular arrows
    LINE_ICON("<path d=\"M20 11.5A8 8 0 0 0 6 6.5L4 8.5\"/><path d=\"M4 4v4.5h4.5\"/>"
              "<path d=\"M4 12.5a8 8 0 0 0 14 5l2-2\"/><path d=\"M20 20v-4.5h-4.5\"/>"),
    // 20 magnifying glass
    LINE_ICON("<circle cx=\"10.5\" cy=\"10.5\" r=\"6.5\"/><path d=\"M15.5 15.5L20.5 20.5\"/>"),
    // 21 gear: a toothed ring around a hub
    LINE_ICON("<circle cx=\"12\" cy=\"12\" r=\"3\"/><circle cx=\"12\" cy=\"12\" r=\"6.5\"/>"
              "<path d=\"M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6"
              "l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1\"/>"),
    // 22 sun
    LINE_ICON("<circle cx=\"12\" cy=\"12\" r=\"4.5\"/>"
              "<path d=\"M12 2v2M12 20v2M2 12h2M20 12h2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4"
              "M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4\"/>"),
    // 23 trash can with two slats
    LINE_ICON("<path d=\"M3.5 6.5h17\"/><path d=\"M9 6.5V4.5a1.5 1.5 0 0 1 1.5-1.5h3"
              "a1.5 1.5 0 0 1 1.5 1.5v2\"/><path d=\"M5.5 6.5l1 13a2 2 0 0 0 2 1.5h7"
              "a2 2 0 0 0 2-1.5l1-13\"/><path d=\"M10 11v5.5M14 11v5.5\"/>"),
    // 24 cross
    LINE_ICON("<path d=\"M6 6l12 12\"/><path d=\"M18 6L6 18\"/>"),
    // 25–27 rings
    SMALL_ICON(RING("#64748B")),
    SMALL_ICON(RING("#94A3B8") "<circle cx=\"8\" cy=\"8\" r=\"4\" fill=\"#94A3B8\"/>"),
    SMALL_ICON(RING("#06B6D4") "<circle cx=\"8\" cy=\"8\" r=\"4\" fill=\"#06B6D4\"/>"),
};

// A treemap in miniature: five tiles in greens and cyans.
constexpr std::string_view kLogo =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
    "<defs>"
    "<linearGradient id=\"g1\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#22c55e\"/><stop offset=\"1\" stop-color=\"#10b981\"/>"
    "</linearGradient>"
    "<linearGradient id=\"g2\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#10b981\"/><stop offset=\"1\" stop-color=\"#14b8a6\"/>"
    "</linearGradient>"
    "<linearGradient id=\"g3\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#14b8a6\"/><stop offset=\"1\" stop-color=\"#06b6d4\"/>"
    "</linearGradient>"
    "<linearGradient id=\"g4\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#06b6d4\"/><stop offset=\"1\" stop-color=\"#22d3ee\"/>"
    "</linearGradient>"
    "</defs>"
    "<path fill=\"url(#g1)\" d=\"M10 4h18a3 3 0 0 1 3 3v50a3 3 0 0 1-3 3H10a6 6 0 0 1-6-6V10"
    "a6 6 0 0 1 6-6z\"/>"
    "<path fill=\"url(#g2)\" d=\"M37 4h17a6 6 0 0 1 6 6v14a3 3 0 0 1-3 3H37a3 3 0 0 1-3-3V7"
    "a3 3 0 0 1 3-3z\"/>"
    "<path fill=\"url(#g3)\" d=\"M37 31h9a3 3 0 0 1 3 3v23a3 3 0 0 1-3 3h-9a3 3 0 0 1-3-3V34"
    "a3 3 0 0 1 3-3z\"/>"
    "<path fill=\"url(#g4)\" d=\"M55 31h2a3 3 0 0 1 3 3v8a3 3 0 0 1-3 3h-2a3 3 0 0 1-3-3v-8"
    "a3 3 0 0 1 3-3z\"/>"
    "<path fill=\"url(#g3)\" d=\"M55 49h2a3 3 0 0 1 3 3v2a6 6 0 0 1-6 6h-1a1 1 0 0 1-1-1v-7"
    "a3 3 0 0 1 3-3z\"/>"
    "</svg>";

}  // namespace

// Both ends are checked before subtracting one. Id 1 reads kIcons[0] and id 27 reads kIcons[26],
// while id 0 returns an empty view instead of reading index -1, and id 28 or above returns one
// instead of reading past the array.
std::string_view icon_svg(uint8_t id) {
    if (id < 1 || id > kIconCount) return {};
    return kIcons[id - 1];
}

// The view points into a string literal with static storage, so callers may keep it for the whole
// run of the program without copying.
std::string_view logo_svg() {
    return kLogo;
}

}  // namespace vellora
