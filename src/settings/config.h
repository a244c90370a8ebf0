#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/retention.h"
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

// The rectangle of one monitor in the desktop's coordinates.
struct MonitorArea {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// A window geometry the window system can open and the user can see. Fields
// that are not finite take their defaults; the size is kept between the
// window's minimum (400 × 300) and what any window system accepts, and the
// position within the same bounds. With monitors known, the size is also
// kept within the largest monitor, and a window that would not show at least
// a grabbable part on some monitor is moved onto the nearest one. The
// fullscreen and maximized flags are kept.
WindowState clamp_window_state(WindowState state, std::span<const MonitorArea> monitors = {});

// What the graphical mode remembers between runs.
struct Config {
    Theme theme = Theme::System;
    Language language = Language::Auto;  // Auto is written as null
    // Saved scans the history keeps of each folder, after thinning old ones
    // (see history/retention.h); --keep overrides it for one run.
    uint64_t history_keep = Retention::kDefaultPerFolder;
    LegendSize legend_size;
    WindowState window_state;
    // Hard links: every link of a file with several adds its sizes (as
    // du -l); by default such a file counts once.
    bool count_links = false;
    // What every scan leaves out: patterns in the syntax of gitignore files
    // or absolute paths (scanner/exclude_rules.h), folders holding a valid
    // CACHEDIR.TAG, and mount points of kernel filesystems.
    std::vector<std::string> exclude_patterns;
    bool exclude_caches = false;
    bool exclude_kernfs = false;
    // The window offers no action that removes files (--read-only does the
    // same for one run).
    bool read_only = false;
    // The duplicate search leaves out files shorter than this (bytes).
    uint64_t duplicates_min_size = 4096;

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
// in their shortest form that reads back to the same float ("1200.0"), no
// line break at the end. A float that is not finite would make the file
// unreadable; that field's default is written instead.
std::string encode_config(const Config& config);

// ".../vellora/config.json" under the configuration folder; absent when there
// is no configuration folder.
std::optional<std::string> config_file_path();

// The stored settings, or the defaults on any problem at all. The file is
// opened without blocking and read only when it is a regular file, so a FIFO
// or device in its place cannot stall the start. The window geometry comes
// back within the bounds of clamp_window_state (without monitors).
Config load_config();

// Writes the settings file. The new text goes to a temporary file beside it
// that replaces the old one only once it is complete, so a failed write (a
// full disk, a crash) leaves the previous file as it was; a file reached
// through a symbolic link is replaced where the link leads, and the link
// stays. A file that is there but not valid settings is first kept as
// "config.json.invalid" beside it (replacing an older copy), which is said
// once on standard error; a file that cannot be read is not written over.
// Without a configuration folder it does nothing and succeeds.
std::optional<ConfigError> save_config(const Config& config);

}  // namespace vellora
