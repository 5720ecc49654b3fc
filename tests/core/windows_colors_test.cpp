// Stored colours as the screens paint them: Windows values with red in the low byte, and a Delphi
// system colour (a new restaurant floor's clBtnFace) as Windows' default colour of its index.
#include "core/frame/windows_colors.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

TEST(WindowsColors, ValuesAndSystemColoursBecomeTheirColours) {
    struct Case {
        unsigned stored;
        QColor shown;
    };
    const Case cases[] = {
        {0x000000FFu, QColor(255, 0, 0)},
        {0x00E0FEBCu, QColor(188, 254, 224)},
        {0xFF00000Fu, QColor(240, 240, 240)},  // clBtnFace
        {0xFF000005u, QColor(255, 255, 255)},  // clWindow
        {0xFF000012u, QColor(0, 0, 0)},        // clBtnText
        {0xFFFFFFFFu, QColor(255, 255, 255)},  // no system colour: its low bytes as they are
    };
    for (const Case& c : cases) EXPECT_EQ(colorFromWindows(static_cast<int>(c.stored)), c.shown) << std::hex << c.stored;
    EXPECT_EQ(colorToWindows(colorFromWindows(static_cast<int>(0xFF00000Fu))), 0xF0F0F0);
}

}  // namespace
