// The period of a renewed inscription: start, end, warning date, pay start and the partial first
// month, from the old inscription, its type, the settings and the run's options.
#include "memberships/renewal_period.h"

#include "core/base/date_routines.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace vd;

namespace {

// Checks the arithmetic of a renewal with no database behind it. The helpers build a Given with
// the old inscription, its type, the settings, the options and the rules; a test changes the input
// it is about, and run hands the whole to NewRenewalPeriod. Stop periods, seasons and fixed
// payment days come in as functions in the rules, so a test supplies a lambda that returns a known
// date and, in some tests, checks its arguments. Expected dates and amounts stand as literals. The
// day of the run is fixed here, which keeps the results independent of the clock.
const QDate kToday(2024, 6, 10);

// A plain monthly type: one month, warned 7 days before the end.
InscriptionTypeRecord monthly() {
    InscriptionTypeRecord t;
    // The season test's callback expects this ID as its type argument.
    t.ID = 3;
    t.PeriodUnits = kUnitMonths;
    t.MaxPeriod = 1;
    t.ExpPeriodUnits = kUnitDays;
    t.Expdays = 7;
    return t;
}

// An old member's inscription that ends on `end`; its payments started on its first day.
InscriptionRecord ending(QDate end) {
    InscriptionRecord r;
    r.ID = 1;
    // The stop period test expects this number to reach its callback.
    r.ClientID = 12;
    r.StartDate = AddMonths(end, -1);
    r.EndDate = end;
    // The new pay start keeps the old distance between start and pay start. That distance is 0
    // days here, so both new dates coincide unless a case changes one of them.
    r.StartPayDate = r.StartDate;
    // OrigPrice stays unset, and without it a reduction leaves the month's price alone; a test of
    // a reduction has to set both amounts.
    r.AmountInclVat2 = Money::fromUnits(50);
    return r;
}

struct Given {
    InscriptionRecord old;
    InscriptionTypeRecord type = monthly();
    RenewalPeriodSettings settings;
    RenewalRunOptions options;
    // A percentage: 10 turns a month of 50.00 into 45.00.
    double reduction = 0;
    // The functions in it are empty by default. The plain cases need none of them, but a type with
    // seasons throws when seasonDates is missing.
    RenewalPeriodRules rules;
};

RenewalPeriod run(const Given& s) { return NewRenewalPeriod(s.old, s.type, s.reduction, s.settings, s.options, s.rules); }

// With plus1day the old end day is itself the next start; without it the new period starts a day
// later. An old end of 31 January without plus1day therefore starts on 1 February.
Given given(QDate oldEnd, bool plus1day) {
    Given s;
    s.old = ending(oldEnd);
    s.settings.Plus1day = plus1day;
    s.options.today = kToday;
    return s;
}

// The partial-month example: a yearly contract of 12 months at 600.00 that bills the rest of the
// start month apart.
Given restartYear(QDate oldEnd) {
    // An old end of 14 March gives a start on 15 March, so 17 of March's 31 days are billed apart:
    // 50.00 * 17 / 31 = 27.42. The twelve months then count from 1 April, which puts the end at 31
    // March of the next year and not at 14 March.
    Given s = given(oldEnd, false);
    s.type.Restart1 = true;
    s.type.MaxPeriod = 12;
    s.old.AmountInclVat2 = Money::fromUnits(600);
    // Equal to the amount above, so that a case which resets it still gets 50.00 a month and shows
    // nothing but the loss of the reduction.
    s.old.OrigPrice = Money::fromUnits(600);
    return s;
}

}  // namespace

