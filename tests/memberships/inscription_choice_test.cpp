// Filling a new inscription from the chosen type: period ends by unit and Plus1day, the first
// partial month, seasons sold late, reductions, expiry dates, payment choice, the refusals, and
// the week grid's cells and rows.
#include "memberships/inscription_choice.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Amounts are written as decimal text, so an expected value such as 25.81 never passes through a
// floating-point number.
Money money(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// A minimal active type with the same figure in both amounts. The unit is months until a test sets
// PeriodUnits itself; fields not set here, such as Expdays, Once and PaymentPeriod, keep the
// record's own defaults, and the tests change only what they are about.
InscriptionTypeRecord monthsType(int months, const char* total) {
    InscriptionTypeRecord t;
    t.ID = 7;
    t.Name = QStringLiteral("Gym");
    t.PeriodUnits = kUnitMonths;
    t.MaxPeriod = months;
    t.AmountInclVAT = money(total);
    t.AmountInclVat2 = money(total);
    t.Active = true;
    return t;
}

// The wanted start goes into today and not into the row: a fresh choice starts the inscription on
// the current day. The row's own StartDate stays unset, and the tests that need one fill it in.
TypeChoiceInput inputFor(const InscriptionTypeRecord& type, const QDate& start, bool plus1day) {
    TypeChoiceInput in;
    in.type = type;
    in.today = start;
    in.plus1day = plus1day;
    in.inscription.ClientID = 12;
    in.inscription.Status = kInscrActive;
    return in;
}

}  // namespace

// Twelve months from 15 January end in mid January 2027, and Month1 stretches that to the 31st.
// The extra part costs 600.00 / 12 × 16 / 31 = 25.81 and brings 5 visits on top of the 100. The
// price includes the extra part, while AmountInclVat2 stays at the type's 600.00.
TEST(InscriptionTypeChoice, TwelveMonthsWithAFirstPartialMonth) {
    InscriptionTypeRecord t = monthsType(12, "600.00");
    t.Month1 = true;
    t.MaxVisits = 100;
    const TypeChoiceResult r = chooseInscriptionType(inputFor(t, QDate(2026, 1, 15), false));
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(r.inscription.StartDate, QDate(2026, 1, 15));
    EXPECT_EQ(r.inscription.EndDate, QDate(2027, 1, 31));
    EXPECT_EQ(r.inscription.Month1, money("25.81"));  // 16 days of 31 at 50.00 a month
    EXPECT_EQ(r.inscription.MaxVisits, 105);
    EXPECT_EQ(r.inscription.V1, 5);
    EXPECT_EQ(r.inscription.PriceInclVat, money("625.81"));
    EXPECT_EQ(r.inscription.AmountInclVat2, money("600.00"));
    EXPECT_EQ(r.inscription.ExpirDate, QDate(2026, 12, 31));  // one month before the end
    EXPECT_EQ(r.inscription.SubscrID, 7);
    EXPECT_EQ(r.inscription.TypeDef, 1);
}

// With plus1day the period ends on the same day number as it began, without it one day earlier:
// two weeks from 15 March reach the 29th, so the end is the 28th. With Month1 and a start on the
// 1st, the end is the last day of the last month whichever way plus1day is set.
TEST(InscriptionTypeChoice, PeriodEndsByUnitAndPlus1day) {
    struct Case {
        int unit, length;
        QDate start;
        bool plus1day, month1;
        QDate end;
    } cases[] = {
        {kUnitMonths, 1, {2026, 3, 15}, true, false, {2026, 4, 15}},
        {kUnitMonths, 1, {2026, 3, 15}, false, false, {2026, 4, 14}},
        {kUnitMonths, 0, {2026, 3, 15}, true, false, {2026, 4, 15}},     // a length of 0 counts as 1
        {kUnitMonths, 1, {2026, 1, 31}, true, false, {2026, 2, 28}},     // clamped to the month end
        {kUnitDays, 10, {2026, 3, 15}, true, false, {2026, 3, 25}},
        {kUnitWeeks, 2, {2026, 3, 15}, false, false, {2026, 3, 28}},
        {kUnitYears, 1, {2024, 2, 29}, true, false, {2025, 2, 28}},
        {kUnitMonths, 3, {2026, 3, 1}, false, true, {2026, 5, 31}},      // on the 1st: to the month end
        {kUnitMonths, 1, {2026, 3, 1}, true, true, {2026, 3, 31}},
        {kUnitMonths, 1, {2026, 5, 1}, true, true, {2026, 5, 31}},
    };
    for (const Case& c : cases) {
        InscriptionTypeRecord t = monthsType(c.length, "100.00");
        t.PeriodUnits = c.unit;
        t.Month1 = c.month1;
        t.MaxVisits = 10;
        const TypeChoiceResult r = chooseInscriptionType(inputFor(t, c.start, c.plus1day));
        // All the cases share one test body, so the start date and unit are added to a failure
        // message to tell which case went wrong.
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " unit " + std::to_string(c.unit));
        EXPECT_EQ(r.inscription.EndDate, c.end);
        if (c.month1) {  // a start on the 1st has no partial month
            EXPECT_EQ(r.inscription.Month1, Money());
            EXPECT_EQ(r.inscription.V1, 0);
            EXPECT_EQ(r.inscription.MaxVisits, 10);
        }
    }
}

