// The compared months and their week slots, the percentage texts and a week's cell.
#include "statistics/management_overview.h"

#include "core/texts/captions.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

struct CaptionNumbers {
    CaptionNumbers() { setShowCaptionNumbers(true); }
    ~CaptionNumbers() { setShowCaptionNumbers(false); }
};

}  // namespace

TEST(ManagementOverviewMonths, TheRecordsFollowTheChosenMonthAndItsBoxes) {
    struct Case {
        int year, month;
        bool chosen, prevYear, prevMonth;
        std::array<QDate, 6> starts;  // invalid: the record is not used
    } cases[] = {
        {2008, 1, true, true, true,
         {QDate(2008, 1, 1), QDate(2007, 1, 1), QDate(2007, 12, 1), QDate(2008, 2, 1), QDate(2007, 2, 1), QDate(2008, 1, 1)}},
        {2008, 1, false, true, false,
         {QDate(), QDate(2007, 1, 1), QDate(), QDate(2008, 2, 1), QDate(2007, 2, 1), QDate(2008, 1, 1)}},
        {2010, 12, true, false, false,
         {QDate(2010, 12, 1), QDate(), QDate(), QDate(2011, 1, 1), QDate(2010, 1, 1), QDate(2010, 12, 1)}},
    };
    for (const Case& c : cases) {
        const OverviewMonths m = MakeOverviewMonths(c.year, c.month, c.chosen, c.prevYear, c.prevMonth);
        for (int r = 1; r <= 6; ++r) {
            SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " record " << r);
            EXPECT_EQ(m.record(r).used, c.starts[size_t(r - 1)].isValid());
            if (!c.starts[size_t(r - 1)].isValid()) continue;
            EXPECT_EQ(m.record(r).startDate, c.starts[size_t(r - 1)]);
            EXPECT_EQ(m.record(r).endDate, c.starts[size_t(r - 1)].addMonths(1).addDays(-1));
        }
    }
    EXPECT_FALSE(MakeOverviewMonths(2008, 1, false, false, false).anyColumn());
    EXPECT_EQ(MakeOverviewMonths(2008, 2, true, false, false).record(1).endDate, QDate(2008, 2, 29));
}

TEST(ManagementOverviewMonths, AMonthIsSplitIntoItsCalendarWeeks) {
    struct Case {
        QDate first;
        std::vector<int> days;  // per used slot
        int firstWeek;
    } cases[] = {
        {QDate(2010, 2, 1), {7, 7, 7, 7}, 5},
        {QDate(2009, 11, 1), {1, 7, 7, 7, 7, 1}, 44},
        {QDate(2008, 1, 1), {6, 7, 7, 7, 4}, 1},
        {QDate(2010, 1, 1), {3, 7, 7, 7, 7}, 53},  // 1 January 2010 lies in week 53 of 2009
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString());
        OverviewMonth m;
        m.startDate = c.first;
        m.endDate = c.first.addMonths(1).addDays(-1);
        SplitMonthIntoWeeks(m);
        std::vector<int> days;
        for (const OverviewWeek& w : m.weeks)
            if (w.used) days.push_back(w.days);
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(m.weeks[0].weekNo, c.firstWeek);
        EXPECT_EQ(m.weeks[0].firstDay, c.first);
        const OverviewWeek& last = m.weeks[c.days.size() - 1];
        EXPECT_EQ(last.lastDay, m.endDate);
        EXPECT_EQ(m.weeks[1].firstDay, m.weeks[0].lastDay.addDays(1));
    }
}

