#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "i18n/i18n_translations.h"
#include "tree/utf8.h"  // escape_controls

namespace vellora {

// The reports are written in English, with the number forms of
// text/number_format in that language and signs in ASCII.
const Translations& report_language();

// A byte count with binary units: "0 B", "1.50 KiB", "5 GiB".
std::string format_size(uint64_t bytes);

// A change with its sign in ASCII: "+1.50 KiB", "-5 GiB", "0 B".
std::string signed_size(int64_t change);

// A count with a space between groups of three digits: 1234567 → "1 234 567".
std::string group_thousands(uint64_t n);

// Whether the terminal's character set is UTF-8, from the first of LC_ALL,
// LC_CTYPE and LANG that is set. One that names another character set (LANG=C,
// POSIX, ISO-8859-1) means plain ASCII; none set at all is taken as UTF-8.
bool output_is_utf8();

// The text reports' drawing characters (rules, folder and file marks, arrows,
// the ellipsis) replaced by ASCII, for a terminal that cannot show them.
std::string ascii_drawing(std::string_view text);

}  // namespace vellora
