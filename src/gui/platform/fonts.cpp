#include "gui/platform/fonts.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <imgui_freetype.h>
#include <imgui_internal.h>

#include "gui/base/context_store.h"

namespace vellora {
namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin with the diacritics of the nine languages, Greek, Cyrillic, Hebrew,
// Arabic with its joined forms, punctuation (— … « » •), arrows, the minus sign, ⌘, geometric shapes
// and U+FFFD: what the interface's texts need and what DejaVu Sans draws of
// the most common scripts of names. Other scripts come from fallback faces.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x024F,  // Basic Latin … Latin Extended-B
    0x0370, 0x03FF,  // Greek
    0x0400, 0x04FF,  // Cyrillic
    0x0590, 0x05FF,  // Hebrew
    0x0600, 0x06FF,  // Arabic
    0x2000, 0x206F,  // General Punctuation
    0x2190, 0x21FF,  // Arrows
    0x2212, 0x2212,  // minus sign
    0x2318, 0x2318,  // place of interest sign (⌘)
    0x25A0, 0x25FF,  // Geometric Shapes
    0x2713, 0x2717,  // check and ballot marks
    0xFE70, 0xFEFF,  // Arabic Presentation Forms-B (joined letters)
    0xFFFD, 0xFFFD,  // replacement character
    0,
};

ImFontConfig base_config() {
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    return config;
}

// The font of one size: the interface face, then every fallback face's
// characters merged into it.
ImFont* add_font(ImFontAtlas& atlas, const char* file, int pixels, const GlyphPlan* plan) {
    ImFontConfig config = base_config();
    ImFont* font =
        atlas.AddFontFromFileTTF(file, static_cast<float>(pixels), &config, kGlyphRanges);
    if (plan == nullptr) return font;
    for (const GlyphPlan::Part& part : plan->parts) {
        if (part.ranges.empty()) continue;
        ImFontConfig merge = base_config();
        merge.MergeMode = true;
        merge.FontNo = static_cast<unsigned>(part.face.index);
        atlas.AddFontFromFileTTF(part.face.file.c_str(), static_cast<float>(pixels), &merge,
                                 part.ranges.data());
    }
    return font;
}

// Characters seen in text that the atlas lacks, and those already looked up
// (planned, or without any face on this system: never asked for again).
struct GlyphWants {
    std::set<ImWchar> pending;
    std::set<ImWchar> settled;
};

// The slow part of growing, off the interface thread: asking fontconfig
// for the faces of the new characters. The plan, or none when no new
// character has a face. Nothing here allocates through the toolkit, whose
// allocations count themselves in the interface thread's context.
std::shared_ptr<GlyphPlan> grow(std::shared_ptr<GlyphPlan> plan, std::vector<ImWchar> wanted) {
    bool grew = false;
    for (const ImWchar c : wanted) {
        if (plan->contains(c)) continue;
        if (auto face = FontChain::system().face_for(c)) {
            plan->add(*face, c);
            grew = true;
        }
    }
    if (!grew) return nullptr;
    plan->finish();
    return plan;
}

}  // namespace

FontSet build_fonts(ImFontAtlas& atlas, std::shared_ptr<const GlyphPlan> plan) {
    FontSet set;
    set.plan = plan;
    set.displayable = &displayable_text;
    set.want = &want_glyphs;
    std::error_code ec;
    if (!std::filesystem::exists(kRegularFont, ec)) {
        ImFont* fallback = atlas.AddFontDefault();
        set.entries.push_back({13, false, fallback});
        atlas.Build();
        return set;
    }
    const GlyphPlan* extra = plan.get();
    // The default font (the first one added) is the one ordinary widgets use.
    set.entries.push_back(
        {static_cast<int>(kDefaultFontSize), false,
         add_font(atlas, kRegularFont, static_cast<int>(kDefaultFontSize), extra)});
    for (const int px : kFontSizes) {
        if (px == kDefaultFontSize) continue;
        set.entries.push_back({px, false, add_font(atlas, kRegularFont, px, extra)});
    }
    const bool have_bold = std::filesystem::exists(kBoldFont, ec);
    for (const int px : kBoldFontSizes) {
        set.entries.push_back(
            {px, true, add_font(atlas, have_bold ? kBoldFont : kRegularFont, px, extra)});
    }
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    atlas.Build();
    return set;
}

void want_glyphs(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return;
    const FontSet* set = context_store().get<FontSet>();
    if (set == nullptr || set->entries.empty()) return;
    const ImFont* font = set->entries.front().font;
    GlyphWants* wants = nullptr;
    const char* s = text.data() + i;
    const char* end = text.data() + text.size();
    while (s < end) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, s, end);
        s += n > 0 ? n : 1;
        // Wider characters cannot enter the atlas (displayable_text).
        if (c < 0x80 || c > 0xFFFF || c == IM_UNICODE_CODEPOINT_INVALID) continue;
        const auto w = static_cast<ImWchar>(c);
        if (font->FindGlyphNoFallback(w) != nullptr) continue;
        if (wants == nullptr) wants = &context_store().get_or_create<GlyphWants>();
        if (!wants->settled.contains(w)) wants->pending.insert(w);
    }
}

FontGrowth::FontGrowth(std::function<void()> wake) : wake_(std::move(wake)) {}

FontGrowth::~FontGrowth() {
    if (job_.valid()) job_.wait();
}

void FontGrowth::wait() const {
    if (job_.valid()) job_.wait();
}

bool FontGrowth::update() {
    if (job_.valid()) {
        if (job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        const std::shared_ptr<GlyphPlan> plan = job_.get();
        if (plan == nullptr) return false;
        // The atlas is built here, between two frames: every allocation of
        // the toolkit counts itself in the current context, which the
        // interface thread owns.
        auto* atlas = IM_NEW(ImFontAtlas)();
        FontSet fonts = build_fonts(*atlas, plan);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGuiIO& io = ImGui::GetIO();
        // The context owns its atlas: the new one takes the old one's place.
        ImFontAtlas* old = io.Fonts;
        io.Fonts = atlas;
        io.FontDefault = nullptr;
        IM_DELETE(old);
        context_store().set(std::move(fonts));
        return true;
    }
    GlyphWants* wants = context_store().get<GlyphWants>();
    if (wants == nullptr || wants->pending.empty()) return false;
    const FontSet* current = context_store().get<FontSet>();
    auto plan = std::make_shared<GlyphPlan>(current && current->plan ? *current->plan : GlyphPlan{});
    std::vector<ImWchar> wanted(wants->pending.begin(), wants->pending.end());
    wants->settled.insert(wants->pending.begin(), wants->pending.end());
    wants->pending.clear();
    job_ = std::async(std::launch::async, [plan, wanted = std::move(wanted), wake = wake_] {
        std::shared_ptr<GlyphPlan> grown = grow(plan, wanted);
        if (wake) wake();
        return grown;
    });
    return false;
}

}  // namespace vellora
