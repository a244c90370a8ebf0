#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/i18n.h"

namespace vellora {

enum class Theme : uint8_t {
    Light = 0,
    Dark = 1,
    System = 2,
};

// Size of the sunburst view's legend panel, in logical points.
struct LegendSize {
    float width = 200.0f;
    float height = 400.0f;

    bool operator==(const LegendSize&) const = default;
};

// Main window geometry: outer position (may be negative) and inner size.
struct WindowState {
    float x = 100.0f;
    float y = 100.0f;
    float width = 1200.0f;
    float height = 800.0f;
    bool fullscreen = false;
    bool maximized = false;

    bool operator==(const WindowState&) const = default;
};

// What the graphical mode remembers between runs.
struct Config {
    Theme theme = Theme::System;
    Language language = Language::Auto;  // Auto is written as null
    LegendSize legend_size;
    WindowState window_state;

    bool operator==(const Config&) const = default;
};

struct ConfigError {
    std::string detail;

    // "IO error: {}" with the detail.
    std::string text() const;
};

// The settings-file name of a theme ("Light", "Dark", "System").
std::string_view theme_name(Theme theme);

// Reads settings text. Absent when the text is not a valid settings file:
// broken JSON, anything after the object, a repeated key at any level, a
// value of the wrong type, an unknown theme or language name, or a legend or
// window object missing one of its keys. Missing top-level keys take their
// defaults and unknown keys are ignored.
std::optional<Config> parse_config(std::string_view text);

// A float as the settings file writes it: the shortest decimal text that
// reads back to the same float, "1200.0" for whole numbers, exponent form
// ("1e20", "1.5e-7") only for very large or very small values, and "null"
// for infinities and NaN.
std::string float_text(float value);

// The settings file text: two-space indentation, keys in field order, floats
// in their shortest form that reads back to the same float ("1200.0"),
// non-finite floats as null, no line break at the end.
std::string encode_config(const Config& config);

// ".../vellora/config.json" under the configuration folder; absent when there
// is no configuration folder.
std::optional<std::string> config_file_path();

// The stored settings, or the defaults on any problem at all.
Config load_config();

// Writes the settings file. The new text goes to a temporary file beside it
// that replaces the old one only once it is complete, so a failed write (a
// full disk, a crash) leaves the previous file as it was. Without a
// configuration folder it does nothing and succeeds.
std::optional<ConfigError> save_config(const Config& config);

}  // namespace vellora