TEST(RenewalPeriod, DatesOfTheNewPeriod) {
    struct Case {
        const char* what;
        Given s;
        QDate start, end;
        // Empty when the type has no warning distance and lasts one month; with three months the
        // warning falls a month before the end.
        std::optional<QDate> warning;
        QDate payStart;
        // Set in the rows built by restartYear, even when the start is already the first of a
        // month and the partial amount is 0.
        std::optional<QDate> firstFullMonth;
        const char* firstPeriodAmount;
    };
    // Takes the Given by value, so a change made for one row cannot reach another.
    auto with = [](Given s, auto change) { change(s); return s; };
    // The row without Plus1day shows the usual steps: start 1 February, a month on is 1 March,
    // less a day is 29 February, and 7 days back is the warning on 22 February. With Plus1day no
    // day is taken off, so the end is 1 March. An old first month amount moves a start on the 3rd
    // back and one on the 28th forward to the first, and leaves the 10th. The fixed payment day is
    // reckoned from the start itself: 15 March plus 3 days is 18 March, whereas the first full
    // month would have given 4 April.
    const Case cases[] = {
        {"Plus1day: the end day is the next start", given(QDate(2024, 2, 1), true),
         QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 2, 23), QDate(2024, 2, 1), std::nullopt, "0"},
        {"without Plus1day", given(QDate(2024, 1, 31), false),
         QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 2, 22), QDate(2024, 2, 1), std::nullopt, "0"},
        {"bonus days", with(given(QDate(2024, 1, 31), false), [](Given& s) { s.old.BonusDays = 5; }),
         QDate(2024, 2, 6), QDate(2024, 3, 5), QDate(2024, 2, 27), QDate(2024, 2, 6), std::nullopt, "0"},
        {"type Month1: the next day, ends the day before", with(given(QDate(2024, 1, 31), true), [](Given& s) { s.type.Month1 = true; }),
         QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 2, 22), QDate(2024, 2, 1), std::nullopt, "0"},
        {"manual, renewed now", with(given(QDate(2024, 2, 1), true), [](Given& s) { s.options.Manual = true; s.type.StartRenewedNow = true; }),
         kToday, QDate(2024, 7, 10), QDate(2024, 7, 3), kToday, std::nullopt, "0"},
        {"manual: the day after the bonus days", with(given(QDate(2024, 2, 1), true), [](Given& s) { s.options.Manual = true; }),
         QDate(2024, 2, 2), QDate(2024, 3, 2), QDate(2024, 2, 24), QDate(2024, 2, 2), std::nullopt, "0"},
        {"old one ends now: yesterday", with(given(QDate(2024, 2, 1), true), [](Given& s) { s.options.Manual = true; s.options.EndOldNow = true; }),
         QDate(2024, 6, 9), QDate(2024, 7, 9), QDate(2024, 7, 2), QDate(2024, 6, 9), std::nullopt, "0"},
        {"a year from 29 February", with(given(QDate(2024, 2, 28), false), [](Given& s) { s.type.PeriodUnits = kUnitYears; }),
         QDate(2024, 2, 29), QDate(2025, 2, 27), QDate(2025, 2, 20), QDate(2024, 2, 29), std::nullopt, "0"},
        {"four weeks", with(given(QDate(2024, 2, 4), false), [](Given& s) { s.type.PeriodUnits = kUnitWeeks; s.type.MaxPeriod = 4; }),
         QDate(2024, 2, 5), QDate(2024, 3, 3), QDate(2024, 2, 25), QDate(2024, 2, 5), std::nullopt, "0"},
        {"ten days", with(given(QDate(2024, 2, 4), false), [](Given& s) { s.type.PeriodUnits = kUnitDays; s.type.MaxPeriod = 10; }),
         QDate(2024, 2, 5), QDate(2024, 2, 14), QDate(2024, 2, 7), QDate(2024, 2, 5), std::nullopt, "0"},
        {"an unknown unit counts as months", with(given(QDate(2024, 1, 31), false), [](Given& s) { s.type.PeriodUnits = 7; s.type.ExpPeriodUnits = 9; s.type.Expdays = 1; }),
         QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 1, 29), QDate(2024, 2, 1), std::nullopt, "0"},
        {"warned a month before the end of May: 30 April", with(given(QDate(2024, 4, 30), false), [](Given& s) { s.type.ExpPeriodUnits = kUnitMonths; s.type.Expdays = 1; }),
         QDate(2024, 5, 1), QDate(2024, 5, 31), QDate(2024, 4, 30), QDate(2024, 5, 1), std::nullopt, "0"},
        {"warned in weeks", with(given(QDate(2024, 1, 31), false), [](Given& s) { s.type.ExpPeriodUnits = kUnitWeeks; s.type.Expdays = 2; }),
         QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 2, 15), QDate(2024, 2, 1), std::nullopt, "0"},
        {"no warning distance, one month: no warning date", with(given(QDate(2024, 1, 31), false), [](Given& s) { s.type.Expdays = 0; }),
         QDate(2024, 2, 1), QDate(2024, 2, 29), std::nullopt, QDate(2024, 2, 1), std::nullopt, "0"},
        {"no warning distance, three months: a month before", with(given(QDate(2024, 1, 31), false), [](Given& s) { s.type.Expdays = 0; s.type.MaxPeriod = 3; }),
         QDate(2024, 2, 1), QDate(2024, 4, 30), QDate(2024, 3, 30), QDate(2024, 2, 1), std::nullopt, "0"},
        {"no length: ends where it starts", with(given(QDate(2024, 2, 1), true), [](Given& s) { s.type.MaxPeriod = 0; }),
         QDate(2024, 2, 1), QDate(2024, 2, 1), QDate(2024, 1, 25), QDate(2024, 2, 1), std::nullopt, "0"},
        {"payments start as far from the start as before",
         with(given(QDate(2024, 1, 31), false), [](Given& s) { s.old.StartDate = QDate(2024, 1, 1); s.old.StartPayDate = QDate(2024, 1, 15); }),
         QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 2, 22), QDate(2024, 2, 15), std::nullopt, "0"},
        {"rest of March billed apart", restartYear(QDate(2024, 3, 14)),
         QDate(2024, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 24), QDate(2024, 4, 1), QDate(2024, 4, 1), "27.42"},
        {"rest of March after the reduction", with(restartYear(QDate(2024, 3, 14)), [](Given& s) { s.reduction = 10; }),
         QDate(2024, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 24), QDate(2024, 4, 1), QDate(2024, 4, 1), "24.68"},
        {"no renewal price kept: no reduction", with(restartYear(QDate(2024, 3, 14)), [](Given& s) { s.reduction = 10; s.old.OrigPrice.reset(); }),
         QDate(2024, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 24), QDate(2024, 4, 1), QDate(2024, 4, 1), "27.42"},
        {"starting on the first: no partial month", restartYear(QDate(2024, 3, 31)),
         QDate(2024, 4, 1), QDate(2025, 3, 31), QDate(2025, 3, 24), QDate(2024, 4, 1), QDate(2024, 4, 1), "0"},
        {"fixed payment days win over the first full month",
         with(restartYear(QDate(2024, 3, 14)), [](Given& s) { s.settings.UseFixedDays = true; s.rules.alignToPaymentDay = [](const QDate& d) { return d.addDays(3); }; }),
         QDate(2024, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 24), QDate(2024, 3, 18), QDate(2024, 4, 1), "27.42"},
        {"old first month, start on the 3rd: back to the 1st",
         with(given(QDate(2024, 3, 2), false), [](Given& s) { s.old.Month1 = Money::fromUnits(20); }),
         QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 3, 24), QDate(2024, 3, 1), std::nullopt, "0"},
        {"old first month, start on the 28th: on to the 1st",
         with(given(QDate(2024, 3, 27), false), [](Given& s) { s.old.Month1 = Money::fromUnits(20); }),
         QDate(2024, 4, 1), QDate(2024, 4, 30), QDate(2024, 4, 23), QDate(2024, 4, 1), std::nullopt, "0"},
        {"old first month, start on the 10th stays, ends the day before",
         with(given(QDate(2024, 3, 10), true), [](Given& s) { s.old.Month1 = Money::fromUnits(20); }),
         QDate(2024, 3, 10), QDate(2024, 4, 9), QDate(2024, 4, 2), QDate(2024, 3, 10), std::nullopt, "0"},
        {"a first month of 0.001 is none", with(given(QDate(2024, 3, 2), false), [](Given& s) { s.old.Month1 = Money::fromRaw(10); }),
         QDate(2024, 3, 3), QDate(2024, 4, 2), QDate(2024, 3, 26), QDate(2024, 3, 3), std::nullopt, "0"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, since all rows share the same checks.
        SCOPED_TRACE(c.what);
        const RenewalPeriod p = run(c.s);
        EXPECT_EQ(p.StartDate, c.start);
        EXPECT_EQ(p.EndDate, c.end);
        // Compares optionals, so a row with nullopt also fails if a warning date appears.
        EXPECT_EQ(p.ExpirDate, c.warning);
        EXPECT_EQ(p.StartPayDate, c.payStart);
        EXPECT_EQ(p.FirstFullMonth, c.firstFullMonth);
        EXPECT_EQ(p.FirstPeriodAmount, Money::fromString(c.firstPeriodAmount));
        // No row lists a season, so the season's own dates must stay empty.
        EXPECT_FALSE(p.season);
    }
}

