#pragma once

#include "gui/drawing/colour.h"
#include "settings/config.h"

namespace vellora {

// How the views colour a comparison with an earlier scan: growth in warm
// tones, shrinkage in cool ones, each from a faint colour (a change that is a
// sliver of its folder) to a strong one (the whole folder); unchanged items
// keep a trace of their usual colour, pulled towards `unchanged`.
struct ChangeColours {
    Colour grown_faint;
    Colour grown_strong;
    Colour shrunk_faint;
    Colour shrunk_strong;
    Colour unchanged;    // what unchanged items are pulled towards
    Colour new_outline;  // the outline of items that did not exist before
    Colour deleted_text; // the names of deleted entries, struck through
};

// How the views colour cleanup suggestions: every entry inside a candidate
// takes its tier's colour; the rest keeps a grey trace of its usual colour,
// pulled towards `other`, as unchanged items do in a comparison.
struct ReclaimColours {
    Colour safe;
    Colour review;
    Colour tool;
    Colour other;
};

// The theme-dependent colours, in a Light and a Dark set. Widgets read the
// active palette from the toolkit context (current_palette), never a global.
struct ThemePalette {
    Colour bg;
    Colour bg_raised;
    Colour bg_hover;
    Colour bg_active;
    Colour bg_sunken;
    Colour bg_sunken_border;
    Colour bg_base;
    Colour bg_hover_alt;
    Colour text;
    Colour text_secondary;
    Colour text_muted;
    Colour border;
    Colour divider;
    Colour accent;
    Colour accent_strong;
    Colour accent_bright;
    Colour success;
    Colour warning;
    Colour danger;
    Colour danger_strong;
    Colour blue;
    Colour orange;
    Colour purple;
    Colour pink;
    Colour blue_light;
    Colour teal;
    Colour yellow;
    Colour text_faint;
    ChangeColours changes;
    ReclaimColours reclaim;
    // How a total moved since an earlier scan: growth warm, shrinkage cool.
    // Both carry text (the history panel's changes), so they stay readable
    // on the raised backgrounds of either theme.
    Colour growth;
    Colour shrink;

    bool is_light = false;
    Theme theme = Theme::System;
    bool is_dark = true;
    // Whether the desktop prefers dark colours (what System follows).
    bool system_dark = true;
};

// The Light or Dark colour set, with is_light and is_dark set to match.
ThemePalette make_palette(bool dark);

// Installs the toolkit style for the palette and stores a copy of it in the
// current context's store.
void apply_palette(const ThemePalette& palette);

// The palette stored in the current context; null when none was stored.
const ThemePalette* current_palette();

// The stored palette, or the dark one when none was stored (for widgets that
// must draw something either way).
const ThemePalette& palette_or_dark();

}  // namespace vellora
