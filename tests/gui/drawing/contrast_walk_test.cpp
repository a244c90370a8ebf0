// The light theme is readable everywhere: every glyph drawn on the main
// screens is checked against what lies under it in the draw lists.
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "gui/dialogs/dialogs_frame.h"
#include "gui/drawing/contrast.h"
#include "gui/harness.h"
#include "gui/history_panel/history_panel.h"
#include "gui/tabs/tab.h"

namespace vellora {
namespace {

using test::Harness;

// Channels are kept as doubles, colour in 0..255 and alpha in 0..1, so several blends can be
// chained without rounding until colour_of.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Unpacks an ImU32 with ImGui's own shift macros, so the channel order follows the build's
// IM_COL32 layout; an alpha byte of 0x80 becomes 128/255, about 0.502.
Rgba rgba(ImU32 c) {
    return {static_cast<double>((c >> IM_COL32_R_SHIFT) & 0xFF),
            static_cast<double>((c >> IM_COL32_G_SHIFT) & 0xFF),
            static_cast<double>((c >> IM_COL32_B_SHIFT) & 0xFF),
            static_cast<double>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0};
}

Rgba over(Rgba top, Rgba below) {
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1};
}

// Inputs come from convex blends of 0..255 values, so rounding to the nearest integer stays within
// uint8_t.
Colour colour_of(Rgba c) {
    return Colour{static_cast<uint8_t>(std::lround(c.r)), static_cast<uint8_t>(std::lround(c.g)),
                  static_cast<uint8_t>(std::lround(c.b)), 255};
}

// The clip rectangle is copied from the draw command because solids are checked against glyphs
// drawn by later commands.
struct Triangle {
    ImDrawVert v[3];
    ImVec4 clip;
};

// Half-open: the right and bottom edges of the clip are outside it.
bool inside_clip(const ImVec4& clip, ImVec2 p) {
    return p.x >= clip.x && p.y >= clip.y && p.x < clip.z && p.y < clip.w;
}

// The colour of a solid triangle at `p` (its vertex colours interpolated),
// absent when `p` lies outside it.
std::optional<Rgba> colour_at(const Triangle& t, ImVec2 p) {
    // Barycentric weights of `p`; `d` is twice the signed area of the triangle, so the sign of
    // winding cancels out in the division.
    const ImVec2 a = t.v[0].pos, b = t.v[1].pos, c = t.v[2].pos;
    const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    // A triangle of zero area is treated as covering nothing rather than dividing by zero.
    if (std::fabs(d) < 1e-6f) return std::nullopt;
    const float w0 = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
    const float w1 = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
    const float w2 = 1 - w0 - w1;
    // Zero weights are allowed, so a point on an edge counts as inside and both triangles of a
    // quad can cover it.
    if (w0 < 0 || w1 < 0 || w2 < 0) return std::nullopt;
    const Rgba x = rgba(t.v[0].col), y = rgba(t.v[1].col), z = rgba(t.v[2].col);
    return Rgba{x.r * w0 + y.r * w1 + z.r * w2, x.g * w0 + y.g * w1 + z.g * w2,
                x.b * w0 + y.b * w1 + z.b * w2, x.a * w0 + y.a * w1 + z.a * w2};
}

struct Finding {
    ImVec2 at;
    double ratio;
    Colour text, background;
};

// Walks the last frame's draw lists in painting order: each glyph's colour
// is laid over everything solid painted before it at its centre, on the
// window's own background `base`; glyphs of 14 px and taller are large text.
std::vector<Finding> unreadable_glyphs(Colour base) {
    // The draw data of the last rendered frame, so callers run a frame before walking it.
    const ImDrawData* data = ImGui::GetDrawData();
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Untextured shapes are drawn with the font texture at its white pixel, so three vertices at
    // that UV mark a solid fill.
    const ImVec2 white = atlas->TexUvWhitePixel;
    std::vector<Triangle> solids;
    std::vector<Finding> out;
    auto is_white = [&](const ImDrawVert& v) {
        return std::fabs(v.uv.x - white.x) < 1e-6f && std::fabs(v.uv.y - white.y) < 1e-6f;
    };
    // Anti-aliased lines take their soft edges from the atlas too.
    const ImFontAtlasCustomRect* lines = atlas->GetCustomRectByIndex(atlas->PackIdLines);
    // The lines rectangle is in atlas pixels; TexUvScale turns it into UV bounds for comparing
    // with vertex UVs.
    const ImVec2 lines_lo(lines->X * atlas->TexUvScale.x, lines->Y * atlas->TexUvScale.y);
    const ImVec2 lines_hi((lines->X + lines->Width) * atlas->TexUvScale.x,
                          (lines->Y + lines->Height) * atlas->TexUvScale.y);
    auto is_line = [&](const ImDrawVert& v) {
        return v.uv.x >= lines_lo.x && v.uv.x <= lines_hi.x && v.uv.y >= lines_lo.y &&
               v.uv.y <= lines_hi.y;
    };
    // Lists, commands and triangles are visited in the order they are painted, and `solids` is
    // never cleared, so each glyph sees every fill painted before it, including those of windows
    // beneath.
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callback commands carry no triangles.
            if (cmd.UserCallback != nullptr) continue;
            const bool font = cmd.TextureId == atlas->TexID;
            // Three indices per triangle; `i + 2 < ElemCount` stops before any incomplete trailing
            // triangle.
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                Triangle t;
                for (int k = 0; k < 3; ++k) {
                    // Indices are relative to the command's VtxOffset, which has to be added to
                    // reach the vertex.
                    t.v[k] = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i + k] +
                                             cmd.VtxOffset];
                }
                t.clip = cmd.ClipRect;
                // Triangles of other textures count neither as text nor as background.
                if (!font) continue;  // icons and pictures
                if (is_white(t.v[0]) && is_white(t.v[1]) && is_white(t.v[2])) {
                    solids.push_back(t);
                    continue;
                }
                if (is_line(t.v[0])) continue;
                // A glyph is a quad of two triangles; its first one is enough.
                if (i % 6 != 0) continue;
                const ImVec2 lo(std::min({t.v[0].pos.x, t.v[1].pos.x, t.v[2].pos.x}),
                                std::min({t.v[0].pos.y, t.v[1].pos.y, t.v[2].pos.y}));
                const ImVec2 hi(std::max({t.v[0].pos.x, t.v[1].pos.x, t.v[2].pos.x}),
                                std::max({t.v[0].pos.y, t.v[1].pos.y, t.v[2].pos.y}));
                const ImVec2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
                // A glyph whose centre is clipped away is not visible there and is skipped.
                if (!inside_clip(t.clip, centre)) continue;
                const Rgba ink = rgba(t.v[0].col);
                // Faded in or out on purpose (animations, disabled controls).
                if (ink.a < 0.99) continue;
                Rgba below{base.r * 1.0, base.g * 1.0, base.b * 1.0, 1};
                for (const Triangle& s : solids) {
                    if (!inside_clip(s.clip, centre)) continue;
                    // A fill whose clip excludes the centre was not painted at that point, so it
                    // does not tint the background.
                    if (auto c = colour_at(s, centre)) below = over(*c, below);
                }
                // The size test uses the glyph quad's height, not the font size.
                const double needed = hi.y - lo.y >= 14 ? kOutlineContrast : kTextContrast;
                const double ratio = contrast_ratio(colour_of(ink), colour_of(below));
                // A tolerance of 0.05 absorbs rounding: with 4.5 needed, a ratio of 4.46 passes
                // and 4.44 is reported.
                if (ratio + 0.05 < needed) {
                    out.push_back({centre, ratio, colour_of(ink), colour_of(below)});
                }
            }
        }
    }
    return out;
}