// MonthPrice is filled even though these types do not bill a partial month.
TEST(RenewalPeriod, PriceOfAMonthTheFirstMonthIsTakenFrom) {
    struct Case {
        int unit, maxPeriod;
        const char* amount;
        bool origPrice;
        double reduction;
        const char* price;
    };
    // The amount is divided by the length in months, then reduced and rounded to cents: 600 / 12 =
    // 50, less 12.5 % is 43.75, and two years at 1000 give 1000 / 24 = 41.67. The row of 100 over
    // 3 months has no OrigPrice, so its 12.5 % is ignored and 33.33 remains. Types counted in
    // weeks or days have no month price and give 0.
    const Case cases[] = {
        {kUnitMonths, 12, "600", true, 0, "50"},
        {kUnitMonths, 12, "600", true, 12.5, "43.75"},
        {kUnitMonths, 3, "100", false, 12.5, "33.33"},
        {kUnitMonths, 0, "45", false, 0, "45"},  // no length divides by 1
        {kUnitYears, 1, "600", true, 0, "50"},
        {kUnitYears, 2, "1000", false, 0, "41.67"},
        {kUnitWeeks, 4, "100", true, 0, "0"},
        {kUnitDays, 30, "100", true, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + "/" + std::to_string(c.maxPeriod) + " " + c.amount);
        Given s = given(QDate(2024, 1, 31), false);
        s.type.PeriodUnits = c.unit;
        s.type.MaxPeriod = c.maxPeriod;
        s.old.AmountInclVat2 = Money::fromString(c.amount);
        if (c.origPrice) s.old.OrigPrice = s.old.AmountInclVat2;
        s.reduction = c.reduction;
        EXPECT_EQ(run(s).MonthPrice, Money::fromString(c.price));
    }
}

