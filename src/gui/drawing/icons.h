#pragma once

#include <cstdint>
#include <string_view>

namespace vellora {

// The interface icons. Ids 1–24 are line drawings on a 24-unit grid coloured
// through "currentColor"; 25–27 are 16-unit drawings with fixed colours.
enum class Icon : uint8_t {
    Check = 1,
    ChevronDown = 2,
    ChevronLeft = 3,
    ChevronRight = 4,
    ChevronUp = 5,
    Circle = 6,
    Clock = 7,
    Copy = 8,
    Pencil = 9,
    OpenExternal = 10,
    File = 11,
    FolderOpen = 12,
    Folder = 13,
    History = 14,
    Spinner = 15,
    Monitor = 16,
    Moon = 17,
    Plus = 18,
    Refresh = 19,
    Search = 20,
    Gear = 21,
    Sun = 22,
    Trash = 23,
    Cross = 24,
    Ring = 25,
    RingDotMuted = 26,
    RingDotAccent = 27,
};

inline constexpr uint8_t kIconCount = 27;

// The SVG text of an icon id; empty for ids outside 1–27.
std::string_view icon_svg(uint8_t id);

// The program's 64 × 64 logo (window icon and welcome screen).
std::string_view logo_svg();

}  // namespace vellora
