#pragma once

// The status bar tooltip's lines on the space a scan of a filesystem's root
// cannot see: the filesystem's used space, deleted files still held open,
// and what remains unexplained.

#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "scanner/unseen_space.h"

namespace vellora {

std::vector<std::string> unseen_space_lines(const Translations& t, const UnseenSpace& space);

}  // namespace vellora
