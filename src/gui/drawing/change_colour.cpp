/*
 * Turns a change into a 0..1 share of its folder and a share into a fill colour. mix blends two
 * colours channel by channel, and change_fill chooses which pair of colours to blend by the kind
 * of change.
 */
#include "gui/drawing/change_colour.h"

#include <algorithm>
#include <cmath>

namespace vellora {
namespace {

// t 0 gives a and t 1 gives b, always opaque. For example, channels 100 and 200 at t 0.25 round to
// 125.
Colour mix(Colour a, Colour b, double t) {
    auto m = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
    };
    return Colour{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

}  // namespace

// Example: change -300, folder now 1000 and then 1300, so the base is 1300 and the share is
// 300/1300, about 0.23.
double change_share(int64_t change, uint64_t folder_now, uint64_t folder_then) {
    const uint64_t base = std::max(folder_now, folder_then);
    if (base == 0 || change == 0) return 0;
    const double magnitude =
        change < 0 ? -static_cast<double>(change) : static_cast<double>(change);
    return std::clamp(magnitude / static_cast<double>(base), 0.0, 1.0);
}

Colour change_fill(const ChangeColours& c, ChangeKind kind, double share, Colour usual) {
    // Example: share 0.04 gives t 0.2, a fifth of the way to the strong colour.
    const double t = std::sqrt(std::clamp(share, 0.0, 1.0));
    switch (kind) {
        case ChangeKind::New:
        case ChangeKind::Grown:
            return mix(c.grown_faint, c.grown_strong, t);
        case ChangeKind::Shrunk:
        case ChangeKind::Deleted:
            return mix(c.shrunk_faint, c.shrunk_strong, t);
        case ChangeKind::Unchanged:
            break;
    }
    // Only the lightness of the usual colour is kept: any trace of its hue,
    // blue above all, would read as a change.
    const auto grey = static_cast<uint8_t>(
        std::clamp(std::lround(0.299 * usual.r + 0.587 * usual.g + 0.114 * usual.b), 0L, 255L));
    return mix(Colour{grey, grey, grey, 255}, c.unchanged, 0.8);
}

}  // namespace vellora
