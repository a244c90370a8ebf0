#pragma once

// How every view marks the entries of the tab's basket: an outline in the
// palette's danger colour (drawn over a dark shadow where it lies on tiles),
// and the entries being removed hatched with the muted text colour instead,
// so that what is still to go and what is going read apart.

#include <cstdint>
#include <optional>

#include <imgui.h>

#include "gui/drawing/colour.h"
#include "gui/drawing/palette.h"
#include "gui/tabs/tab.h"

namespace vellora {

enum class BasketMark : uint8_t { Chosen, Pending };

inline std::optional<BasketMark> basket_mark(const Tab& tab, uint64_t node) {
    if (removal_pending(tab, node)) return BasketMark::Pending;
    if (in_basket(tab, node)) return BasketMark::Chosen;
    return std::nullopt;
}

inline Colour basket_mark_colour(const ThemePalette& p, BasketMark mark) {
    return mark == BasketMark::Pending ? p.text_muted : p.danger;
}

// The mark drawn inside the rectangle [min, max] (a tile, a list row's card).
void draw_basket_mark(ImDrawList* draw, ImVec2 min, ImVec2 max, BasketMark mark, float rounding);

}  // namespace vellora
