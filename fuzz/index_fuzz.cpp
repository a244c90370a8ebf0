// libFuzzer target for the history index reader. Besides never crashing,
// hanging or allocating without bound, an index that reads must write back to
// a file that reads to the same entries.
//
// With VELLORA_FUZZ_SEEDS=<folder> the program first writes a few small valid
// index files there, for fuzz/run.sh to start from.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "history/index_json.h"

#include "fuzz_support.h"

namespace vellora {
namespace {

using fuzz::scratch_dir;

}  // namespace

void fuzz::write_seeds(const std::string& dir) {
    HistoryEntry full;
    full.id = "0f8e4a52-7c1d-4b6e-9a3f-2d5c8b1e7f40";
    full.root_path = "/home/u/D\xc3\xa9\"\\\n\x01";
    full.scan_time = {1'700'000'000, 5};
    full.total_size = 100;
    full.file_count = 2;
    full.dir_count = 3;
    full.drive_type = DriveType::HDD;
    full.fs_info = FilesystemInfo{2049, "ext4", 1000, 600, 500, 4096, "Data", std::nullopt};
    HistoryEntry bare;
    bare.id = "11111111-2222-4333-8444-555555555555";
    bare.root_path = "/";
    write_index(dir + "/empty.json", {});
    write_index(dir + "/two.json", {full, bare});
}

}  // namespace vellora

using namespace vellora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto index = parse_index(text);
    if (!index) return 0;
    const std::string path = scratch_dir() + "/index.json";
    if (write_index(path, index.value().entries)) std::abort();
    auto again = read_index(path);
    if (!again || again.value().entries != index.value().entries) std::abort();
    return 0;
}
