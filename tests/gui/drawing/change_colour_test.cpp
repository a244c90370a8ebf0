// The colours of a comparison with an earlier scan, in both themes: which
// way a change leans (warm or cool), how its strength follows its share of
// the folder, and that unchanged items recede.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/drawing/change_colour.h"

namespace vellora {
namespace {

double luminance(Colour c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

double distance(Colour a, Colour b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

TEST(ChangeShare, IsTheChangeOverTheLargerOfTheFoldersSizes) {
    const struct {
        int64_t change;
        uint64_t now, then;
        double share;
    } cases[] = {
        {50, 100, 50, 0.5},     // grown: half of what the folder holds now
        {-50, 50, 100, 0.5},    // shrunk by the same weight: the same share
        {-100, 0, 100, 1.0},    // everything went
        {40, 40, 0, 1.0},       // a new folder's new content
        {0, 100, 100, 0.0},
        {7, 0, 0, 0.0},         // an empty folder has nothing to share
        {500, 100, 100, 1.0},   // inconsistent input stays within range
        {INT64_MIN, 10, 10, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(change_share(c.change, c.now, c.then), c.share)
            << c.change << " of " << c.now << "/" << c.then;
    }
}

TEST(ChangeColours, WarmForGrowthCoolForShrinkageDimmedWhenUnchanged) {
    const Colour usual = Colour::hex(0xa855f7);  // a video file's purple
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ChangeColours c = make_palette(dark).changes;
        const struct {
            ChangeKind kind;
            bool warm;
        } leaning[] = {{ChangeKind::Grown, true},
                       {ChangeKind::New, true},
                       {ChangeKind::Shrunk, false},
                       {ChangeKind::Deleted, false}};
        for (const auto& l : leaning) {
            for (const double share : {0.0, 0.02, 0.3, 1.0}) {
                const Colour fill = change_fill(c, l.kind, share, usual);
                if (l.warm) {
                    EXPECT_GT(fill.r, fill.b) << int(l.kind) << " at " << share;
                } else {
                    EXPECT_GT(fill.b, fill.r) << int(l.kind) << " at " << share;
                }
                EXPECT_EQ(fill.a, 255);
            }
            // Stronger with the share, from the faint end to the strong end;
            // a change of a few percent is already well on its way.
            const Colour none = change_fill(c, l.kind, 0, usual);
            const Colour few = change_fill(c, l.kind, 0.04, usual);
            const Colour half = change_fill(c, l.kind, 0.5, usual);
            const Colour all = change_fill(c, l.kind, 1, usual);
            EXPECT_EQ(none, l.warm ? c.grown_faint : c.shrunk_faint);
            EXPECT_EQ(all, l.warm ? c.grown_strong : c.shrunk_strong);
            EXPECT_EQ(change_fill(c, l.kind, 3, usual), all) << "shares beyond 1 are clamped";
            EXPECT_LT(distance(few, all), distance(none, all));
            EXPECT_LT(distance(half, all), distance(few, all));
            EXPECT_GT(distance(few, none), 0.15 * distance(none, all));
        }
        // Growth and new items share their colours; only new ones are outlined.
        EXPECT_EQ(change_fill(c, ChangeKind::New, 0.3, usual),
                  change_fill(c, ChangeKind::Grown, 0.3, usual));
        EXPECT_TRUE(change_outlined(ChangeKind::New));
        for (const ChangeKind k : {ChangeKind::Grown, ChangeKind::Shrunk, ChangeKind::Unchanged,
                                   ChangeKind::Deleted}) {
            EXPECT_FALSE(change_outlined(k));
        }

        // Unchanged: whatever its share, the usual colour pulled most of the
        // way towards the theme's receding colour, so that it is told apart
        // from every changed item but still hints at what it is.
        const Colour same = change_fill(c, ChangeKind::Unchanged, 0.7, usual);
        EXPECT_EQ(same, change_fill(c, ChangeKind::Unchanged, 0, usual));
        EXPECT_LT(distance(same, c.unchanged), distance(same, usual));
        EXPECT_NE(same, c.unchanged);
        for (const Colour changed : {c.grown_faint, c.grown_strong, c.shrunk_faint,
                                     c.shrunk_strong}) {
            EXPECT_GT(distance(same, changed), 40);
        }
        // Grey whatever the usual colour: no tinge of blue to read as
        // shrinkage, nor of orange to read as growth; lighter colours stay
        // lighter.
        for (const uint32_t hex : {0x2563ebu, 0x3b82f6u, 0x06b6d4u, 0xf97316u, 0xa855f7u}) {
            const Colour grey = change_fill(c, ChangeKind::Unchanged, 0.3, Colour::hex(hex));
            EXPECT_EQ(grey.r, grey.g) << std::hex << hex;
            EXPECT_EQ(grey.g, grey.b) << std::hex << hex;
        }
        EXPECT_GT(change_fill(c, ChangeKind::Unchanged, 0, Colour::hex(0xfacc15)).r,
                  change_fill(c, ChangeKind::Unchanged, 0, Colour::hex(0x2563eb)).r);
        // The strong ends stand out of the theme: brighter than the faint
        // ones on the dark theme, deeper on the light one.
        for (const auto& [faint, strong] : {std::pair{c.grown_faint, c.grown_strong},
                                            std::pair{c.shrunk_faint, c.shrunk_strong}}) {
            if (dark) {
                EXPECT_GT(luminance(strong), luminance(faint));
            } else {
                EXPECT_LT(luminance(strong), luminance(faint));
            }
        }
    }
}

}  // namespace
}  // namespace vellora
