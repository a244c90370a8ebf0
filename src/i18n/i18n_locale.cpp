/*
 * Works out which interface language to use from the locale environment variables. from_process
 * reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG. locale_candidates turns them into a normalized
 * list without duplicates, in that priority order. language_from_locale matches only the first
 * candidate's two-letter prefix against kLanguages and otherwise falls back to English.
 * resolve_language returns an explicit, in-range setting unchanged and reads the environment only
 * for Auto or an out-of-range value.
 */
#include <cstdlib>

#include "i18n/i18n.h"
#include "tree/utf8.h"

namespace vellora {

namespace {

std::optional<std::string> read_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// Drops the codeset and modifier ("ru_RU.UTF-8@euro" → "ru_RU") and writes the
// region separator as a hyphen ("ru-RU").
std::string normalize(std::string_view name) {
    // find_first_of yields npos when neither '.' nor '@' occurs, and substr(0, npos) then keeps
    // the whole name, so "de_DE" becomes "de-DE".
    std::string out(name.substr(0, name.find_first_of(".@")));
    for (char& c : out) {
        if (c == '_') c = '-';
    }
    return out;
}

bool usable(const std::optional<std::string>& value) {
    return value && !value->empty() && is_valid_utf8(*value);
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

LocaleEnvironment LocaleEnvironment::from_process() {
    return {read_variable("LANGUAGE"), read_variable("LC_ALL"), read_variable("LC_MESSAGES"),
            read_variable("LANG")};
}

std::vector<std::string> locale_candidates(const LocaleEnvironment& env) {
    std::vector<std::string> candidates;
    // The linear search keeps each name at its first position only, so "de_DE:de-DE" gives a
    // single "de-DE" and later sources never reorder earlier ones.
    auto keep = [&](std::string_view raw) {
        std::string name = normalize(raw);
        for (const std::string& kept : candidates) {
            if (kept == name) return;
        }
        candidates.push_back(std::move(name));
    };
    // LANGUAGE is a priority list; every piece counts, even an empty one.
    if (usable(env.language)) {
        std::string_view list = *env.language;
        while (true) {
            const size_t colon = list.find(':');
            keep(list.substr(0, colon));
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    for (const auto* variable : {&env.lc_all, &env.lc_messages, &env.lang}) {
        if (usable(*variable)) keep(**variable);
    }
    return candidates;
}

Language language_from_locale(const LocaleEnvironment& env) {
    const std::vector<std::string> candidates = locale_candidates(env);
    // Only the first candidate counts: a later one is not a fallback.
    std::string first = candidates.empty() ? std::string("en") : candidates.front();
    // An empty or one-letter first candidate, for example from a leading colon in LANGUAGE, gives
    // English directly instead of trying the next candidate.
    if (first.size() < 2) return Language::English;
    // Lower-casing both letters lets "FR-fr" match as "fr", and because only two characters are
    // compared, "it" and "it-IT" map alike.
    const std::string prefix = {ascii_lower(first[0]), ascii_lower(first[1])};
    for (Language language : kLanguages) {
        if (locale_prefix(language) == prefix) return language;
    }
    return Language::English;
}

Language detect_system_language() {
    return language_from_locale(LocaleEnvironment::from_process());
}

Language resolve_language(Language setting) {
    // The cast check sends any value at or beyond kLanguageCount through detection, exactly as
    // Auto is handled.
    if (setting != Language::Auto && static_cast<size_t>(setting) < kLanguageCount) return setting;
    return detect_system_language();
}

}  // namespace vellora