std::string report(const std::vector<Finding>& found) {
    std::string text;
    // Findings are reported once per pair of text and background colours, and at most 12 pairs are
    // listed.
    std::set<std::pair<uint32_t, uint32_t>> pairs;  // one line per pair of colours
    for (size_t i = 0; i < found.size() && pairs.size() < 12; ++i) {
        const Finding& f = found[i];
        // Packs RGB into 24 bits so that a pair of colours can serve as a set key.
        const auto key = [](Colour c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; };
        // `second` is false when the pair was already reported.
        if (!pairs.insert({key(f.text), key(f.background)}).second) continue;
        char line[160];
        // snprintf truncates a line longer than the buffer instead of overflowing it.
        std::snprintf(line, sizeof line, "  at (%.0f, %.0f): %.2f:1, #%02x%02x%02x on #%02x%02x%02x\n",
                      f.at.x, f.at.y, f.ratio, f.text.r, f.text.g, f.text.b, f.background.r,
                      f.background.g, f.background.b);
        text += line;
    }
    return text;
}

// English is chosen as well as the light theme because the dialog test places the pointer by the
// English button widths.
test::HarnessOptions light() {
    test::HarnessOptions options = test::fake_scans();
    options.config_text = R"({ "theme": "Light", "language": "English" })";
    return options;
}

