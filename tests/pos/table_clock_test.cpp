// The table clock's charge and the split selection's keys.
#include "core/db/columns.h"
#include "pos/table_clock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vd;

namespace {
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }
}  // namespace

TEST(TableClock, ChargesTheMinutesItRanAtTheHourPrice) {
    const ClockPrices sixAnHour{Money::fromString("6.00"), Money::fromString("4.96"), 21};
    struct Case {
        const char* start;
        const char* stop;
        int minutes;
        const char* incl;
        const char* clock;
    } const cases[] = {
        {"2026-05-04T23:50:00", "2026-05-05T00:10:00", 20, "2.00", "00:20:00"},  // past midnight
        {"2026-05-04T23:50:00", "2026-05-04T00:10:00", 20, "2.00", "00:20:00"},  // the start's time only: a day back
        {"2026-05-04T10:00:00", "2026-05-04T10:21:00", 21, "2.10", "00:21:00"},  // a whole minute stays whole
        {"2026-05-04T10:00:00", "2026-05-04T10:20:01", 21, "2.10", "00:20:01"},  // a begun minute counts
        {"2026-05-04T10:00:00", "2026-05-04T10:00:00", 0, "0.00", "00:00:00"},
        {"2026-05-04T09:00:00", "2026-05-04T11:30:00", 150, "15.00", "02:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        const int minutes = TableClockMinutes(at(c.start), at(c.stop));
        EXPECT_EQ(minutes, c.minutes);
        const ClockCharge charge = TableClockCharge(sixAnHour, minutes);
        EXPECT_EQ(charge.incl, Money::fromString(c.incl));
        EXPECT_EQ(charge.vat, charge.incl - charge.excl);
        EXPECT_EQ(TableClockText(at(c.start), at(c.stop)), QString::fromLatin1(c.clock));
    }
    EXPECT_EQ(TableClockCharge(sixAnHour, 20).excl, Money::fromString("1.65"));
}

TEST(TableClock, ADaylightSavingNightCountsTheTimeThatRan) {
    const QTimeZone brussels("Europe/Brussels");
    if (!brussels.isValid()) GTEST_SKIP() << "no time-zone data";
    // The clocks go from 02:00 to 03:00 on 29 March 2026 and back from 03:00 to 02:00 on 25 October.
    const QDateTime springStart(QDate(2026, 3, 29), QTime(1, 30), brussels);
    const QDateTime springStop(QDate(2026, 3, 29), QTime(3, 30), brussels);
    EXPECT_EQ(TableClockMinutes(springStart, springStop), 60);
    const QDateTime autumnStart(QDate(2026, 10, 25), QTime(1, 30), brussels);
    const QDateTime autumnStop(QDate(2026, 10, 25), QTime(3, 30), brussels);
    EXPECT_EQ(TableClockMinutes(autumnStart, autumnStop), 180);
}

TEST(TableClock, MembersAndDayVisitorsPayTheirOwnPrices) {
    namespace p = tbl::Products;
    const QVariantMap product{{QString(p::PriceInclVAT), 6.0}, {QString(p::Price), 4.96}, {QString(p::Vat), 21.0},
                              {QString(p::PriceInclVatPur), 9.0}, {QString(p::PricePur), 8.49}, {QString(p::VatPur), 6.0}};
    const ClockPrices member = ClockPricesOf(product, ClockPayer::Member);
    const ClockPrices visitor = ClockPricesOf(product, ClockPayer::DayVisitor);
    EXPECT_EQ(TableClockCharge(member, 20).incl, Money::fromString("2.00"));
    EXPECT_EQ(member.vatPercent, 21);
    EXPECT_EQ(TableClockCharge(visitor, 20).incl, Money::fromString("3.00"));
    EXPECT_EQ(TableClockCharge(visitor, 20).excl, Money::fromString("2.83"));
    EXPECT_EQ(visitor.vatPercent, 6);
}

TEST(TableSelection, PlusAndMinusKeepWithinTheLine) {
    TableSelection s;
    // "+" three times and once more on a line of 3: 1, 2, 3, 3.
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        s.plus(7, 3);
        seen.push_back(s.selected(7));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(s.priceSelected(7, Money::fromString("2.50")), Money::fromString("7.50"));
    EXPECT_EQ(s.priceSelected(8, Money::fromString("2.50")), Money());
    // "-" down to 1 and then off the selection; on a line not selected it does nothing.
    s.minus(7);
    s.minus(7);
    EXPECT_EQ(s.selected(7), 1);
    s.minus(7);
    EXPECT_EQ(s.selected(7), 0);
    EXPECT_TRUE(s.empty());
    s.minus(9);
    EXPECT_TRUE(s.empty());
    // A line of 1.5 units offers one whole unit; choosing another table clears everything.
    s.plus(4, 1.5);
    s.plus(4, 1.5);
    EXPECT_EQ(s.selected(4), 1);
    s.plus(5, 2);
    s.clear();
    EXPECT_TRUE(s.empty());
}
