#pragma once

// The colour of an item when the views show what changed since an earlier
// scan. One pure function serves the treemap, the sunburst and the lists, so
// that a change looks the same wherever it is shown.

#include <cstdint>

#include "compare/compare.h"
#include "gui/drawing/palette.h"

namespace vellora {

// How much of its folder a change is: the size of the change over the larger
// of the folder's sizes now and then. The larger of the two keeps every
// share within 0..1 whichever way the folder went: an item can not have
// grown by more than the folder holds now, nor lost more than it held then,
// so growth and shrinkage of the same weight look equally strong. A folder
// that is empty both times gives 0.
double change_share(int64_t change, uint64_t folder_now, uint64_t folder_then);

// The fill of an item: warm for growth (and for new items), cool for
// shrinkage (and deleted entries), from the faint to the strong colour by the
// square root of the share, so that a change of a few percent is already
// visible; an unchanged item is grey, keeping a fifth of its `usual` colour's
// lightness but none of its hue.
Colour change_fill(const ChangeColours& colours, ChangeKind kind, double share, Colour usual);

// Whether an item of this kind is drawn with the new-item outline.
inline bool change_outlined(ChangeKind kind) {
    return kind == ChangeKind::New;
}

}  // namespace vellora
