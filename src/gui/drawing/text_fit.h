#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellora {

// Shortens text to at most n characters (Unicode scalar values), ending in "…"
// when anything was cut; n ≤ 3 gives the empty text.
std::string truncate_end(std::string_view text, size_t n);

// Shortens a file name to n characters keeping its extension: the middle of
// the stem is replaced by "…" ("verylongfilename.txt", 12 → "ver…name.txt").
std::string truncate_keep_extension(std::string_view name, size_t n);

}  // namespace vellora
