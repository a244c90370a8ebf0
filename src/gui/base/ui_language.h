#pragma once

#include "i18n/i18n.h"

namespace vellora {

// The current context's language slot (kept in its ContextStore).
LanguageHolder& language_holder();

// The texts of the current context's language.
const Translations& tr();

}  // namespace vellora
