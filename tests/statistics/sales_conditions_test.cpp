// The selection conditions every sales statistic shares: one filter gives one text and its bound
// values, whatever page asks; the period's month count and the allocated share of a payment.
#include "statistics/sales_stat.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// The period starts a month before the one date, so a condition built from the wrong field shows
// in the bound values. For March 29, 2026 addMonths gives February 28, as that month has no 29th.
SalesStatFilter day(const QDate& d) {
    SalesStatFilter f;
    f.date = d;
    f.from = d.addMonths(-1);
    f.to = d;
    return f;
}

}  // namespace

TEST(SalesConditions, EachChoiceAddsItsConditionWithBoundValues) {
    const QDate d(2026, 3, 29);
    struct Case {
        const char* name;
        std::function<void(SalesStatFilter&)> set;
        // In the day state the one date is used even when a period is set, and user, point of
        // sale, location and payment method are ignored.
        bool dayState;
        // A mask of the conditions asked for; one left out of it adds no text and no value, even
        // when the filter sets it.
        unsigned which;
        QString text;
        // In the order of the question marks in the text, as they are bound by position.
        QVariantList params;
    };
    const Case cases[] = {
        {"one date only", [](SalesStatFilter&) {}, false, kAllSalesConditions, " AND b.\"date\" = ?", {d}},
        {"period, both bounds",
         [](SalesStatFilter& f) { f.singleDate = false; },
         false, kAllSalesConditions, " AND b.\"date\" >= ? AND b.\"date\" <= ?", {d.addMonths(-1), d}},
        {"day state takes the one date",
         [](SalesStatFilter& f) { f.singleDate = false; },
         true, kAllSalesConditions, " AND b.\"date\" = ?", {d}},
        {"cash day first",
         [](SalesStatFilter& f) { f.cashDayOnly = true; f.salesDay = 41; },
         false, kAllSalesConditions, " AND b.SalesDay = ? AND b.\"date\" = ?", {41, d}},
        {"monthly left out",
         [](SalesStatFilter& f) { f.leaveOutMonthly = true; },
         false, kAllSalesConditions, " AND b.\"date\" = ? AND b.PaymentMethod <> ?", {d, 3}},
        {"point of sale excluded",
         [](SalesStatFilter& f) { f.pos = 2; f.excludePos = true; },
         false, kAllSalesConditions, " AND b.\"date\" = ? AND b.Pos <> ?", {d, 2}},
        {"province and club are values, also in the day state",
         [](SalesStatFilter& f) { f.province = 7; f.club = 0; f.user = 5; f.pos = 1; f.location = 3; f.paymentMethod = 2; },
         true, kAllSalesConditions, " AND b.\"date\" = ? AND b.Province = ? AND b.ClubTS = ?", {d, 7, 0}},
        {"every choice in its order",
         [](SalesStatFilter& f) {
             // A sales day of -1 is bound like any other value, as is club 0 in the case above.
             // Leaving out monthly and choosing a method both test PaymentMethod, and both
             // conditions stay in.
             f.cashDayOnly = true; f.salesDay = -1; f.leaveOutMonthly = true; f.user = 5; f.pos = 1;
             f.province = 7; f.club = 9; f.location = 3; f.paymentMethod = 2;
         },
         false, kAllSalesConditions,
         " AND b.SalesDay = ? AND b.\"date\" = ? AND b.PaymentMethod <> ? AND b.UserID = ? AND b.Pos = ? AND b.Province = ?"
         " AND b.ClubTS = ? AND b.Location = ? AND b.PaymentMethod = ?",
         {-1, d, 3, 5, 1, 7, 9, 3, 2}},
        {"only the asked conditions (returns: no sales day, no monthly)",
         [](SalesStatFilter& f) { f.cashDayOnly = true; f.salesDay = 4; f.leaveOutMonthly = true; f.user = 5; },
         false, kAllSalesConditions & ~(kCondSalesDay | kCondMonthly), " AND b.\"date\" = ? AND b.UserID = ?", {d, 5}},
    };
    for (const Case& c : cases) {
        SalesStatFilter f = day(d);
        c.set(f);
        const SalesSql sql = SalesConditions(f, c.dayState, SalesColumns::ofAlias(QStringLiteral("b")), c.which);
        EXPECT_EQ(sql.text, c.text) << c.name;
        EXPECT_EQ(sql.params, c.params) << c.name;
    }
}

TEST(SalesConditions, PeriodMonthCountAndTheAllocatedShare) {
    SalesStatFilter f;
    f.singleDate = false;
    f.from = QDate(2026, 1, 15);
    f.to = QDate(2026, 3, 10);
    // Calendar months touched are counted, not full ones: January 15 to March 10 is January,
    // February and March.
    EXPECT_EQ(PeriodMonthCount(f, std::nullopt), 3);
    // The second argument is an upper limit on the count.
    EXPECT_EQ(PeriodMonthCount(f, 2), 2);
    f.to = QDate(2025, 12, 1);
    EXPECT_EQ(PeriodMonthCount(f, std::nullopt), 1);  // a start after the end
    f.singleDate = true;
    EXPECT_EQ(PeriodMonthCount(f, 12), 1);

    // One date counts as one month: 120 / 12 x 1 = 10.
    EXPECT_EQ(AllocatedInPeriod(Money::fromUnits(120), 12, f), Money::fromUnits(10));
    f.singleDate = false;
    f.to = QDate(2026, 3, 10);
    EXPECT_EQ(AllocatedInPeriod(Money::fromUnits(100), 2, f), Money::fromUnits(100));  // capped: the whole payment
    // A third of 100 is not a whole number of cents; rounding it to 33.33 before multiplying by 3
    // would give 99.99.
    EXPECT_EQ(AllocatedInPeriod(Money::fromUnits(100), 3, f), Money::fromUnits(100));
    EXPECT_EQ(AllocatedInPeriod(Money::fromUnits(100), 12, f), Money::fromCents(2500));
    // Zero or unknown months give no share at all, which is not the same as a share of 0.
    EXPECT_FALSE(AllocatedInPeriod(Money::fromUnits(100), 0, f).has_value());
    EXPECT_FALSE(AllocatedInPeriod(Money::fromUnits(100), std::nullopt, f).has_value());
}

TEST(SalesConditions, PageLinesSkipHiddenColumnsAndKeepFieldsApart) {
    StatPage page;
    page.columns = {{QStringLiteral("Name"), 566}, {QStringLiteral("Hidden"), 144, false, false}, {QStringLiteral("Amount"), 406, true}};
    // The tab inside the name is also the separator of the line; kept as it is, it would split
    // this row into three fields. It is expected back as a blank.
    page.rows.push_back({QString(QStringLiteral("Court\t1")), qint64(3), Money::fromCents(1250)});
    page.rows.push_back({std::monostate{}, std::monostate{}, Money::fromCents(-50)});
    const QStringList lines = StatPageLines(page);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].count(QLatin1Char('\t')), 1);
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).size(), 2);
    EXPECT_EQ(lines[1].split(QLatin1Char('\t'))[0], QStringLiteral("Court 1"));
    // The sum takes the negative amount along: 12.50 - 0.50 = 12.00.
    EXPECT_EQ(page.total(QStringLiteral("Amount")), Money::fromCents(1200));
    // The field is found whatever its case, and the index counts the hidden column too.
    EXPECT_EQ(page.column(QStringLiteral("amount")), 2);
}