// Starts a scan through the fake scan service, queues 12 items' messages on its channel, applies
// them in one frame and drops the toasts it raised so they add no glyphs.
void fill_scan(Harness& h) {
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    for (ScanMessage& m : test::small_scan_messages(scan.scan_id, "data", 12)) {
        scan.channel->messages.push_back(std::move(m));
    }
    h.frame();
    h.app().toasts.items.clear();
}

// 40 frames of 50 ms each advance two seconds, so that fades settle and glyphs are not skipped for
// being partly transparent.
void settle(Harness& h) {
    for (int i = 0; i < 40; ++i) h.frame({}, std::chrono::milliseconds(50));
}

TEST(LightThemeContrast, EveryGlyphOnTheMainScreensIsReadable) {
    // A fresh harness for each screen keeps one screen's state out of the next.
    for (const int screen : {0, 1, 2, 3, 4}) {
        Harness h(light());
        ASSERT_TRUE(h.app().palette.is_light);
        const char* names[] = {"welcome", "treemap", "sunburst", "lists", "history"};
        SCOPED_TRACE(names[screen]);
        // The welcome screen is the only one shown with no scan.
        if (screen > 0) fill_scan(h);
        if (screen == 2) h.app().active().view.view_mode = ViewMode::Sunburst;
        if (screen == 3) h.app().active().view.view_mode = ViewMode::Lists;
        if (screen == 4) h.app().history.history_open = true;
        h.move_to(ImVec2(2, 790));  // the pointer rests where it hovers nothing
        settle(h);
        const auto found = unreadable_glyphs(h.app().palette.bg);
        EXPECT_TRUE(found.empty()) << found.size() << " glyphs below the contrast needed:\n"
                                   << report(found);
    }
}

// Every dialog the window can show, over the screen it opens on, with the
// pointer resting on nothing and then on each of its buttons.
TEST(LightThemeContrast, EveryGlyphOfEveryDialogIsReadable) {
    // The enum's values index `names`.
    enum Dialog { ClearHistory, DeleteEntry, DriveType, Rename };
    for (const Dialog dialog : {ClearHistory, DeleteEntry, DriveType, Rename}) {
        const char* names[] = {"clear history", "delete from history", "drive type", "rename"};
        SCOPED_TRACE(names[dialog]);
        Harness h(light());
        AppState& app = h.app();
        switch (dialog) {
            case ClearHistory:
                app.history.history_open = true;
                app.clear_history_requested = true;
                break;
            case DeleteEntry:
                app.history.history_open = true;
                app.pending_history_delete = "0f8fad5b-d9cb-469f-a165-70867728950e";
                break;
            case DriveType:
                app.detected_drive_type = DriveType::SSD;
                app.pending_drive_type = DriveType::HDD;
                break;
            case Rename:
                fill_scan(h);
                // Renaming item 1, with its current name as the starting text.
                app.active().pending_rename = PendingRename{1, "file0.txt"};
                break;
        }
        h.move_to(ImVec2(2, 790));
        settle(h);
        auto found = unreadable_glyphs(app.palette.bg);
        EXPECT_TRUE(found.empty()) << found.size() << " glyphs below the contrast needed:\n"
                                   << report(found);
        // The buttons under the pointer: the dialog's window holds them at its
        // bottom left, Cancel (80 px in English) first, 8 px before the other.
        ImGuiWindow* window = nullptr;
        // Dialog backdrops share the "##modal:" prefix and are excluded; of several matches the
        // last active one is kept.
        for (ImGuiWindow* w : GImGui->Windows) {
            if (w->Active && std::strstr(w->Name, "##modal:") != nullptr &&
                std::strstr(w->Name, "backdrop") == nullptr) {
                window = w;
            }
        }
        ASSERT_NE(window, nullptr);
        const ImRect box = window->Rect();
        // 40 is the middle of the 80 px Cancel button; 128 = 80 + 8 + 40 lands inside the button
        // after it.
        for (const float x : {kDialogPadding.x + 40, kDialogPadding.x + 128}) {
            h.move_to(ImVec2(box.Min.x + x, box.Max.y - kDialogPadding.y - 18));
            // One frame so that the hover state is drawn before the walk.
            h.frame();
            found = unreadable_glyphs(app.palette.bg);
            EXPECT_TRUE(found.empty()) << "pointer at " << x << ": " << found.size()
                                       << " glyphs below the contrast needed:\n"
                                       << report(found);
        }
    }
}

}  // namespace
}  // namespace vellora
