/*
 * Keeps the language slot in the current context's store, created empty on first use, and reads
 * the current texts through it.
 */
#include "gui/base/ui_language.h"

#include "gui/base/context_store.h"

namespace vellora {

LanguageHolder& language_holder() {
    return context_store().get_or_create<LanguageHolder>();
}

const Translations& tr() {
    return current_translations(language_holder());
}

}  // namespace vellora
