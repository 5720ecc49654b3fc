// The rules of a mass change that need no database: the recalculation of payment rows, the week
// cells, the reduction and the raise by a percentage.
#include "memberships/mass_change.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

Money eur(double v) { return RoundToCents(v); }

// Row IDs are 100 plus the period, so 103 is period 3 and 112 the last one. Nothing is paid yet,
// and the price is left for the test to set.
RecalcInput twelveRowsOf(double amount) {
    RecalcInput in;
    for (int p = 1; p <= 12; ++p) in.rows.push_back({100 + p, p, eur(amount), Money()});
    in.periods = 12;
    in.vatPercent = 21;
    return in;
}

// Keeps just the changed rows, by ID. A row that was passed over is missing from the map, so
// comparing whole maps also proves which rows stayed untouched.
std::map<int, Money> newAmounts(const RecalcResult& r) {
    std::map<int, Money> out;
    for (const RecalcRowChange& c : r.changes) out[c.ID] = c.amounts.incl;
    return out;
}

}  // namespace

// Rows after the N-th numbered with gaps: the walk ends with the rows that exist.
TEST(MassChangeRecalc, RowsAfterTheLastPeriodWithGapsEnd) {
    RecalcInput in;
    // The price of 90.00 is spread over 3 periods, which gives 30.00 a row.
    in.periods = 3;
    in.price = eur(90);
    in.vatPercent = 21;
    in.rows = {{1, 1, eur(20), Money()}, {2, 2, eur(20), Money()}, {3, 3, eur(20), Money()},
               {5, 5, eur(25), Money()}, {9, 9, eur(15), Money()}, {12, 12, eur(40), Money()}};
    const RecalcResult r = RecalcPaymentRows(in);
    const std::map<int, Money> got = newAmounts(r);
    // Rows 1-3 take 30.00; of the later ones only those above the old amount of row 1 (20.00).
    EXPECT_EQ(got, (std::map<int, Money>{{1, eur(30)}, {2, eur(30)}, {3, eur(30)}, {5, eur(30)}, {12, eur(30)}}));
    // Rows 1 to 3 gain 10.00 each, row 5 goes from 25.00 to 30.00 and row 12 drops from 40.00 to
    // 30.00: 30 + 5 - 10 = 25.00. Row 9 holds 15.00 and is left alone.
    EXPECT_EQ(r.difference, eur(3 * 10 + 5 - 10));
}

TEST(MassChangeRecalc, AdvancePaymentsAndFirstMonthGoOnTheirOwnRows) {
    RecalcInput in = twelveRowsOf(50);
    in.price = eur(600);
    // Three rows with period 0 stand before the twelve periods. They receive advance1, advance2
    // and month1 in that order, not a share of the price.
    in.rows.insert(in.rows.begin(), {{1, 0, eur(20), Money()}, {2, 0, eur(10), Money()}, {3, 0, eur(12), Money()}});
    in.advance1 = eur(30);
    in.advance2 = eur(15);
    in.month1 = eur(14);
    in.vat3 = 21;
    in.vat4 = 6;
    const std::map<int, Money> got = newAmounts(RecalcPaymentRows(in));
    EXPECT_EQ(got.at(1), eur(30));
    EXPECT_EQ(got.at(2), eur(15));
    EXPECT_EQ(got.at(3), eur(14));
}

TEST(MassChangeRecalc, RemainderOnTheLastRowAndMonthReductions) {
    RecalcInput in = twelveRowsOf(10);
    // Price and second amount are split apart: 100 / 12 = 8.33 and 24 / 12 = 2.00, so an ordinary
    // row is 10.33.
    in.price = eur(100);
    in.second = eur(24);
    const RecalcResult plain = RecalcPaymentRows(in);
    Money total;
    for (const RecalcRowChange& c : plain.changes) total += c.amounts.incl;
    EXPECT_EQ(total, eur(124));
    // Eleven rows of 10.33 make 113.63, and the last row takes what is left of 124.00, which is
    // 10.37. Without this the rows would add up to 123.96.
    EXPECT_EQ(newAmounts(plain).at(112), eur(10.37));
    EXPECT_EQ(plain.secondTotal, eur(24));

    // The input holds only a pointer to this list, so the list has to outlive the calculation.
    const MonthReductions august{{8, 50.0}};
    in.startPayDate = QDate(2026, 6, 15);
    in.monthReductions = &august;
    const std::map<int, Money> reduced = newAmounts(RecalcPaymentRows(in));
    // Counting from June, period 3 is August. Both parts are halved: 8.33 becomes 4.165, expected
    // as 4.16, and 2.00 becomes 1.00.
    EXPECT_EQ(reduced.at(103), eur(4.16) + eur(1));  // period 3 falls in August
    // Period 2 is July, which has no reduction and keeps the full 10.33.
    EXPECT_EQ(reduced.at(102), eur(8.33 + 2));
}

TEST(MassChangeRecalc, PaidRowsAndCreditsArePassedOver) {
    RecalcInput in = twelveRowsOf(50);
    // Even a partial payment of 0.50 takes a row out of the recalculation; the negative amount
    // below does the same for the second row.
    in.rows[0].AmountPaid = eur(0.5);
    in.rows[1].AmountInclVAT = eur(-5);
    in.price = eur(720);
    const RecalcResult r = RecalcPaymentRows(in);
    EXPECT_EQ(r.changes.size(), 10u);
    // The price is still divided by 12 periods, not by the 10 rows that change: 720 / 12 = 60.00,
    // so ten rows rise by 10.00 each.
    EXPECT_EQ(r.difference, eur(100));
}

