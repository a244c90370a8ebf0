#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "i18n/i18n_translations.h"

namespace vellora {

// The interface languages, in the order of the language menu. The value is the
// index stored in memory; Auto (9) means "follow the locale" and selects
// English wherever it reaches a table lookup.
enum class Language : uint8_t {
    English = 0,
    Russian = 1,
    German = 2,
    French = 3,
    Spanish = 4,
    Portuguese = 5,
    Italian = 6,
    Polish = 7,
    Dutch = 8,
    Auto = 9,
};

inline constexpr size_t kLanguageCount = 9;

// The nine concrete languages in index order (Auto is not among them).
inline constexpr std::array<Language, kLanguageCount> kLanguages = {
    Language::English,    Language::Russian, Language::German, Language::French, Language::Spanish,
    Language::Portuguese, Language::Italian, Language::Polish, Language::Dutch,
};

// The name written in the settings file ("English", "Russian", …); empty for
// Auto, which the settings file writes as null.
std::string_view language_name(Language language);

// The language with exactly this settings-file name (case-sensitive).
std::optional<Language> language_from_name(std::string_view name);

// The name of the language in itself, as the language menu shows it
// ("Русский"); English's for Auto.
std::string_view native_language_name(Language language);

// The two-letter locale prefix ("en", "ru", …); "en" for Auto.
std::string_view locale_prefix(Language language);

// The table of a language; English for Auto and for any byte outside the enum.
const Translations& translations_for(Language language);

// Which language the interface currently shows. The GUI layer owns one of
// these per GUI context; nothing here depends on the toolkit.
class LanguageHolder {
  public:
    // The stored language, or Auto when nothing was stored yet.
    Language language() const { return language_; }

  private:
    friend void set_language(LanguageHolder& holder, Language language);
    Language language_ = Language::Auto;
};

// Replaces the stored language; the next lookup sees it.
void set_language(LanguageHolder& holder, Language language);

// The table of the stored language (English before any set_language).
const Translations& current_translations(const LanguageHolder& holder);

// The locale variables that decide the language when the setting is
// automatic; an absent member is an unset variable.
struct LocaleEnvironment {
    std::optional<std::string> language;  // LANGUAGE
    std::optional<std::string> lc_all;
    std::optional<std::string> lc_messages;
    std::optional<std::string> lang;

    static LocaleEnvironment from_process();
};

// The normalized locale names in the order they are consulted ("ru_RU.UTF-8"
// becomes "ru-RU"), without repeats.
std::vector<std::string> locale_candidates(const LocaleEnvironment& env);

// The language the first candidate names; English when it names none of ours.
Language language_from_locale(const LocaleEnvironment& env);

// language_from_locale of this process's environment; never Auto.
Language detect_system_language();

// The language to show: the setting when it is concrete, else the system's.
Language resolve_language(Language setting);

// The form at `index` of a counted text whose forms are separated by "|"
// ("{} file|{} files", 1 → "{} files"); the last form when there are fewer.
std::string_view plural_form_text(std::string_view forms, size_t index);

// The form of `forms` that goes with n in the language of `t`.
std::string_view plural_form_text(const Translations& t, std::string_view forms, uint64_t n);

// Replaces each "{}" in `text` with the next value, left to right. Other
// braces are copied as they are, placeholders beyond the values stay "{}" and
// surplus values are dropped, so a faulty translation can never throw.
std::string fill_template(std::string_view text, std::span<const std::string_view> values);

namespace i18n_detail {

inline std::string to_text(std::string_view text) {
    return std::string(text);
}
inline std::string to_text(const char* text) {
    return text != nullptr ? text : "";
}
inline std::string to_text(const std::string& text) {
    return text;
}
template <typename T>
requires(!std::convertible_to<T, std::string_view>) std::string to_text(const T& value) {
    return fmt::format("{}", value);
}

}  // namespace i18n_detail

// fill_template with values of any type fmt can print in their plain form.
template <typename... Args>
std::string fill(std::string_view text, const Args&... args) {
    const std::array<std::string, sizeof...(Args)> texts = {i18n_detail::to_text(args)...};
    std::array<std::string_view, sizeof...(Args)> views;
    for (size_t i = 0; i < texts.size(); ++i) views[i] = texts[i];
    return fill_template(text, views);
}

}  // namespace vellora