// Month1 also works for a type counted in days: the end moves on to the close of the calendar
// month, and the extra part is charged as a share of the 30-day period. Money: 90.00 × 22 / 30 =
// 66.00. Visits: 30 × 22 / 30 = 22. Total: 90.00 + 66.00 = 156.00.
TEST(InscriptionTypeChoice, PartialPeriodOfADaysTypeIsPricedByItsShare) {
    InscriptionTypeRecord t = monthsType(30, "90.00");
    t.PeriodUnits = kUnitDays;
    t.Month1 = true;
    t.MaxVisits = 30;
    // 10 March + 30 days = 9 April; X = 30 April; r = 22 / 30.
    const TypeChoiceResult r = chooseInscriptionType(inputFor(t, QDate(2026, 3, 10), true));
    EXPECT_EQ(r.inscription.EndDate, QDate(2026, 4, 30));
    EXPECT_EQ(r.inscription.Month1, money("66.00"));
    EXPECT_EQ(r.inscription.V1, 22);
    EXPECT_EQ(r.inscription.PriceInclVat, money("156.00"));
}

// The limit itself does not count: exactly 0.01 percent leaves the amounts as they are. At 10
// percent the price, the total and the second amount all go down, 600.00 to 540.00 and 50.00 to
// 45.00.
TEST(InscriptionTypeChoice, ReductionAppliesAboveOneHundredthOfAPercent) {
    InscriptionTypeRecord t = monthsType(12, "600.00");
    t.AmountInclVat1 = money("50.00");
    struct Case {
        double percent;
        bool forCompany;
        const char *price, *total, *second;
    } cases[] = {
        {0.01, false, "600.00", "600.00", "50.00"},
        {10, false, "540.00", "540.00", "45.00"},
        {10, true, "600.00", "600.00", "50.00"},  // no reduction for a company's own inscription
    };
    for (const Case& c : cases) {
        // The input is built anew for each case, so a percentage or company flag from one case
        // cannot reach the next.
        TypeChoiceInput in = inputFor(t, QDate(2026, 2, 1), true);
        in.reductionPercent = c.percent;
        in.forCompany = c.forCompany;
        const TypeChoiceResult r = chooseInscriptionType(in);
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(r.inscription.PriceInclVat, money(c.price));
        EXPECT_EQ(r.inscription.AmountInclVat2, money(c.total));
        EXPECT_EQ(r.inscription.AmountInclVat1, money(c.second));
    }
}

