// libFuzzer target for the settings reader. Besides never crashing, hanging or
// allocating without bound, a file that reads must write back to text that
// reads to the same settings.
//
// With VELLORA_FUZZ_SEEDS=<folder> the program first writes a few small valid
// settings files there, for fuzz/run.sh to start from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "settings/config.h"

#include "fuzz_support.h"

namespace vellora {
namespace {

void write_seed(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

void fuzz::write_seeds(const std::string& dir) {
    write_seed(dir + "/defaults.json", encode_config(Config{}));
    Config custom;
    custom.theme = Theme::Dark;
    custom.language = Language::Polish;
    custom.legend_size = {100.5f, 1e20f};
    custom.window_state = {-1920.0f, 0.1f, 3.4028235e38f, 1e-45f, true, true};
    write_seed(dir + "/custom.json", encode_config(custom));
    write_seed(dir + "/partial.json", R"({"theme": "Light", "extra": [1, {"k": null}]})");
}

}  // namespace vellora

using namespace vellora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Config> config = parse_config(text);
    if (!config) return 0;
    const std::optional<Config> again = parse_config(encode_config(*config));
    if (!again || !(*again == *config)) std::abort();
    return 0;
}
