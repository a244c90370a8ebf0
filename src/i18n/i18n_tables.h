#pragma once

#include <cstddef>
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

// Polish: one only for 1 itself; few for 2–4, 22–24 but not 12–14; many for
// everything else (0, 5–21, 25–31, …: "21 plików").
constexpr SlavicForm polish_slavic_form(uint64_t n) {
    if (n == 1) return SlavicForm::One;
    const SlavicForm form = slavic_form(n);
    return form == SlavicForm::One ? SlavicForm::Many : form;
}

// The word of the three that goes with a form.
constexpr const char* pick(SlavicForm form, const char* one, const char* few, const char* many) {
    switch (form) {
        case SlavicForm::One:
            return one;
        case SlavicForm::Few:
            return few;
        case SlavicForm::Many:
            break;
    }
    return many;
}

// The word of the three that goes with n, in Russian and in Polish.
constexpr const char* slavic_pick(uint64_t n, const char* one, const char* few, const char* many) {
    return pick(slavic_form(n), one, few, many);
}
constexpr const char* polish_pick(uint64_t n, const char* one, const char* few, const char* many) {
    return pick(polish_slavic_form(n), one, few, many);
}

// The rules that pick a counted text's form (Translations::plural_form).
// English, German, Dutch, Spanish, Italian, Portuguese: one, other.
constexpr size_t one_other_form(uint64_t n) {
    return n == 1 ? 0 : 1;
}
// French: the singular covers 0 as well as 1.
constexpr size_t french_form(uint64_t n) {
    return n <= 1 ? 0 : 1;
}
// Russian: one, few, many.
constexpr size_t east_slavic_form(uint64_t n) {
    return static_cast<size_t>(slavic_form(n));
}
// Polish: one, few, many.
constexpr size_t polish_form(uint64_t n) {
    return static_cast<size_t>(polish_slavic_form(n));
}

}  // namespace vellora::i18n_tables
