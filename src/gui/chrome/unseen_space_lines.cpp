#include "gui/chrome/unseen_space_lines.h"

#include <fmt/format.h>

#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {

std::vector<std::string> unseen_space_lines(const Translations& t, const UnseenSpace& space) {
    std::vector<std::string> lines;
    lines.push_back(fill(t.fs_used, format_size(space.used, t)));
    std::string deleted = fill(t.fs_deleted_open, format_size(space.deleted_open, t));
    // The largest holders, by process name and id. A process names itself:
    // its name may hold any bytes.
    for (size_t i = 0; i < space.holders.size() && i < 3; ++i)
        deleted += fmt::format("{} {} [{}]", i == 0 ? " —" : ",",
                               escape_controls(lossy_utf8(space.holders[i].process)),
                               space.holders[i].pid);
    lines.push_back(std::move(deleted));
    lines.push_back(fill(t.fs_not_found, format_size(space.not_found(), t)));
    return lines;
}

}  // namespace vellora
