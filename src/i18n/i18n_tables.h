#pragma once

#include <cstdint>

#include "i18n/i18n_translations.h"

// The compiled-in tables, one per language file. Shared only among the i18n
// sources; everyone else reaches them through translations_for.
namespace vellora::i18n_tables {

extern const Translations kEnglish;
extern const Translations kRussian;
extern const Translations kGerman;
extern const Translations kFrench;
extern const Translations kSpanish;
extern const Translations kPortuguese;
extern const Translations kItalian;
extern const Translations kPolish;
extern const Translations kDutch;

enum class SlavicForm { One, Few, Many };

// The one/few/many choice shared by Russian and Polish: one for 1, 21, 101 but
// not 11; few for 2–4, 22–24 but not 12–14; many for everything else.
constexpr SlavicForm slavic_form(uint64_t n) {
    const uint64_t last = n % 10;
    const uint64_t last_two = n % 100;
    if (last == 1 && last_two != 11) return SlavicForm::One;
    if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) return SlavicForm::Few;
    return SlavicForm::Many;
}

// The word of the three that goes with n.
constexpr const char* slavic_pick(uint64_t n, const char* one, const char* few, const char* many) {
    switch (slavic_form(n)) {
        case SlavicForm::One:
            return one;
        case SlavicForm::Few:
            return few;
        case SlavicForm::Many:
            break;
    }
    return many;
}

}  // namespace vellora::i18n_tables