TEST(ManagementOverviewTexts, PercentagesAndWeekCells) {
    const CaptionNumbers numbers;
    struct Case {
        double a, b;
        QString change, of;
    } cases[] = {
        {4, 3, "-25.0%", "75.0%"}, {0, 5, "", ""}, {8, 2, "-75.0%", "25.0%"},
        {200, 230, "15.0%", "115.0%"}, {100, 80, "-20.0%", "80.0%"}, {3, 1, "-66.7%", "33.3%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentChange(c.a, c.b), c.change) << c.a << " " << c.b;
        EXPECT_EQ(PercentOf(c.a, c.b), c.of) << c.a << " " << c.b;
    }
    OverviewWeek whole, part;
    whole.days = 7;
    part.days = 3;
    EXPECT_EQ(WeekCell(12, whole), "12");
    EXPECT_EQ(WeekCell(12, part), "12 (3 " + GetCaption(102) + ")");
}

TEST(ManagementOverviewTable, RowsAreMergedByKeyWithinTheirList) {
    OverviewTable t;
    t.append("Inscriptions");
    t.byKey(3, "Type three").m[0] = "1";
    t.addEmptyLine();
    const size_t memberships = t.rows.size();
    t.byKey(3, "Membership three", memberships).m[0] = "2";
    t.byKey(3, "ignored").m[1] = "5";
    t.byKey(3, "ignored", memberships).m[1] = "6";
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[1].name, "Type three");
    EXPECT_EQ(t.rows[1].m, (std::array<QString, 3>{"1", "5", ""}));
    EXPECT_EQ(t.rows[3].name, "Membership three");
    EXPECT_EQ(t.rows[3].m, (std::array<QString, 3>{"2", "6", ""}));
    EXPECT_EQ(t.rows[2], OverviewRow{});
    const QString city = QStringLiteral("Sint-Martens-Lennik-aan-de-Zenne");  // longer than 20 characters
    t.byStrKey(city).m[0] = "1";
    t.byStrKey(city).m[1] = "2";
    EXPECT_EQ(t.rows.size(), 5u);
    EXPECT_EQ(t.rows[4].name, city);
}

TEST(ManagementOverviewTexts, AnAmountSharedOutIsRoundedOnce) {
    struct Case {
        const char* amount;
        qint64 n;
        QString shown;
    } cases[] = {
        {"1000.07", 109, "9.17"},  // 9.174954...: rounded to four decimals first it would show 9.18
        {"1000.13", 105, "9.53"},  // 9.525047...
        {"600", 12, "50.00"},
        {"10", 3, "3.33"},
        {"-10", 3, "-3.33"},
        {"5", 0, "0.00"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const Money amount = Money::fromString(QString::fromLatin1(c.amount), &ok);
        ASSERT_TRUE(ok) << c.amount;
        EXPECT_EQ(FormatMoneyPer(amount, c.n), c.shown) << c.amount << " / " << c.n;
    }
}

TEST(ManagementOverviewMonths, OnlyTheChosenMonthOfTodayTakesTheRenewalClause) {
    struct Case {
        int year, month;
        QDate today;
        int k;
        bool current;
    } cases[] = {
        {2026, 12, QDate(2026, 12, 28), 1, true},
        {2026, 12, QDate(2026, 12, 28), 2, false},
        {2026, 12, QDate(2026, 12, 28), 3, false},
        {2026, 11, QDate(2026, 12, 28), 1, false},
        {2025, 12, QDate(2026, 12, 28), 1, false},
    };
    for (const Case& c : cases) {
        OverviewBuild b;
        b.months = MakeOverviewMonths(c.year, c.month, true, true, true);
        b.today = c.today;
        EXPECT_EQ(b.isCurrentChosenMonth(c.k), c.current) << c.year << "-" << c.month << " column " << c.k;
        QVariantList params;
        const QString sql = b.validAtMonthEnd(c.k, QStringLiteral("i"), params);
        const QDate end = b.months.record(c.k).endDate;
        if (c.current) {
            EXPECT_EQ(params, (QVariantList{end, end, true, QDate(c.year, c.month, 1), end}));
            EXPECT_TRUE(sql.contains(QStringLiteral("i.Restart = ?")));
        } else {
            EXPECT_EQ(params, (QVariantList{end, end}));
            EXPECT_FALSE(sql.contains(QStringLiteral("Restart")));
        }
    }
}