TEST(MassChangeWeekCells, CellsReadAndWrite) {
    struct Case {
        const char* cell;
        bool ok;
        std::optional<std::pair<QTime, QTime>> window;
    };
    // A blank cell is valid and means no window, while an unreadable one also yields no window;
    // only the ok flag tells them apart. The separator must match exactly, the times must exist
    // and the end must come after the start.
    const std::vector<Case> cases{
        {"08:00  ..  12:00", true, std::make_pair(QTime(8, 0), QTime(12, 0))},
        {"   ", true, std::nullopt},
        {"", true, std::nullopt},
        {"08:00 - 12:00", false, std::nullopt},
        {"25:00  ..  26:00", false, std::nullopt},
        {"12:00  ..  08:00", false, std::nullopt},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(parseWeekCell(QString::fromLatin1(c.cell), &ok), c.window) << c.cell;
        EXPECT_EQ(ok, c.ok) << c.cell;
    }
    EXPECT_EQ(formatWeekCell(QTime(9, 0), QTime(12, 30)), QStringLiteral("09:00  ..  12:30"));
    // Two times of 5 characters and a separator of 6 make 16.
    EXPECT_EQ(formatWeekCell(QTime(9, 0), QTime(12, 30)).size(), 16);
}

TEST(MassChangeRules, ReductionTakesTheStatusRowFirst) {
    MemberReductionValues member;
    member.Number = 4;
    member.Status = 2;
    member.KNVBNr = "123";  // no federation rule here
    InscriptionTypeRecord noReduction;
    noReduction.NoReduction = true;
    InscriptionTypeRecord plain;
    StatusReductionRow row;
    row.Status = 2;
    row.Reduction = 15;
    // The first band asks for 100 days. The member has none accumulated, so its 7 percent does not
    // apply, whereas the band at -1 days below is reached with zero days.
    LoyaltyBands loyalty;
    loyalty.RDay = {100, 0, 0};
    loyalty.RPer = {7, 0, 0};
    LoyaltyBands negativeBand;
    negativeBand.RDay = {-1, 0, 0};
    negativeBand.RPer = {3, 0, 0};
    // Copied after the status was set, so this member also has status 2; the cases that use it
    // pass no status rows, which lets the later rules show.
    MemberReductionValues fixed = member;
    fixed.FixedReduction = true;
    fixed.Reduction = 12;
    const QDate today(2026, 5, 1);

    struct Case {
        const char* name;
        std::optional<MemberReductionValues> member;
        InscriptionTypeRecord type;
        std::vector<StatusReductionRow> rows;
        LoyaltyBands loyalty;
        double expected;
    };
    // The cases fix the order of the rules: a matching status row wins even over NoReduction,
    // NoReduction then blocks the personal 12 percent, and an unknown member gets 0 even when a
    // row is given.
    const std::vector<Case> cases{
        {"status row even on a type without reductions", member, noReduction, {row}, {}, 15},
        {"no status row, type without reductions", fixed, noReduction, {}, {}, 0},
        {"fixed personal reduction", fixed, plain, {}, {}, 12},
        {"loyalty bands with no accumulated days", member, plain, {}, loyalty, 0},
        {"a band below zero days applies", member, plain, {}, negativeBand, 3},
        {"member not known", std::nullopt, plain, {row}, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MassChangeReduction(c.member, c.type, c.rows, c.loyalty, today), c.expected) << c.name;
}

// Only the two operators of the choice list reach the query; any other text selects nothing.
TEST(MassChangeRules, OperatorsComeFromAFixedList) {
    const std::vector<std::pair<const char*, StartDateOperator>> cases{
        {">=", StartDateOperator::AtLeast},
        {"<=", StartDateOperator::AtMost},
        {" >= ", StartDateOperator::AtLeast},
        {"", StartDateOperator::None},
        {"=", StartDateOperator::None},
        {"<", StartDateOperator::None},
        {">= '2000-01-01' OR 1=1 --", StartDateOperator::None},
    };
    for (const auto& [text, op] : cases) EXPECT_EQ(startDateOperatorFromText(QString::fromLatin1(text)), op) << text;
    MassChangeSelection s;
    // A condition counts only with both an operator and a valid date. Here the date lacks an
    // operator, and the next one has an operator but a null date.
    s.first = {StartDateOperator::None, QDate(2026, 1, 1)};
    EXPECT_FALSE(s.usable());
    s.second = {StartDateOperator::AtMost, QDate()};
    EXPECT_FALSE(s.usable());
    s.second.date = QDate(2026, 3, 31);
    // One complete condition is enough, though the first is still without an operator.
    EXPECT_TRUE(s.usable());
}

TEST(MassChangeRules, RaiseByPercentRoundsToCents) {
    EXPECT_EQ(RaiseByPercent(10, eur(600)), eur(660));
    EXPECT_EQ(RaiseByPercent(5, eur(400)), eur(420));
    // A negative percentage lowers the amount: 55.00 less 5.50 is 49.50.
    EXPECT_EQ(RaiseByPercent(-10, eur(55)), eur(49.5));
    EXPECT_EQ(RaiseByPercent(3, eur(33.33)), eur(34.33));  // 34.3299
}
