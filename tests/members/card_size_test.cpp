// A member card's size as typed in the designer and its pixels on the design canvas.
#include "members/card_layout.h"

#include <gtest/gtest.h>

using namespace vd;

// A comma or a point serves as the decimal mark, and outer spaces are ignored. The accepted range
// is above 0 up to and including 1000.
TEST(CardSize, TypedMillimetresAreReadOrRefused) {
    const struct {
        const char* typed;
        std::optional<double> mm;
    } cases[] = {
        {"86.5", 86.5}, {"85,6", 85.6}, {" 54 ", 54.0}, {"1000", 1000.0},
        {"", std::nullopt}, {"abc", std::nullopt}, {"86.5mm", std::nullopt}, {"0", std::nullopt},
        {"-3", std::nullopt}, {"1000.1", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"1,234.5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<double> got = ParseCardMillimetres(QString::fromLatin1(c.typed));
        // A mismatch ends the test here, so the comparison below never dereferences an empty
        // expected value.
        ASSERT_EQ(got.has_value(), c.mm.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.mm);
        }
    }
}

// Pixels are mm / 25.4 * 96, rounded to nearest: 85.6 mm gives 323.53 and so 324, while 54 mm
// gives 204.09 and so 204.
TEST(CardSize, MillimetresBecomePixelsAt96PerInch) {
    const struct {
        double mm;
        int px;
    } cases[] = {{86.5, 327}, {55.3, 209}, {85.6, 324}, {85.7, 324}, {25.4, 96}, {54.0, 204}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mm);
        EXPECT_EQ(CardPixels(c.mm), c.px);
    }
}