// From 1 September to 9 November is 69 days, and from 1 September to 30 June is 302. The part
// already passed is taken off the price: 400.00 − 91.39 = 308.61. The end stays the season's end,
// and payment starts on the first day of the month of sale.
TEST(InscriptionTypeChoice, SeasonSoldLateIsPricedForWhatIsLeft) {
    InscriptionTypeRecord t = monthsType(10, "400.00");
    t.PeriodUnits = kUnitDays;  // a season is counted in months whatever the unit
    t.SeasonsList = QStringLiteral("  1");
    t.RecalcSeason = true;
    t.Expdays = 2;
    TypeChoiceInput in = inputFor(t, QDate(2026, 11, 9), true);
    in.season = SeasonSpan{QDate(2026, 9, 1), QDate(2027, 6, 30)};
    const TypeChoiceResult r = chooseInscriptionType(in);
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(r.inscription.StartDate, QDate(2026, 11, 9));
    EXPECT_EQ(r.inscription.EndDate, QDate(2027, 6, 30));
    EXPECT_EQ(r.inscription.StartPayDate, QDate(2026, 11, 1));
    // 69 of 302 days passed: 400.00 × 69 / 302 = 91.39
    EXPECT_EQ(r.inscription.Month1, money("-91.39"));
    // The same amount appears twice with opposite signs: negative in Month1, where it lowers the
    // price, and positive in seasonDeduction.
    EXPECT_EQ(r.seasonDeduction, money("91.39"));
    EXPECT_EQ(r.inscription.PriceInclVat, money("308.61"));
    // The start meant here is the season's 1 September, not the day of sale: 1 September 2027 less
    // the two months of Expdays is 1 July. Counting from 9 November would give 9 September.
    EXPECT_EQ(r.inscription.ExpirDate, QDate(2027, 7, 1));  // one season: start + 1 year − 2 months
    EXPECT_TRUE(r.showSeasonYear);
    EXPECT_EQ(r.seasonYears, (std::vector<int>{2025, 2026, 2027}));

    // Apart from today, the input is the same as before, so nothing of the season has passed and
    // nothing is taken off.
    in.today = QDate(2026, 8, 20);  // before the season: it starts on the season's first day
    const TypeChoiceResult early = chooseInscriptionType(in);
    EXPECT_EQ(early.inscription.StartDate, QDate(2026, 9, 1));
    EXPECT_EQ(early.inscription.Month1, Money());
    EXPECT_EQ(early.seasonDeduction, Money());
}

// The expiry date is counted back from the end of the period by expDays in the given unit. A
// distance of 0 means one month for the six-month type and no date for the one-month type. The
// result is not held to the period: one year back from 14 September 2026 gives 2025, before the
// start.
TEST(InscriptionTypeChoice, ExpiryDateByDistanceAndUnit) {
    struct Case {
        int maxPeriod, expDays, expUnit;
        QDate expiry;  // end is 2026-04-14 for one month, 2026-09-14 for six
    } cases[] = {
        {1, 0, kUnitMonths, QDate()},  // left empty
        {6, 0, kUnitMonths, {2026, 8, 14}},
        {6, 2, kUnitMonths, {2026, 7, 14}},
        {6, 10, kUnitDays, {2026, 9, 4}},
        {6, 1, kUnitWeeks, {2026, 9, 7}},
        {6, 1, kUnitYears, {2025, 9, 14}},
        {6, 3, 9, QDate()},  // a unit the types do not know leaves it as it was
    };
    for (const Case& c : cases) {
        InscriptionTypeRecord t = monthsType(c.maxPeriod, "60.00");
        t.Expdays = c.expDays;
        t.ExpPeriodUnits = c.expUnit;
        const TypeChoiceResult r = chooseInscriptionType(inputFor(t, QDate(2026, 3, 15), false));
        SCOPED_TRACE(std::to_string(c.maxPeriod) + "/" + std::to_string(c.expDays) + "/" + std::to_string(c.expUnit));
        EXPECT_EQ(r.inscription.ExpirDate, c.expiry);
    }
}

// The choice is the type's method less 2, so method 2 gives 0 and method 4 gives 2. Methods 0 and
// 1 both give −1, so the result does not fall below that.
TEST(InscriptionTypeChoice, PaymentChoiceFollowsTheTypeUnlessADateButtonKeepsIt) {
    InscriptionTypeRecord t = monthsType(1, "30.00");
    TypeChoiceInput in = inputFor(t, QDate(2026, 3, 15), true);
    in.paymentChoice = 3;
    for (auto [method, choice] : {std::pair{0, -1}, {1, -1}, {2, 0}, {4, 2}}) {
        in.type.PaymentMethod = method;
        EXPECT_EQ(chooseInscriptionType(in).paymentChoice, choice) << method;
    }
    // The loop leaves method 4 in the type, which would give choice 2. The 3 set before the loop
    // comes back because of this flag.
    in.keepPaymentChoice = true;
    EXPECT_EQ(chooseInscriptionType(in).paymentChoice, 3);
}

