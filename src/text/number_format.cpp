#include "text/number_format.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "i18n/i18n.h"
#include "tree/quantities.h"

namespace vellora {
namespace {

constexpr const char* kMinus = "\xE2\x88\x92";  // U+2212
constexpr const char* kPlusMinus = "\xC2\xB1";  // U+00B1

constexpr std::array<const char*, 7> kUnits = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};

// Puts a group separator into a run of digits.
std::string group_digit_run(std::string_view digits, std::string_view separator) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// The value in the largest binary unit that keeps it at 1 or more.
struct Scaled {
    double value;
    size_t unit;
};
Scaled scale(uint64_t bytes) {
    double v = static_cast<double>(bytes);
    size_t k = 0;
    while (v >= 1024.0 && k + 1 < kUnits.size()) {
        v /= 1024.0;
        ++k;
    }
    return {v, k};
}

// `value` with `decimals` places and the language's decimal separator; the
// whole part grouped when asked (sizes have at most four digits and are not).
std::string decimal_text(double value, int decimals, const Translations& t, bool grouped) {
    const std::string plain = fmt::format("{:.{}f}", std::fabs(value), decimals < 0 ? 0 : decimals);
    const size_t point = plain.find('.');
    const std::string_view whole = std::string_view(plain).substr(0, point);
    std::string out;
    // A value that rounds to zero carries no sign ("-0.0" would be noise).
    if (value < 0 && plain.find_first_not_of("0.") != std::string::npos) out += "-";
    out += grouped ? group_digit_run(whole, t.group_separator) : std::string(whole);
    if (point != std::string::npos) {
        out += t.decimal_separator;
        out += plain.substr(point + 1);
    }
    return out;
}

}  // namespace

std::string group_digits(uint64_t n, std::string_view separator) {
    return group_digit_run(std::to_string(n), separator);
}

std::string format_count(uint64_t n, const Translations& t) {
    return group_digits(n, t.group_separator);
}

std::string format_counted(const Translations& t, std::string_view forms, uint64_t n) {
    return fill(plural_form_text(t, forms, n), format_count(n, t));
}

std::string format_decimal(double value, int decimals, const Translations& t) {
    return decimal_text(value, decimals, t, true);
}

std::string format_size(uint64_t bytes, const Translations& t) {
    const Scaled s = scale(bytes);
    const bool whole = s.unit == 0 || s.value == std::trunc(s.value);
    return decimal_text(s.value, whole ? 0 : 2, t, false) + " " + kUnits[s.unit];
}

std::string format_size_short(uint64_t bytes, const Translations& t) {
    Scaled s = scale(bytes);
    // Above bytes, a figure of four digits ("1000 KiB") reads better in the
    // next unit ("1 MiB").
    if (s.unit > 0 && s.unit + 1 < kUnits.size() && s.value >= 999.5) {
        s.value /= 1024.0;
        ++s.unit;
    }
    // One decimal below ten, unless it would be ".0".
    const double tenths = std::round(s.value * 10) / 10;
    const bool one_decimal = s.unit > 0 && tenths < 10 && tenths != std::trunc(tenths);
    return decimal_text(s.value, one_decimal ? 1 : 0, t, false) + " " + kUnits[s.unit];
}

std::string_view sign_of(int64_t change, SignStyle style) {
    const bool ascii = style == SignStyle::Ascii;
    if (change > 0) return "+";
    if (change < 0) return ascii ? "-" : kMinus;
    return ascii ? "" : kPlusMinus;
}

std::string format_signed_size(int64_t change, const Translations& t, SignStyle style) {
    return std::string(sign_of(change, style)) + format_size(magnitude(change), t);
}

std::string format_signed_count(int64_t change, const Translations& t, SignStyle style) {
    return std::string(sign_of(change, style)) + format_count(magnitude(change), t);
}

std::string format_percent(double share, int decimals, const Translations& t) {
    return fill(t.percent_template, format_decimal(share * 100.0, decimals, t));
}

std::string format_signed_percent(double share, int decimals, const Translations& t) {
    const std::string shown = format_percent(std::fabs(share), decimals, t);
    // The sign follows what is shown: a share that rounds to zero is "±".
    const double step = std::pow(10.0, -(decimals < 0 ? 0 : decimals)) / 2;
    if (std::fabs(share * 100.0) < step) return std::string(sign_of(0)) + shown;
    return std::string(sign_of(share > 0 ? 1 : -1)) + shown;
}

std::string format_scan_summary(const Translations& t, uint64_t files, uint64_t folders,
                                uint64_t bytes) {
    return fill(t.scan_complete, format_counted(t, t.count_files, files),
                format_counted(t, t.count_folders, folders), format_size(bytes, t));
}

std::string format_date(const std::tm& local, const Translations& t) {
    char text[64];
    const size_t n = std::strftime(text, sizeof text, t.date_format, &local);
    return std::string(text, n);
}

std::string format_clock(const std::tm& local) {
    return fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
}

std::string format_date_time(const std::tm& local, bool with_clock, const Translations& t) {
    std::string text = format_date(local, t);
    if (with_clock) text += " " + format_clock(local);
    return text;
}

}  // namespace vellora
