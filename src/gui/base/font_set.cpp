/*
 * Picks fonts from the FontSet in the current context's store and passes text through its display
 * and glyph-request hooks. Each function falls back to the toolkit's font or the unchanged text
 * when no set or hook is stored.
 */
#include "gui/base/font_set.h"

#include <cmath>

#include "gui/base/context_store.h"

namespace vellora {

ImFont* FontSet::get(float pixels, bool bold) const {
    ImFont* best = nullptr;
    float best_distance = 0;
    for (const Entry& e : entries) {
        if (e.bold != bold) continue;
        const float distance = std::fabs(static_cast<float>(e.pixels) - pixels);
        // Ties keep the first entry found: with sizes 12 and 14, a request for 13 px returns the
        // 12.
        if (best == nullptr || distance < best_distance) {
            best = e.font;
            best_distance = distance;
        }
    }
    // With no bold entries at all, the nearest regular size serves.
    if (best == nullptr && bold) return get(pixels, false);
    return best;
}

ImFont* font_at(float pixels, bool bold) {
    if (const FontSet* set = context_store().get<FontSet>()) {
        if (ImFont* font = set->get(pixels, bold)) return font;
    }
    return ImGui::GetFont();
}

std::string_view shown_text(std::string_view text, std::string& storage) {
    const FontSet* set = context_store().get<FontSet>();
    return set != nullptr && set->displayable != nullptr ? set->displayable(text, storage) : text;
}

void ask_for_glyphs(std::string_view text) {
    const FontSet* set = context_store().get<FontSet>();
    if (set != nullptr && set->want != nullptr) set->want(text);
}

}  // namespace vellora
