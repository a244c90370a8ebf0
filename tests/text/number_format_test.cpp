/*
 * Checks the text formatting against each language's translations: counted phrases with their
 * plural forms, grouped counts, decimals, percentages, binary sizes, signed sizes and dates. Each
 * test looks up the tables through in() and compares what the format_* functions return with
 * literal strings. The expected strings carry each language's own separators, including the
 * no-break space U+00A0, the narrow no-break space U+202F and the minus sign U+2212, so a change
 * to any table shows up here.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "i18n/i18n.h"
#include "text/number_format.h"

namespace vellora {
namespace {

// Shorthand that keeps the tables below short.
const Translations& in(Language language) {
    return translations_for(language);
}

// The counts every counted text is tried with: both sides of each rule's
// borders (1, 2–4, 5–20, 21, 22–24, 25, 111).
constexpr std::array<uint64_t, 8> kCounts = {0, 1, 2, 5, 21, 22, 25, 111};

// For every counted template in every language, and every count in kCounts, no '|' or '{}' may be
// left in the result, and the count itself must appear in the language's own grouping.
TEST(CountedTexts, EveryTemplateHasItsFormForEveryCount) {
    for (Language language : kLanguages) {
        const Translations& t = in(language);
        for (const char* forms : {t.count_files, t.count_folders, t.other_files_count,
                                  t.group_files_count}) {
            for (uint64_t n : kCounts) {
                const std::string text = format_counted(t, forms, n);
                SCOPED_TRACE(std::string(language_name(language)) + ": " + text);
                EXPECT_EQ(text.find('|'), std::string::npos);
                EXPECT_EQ(text.find("{}"), std::string::npos);
                // Searches for format_count's output rather than bare digits, because 111 may be
                // written with separators that differ between languages.
                EXPECT_NE(text.find(format_count(n, t)), std::string::npos);
            }
        }
    }
}

// "Scan complete" in all nine languages: the files' word at each count, as a
// speaker of the language writes it.
TEST(CountedTexts, ScanCompleteUsesEachLanguagesPlurals) {
    // One row per language: the expected text for each entry of kCounts, plus one finished-scan
    // summary.
    struct Case {
        Language language;
        std::array<const char*, 8> files;  // the file count's text at each of kCounts
        const char* summary;               // 1 file, 22 folders, 1536 bytes
    };
    const Case cases[] = {
        {Language::English,
         {"0 files", "1 file", "2 files", "5 files", "21 files", "22 files", "25 files", "111 files"},
         "Scan complete: 1 file, 22 folders (1.50 KiB)"},
        {Language::Russian,
         {"0 файлов", "1 файл", "2 файла", "5 файлов", "21 файл", "22 файла", "25 файлов",
          "111 файлов"},
         "Сканирование завершено: 1 файл, 22 папки (1,50 KiB)"},
        {Language::German,
         {"0 Dateien", "1 Datei", "2 Dateien", "5 Dateien", "21 Dateien", "22 Dateien",
          "25 Dateien", "111 Dateien"},
         "Scan abgeschlossen: 1 Datei, 22 Ordner (1,50 KiB)"},
        {Language::French,
         {"0 fichier", "1 fichier", "2 fichiers", "5 fichiers", "21 fichiers", "22 fichiers",
          "25 fichiers", "111 fichiers"},
         "Analyse terminée\u202f: 1 fichier, 22 dossiers (1,50 KiB)"},
        {Language::Spanish,
         {"0 archivos", "1 archivo", "2 archivos", "5 archivos", "21 archivos", "22 archivos",
          "25 archivos", "111 archivos"},
         "Escaneo completado: 1 archivo, 22 carpetas (1,50 KiB)"},
        {Language::Portuguese,
         {"0 arquivos", "1 arquivo", "2 arquivos", "5 arquivos", "21 arquivos", "22 arquivos",
          "25 arquivos", "111 arquivos"},
         "Escaneamento concluído: 1 arquivo, 22 pastas (1,50 KiB)"},
        {Language::Italian,
         {"0 file", "1 file", "2 file", "5 file", "21 file", "22 file", "25 file", "111 file"},
         "Scansione completata: 1 file, 22 cartelle (1,50 KiB)"},
        {Language::Polish,
         {"0 plików", "1 plik", "2 pliki", "5 plików", "21 plików", "22 pliki", "25 plików",
          "111 plików"},
         "Skanowanie zakończone: 1 plik, 22 foldery (1,50 KiB)"},
        {Language::Dutch,
         {"0 bestanden", "1 bestand", "2 bestanden", "5 bestanden", "21 bestanden",
          "22 bestanden", "25 bestanden", "111 bestanden"},
         "Scan voltooid: 1 bestand, 22 mappen (1,50 KiB)"},
    };
    // The nth expected text pairs with kCounts[n]: 21 gives "21 файл" in Russian but "21 plików"
    // in Polish, so each language's rules are checked where they differ.
    for (const Case& c : cases) {
        const Translations& t = in(c.language);
        for (size_t i = 0; i < kCounts.size(); ++i) {
            EXPECT_EQ(format_counted(t, t.count_files, kCounts[i]), c.files[i]);
        }
        // 1536 bytes is exactly 1.5 KiB, shown with two places and the language's decimal sign.
        EXPECT_EQ(format_scan_summary(t, 1, 22, 1536), c.summary);
    }
    // Russian and Polish folders: the three forms.
    EXPECT_EQ(format_counted(in(Language::Russian), in(Language::Russian).count_folders, 33),
              "33 папки");
    // 526 ends in 26 and takes the third form, while 33, ending in 3, takes the form of 2 to 4.
    EXPECT_EQ(format_counted(in(Language::Russian), in(Language::Russian).count_folders, 526),
              "526 папок");
    // other_files_count wraps its count in a phrase; the few form applies inside it too.
    EXPECT_EQ(format_counted(in(Language::Polish), in(Language::Polish).other_files_count, 3),
              "Inne (3 pliki)");
}

// One row per language for the thousands separator, the decimal sign and the space before the
// percent sign.
TEST(NumberForms, CountsAndDecimalsInEachLanguagesForm) {
    const struct {
        Language language;
        const char* count;    // 1234567
        const char* decimal;  // 1234.5 with one place
        const char* percent;  // 0.87 with one place
    } cases[] = {
        {Language::English, "1,234,567", "1,234.5", "87.0%"},
        {Language::German, "1.234.567", "1.234,5", "87,0\u00a0%"},
        {Language::Russian, "1\u00a0234\u00a0567", "1\u00a0234,5", "87,0\u00a0%"},
        {Language::French, "1\u202f234\u202f567", "1\u202f234,5", "87,0\u202f%"},
        {Language::Italian, "1.234.567", "1.234,5", "87,0%"},
    };
    for (const auto& c : cases) {
        const Translations& t = in(c.language);
        EXPECT_EQ(format_count(1234567, t), c.count);
        EXPECT_EQ(format_decimal(1234.5, 1, t), c.decimal);
        // The share 0.87 is shown multiplied by 100 as 87.0, with one place.
        EXPECT_EQ(format_percent(0.87, 1, t), c.percent);
    }
    const Translations& en = in(Language::English);
    EXPECT_EQ(format_count(0, en), "0");
    EXPECT_EQ(format_count(999, en), "999");
    // The largest 64-bit count is still grouped: twenty digits in seven groups.
    EXPECT_EQ(format_count(UINT64_MAX, en), "18,446,744,073,709,551,615");
    EXPECT_EQ(format_decimal(-0.04, 1, en), "0.0");  // no sign on a rounded zero
    // The expected text turns the halfway value -2.25 into -2.2, not -2.3.
    EXPECT_EQ(format_decimal(-2.25, 1, en), "-2.2");
}

// Sizes always carry a binary unit, the smallest ones too, in the full and
// the short form; the short form stays within about seven characters.
TEST(NumberForms, SizesAlwaysCarryABinaryUnit) {
    const Translations& en = in(Language::English);
    const Translations& de = in(Language::German);
    const struct {
        uint64_t bytes;
        const char* full;
        const char* short_form;
    } cases[] = {
        {0, "0 B", "0 B"},
        {996, "996 B", "996 B"},
        {1023, "1023 B", "1023 B"},
        {1024, "1 KiB", "1 KiB"},
        {1536, "1.50 KiB", "1.5 KiB"},
        {10 * 1024 + 300, "10.29 KiB", "10 KiB"},
        {1023 * 1024 + 1000, "1023.98 KiB", "1 MiB"},
        {100755456, "96.09 MiB", "96 MiB"},  // was "101M" in decimal units
        {1492501135, "1.39 GiB", "1.4 GiB"},
        {5ull << 30, "5 GiB", "5 GiB"},
        {UINT64_MAX, "16 EiB", "16 EiB"},
    };
    // A value that is whole after rounding shows no decimals: UINT64_MAX is just under 16 EiB and
    // reads "16 EiB". The short form keeps one place below ten units and none above: 1.5 KiB, but
    // 10.29 KiB becomes "10 KiB" and 1023.98 KiB rounds up to "1 MiB".
    for (const auto& c : cases) {
        EXPECT_EQ(format_size(c.bytes, en), c.full) << c.bytes;
        EXPECT_EQ(format_size_short(c.bytes, en), c.short_form) << c.bytes;
    }
    EXPECT_EQ(format_size(1492501135, de), "1,39 GiB");
    EXPECT_EQ(format_size_short(1492501135, de), "1,4 GiB");
    // 3 GiB plus two fifths of a GiB is 3.40 GiB; growth is signed with "+".
    EXPECT_EQ(format_signed_size(3 * (int64_t{1} << 30) + (int64_t{1} << 30) * 2 / 5, en),
              "+3.40 GiB");
    // A shrink takes the minus sign U+2212, here with the German decimal comma.
    EXPECT_EQ(format_signed_size(-1536, de), "\u22121,50 KiB");
    EXPECT_EQ(format_signed_size(0, en), "\u00b10 B");
    // INT64_MIN is exactly -8 EiB; its magnitude, 2^63, has no positive int64, so this checks that
    // the sign is handled without overflow.
    EXPECT_EQ(format_signed_size(INT64_MIN, en), "\u22128 EiB");
}

TEST(NumberForms, DatesFollowTheLanguagesOrder) {
    // std::tm counts years from 1900 and months from zero.
    std::tm day{};
    day.tm_year = 2025 - 1900;
    day.tm_mon = 2;  // March
    day.tm_mday = 5;
    day.tm_hour = 7;
    day.tm_min = 4;
    const struct {
        Language language;
        const char* date;
    } cases[] = {
        {Language::English, "03/05/2025"}, {Language::German, "05.03.2025"},
        {Language::Russian, "05.03.2025"}, {Language::French, "05/03/2025"},
        {Language::Spanish, "05/03/2025"}, {Language::Portuguese, "05/03/2025"},
        {Language::Italian, "05/03/2025"}, {Language::Polish, "05.03.2025"},
        {Language::Dutch, "05-03-2025"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_date(day, in(c.language)), c.date);
        EXPECT_EQ(format_date_time(day, false, in(c.language)), c.date);
        // With the time requested, a 24-hour clock with leading zeros follows the date after a
        // space.
        EXPECT_EQ(format_date_time(day, true, in(c.language)), std::string(c.date) + " 07:04");
    }
    // format_clock takes no translations: every language gets the same form.
    EXPECT_EQ(format_clock(day), "07:04");
}

}  // namespace
}  // namespace vellora
