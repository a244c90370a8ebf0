#pragma once

#include <cstdint>
#include <string_view>

#include "gui/drawing/colour.h"

namespace vellora {

// What kind of file a name denotes, decided by its extension.
enum class FileCategory : uint8_t {
    Video = 0,
    Audio = 1,
    Image = 2,
    Document = 3,
    Archive = 4,
    Code = 5,
    System = 6,
    Executable = 7,
    Folder = 8,
    Other = 9,
};

// The category of a file name: the text after its last "." (the whole name
// when there is none), lower-cased, looked up in the fixed extension lists.
FileCategory category_of(std::string_view name);

// The fixed colour of a category; it does not follow the theme.
Colour category_colour_of(FileCategory category);

// The colour of a node: Folder's for folders, else that of its name's category.
Colour category_colour(std::string_view name, bool is_dir);

}  // namespace vellora
