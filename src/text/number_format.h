#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "i18n/i18n_translations.h"

// Numbers, sizes, shares and dates as the reader's language writes them: its
// decimal separator, its grouping of digits, its percent sign and its order of
// day, month and year. Sizes always carry a binary unit ("B", "KiB", "MiB" …),
// also the smallest and the shortest ones.
namespace vellora {

// Digits with `separator` between groups of three: (1234567, " ") →
// "1 234 567".
std::string group_digits(uint64_t n, std::string_view separator);

// A count with the language's separator between groups of three digits
// (English 1,234,567; German 1.234.567; Russian 1 234 567).
std::string format_count(uint64_t n, const Translations& t);

// A counted text ("{} file|{} files") in the form that goes with n, the count
// written as format_count writes it.
std::string format_counted(const Translations& t, std::string_view forms, uint64_t n);

// `value` rounded to `decimals` places with the language's decimal separator
// and grouped whole part ("1,234.5" / "1.234,5").
std::string format_decimal(double value, int decimals, const Translations& t);

// A byte count with a binary unit: "0 B", "996 B", "1.50 KiB", "5 GiB"
// (two decimals unless the value is whole in its unit).
std::string format_size(uint64_t bytes, const Translations& t);

// The same in at most about seven characters for small spaces: a whole
// number from 10 up, one decimal below ("996 B", "96 MiB", "1.5 GiB").
std::string format_size_short(uint64_t bytes, const Translations& t);

// How a change carries its sign. The window writes a true minus sign and
// "±" for no change; the command line's reports and JSON stay in ASCII and
// leave no change unsigned.
enum class SignStyle { Typographic, Ascii };

// The sign a change is written with: "+", "−" or "±" ("+", "-" or "").
std::string_view sign_of(int64_t change, SignStyle style = SignStyle::Typographic);

// A signed size: "+3.40 GiB", "−1.20 GiB" (a true minus sign), "±0 B"; in
// ASCII "+3.40 GiB", "-1.20 GiB", "0 B".
std::string format_signed_size(int64_t change, const Translations& t,
                               SignStyle style = SignStyle::Typographic);

// A signed count, grouped as format_count groups it: "+1,234", "−5", "±0".
std::string format_signed_count(int64_t change, const Translations& t,
                                SignStyle style = SignStyle::Typographic);

// A share of a whole (0.87 → "87.0%", German "87,0 %") with `decimals` places.
std::string format_percent(double share, int decimals, const Translations& t);

// A signed share: "+12.5%", "−3.0%" (a true minus sign), "±0.0%".
std::string format_signed_percent(double share, int decimals, const Translations& t);

// "Scan complete: 1 file, 22 folders (3.50 MiB)" in the language's forms.
std::string format_scan_summary(const Translations& t, uint64_t files, uint64_t folders,
                                uint64_t bytes);

// The calendar date of a local time in the language's order ("03/05/2025",
// "05.03.2025").
std::string format_date(const std::tm& local, const Translations& t);

// The time of day on the 24-hour clock: "14:30".
std::string format_clock(const std::tm& local);

// A moment as a date and, when `with_clock`, its time of day after a space
// ("03/05/2025 14:30", "05.03.2025 14:30").
std::string format_date_time(const std::tm& local, bool with_clock, const Translations& t);

}  // namespace vellora
