/*
 * Classifies a file name by its extension and gives each category a fixed colour. category_of
 * takes the text after the last dot, case-folds it and scans eight rows of extensions in order,
 * falling back to Other. category_colour chooses Folder for directories before looking at the name
 * at all.
 */
#include "gui/drawing/categories.h"

#include <array>
#include <string>

#include "text/case_fold.h"

namespace vellora {
namespace {

struct CategoryRow {
    FileCategory category;
    std::initializer_list<std::string_view> extensions;
};

// Checked in this order; no extension appears in two rows.
const std::array<CategoryRow, 8> kRows = {{
    {FileCategory::Video, {"mp4", "mkv", "avi", "mov", "wmv", "flv", "m4v", "mpg", "webm", "mpeg"}},
    {FileCategory::Audio, {"mp3", "wav", "aac", "ogg", "wma", "m4a", "flac", "aiff", "opus"}},
    {FileCategory::Image,
     {"jpg", "png", "gif", "bmp", "svg", "ico", "raw", "psd", "jpeg", "webp", "tiff", "heic",
      "heif"}},
    {FileCategory::Document,
     {"pdf", "doc", "xls", "ppt", "odt", "ods", "odp", "txt", "rtf", "docx", "xlsx", "pptx", "epub",
      "mobi"}},
    {FileCategory::Archive, {"zip", "rar", "tar", "bz2", "iso", "dmg", "pkg", "7z", "gz", "xz"}},
    {FileCategory::Code,
     {"c",   "h",    "rs",   "py",   "js",   "ts",   "sh",   "kt",   "go",    "rb",
      "md",  "jsx",  "tsx",  "css",  "yml",  "xml",  "cpp",  "hpp",  "php",   "sql",
      "vue", "html", "scss", "json", "yaml", "toml", "bash", "java", "swift", "svelte"}},
    {FileCategory::System, {"so", "dll", "sys", "log", "tmp", "lock", "dylib", "plist", "cache"}},
    {FileCategory::Executable, {"exe", "app", "msi", "apk", "ipa", "deb", "rpm"}},
}};

// The longest listed extension has six letters; anything longer matches nothing.
constexpr size_t kLongestExtension = 6;

}  // namespace

// Examples: "photo.JPG" gives "jpg", so Image; "a.tar.gz" gives "gz", so Archive; "file." gives an
// empty extension, so Other. A name without a dot is looked up whole, so a file named "go" is
// Code.
FileCategory category_of(std::string_view name) {
    const size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? name : name.substr(dot + 1);
    if (ext.empty()) return FileCategory::Other;

    // The length cut applies only when is_ascii holds, because folding can shorten non-ASCII text.
    // The Kelvin sign is three bytes but folds to the one byte "k".
    if (is_ascii(ext) && ext.size() > kLongestExtension) return FileCategory::Other;
    // Full Unicode case mapping: a non-ASCII letter may lower-case to ASCII
    // (the Kelvin sign becomes "k").
    const std::string lower = fold_case(ext);
    for (const auto& row : kRows) {
        for (const std::string_view candidate : row.extensions) {
            if (candidate == lower) return row.category;
        }
    }
    return FileCategory::Other;
}

// Other, and any value outside the listed enumerators, leaves the switch and gets the final
// colour.
Colour category_colour_of(FileCategory category) {
    switch (category) {
        case FileCategory::Video:
            return Colour::hex(0xa855f7);
        case FileCategory::Audio:
            return Colour::hex(0xec4899);
        case FileCategory::Image:
            return Colour::hex(0xf97316);
        case FileCategory::Document:
            return Colour::hex(0x3b82f6);
        case FileCategory::Archive:
            return Colour::hex(0x14b8a6);
        case FileCategory::Code:
            return Colour::hex(0xfacc15);
        case FileCategory::System:
            return Colour::hex(0x6366f1);
        case FileCategory::Executable:
            return Colour::hex(0xef4444);
        case FileCategory::Folder:
            return Colour::hex(0xf59e0b);
        case FileCategory::Other:
            break;
    }
    return Colour::hex(0x84cc16);
}

Colour category_colour(std::string_view name, bool is_dir) {
    return category_colour_of(is_dir ? FileCategory::Folder : category_of(name));
}

}  // namespace vellora
