#pragma once
// Shared by the fuzz targets: a private scratch folder, and the start-up hook
// that writes the target's seed files when VELLORA_FUZZ_SEEDS names a folder
// (fuzz/run.sh starts from them).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vellora::fuzz {

// Defined by each target: writes a few small valid inputs into `dir`.
void write_seeds(const std::string& dir);

// A folder of this process's own, in memory where possible.
inline std::string scratch_dir() {
    static const std::string dir = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string tmpl = std::string(base) + "/vellora-fuzz-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        return tmpl;
    }();
    return dir;
}

}  // namespace vellora::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("VELLORA_FUZZ_SEEDS")) vellora::fuzz::write_seeds(seeds);
    return 0;
}
