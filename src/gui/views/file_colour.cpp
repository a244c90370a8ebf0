#include "gui/views/file_colour.h"

#include "gui/drawing/categories.h"
#include "gui/drawing/type_categories.h"
#include "types/file_types.h"

namespace vellora {

std::optional<Colour> type_fill(const Tab& tab, const NodeRef& node) {
    if (!tab.view.colour_by_type || node.is_dir()) return std::nullopt;
    // One buffer for every tile of a frame: the extension is looked up per
    // drawn file.
    thread_local std::string extension;
    file_extension_into(node.name(), extension);
    return type_category_colour(category_of_extension(extension));
}

Colour node_fill(const Tab& tab, const NodeRef& node) {
    if (const auto by_type = type_fill(tab, node)) return *by_type;
    return category_colour(node.name(), node.is_dir());
}

}  // namespace vellora