TEST(RenewalPeriod, StopPeriodsMoveTheEndFromTheFirstFullMonth) {
    Given s = restartYear(QDate(2024, 3, 14));
    // Counted because the checks inside the lambda would pass unnoticed if it were never called.
    int calls = 0;
    s.rules.extendByStopPeriods = [&](int client, const QDate& start, const QDate& end) {
        ++calls;
        EXPECT_EQ(client, 12);
        // The stops are looked up from the first full month, not from the start on 15 March.
        EXPECT_EQ(start, QDate(2024, 4, 1));
        EXPECT_EQ(end, QDate(2025, 3, 31));
        return end.addDays(10);
    };
    const RenewalPeriod p = run(s);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p.EndDate, QDate(2025, 4, 10));
    // 10 April less the type's 7 days.
    EXPECT_EQ(p.ExpirDate, QDate(2025, 4, 3));  // warned before the moved end
}

// Both sets of dates are returned side by side: the season's in p.season, the length-based ones in
// p itself.
TEST(RenewalPeriod, SeasonTypesTakeTheSeasonsDates) {
    Given s = given(QDate(2024, 6, 30), false);
    s.type.SeasonsList = "001";
    s.type.ExpPeriodUnits = kUnitMonths;
    s.type.Expdays = 1;
    s.options.today = QDate(2024, 6, 20);
    s.rules.seasonDates = [](int type, const QDate& reference, bool next, int year) {
        EXPECT_EQ(type, 3);
        // The reference is the old end, not the day of the run.
        EXPECT_EQ(reference, QDate(2024, 6, 30));
        EXPECT_TRUE(next);  // renewed before the old end
        EXPECT_EQ(year, 0);
        return std::make_pair(QDate(2024, 9, 1), QDate(2025, 6, 30));
    };
    RenewalPeriod p = run(s);
    // Stops the test here, as the lines below dereference the optional.
    ASSERT_TRUE(p.season);
    EXPECT_EQ(p.season->StartDate, QDate(2024, 9, 1));
    EXPECT_EQ(p.season->EndDate, QDate(2025, 6, 30));
    EXPECT_EQ(p.season->StartPayDate, QDate(2024, 9, 1));
    // Counted from the season's start, not its end: 1 September 2024, a year on, less one month.
    EXPECT_EQ(p.season->ExpirDate, QDate(2025, 8, 1));  // a year on, one month before
    EXPECT_EQ(p.StartDate, QDate(2024, 7, 1));          // the length-based dates stay beside them
    EXPECT_EQ(p.ExpirDate, QDate(2024, 6, 30));

    // Several seasons keep the length-based warning date; fixed payment days move the pay start.
    s.type.SeasonsList = "001002";
    s.settings.UseFixedDays = true;
    // Applied to the season's start: 1 September plus 4 days gives the 5th.
    s.rules.alignToPaymentDay = [](const QDate& d) { return d.addDays(4); };
    p = run(s);
    ASSERT_TRUE(p.season);
    EXPECT_EQ(p.season->ExpirDate, p.ExpirDate);
    EXPECT_EQ(p.season->StartPayDate, QDate(2024, 9, 5));

    // Without the function a season type cannot be dated, and the renewal throws instead of
    // falling back to the length-based dates.
    s.rules.seasonDates = nullptr;
    EXPECT_THROW(run(s), std::invalid_argument);
}

