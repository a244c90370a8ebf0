#pragma once

// What kind of file a name denotes: its extension as Linux names carry them
// (compound ones such as "tar.gz", versioned libraries such as "so.6") and
// the category of that extension, from the table in data/file-types.tsv.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellora {

// In the order the window shows them; Other is last and takes every
// extension the table does not list, and the names without one.
enum class TypeCategory : uint8_t {
    Video = 0,
    Audio,
    Images,
    Documents,
    Archives,
    DiskImages,
    Source,
    Build,
    Libraries,
    Logs,
    Databases,
    Caches,
    Other,
};
inline constexpr size_t kTypeCategoryCount = 13;

// The category's key, as the table and the command line write it ("video",
// "disk-images", …).
std::string_view category_key(TypeCategory category);
std::optional<TypeCategory> category_from_key(std::string_view key);

// The extension of a file name, lower-cased, without its dot; empty when the
// name has none. Leading dots do not count (".bashrc" has none), a name that
// ends in a dot has none, and neither does one whose last part is longer
// than 16 bytes or holds a space ("Report 2024.final draft" is no type).
// A compressor's suffix joins the part before it when the table lists the
// pair ("x.tar.gz" is "tar.gz", "x.log.gz" is "gz"), and trailing numbers
// join the part before them ("libx.so.6.1" is "so.6.1", "syslog.log.2" is
// "log.2", "notes.2024" is "2024").
std::string file_extension(std::string_view name);

// The same into `out`, reusing its storage (for walks over many names).
void file_extension_into(std::string_view name, std::string& out);

// The category of an extension as file_extension gives it: the table's,
// else that of the part before its trailing numbers, else Other.
TypeCategory category_of_extension(std::string_view extension);

// The table as the program was built with it: one line per category, in
// the order of TypeCategory (Other has none).
struct CategoryTableRow {
    TypeCategory category;
    std::span<const std::string_view> extensions;
};
std::span<const CategoryTableRow> category_table();

}  // namespace vellora
