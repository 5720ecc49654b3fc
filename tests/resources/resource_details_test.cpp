// The rules of a resource's detail editors without a database: the weekday mask of a time band,
// the whole VAT percentage its prices are split at, the two times of a break and an option's text.
#include "resources/resource_editor.h"
#include "resources/resource_prices.h"
#include "resources/resource_schedule.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

constexpr DayTicks kAll{true, true, true, true, true, true, true};
// Empty braces set all seven ticks to false.
constexpr DayTicks kNone{};

TEST(ResourceDetailsRules, TheWeekdayMaskHasSevenDaysAndAnyOtherLengthTicksNone) {
    struct Case {
        const char* mask;
        DayTicks ticked;
    };
    // Character i of the mask is day i, with Monday first. A mask of any other length ticks
    // nothing, even when all its characters are 1, so a damaged value never gives a partly ticked
    // week.
    const Case cases[] = {
        {"1111111", kAll},
        {"0000000", kNone},
        {"1000001", {true, false, false, false, false, false, true}},  // Monday and Sunday
        {"0010100", {false, false, true, false, true, false, false}},
        {"111111", kNone},    // six characters
        {"11111111", kNone},  // eight
        {"", kNone},
    };
    for (const Case& c : cases) EXPECT_EQ(TicksOfDayMask(QString::fromLatin1(c.mask)), c.ticked) << c.mask;
    // The way back, from ticks to text, gives seven characters, also when no day is ticked.
    EXPECT_EQ(DayMaskOf(kNone), QStringLiteral("0000000"));
    EXPECT_EQ(DayMaskOf(kAll), QString::fromLatin1(kEveryDay));
    EXPECT_EQ(DayMaskOf({false, true, false, false, false, false, true}), QStringLiteral("0100001"));
}

TEST(ResourceDetailsRules, TheVatPercentIsRoundedToAWholeNumberHalfToEven) {
    struct Case {
        double percent;
        int whole;
    };
    // Exact halves go to the even neighbour: 20.5 down to 20, but 21.5 up to 22. Both 5.5 and 6.5
    // give 6. Just beside a half the nearest number wins, as 6.49 and 6.51 show.
    const Case cases[] = {{21.0, 21}, {20.5, 20}, {21.5, 22}, {5.5, 6}, {6.5, 6}, {6.49, 6}, {6.51, 7}, {0.5, 0}, {0.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(WholeVatPercent(c.percent), c.whole) << c.percent;
    // 0.15 at 20 %: the VAT is 2.5 cents, to the even cent.
    const PriceSplit s = SplitPrice(Money::fromCents(15), 20.0);
    // The two parts add up to the price again: 2 + 13 = 15 cents.
    EXPECT_EQ(s.vat, Money::fromCents(2));
    EXPECT_EQ(s.exclVat, Money::fromCents(13));
}

TEST(ResourceDetailsRules, ABreakNeedsBothTimesAndAnEndAfterItsStart) {
    struct Case {
        const char* start;
        const char* end;
        int message;
        BreakField focus;
    };
    // The first empty field gets the focus, so with both empty it is the start. A text that is no
    // time, such as noon or 25:00, gets the same message as an end before the start, with the
    // focus on the field at fault. Equal times are refused too.
    const Case cases[] = {
        {"", "13:00", kMsgBreakTimesEmpty, BreakField::Start},
        {"  ", "", kMsgBreakTimesEmpty, BreakField::Start},
        {"12:00", " ", kMsgBreakTimesEmpty, BreakField::End},
        {"12:00", "13:00", 0, BreakField::None},
        {" 9:30 ", "1000", 0, BreakField::None},
        {"12:00:00", "12:45:30", 0, BreakField::None},
        {"13:00", "12:00", kMsgBreakEndsBeforeStart, BreakField::End},
        {"12:00", "12:00", kMsgBreakEndsBeforeStart, BreakField::End},
        {"noon", "13:00", kMsgBreakEndsBeforeStart, BreakField::Start},
        {"12:00", "25:00", kMsgBreakEndsBeforeStart, BreakField::End},
    };
    for (const Case& c : cases) {
        const BreakCheck check = CheckBreakTimes(QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        EXPECT_EQ(check.message, c.message) << c.start << " " << c.end;
        EXPECT_EQ(check.focus, c.focus) << c.start << " " << c.end;
    }
    // Spaces around a time are ignored, the hour may have one digit, and four digits are read
    // without a colon. The parsed times come back in the result.
    const BreakCheck ok = CheckBreakTimes(" 9:30 ", "1000");
    EXPECT_EQ(ok.start, QTime(9, 30));
    EXPECT_EQ(ok.end, QTime(10, 0));
}

TEST(ResourceDetailsRules, AnOptionNeedsAText) {
    // The result is a message number, with 0 for an accepted text.
    EXPECT_EQ(CheckOptionText(QString()), kMsgOptionEmpty);
    EXPECT_EQ(CheckOptionText(QStringLiteral("   ")), kMsgOptionEmpty);
    EXPECT_EQ(CheckOptionText(QStringLiteral("Racket hire")), 0);
}

}  // namespace
