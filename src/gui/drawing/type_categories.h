#pragma once

// The window's face of the file categories of src/types: a fixed colour and
// the translated name of each.

#include "gui/drawing/colour.h"
#include "i18n/i18n_translations.h"
#include "types/file_types.h"

namespace vellora {

// Fixed colours that do not follow the theme, one per category.
Colour type_category_colour(TypeCategory category);

const char* type_category_label(const Translations& t, TypeCategory category);

}  // namespace vellora
