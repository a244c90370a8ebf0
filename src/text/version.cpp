/*
 * Returns the text the build defines as VELLORA_VERSION.
 */
#include "text/version.h"

namespace vellora {

std::string_view vellora_version() {
    return VELLORA_VERSION;
}

}  // namespace vellora