// The two birth dates lie one day apart to pin the day on which age is measured. On 1 July 2024
// the first member turns 26 and leaves the band, while the second is still 25, which the upper
// bound includes. Measured on the old end, 30 June, both would be 25.
TEST(RenewalPeriod, AgeBandReductionOnTheDayAfterTheOldEnd) {
    InscriptionTypeRecord type = monthly();
    StatusReductionRow row;
    // Matches the status of both members below; the band counts for members of this status.
    row.Status = 2;
    row.Reduction = 40;  // never used here: only the bands count
    row.From[0] = 18;
    row.To[0] = 25;
    row.R[0] = 15;
    InscriptionRecord old = ending(QDate(2024, 6, 30));
    const RenewalMember turning26{2, QDate(1998, 7, 1)};  // 26 on the day after the old end
    const RenewalMember aged25{2, QDate(1998, 7, 2)};
    EXPECT_DOUBLE_EQ(RenewalReduction(old, type, {row}, aged25), 15);
    EXPECT_DOUBLE_EQ(RenewalReduction(old, type, {row}, turning26), 0);
    EXPECT_DOUBLE_EQ(RenewalReduction(old, type, {row}, std::nullopt), 0);  // a company's inscription
}

// Seven days a week, divided by 30 and cut off: 4 weeks are 28 days and give 0, 5 weeks are 35 and
// give 1, 52 weeks are 364 and give 12.
TEST(RenewalPeriod, WeeksBecomeWholeMonthsOfThirtyDays) {
    for (const auto& [weeks, months] : {std::pair{0, 0}, {4, 0}, {5, 1}, {13, 3}, {52, 12}}) {
        EXPECT_EQ(WeeksToMonths(weeks), months) << weeks;
    }
}
