/*
 * Checks the translation tables and the helpers around them. Every language must fill every entry
 * with valid UTF-8 and keep English's interface marks. Counted entries must carry one
 * "|"-separated form per plural form of their language. Further tests cover the plural word
 * functions, name lookup, which table a LanguageHolder selects, and placeholder filling with
 * fill_template and fill. translation_entries drives most loops: each entry's text is a pointer to
 * a member of Translations, read from a table with ".*".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Counts non-overlapping occurrences by resuming after each match, so count("aaaa", "aa") is 2.
// Only non-empty parts are passed here.
size_t count(std::string_view text, std::string_view part) {
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string_view::npos;
         pos = text.find(part, pos + part.size())) {
        ++n;
    }
    return n;
}

std::string language_label(Language language) {
    // Turned into std::string so SCOPED_TRACE and the failure messages can build "Language.entry"
    // with operator+.
    return std::string(language_name(language));
}

// The texts whose forms, separated by "|", follow the language's plural rule.
bool is_counted_entry(std::string_view name) {
    // A counted entry missing from this set is checked as a whole text. Its mark counts then add
    // up over all its forms, so they no longer match English's first form alone.
    static const std::set<std::string_view> counted = {"count_files", "count_folders",
                                                       "other_files_count", "group_files_count",
                                                       "unreadable_count", "find_matches",
                                                       "dup_copies", "basket_items"};
    return counted.contains(name);
}

// How many forms the language's rule tells apart.
size_t form_count(const Translations& t) {
    size_t most = 0;
    // Samples n from 0 to 1000 and takes the highest form index plus one. This assumes every form
    // appears in that range and indices start at 0, so a highest index of 2 means 3 forms.
    for (uint64_t n = 0; n <= 1000; ++n) most = std::max(most, t.plural_form(n));
    return most + 1;
}

// ---------------------------------------------------------------------------
// The tables

TEST(I18nTables, EntryListCoversEveryFieldOnce) {
    const auto& entries = translation_entries();
    std::set<std::string> names;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The set size catches repeated names; the inner loop catches two entries pointing at the
        // same Translations member.
        names.insert(entries[i].name);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(entries[i].text, entries[j].text) << i;
    }
    // Equality with kTranslationTextCount also catches a text missing from the entry list.
    EXPECT_EQ(names.size(), kTranslationTextCount);
}

// Every language fills every entry, as valid UTF-8, and keeps the marks the
// interface relies on exactly where English has them: placeholders, line
// breaks, guillemets around names, dashes, the minus of "− Exclude", emoji and
// the shortcut sign.
TEST(I18nTables, EveryLanguageFillsEveryEntryWithTheEnglishMarks) {
    const Translations& english = translations_for(Language::English);
    const std::vector<std::string_view> marks = {"{}", "\n", "«", "»", "—",
                                                 "−",  "📁",  "📄", "⌘", "→"};
    for (Language language : kLanguages) {
        const Translations& table = translations_for(language);
        for (const TranslationEntry& entry : translation_entries()) {
            SCOPED_TRACE(language_label(language) + "." + entry.name);
            // Reads the member named by the entry from this language's table.
            const char* text = table.*entry.text;
            ASSERT_NE(text, nullptr);
            // French and Spanish put the "ago" word before the number ("il y a {} {}", "hace {}
            // {}"), so their ago_word is empty. No other entry may be empty.
            const bool may_be_empty =
                std::string_view(entry.name) == "ago_word" &&
                (language == Language::French || language == Language::Spanish);
            // Compared both ways: a non-empty ago_word in French or Spanish fails as well.
            EXPECT_EQ(std::string_view(text).empty(), may_be_empty);
            EXPECT_TRUE(is_valid_utf8(text));
            // A counted text has as many forms as its language's rule; each
            // carries the marks of English's first form.
            const bool counted = is_counted_entry(entry.name);
            // Counted texts are compared against English's first form, so every form of every
            // language needs the marks of that one form.
            const std::string_view reference =
                counted ? plural_form_text(english.*entry.text, 0) : english.*entry.text;
            // The number of forms comes from the target language's rule, not from English.
            const size_t forms = counted ? form_count(table) : 1;
            for (size_t form = 0; form < forms; ++form) {
                const std::string_view shown = counted ? plural_form_text(text, form) : text;
                for (std::string_view mark : marks) {
                    EXPECT_EQ(count(shown, mark), count(reference, mark))
                        << "mark " << mark << " form " << form;
                }
            }
            if (counted) {
                // Three forms, for example, need exactly two "|" separators.
                EXPECT_EQ(count(text, "|") + 1, forms);
            }
        }
        // WordsByCount calls these function pointers directly.
        EXPECT_NE(table.plural_files, nullptr);
        EXPECT_NE(table.plural_folders, nullptr);
        EXPECT_NE(table.plural_days, nullptr);
    }
}

// Every text of every other language differs from English, except the few
// that are the same word everywhere (product names, units, marks).
TEST(I18nTables, NoTextIsLeftInEnglish) {
    const std::set<std::string_view> same_everywhere = {
        "file_manager_macos",  // "Finder"
        "drive_ssd",           // "SSD"
        "drive_hdd",           // "HDD"
        "percent_template",    // "{}%" where the sign follows the number directly
        "basket_rate",         // "{}/s", bytes a second
    };
    // Words a language shares with English.
    const std::set<std::pair<Language, std::string_view>> shared_words = {
        {Language::German, "rename_name_label"},  // "Name:"
        {Language::German, "theme_system"},       // "System"
        {Language::French, "label_date"},         // "Date:"
        {Language::Spanish, "error_text"},        // "Error: {}"
        {Language::Italian, "kind_file"},         // "📄 File"
        {Language::Polish, "kind_folder"},        // "📁 Folder"
        {Language::French, "types_heading"},      // "Types"
        {Language::Italian, "type_video"},        // "Video"
        {Language::Spanish, "type_audio"},        // "Audio"
        {Language::French, "type_audio"},
        {Language::Italian, "type_audio"},
        {Language::French, "type_images"},        // "Images"
        {Language::French, "type_documents"},     // "Documents"
        {Language::Dutch, "type_databases"},      // "Databases"
    };
    const Translations& english = translations_for(Language::English);
    for (Language language : kLanguages) {
        if (language == Language::English) continue;
        const Translations& table = translations_for(language);
        for (const TranslationEntry& entry : translation_entries()) {
            // Entries skipped here are the same in every language, so a language using the English
            // text there is fine.
            if (same_everywhere.contains(entry.name)) continue;
            if (shared_words.contains({language, entry.name})) continue;
            // EXPECT_STRNE compares the characters, not the pointers.
            EXPECT_STRNE(table.*entry.text, english.*entry.text)
                << language_label(language) << "." << entry.name;
        }
    }
}

TEST(I18nTables, LanguagesOtherThanEnglishAreTranslated) {
    // A table copied from English by mistake would pass the mark check; the
    // longer sentences must differ in every other language.
    const Translations& english = translations_for(Language::English);
    for (Language language : kLanguages) {
        if (language == Language::English) continue;
        const Translations& table = translations_for(language);
        SCOPED_TRACE(language_label(language));
        // These four are long sentences, so a table that is only a copy of English is caught even
        // when all its marks match.
        EXPECT_STRNE(table.welcome_drop_hint, english.welcome_drop_hint);
        EXPECT_STRNE(table.history_clear_text, english.history_clear_text);
        EXPECT_STRNE(table.toast_manual_ssd, english.toast_manual_ssd);
        EXPECT_STRNE(table.sunburst_click_to_go_back, english.sunburst_click_to_go_back);
    }
}

// Texts whose word order or wording differs per language and that other code
// fills or compares.
TEST(I18nTables, WordOrderEntries) {
    struct Case {
        Language language;
        const char* reveal_in;
        const char* file_manager;
        const char* time_ago;
        const char* ago_word;
    };
    // Exact texts per language. time_ago takes the number before the unit in every row, while the
    // surrounding words move per language.
    const Case cases[] = {
        {Language::English, "Reveal in {}", "Files", "{} {} ago", "ago"},
        {Language::Russian, "Показать в {}", "Файлах", "{} {} назад", "назад"},
        {Language::German, "In {} anzeigen", "Dateien", "vor {} {}", "her"},
        {Language::French, "Afficher dans {}", "Fichiers", "il y a {} {}", ""},
        {Language::Spanish, "Mostrar en {}", "Archivos", "hace {} {}", ""},
        {Language::Portuguese, "Mostrar no {}", "Arquivos", "{} {} atrás", "atrás"},
        {Language::Italian, "Mostra in {}", "File", "{} {} fa", "fa"},
        {Language::Polish, "Pokaż w {}", "Plikach", "{} {} temu", "temu"},
        {Language::Dutch, "Tonen in {}", "Bestanden", "{} {} geleden", "geleden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(language_label(c.language));
        const Translations& t = translations_for(c.language);
        EXPECT_STREQ(t.reveal_in, c.reveal_in);
        // file_manager_linux is the name used in "Reveal in {}" for each language.
        EXPECT_STREQ(t.file_manager_linux, c.file_manager);
        EXPECT_STREQ(t.time_ago, c.time_ago);
        EXPECT_STREQ(t.ago_word, c.ago_word);
    }
}

TEST(I18nTables, FormerlyFixedTextsAreEntries) {
    const Translations& russian = translations_for(Language::Russian);
    EXPECT_STREQ(russian.toast_manual_ssd, "Используется SSD режим (выбран вручную)");
    EXPECT_STREQ(russian.toast_manual_hdd, "Используется HDD режим (выбран вручную)");
    EXPECT_STREQ(russian.history_entry_fallback, "запись");
    EXPECT_STREQ(russian.sunburst_click_to_go_back, "← Клик для возврата");

    const Translations& english = translations_for(Language::English);
    EXPECT_STREQ(english.toast_manual_ssd, "Using SSD mode (selected manually)");
    EXPECT_STREQ(english.toast_manual_hdd, "Using HDD mode (selected manually)");
    EXPECT_STREQ(english.history_entry_fallback, "entry");
    EXPECT_STREQ(english.sunburst_click_to_go_back, "← Click to go back");
    for (Language language : kLanguages) {
        const Translations& t = translations_for(language);
        // "←" takes three bytes in UTF-8, so the first four bytes are the arrow and the space.
        EXPECT_EQ(std::string_view(t.sunburst_click_to_go_back).substr(0, 4), "← ");
        // The mode names stay in Latin letters in every language, so they can be found by plain
        // search.
        EXPECT_NE(std::string_view(t.toast_manual_ssd).find("SSD"), std::string_view::npos);
        EXPECT_NE(std::string_view(t.toast_manual_hdd).find("HDD"), std::string_view::npos);
    }
}

// ---------------------------------------------------------------------------
// Plural words

TEST(I18nPlural, WordsByCount) {
    enum Kind { Files, Folders, Days };
    struct Case {
        Language language;
        Kind kind;
        uint64_t n;
        const char* word;
    };
    // The Russian rows follow the last one or two digits. A number ending in 1, except 11, gets
    // the singular; one ending in 2 to 4, except 12 to 14, gets the second form; everything else
    // gets the third. UINT64_MAX ends in 15 and gets the third.
    const Case cases[] = {
        {Language::English, Files, 0, "files"},
        {Language::English, Files, 1, "file"},
        {Language::English, Folders, 2, "folders"},
        {Language::English, Days, 1, "day"},
        {Language::Russian, Files, 0, "файлов"},
        {Language::Russian, Files, 1, "файл"},
        {Language::Russian, Files, 2, "файла"},
        {Language::Russian, Files, 4, "файла"},
        {Language::Russian, Files, 5, "файлов"},
        {Language::Russian, Files, 11, "файлов"},
        {Language::Russian, Files, 12, "файлов"},
        {Language::Russian, Files, 14, "файлов"},
        {Language::Russian, Files, 21, "файл"},
        {Language::Russian, Files, 22, "файла"},
        {Language::Russian, Files, 25, "файлов"},
        {Language::Russian, Files, 101, "файл"},
        {Language::Russian, Files, 111, "файлов"},
        {Language::Russian, Files, 112, "файлов"},
        {Language::Russian, Files, 122, "файла"},
        {Language::Russian, Files, UINT64_MAX, "файлов"},  // ends in 15
        {Language::Russian, Folders, 1, "папка"},
        {Language::Russian, Folders, 3, "папки"},
        {Language::Russian, Folders, 13, "папок"},
        {Language::Russian, Days, 21, "день"},
        {Language::Russian, Days, 34, "дня"},
        {Language::Russian, Days, 100, "дней"},
        {Language::German, Files, 1, "Datei"},
        {Language::German, Files, 0, "Dateien"},
        {Language::German, Folders, 1, "Ordner"},
        {Language::German, Folders, 5, "Ordner"},
        {Language::German, Days, 1, "Tag"},
        {Language::German, Days, 2, "Tagen"},
        {Language::French, Files, 0, "fichier"},
        {Language::French, Files, 1, "fichier"},
        {Language::French, Files, 2, "fichiers"},
        {Language::French, Folders, 0, "dossier"},
        {Language::French, Days, 0, "jour"},
        {Language::French, Days, 2, "jours"},
        {Language::Spanish, Files, 0, "archivos"},
        {Language::Spanish, Folders, 1, "carpeta"},
        {Language::Spanish, Days, 3, "días"},
        {Language::Portuguese, Files, 1, "arquivo"},
        {Language::Portuguese, Folders, 2, "pastas"},
        {Language::Portuguese, Days, 0, "dias"},
        {Language::Italian, Files, 1, "file"},
        {Language::Italian, Files, 5, "file"},
        {Language::Italian, Folders, 1, "cartella"},
        {Language::Italian, Folders, 5, "cartelle"},
        {Language::Italian, Days, 2, "giorni"},
        {Language::Polish, Files, 1, "plik"},
        {Language::Polish, Files, 2, "pliki"},
        {Language::Polish, Files, 5, "plików"},
        {Language::Polish, Files, 12, "plików"},
        {Language::Polish, Files, 21, "plików"},  // unlike Russian, only 1 itself is singular
        {Language::Polish, Files, 22, "pliki"},
        {Language::Polish, Folders, 21, "folderów"},
        {Language::Polish, Folders, 1, "folder"},
        {Language::Polish, Folders, 24, "foldery"},
        {Language::Polish, Folders, 0, "folderów"},
        {Language::Polish, Days, 1, "dzień"},
        {Language::Polish, Days, 2, "dni"},
        {Language::Polish, Days, 11, "dni"},
        {Language::Polish, Days, 21, "dni"},
        {Language::Dutch, Files, 1, "bestand"},
        {Language::Dutch, Folders, 7, "mappen"},
        {Language::Dutch, Days, 1, "dag"},
        {Language::Dutch, Days, 0, "dagen"},
    };
    for (const Case& c : cases) {
        const Translations& t = translations_for(c.language);
        // Picks the plural function for the row's kind from the table.
        const PluralFunction function = c.kind == Files     ? t.plural_files
                                        : c.kind == Folders ? t.plural_folders
                                                            : t.plural_days;
        // STREQ compares the returned C strings by content.
        EXPECT_STREQ(function(c.n), c.word)
            << language_label(c.language) << " kind " << c.kind << " n=" << c.n;
    }
}

// ---------------------------------------------------------------------------
// Names, lookup and the current language

TEST(I18nLanguage, SettingsNamesAreExactAndCaseSensitive) {
    const char* names[] = {"English",    "Russian", "German", "French", "Spanish",
                           "Portuguese", "Italian", "Polish", "Dutch"};
    // kLanguages must list the languages in enum order from 0, since index and enum value are
    // compared.
    for (size_t i = 0; i < kLanguageCount; ++i) {
        EXPECT_EQ(language_name(kLanguages[i]), names[i]);
        EXPECT_EQ(static_cast<size_t>(kLanguages[i]), i);
        EXPECT_EQ(language_from_name(names[i]), kLanguages[i]);
    }
    // Auto has no settings name, so it is never written out or read back.
    EXPECT_EQ(language_name(Language::Auto), "");
    // Lookup is exact: other cases, the empty string and "Auto" all give no language.
    EXPECT_EQ(language_from_name("german"), std::nullopt);
    EXPECT_EQ(language_from_name("GERMAN"), std::nullopt);
    EXPECT_EQ(language_from_name(""), std::nullopt);
    EXPECT_EQ(language_from_name("Auto"), std::nullopt);
    EXPECT_EQ(native_language_name(Language::Russian), "Русский");
    EXPECT_EQ(native_language_name(Language::Dutch), "Nederlands");
}

TEST(I18nLanguage, AutoAndStrayValuesSelectEnglish) {
    const Translations* english = &translations_for(Language::English);
    // Auto and an out-of-range value both select the English table itself, which the address
    // comparison checks.
    EXPECT_EQ(&translations_for(Language::Auto), english);
    EXPECT_EQ(&translations_for(static_cast<Language>(200)), english);
    EXPECT_NE(&translations_for(Language::Polish), english);
}

TEST(I18nLanguage, CurrentTranslationsFollowSetLanguage) {
    LanguageHolder holder;
    // A fresh holder starts on English.
    EXPECT_EQ(&current_translations(holder), &translations_for(Language::English));
    set_language(holder, Language::Russian);
    EXPECT_STREQ(current_translations(holder).status_ready, "Готово");
    set_language(holder, Language::Dutch);
    EXPECT_EQ(&current_translations(holder), &translations_for(Language::Dutch));
    // Setting Auto gives back the English table; current_translations does not detect the system
    // language.
    set_language(holder, Language::Auto);
    EXPECT_EQ(&current_translations(holder), &translations_for(Language::English));
}

// ---------------------------------------------------------------------------
// Filling placeholders

TEST(I18nFill, FillsLeftToRightAndNeverFails) {
    struct Case {
        const char* text;
        std::vector<std::string_view> values;
        const char* expected;
    };
    const Case cases[] = {
        {"Reveal in {}", {"Files"}, "Reveal in Files"},
        {"vor {} {}", {"3", "Tagen"}, "vor 3 Tagen"},
        {"{}\nSaved data will be deleted.", {"/home/a"}, "/home/a\nSaved data will be deleted."},
        {"no placeholders", {"x"}, "no placeholders"},
        {"{} and {}", {"one"}, "one and {}"},           // missing value: visible, not a crash
        {"{} only", {"a", "b", "c"}, "a only"},         // surplus values are dropped
        {"{x} {:d} { } }{", {"v"}, "{x} {:d} { } }{"},  // other braces stay as they are
        {"{{}}", {"v"}, "{v}"},
        {"{}{}", {"{}", "b"}, "{}b"},  // a value holding "{}" is not filled again
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        // The template is streamed into the failure message to name the case.
        EXPECT_EQ(fill_template(c.text, c.values), c.expected) << c.text;
    }
    // fill turns integers and strings into values before filling, left to right.
    EXPECT_EQ(fill("{} {} ago", 3, "days"), "3 days ago");
    EXPECT_EQ(
        fill("Scan complete: {} files, {} folders ({})", uint64_t{12}, 3, std::string("1 KiB")),
        "Scan complete: 12 files, 3 folders (1 KiB)");
}

TEST(I18nFill, EveryEntryTakesItsValues) {
    for (Language language : kLanguages) {
        const Translations& table = translations_for(language);
        for (const TranslationEntry& entry : translation_entries()) {
            // Three values are given, so any entry with a fourth "{}" would keep it visible and
            // fail here.
            const std::string filled = fill(table.*entry.text, "A", "B", "C");
            EXPECT_EQ(filled.find("{}"), std::string::npos)
                << language_label(language) << "." << entry.name;
        }
    }
}

}  // namespace
}  // namespace vellora
