// The millimetres and pixels of printed designs: 96 pixels per inch on every workstation.
#include "core/canvas/layout_units.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

TEST(LayoutUnits, MillimetresToPixelsAndBack) {
    const struct {
        double mm;
        int px;
    } cases[] = {{86.5, 327}, {55.3, 209}, {85.6, 324}, {0.0, 0}, {60.0, 227}, {40.0, 151}, {25.4, 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mm);
        EXPECT_EQ(LayoutMmToPixels(c.mm), c.px);
    }
    // Back to one decimal: what the designer shows after a border drag.
    EXPECT_DOUBLE_EQ(LayoutPixelsToMm(327), 86.5);
    EXPECT_DOUBLE_EQ(LayoutPixelsToMm(209), 55.3);
    EXPECT_DOUBLE_EQ(LayoutPixelsToMm(96), 25.4);
    EXPECT_DOUBLE_EQ(LayoutPixelsToMm(100), 26.5);
    // A half of a tenth goes to the even tenth, as the program's one-decimal rounding does.
    EXPECT_DOUBLE_EQ(LayoutPixelsToMm(264), 69.8);
    EXPECT_DOUBLE_EQ(LayoutPixelsToMm(360), 95.2);
}

TEST(LayoutUnits, AlignmentOutsideTheThreeIsLeft) {
    EXPECT_EQ(LayoutAlignOf(0), LayoutAlign::Left);
    EXPECT_EQ(LayoutAlignOf(1), LayoutAlign::Centre);
    EXPECT_EQ(LayoutAlignOf(2), LayoutAlign::Right);
    EXPECT_EQ(LayoutAlignOf(7), LayoutAlign::Left);
    EXPECT_EQ(LayoutAlignOf(-1), LayoutAlign::Left);
}

}  // namespace
}  // namespace vd