// One input is carried through all the steps, so each step changes just the fields that should
// turn the answer.
TEST(InscriptionTypeChoice, RefusalsLeaveTheRowAlone) {
    InscriptionTypeRecord t = monthsType(1, "30.00");
    TypeChoiceInput in = inputFor(t, QDate(2026, 3, 15), true);
    in.inscription.SubscrID = 7;
    in.inscription.StartDate = QDate(2026, 1, 1);

    in.type.Type = kKindNeedsValidInscription;
    TypeChoiceResult r = chooseInscriptionType(in);
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(r.message, kMsgNoValidInscription);
    EXPECT_EQ(r.inscription.StartDate, QDate(2026, 1, 1));
    // Nothing else changes, so this flag alone turns the refusal into an accepted choice.
    in.holdsValidInscription = true;
    EXPECT_TRUE(chooseInscriptionType(in).applied);

    // Back to an ordinary kind, so that the once-only rule is the one under test. This refusal
    // does touch the row: SubscrID goes from 7 to 0 and clearType is set.
    in.type.Type = 1;
    in.type.Once = true;
    in.alreadyHoldsType = true;
    r = chooseInscriptionType(in);
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(r.message, kMsgTypeHeldOnce);
    EXPECT_TRUE(r.clearType);
    EXPECT_EQ(r.inscription.SubscrID, 0);
    // The start-date button recomputes a type already accepted: no second once-only check.
    in.trigger = TypeChoiceTrigger::StartDate;
    r = chooseInscriptionType(in);
    EXPECT_TRUE(r.applied);
    // With the StartDate trigger the row's own 1 January is kept and today, 15 March, is not used.
    // One month with plus1day then ends on 1 February. alreadyHoldsType is still true and does not
    // stop it.
    EXPECT_EQ(r.inscription.StartDate, QDate(2026, 1, 1));
    EXPECT_EQ(r.inscription.EndDate, QDate(2026, 2, 1));
}

// For an existing inscription the type's 30.00 and 8 visits do not replace the stored 12.00 and 3,
// yet the dates are worked out anew. One month from 15 March ends on 15 April and the stop hook
// adds ten days; the payment hook moves the first payment to the 20th.
TEST(InscriptionTypeChoice, EditedInscriptionKeepsItsPricesAndTheHooksMoveTheDates) {
    InscriptionTypeRecord t = monthsType(1, "30.00");
    t.MaxVisits = 8;
    TypeChoiceInput in = inputFor(t, QDate(2026, 3, 15), true);
    in.isNew = false;
    in.inscription.PriceInclVat = money("12.00");
    in.inscription.MaxVisits = 3;
    in.alignToPaymentDay = [](const QDate& d) { return QDate(d.year(), d.month(), 20); };
    in.extendByStopPeriods = [](const QDate&, const QDate& e) { return e.addDays(10); };
    const TypeChoiceResult r = chooseInscriptionType(in);
    EXPECT_EQ(r.inscription.PriceInclVat, money("12.00"));
    EXPECT_EQ(r.inscription.MaxVisits, 3);
    EXPECT_EQ(r.inscription.EndDate, QDate(2026, 4, 25));
    EXPECT_EQ(r.inscription.StartPayDate, QDate(2026, 3, 20));
}

TEST(InscriptionTypeChoice, WindowsOfTheTypeFillTheGrid) {
    InscriptionTypeRecord t = monthsType(1, "30.00");
    TypeChoiceInput in = inputFor(t, QDate(2026, 3, 15), true);
    // Three windows go in and one comes out: weekday 8 does not exist, and the last window has no
    // valid start time.
    in.typeWindows = {{2, 1, QTime(9, 0), QTime(12, 30)}, {8, 1, QTime(9, 0), QTime(10, 0)}, {3, 2, QTime(), QTime(10, 0)}};
    const TypeChoiceResult r = chooseInscriptionType(in);
    EXPECT_EQ(r.windows, (std::vector<WeeklyWindow>{{2, 1, QTime(9, 0), QTime(12, 30)}}));
}

