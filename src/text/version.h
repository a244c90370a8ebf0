#pragma once

#include <string_view>

namespace vellora {

// The program's version ("2.0.0"), written once in the build files' project().
std::string_view vellora_version();

}  // namespace vellora
