#pragma once
// The program built beside the tests, run as a user would run it.
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vellora::test {

inline RunResult run_vellora(std::vector<std::string> args) {
    args.insert(args.begin(), VELLORA_BIN);
    return run_process(args);
}

}  // namespace vellora::test