// The difference is counted in calendar months and the day of the month plays no part: 15 March
// back to 20 January is 2. It also works across a year: January 2026 back to 30 November 2025 is
// 2. A payment period of 3 gives 0, as does passing false for the flag.
TEST(InscriptionStartMovedBack, CountsTheMonthsLeftUnpaid) {
    InscriptionTypeRecord t = monthsType(12, "600.00");
    t.PaymentPeriod = 1;
    EXPECT_EQ(freePeriodsAfterStartMovedBack(t, true, QDate(2026, 3, 15), QDate(2026, 1, 20)), 2);
    EXPECT_EQ(freePeriodsAfterStartMovedBack(t, true, QDate(2026, 1, 15), QDate(2025, 11, 30)), 2);
    EXPECT_EQ(freePeriodsAfterStartMovedBack(t, true, QDate(2026, 3, 15), QDate(2026, 3, 1)), 0);  // same month
    EXPECT_EQ(freePeriodsAfterStartMovedBack(t, true, QDate(2026, 3, 15), QDate(2026, 4, 1)), 0);  // later
    EXPECT_EQ(freePeriodsAfterStartMovedBack(t, false, QDate(2026, 3, 15), QDate(2026, 1, 20)), 0);
    t.PaymentPeriod = 3;
    EXPECT_EQ(freePeriodsAfterStartMovedBack(t, true, QDate(2026, 3, 15), QDate(2026, 1, 20)), 0);
}

// Cells are addressed as column, then row: column 1 with row 1 becomes weekday 2, visit 1, and
// column 6 with row 2 becomes weekday 7, visit 2. The rows come out in column order.
TEST(InscriptionWeekGrid, CellsBecomeRowsOnlyWhenEveryCellIsValid) {
    WeekGridCells cells;
    cells[1][1] = formatWindowCell(QTime(9, 0), QTime(12, 30));
    EXPECT_EQ(cells[1][1], QStringLiteral("09:00  ..  12:30"));
    // Spaces around the text are accepted, although formatWindowCell does not write them.
    cells[6][2] = QStringLiteral(" 18:00  ..  21:30 ");
    WeekGridRows rows = weekGridRows(cells, 40, 1000005);
    ASSERT_TRUE(rows.valid);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0].window, (WeeklyWindow{2, 1, QTime(9, 0), QTime(12, 30)}));
    EXPECT_EQ(rows.rows[0].SubscrID, 40);
    EXPECT_EQ(rows.rows[0].ClientID, 1000005);
    EXPECT_EQ(rows.rows[1].window, (WeeklyWindow{7, 2, QTime(18, 0), QTime(21, 30)}));

    // One bad cell after good ones gives nothing to write, so the stored windows stay.
    for (const QString& bad : {QStringLiteral("25:00  ..  12:30"), QStringLiteral("  :    ..  12:30"),
                              QStringLiteral("09:00-12:30")}) {
        // Each bad text goes into a new copy of the good grid. Column 4 lies between the two
        // filled columns, so rejecting it must also discard the good cell in column 1. The
        // position reported back uses the grid's own indexes, not the weekday number.
        WeekGridCells broken = cells;
        broken[4][1] = bad;
        rows = weekGridRows(broken, 40, 5);
        EXPECT_FALSE(rows.valid) << bad.toStdString();
        EXPECT_EQ(rows.message, kMsgInvalidWindow);
        EXPECT_EQ(rows.badColumn, 4);
        EXPECT_EQ(rows.badRow, 1);
        EXPECT_TRUE(rows.rows.empty());
    }
}

TEST(InscriptionWeekGrid, StoredWindowsShowInTheirCells) {
    WeekGridCells cells;
    // The title text is there to be overwritten: a stored window with visit 0 lands in row 0 and
    // takes its place.
    cells[0][0] = QStringLiteral("Monday");
    putWindows(cells, {{1, 0, QTime(7, 0), QTime(8, 0)},    // window 0 shows in the title row
                       {0, 1, QTime(7, 0), QTime(8, 0)},    // weekday 0 and 8 are ignored
                       {8, 1, QTime(7, 0), QTime(8, 0)},
                       {3, 2, QTime(16, 30), QTime(21, 30)}});
    EXPECT_EQ(cells[0][0], QStringLiteral("07:00  ..  08:00"));
    EXPECT_EQ(cells[2][2], QStringLiteral("16:30  ..  21:30"));
    EXPECT_FALSE(windowsEmpty(cells));
    // Two cells hold a window at this point, but just the one in column 2, row 2 becomes a row to
    // store.
    EXPECT_EQ(weekGridRows(cells, 1, 1).rows.size(), 1u);  // the title row is never written back
    // Clearing leaves row 0 as it is, and windowsEmpty does not look at that row, so the grid
    // counts as empty while the title cell still shows a time.
    clearWindows(cells);
    EXPECT_TRUE(windowsEmpty(cells));
    EXPECT_EQ(cells[0][0], QStringLiteral("07:00  ..  08:00"));
}
