/*
 * Maps each concrete Language to its English name, its native name, its locale prefix and its
 * translation table through kInfo, which is indexed by the enum's value. Values past the table,
 * such as Auto, resolve to the English entry everywhere except language_name, which gives them an
 * empty name. fill_template substitutes values into the "{}" placeholders of a translated string,
 * in order.
 */
#include "gui/i18n.h"

#include "gui/i18n_tables.h"

namespace vellora {

namespace {

struct LanguageInfo {
    std::string_view name;
    std::string_view native_name;
    std::string_view prefix;
    const Translations* table;
};

// Indexed by the Language value.
constexpr std::array<LanguageInfo, kLanguageCount> kInfo = {{
    {"English", "English", "en", &i18n_tables::kEnglish},
    {"Russian", "Русский", "ru", &i18n_tables::kRussian},
    {"German", "Deutsch", "de", &i18n_tables::kGerman},
    {"French", "Français", "fr", &i18n_tables::kFrench},
    {"Spanish", "Español", "es", &i18n_tables::kSpanish},
    {"Portuguese", "Português", "pt", &i18n_tables::kPortuguese},
    {"Italian", "Italiano", "it", &i18n_tables::kItalian},
    {"Polish", "Polski", "pl", &i18n_tables::kPolish},
    {"Dutch", "Nederlands", "nl", &i18n_tables::kDutch},
}};

// Auto and any stray byte fall back to English.
const LanguageInfo& info(Language language) {
    const auto index = static_cast<size_t>(language);
    // Any value at or past kLanguageCount reads entry 0, so no lookup indexes outside kInfo.
    return index < kLanguageCount ? kInfo[index] : kInfo[0];
}

bool is_concrete(Language language) {
    return static_cast<size_t>(language) < kLanguageCount;
}

}  // namespace

std::string_view language_name(Language language) {
    // A value past the table has no name here, although its native name and prefix fall back to
    // English.
    return is_concrete(language) ? info(language).name : std::string_view();
}

std::optional<Language> language_from_name(std::string_view name) {
    // A case-sensitive match on the English name only; native names are not accepted.
    for (Language language : kLanguages) {
        if (info(language).name == name) return language;
    }
    return std::nullopt;
}

std::string_view native_language_name(Language language) {
    return info(language).native_name;
}

std::string_view locale_prefix(Language language) {
    return info(language).prefix;
}

const Translations& translations_for(Language language) {
    return *info(language).table;
}

void set_language(LanguageHolder& holder, Language language) {
    holder.language_ = language;
}

const Translations& current_translations(const LanguageHolder& holder) {
    return translations_for(holder.language());
}

// Values fill the placeholders from left to right. Placeholders left over once the values run out
// stay literal, and extra values are ignored. For example, "{} of {}" with {"3"} appends "" and
// "3", moves pos to 2, then stops because all values are used, and appends " of {}", giving "3 of
// {}".
std::string fill_template(std::string_view text, std::span<const std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    size_t next = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t found = text.find("{}", pos);
        if (found == std::string_view::npos || next == values.size()) break;
        out.append(text.substr(pos, found - pos));
        out.append(values[next++]);
        pos = found + 2;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace vellora
