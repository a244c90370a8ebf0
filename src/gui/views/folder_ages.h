#pragma once

// The oldest and newest modification of the files below a folder, for the
// tooltips: walked once per folder and tree, not per frame.

#include <optional>
#include <string>

#include "gui/tabs/tab.h"
#include "i18n/i18n_translations.h"

namespace vellora {

// "Files modified 03/05/2004 to 12/01/2026"; nullopt for a file, or a folder
// without a dated file.
std::optional<std::string> modification_range_line(const Translations& t, const Tab& tab,
                                                   uint64_t folder);

}  // namespace vellora
