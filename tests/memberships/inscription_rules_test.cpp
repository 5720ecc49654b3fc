// The inscription state rules on plain values, for any day: validity, which inscription counts,
// running out, booking days, the fixed payment days and stop periods that push an end out.
#include "memberships/inscription_rules.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// The tests call the rules as plain functions on records built in memory, mostly as tables of
// cases whose label is printed when one fails. The rules take the day to judge as an argument, so
// results don't depend on the clock; this fixed day serves where a case needs no other. Rules that
// depend on the type get a map of types by id, and the tests also cover an inscription whose type
// is not in that map.
const QDate kDay(2026, 3, 10);

// Fields not set here keep the record's defaults, so a test sets visits, bonus days or the type id
// itself where the rule looks at them.
InscriptionRecord inscription(int id, const QDate& start, const QDate& end, int status = kInscrActive) {
    InscriptionRecord r;
    r.ID = id;
    r.StartDate = start;
    r.EndDate = end;
    r.Status = status;
    return r;
}

// The kind goes into Type, which is not the id: inscriptions point to the id through SubscrID.
InscriptionTypeRecord type(int id, int kind, int maxResDays = 0) {
    InscriptionTypeRecord t;
    t.ID = id;
    t.Type = kind;
    t.MaxResDays = maxResDays;
    return t;
}

}  // namespace

// An inscription is valid from its start through its end plus the bonus days, both included, if
// its status admits and visits are left. With an end on 10 March and 3 bonus days, 13 March is
// still valid and 14 March is not. An empty visit limit means unlimited, while a limit of 0 admits
// nobody.
TEST(InscriptionRules, ValidityOnAnyDay) {
    struct Case {
        const char* what;
        QDate start, end;
        int bonus, status;
        std::optional<int> maxVisits;
        int done;
        QDate day;
        bool valid;
    };
    // The end is the same day as kDay, so the status and visit cases are judged on the last valid
    // day, where the dates alone would pass.
    const QDate s(2026, 1, 1), e(2026, 3, 10);
    const Case cases[] = {
        {"ends that day", s, e, 0, 1, {}, 0, e, true},
        {"the day after", s, e, 0, 1, {}, 0, e.addDays(1), false},
        {"bonus days extend", s, e, 3, 1, {}, 0, e.addDays(3), true},
        {"beyond the bonus days", s, e, 3, 1, {}, 0, e.addDays(4), false},
        {"starts the day after", s, e, 0, 1, {}, 0, s.addDays(-1), false},
        {"first day", s, e, 0, 1, {}, 0, s, true},
        {"stopped still admits", s, e, 0, kInscrStopped, {}, 0, kDay, true},
        {"on hold", s, e, 0, kInscrOnHold, {}, 0, kDay, false},
        {"closed", s, e, 0, kInscrClosed, {}, 0, kDay, false},
        {"no status", s, e, 0, 0, {}, 0, kDay, false},
        {"visits left", s, e, 0, 1, 10, 9, kDay, true},
        {"visits used up", s, e, 0, 1, 10, 10, kDay, false},
        {"a limit of 0", s, e, 0, 1, 0, 0, kDay, false},
        {"unlimited", s, e, 0, 1, {}, 5000, kDay, true},
        {"a day long past", s, e, 0, 1, {}, 0, QDate(2020, 1, 1), false},
    };
    for (const Case& c : cases) {
        InscriptionRecord r = inscription(1, c.start, c.end, c.status);
        r.BonusDays = c.bonus;
        r.MaxVisits = c.maxVisits;
        r.VisitsDone = c.done;
        EXPECT_EQ(isInscriptionValidOn(r, c.day), c.valid) << c.what;
    }
}

TEST(InscriptionRules, KindOnePreferredWhereverItIsListed) {
    const InscriptionTypesById types{{20, type(20, 2, 14)}, {10, type(10, 1, 3)}};
    std::vector<InscriptionRecord> rows{inscription(1, QDate(2026, 1, 1), QDate(2026, 1, 31)),  // over
                                        inscription(2, QDate(2026, 1, 1), QDate(2026, 12, 31)),
                                        inscription(3, QDate(2026, 2, 1), QDate(2026, 12, 31))};
    rows[0].SubscrID = 10;
    rows[1].SubscrID = 20;
    rows[2].SubscrID = 10;
    // Row 0 ended on 31 January. Rows 1 and 2 are both valid, and row 2 wins although it comes
    // later, because its type 10 is of kind 1.
    EXPECT_EQ(validInscriptionIndex(rows, types, kDay), 2u);
    EXPECT_EQ(firstValidInscriptionIndex(rows, kDay), 1u);  // the fingerprint check-in takes any kind
    // The largest number among the valid rows, 14 against 3, and not that of the preferred row.
    EXPECT_EQ(maxReservationDays(rows, types, kDay), 14);
    // Without its type the row's own kind counts; no valid row gives nothing and 0 days.
    rows[1].SubscrID = 99;
    rows[1].Type = 1;
    // Rows 1 and 2 now both count as kind 1, so the earlier one is taken.
    EXPECT_EQ(validInscriptionIndex(rows, types, kDay), 1u);
    EXPECT_EQ(maxReservationDays(rows, types, kDay), 3);  // the unknown type counts 0
    // Both remaining rows ended on 31 December 2026. The result is an empty optional, to be told
    // apart from index 0.
    EXPECT_FALSE(validInscriptionIndex(rows, types, QDate(2027, 6, 1)));
    EXPECT_EQ(maxReservationDays(rows, types, QDate(2027, 6, 1)), 0);
    EXPECT_FALSE(validInscriptionIndex({}, types, kDay));
}

// With a visit limit only the visits left matter: 1 or 2 left is running out, 0 or 3 is not.
// Without a limit the day must lie from the expiry date through the end, both included, and an
// inscription that renews itself is never reported.
TEST(InscriptionRules, RunningOut) {
    struct Case {
        const char* what;
        std::optional<int> maxVisits;
        int done;
        QDate expiry;
        bool restart;
        QDate day;
        bool expiring;
    };
    const QDate end(2026, 3, 31), expiry(2026, 3, 20);
    const Case cases[] = {
        {"all visits used", 10, 10, {}, false, kDay, false},
        {"one left", 10, 9, {}, false, kDay, true},
        {"two left", 10, 8, {}, false, kDay, true},
        {"three left", 10, 7, {}, false, kDay, false},
        {"visits decide, not dates", 10, 9, QDate(2030, 1, 1), false, QDate(2020, 1, 1), true},
        {"no warning date", {}, 0, {}, false, kDay, false},
        {"warning date not reached", {}, 0, expiry, false, expiry.addDays(-1), false},
        {"warning date reached", {}, 0, expiry, false, expiry, true},
        {"last day", {}, 0, expiry, false, end, true},
        {"after the end", {}, 0, expiry, false, end.addDays(1), false},
        {"renews itself", {}, 0, expiry, true, expiry, false},
    };
    for (const Case& c : cases) {
        InscriptionRecord r = inscription(1, QDate(2026, 1, 1), end);
        r.MaxVisits = c.maxVisits;
        r.VisitsDone = c.done;
        r.ExpirDate = c.expiry;
        r.Restart = c.restart;
        r.Status = kInscrClosed;  // the status is not looked at
        EXPECT_EQ(isInscriptionExpiringOn(r, c.day), c.expiring) << c.what;
    }
}

TEST(InscriptionRules, TypeFactsOfAnInscription) {
    InscriptionTypeRecord fitness = type(1, 1);
    fitness.FitnAct = true;
    fitness.Name = QStringLiteral("Fitness");
    const InscriptionTypesById types{{1, fitness}, {2, type(2, 1)}};
    InscriptionRecord r = inscription(1, kDay, kDay);
    r.SubscrID = 1;
    EXPECT_TRUE(isFitnessInscription(r, types));
    EXPECT_EQ(inscriptionSingleResource(r, types, {7}), 0);  // a fitness type gives no group
    EXPECT_EQ(subscriptionTypeName(r, types), QStringLiteral("Fitness"));
    r.SubscrID = 2;
    EXPECT_FALSE(isFitnessInscription(r, types));
    // A group comes back only when the list holds exactly one; with two or none the choice is open
    // and the result is 0.
    EXPECT_EQ(inscriptionSingleResource(r, types, {7}), 7);
    EXPECT_EQ(inscriptionSingleResource(r, types, {7, 8}), 0);
    EXPECT_EQ(inscriptionSingleResource(r, types, {}), 0);
    // No type has id 3. The rules then fall back to not fitness, no group and an empty name
    // instead of failing.
    r.SubscrID = 3;
    EXPECT_FALSE(isFitnessInscription(r, types));
    EXPECT_EQ(inscriptionSingleResource(r, types, {7}), 0);
    EXPECT_EQ(subscriptionTypeName(r, types), QString());
}

// With a single payment day the date moves back to the latest such day on or before it: 4 March
// with day 5 gives 5 February, 5 March stays. With two days the middle of the month decides: 14
// March goes to the later day of the month before, 20 February, and 15 March to the earlier day of
// its own month, 5 March.
TEST(InscriptionRules, AlignToPaymentDay) {
    struct Case {
        PaymentDaySettings settings;
        QDate date;
        QDate aligned;
    };
    // The order of the two days makes no difference, and a day of 0 or below counts as not set.
    // With neither set, or the setting off, the date comes back unchanged.
    const PaymentDaySettings both{true, 5, 20}, reversed{true, 20, 5}, one{true, 5, 0}, none{true, 0, 0}, off{false, 5, 20},
        late{true, 0, 31}, lateTwo{true, 30, 31};
    // The result can lie after the date: with days 30 and 31, 20 February is past the middle of
    // the month, so it goes to the earlier day, the 30th, cut to 28 February.
    const Case cases[] = {
        {both, QDate(2026, 3, 3), QDate(2026, 2, 20)},
        {both, QDate(2026, 3, 10), QDate(2026, 2, 20)},
        {both, QDate(2026, 3, 14), QDate(2026, 2, 20)},
        {both, QDate(2026, 3, 15), QDate(2026, 3, 5)},
        {both, QDate(2026, 3, 28), QDate(2026, 3, 5)},
        {reversed, QDate(2026, 3, 3), QDate(2026, 2, 20)},
        {both, QDate(2026, 1, 10), QDate(2025, 12, 20)},  // into the year before
        {one, QDate(2026, 3, 4), QDate(2026, 2, 5)},
        {one, QDate(2026, 3, 5), QDate(2026, 3, 5)},
        {one, QDate(2026, 3, 20), QDate(2026, 3, 5)},
        {none, QDate(2026, 3, 4), QDate(2026, 3, 4)},
        {off, QDate(2026, 3, 4), QDate(2026, 3, 4)},
        // Days beyond a month's end are its last day.
        {late, QDate(2026, 3, 10), QDate(2026, 2, 28)},
        {late, QDate(2026, 4, 30), QDate(2026, 4, 30)},
        {late, QDate(2026, 5, 30), QDate(2026, 4, 30)},
        {lateTwo, QDate(2026, 3, 10), QDate(2026, 2, 28)},
        {lateTwo, QDate(2026, 2, 20), QDate(2026, 2, 28)},
        {PaymentDaySettings{true, -3, 0}, QDate(2026, 3, 4), QDate(2026, 3, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlignToPaymentDay(c.date, c.settings), c.aligned)
            << c.date.toString(Qt::ISODate).toStdString() << " days " << c.settings.day1 << "/" << c.settings.day2;
}

TEST(InscriptionRules, WeekdaysAndMonthStarts) {
    EXPECT_EQ(WeekdayNumber(QDate(2026, 3, 8)), 7);  // a Sunday
    EXPECT_EQ(WeekdayNumber(QDate(2026, 3, 9)), 1);
    // A date that is already the first of a month stays as it is; any other moves on to the next
    // first, across the year's end too.
    EXPECT_EQ(NextMonthStart(QDate(2026, 3, 1)), QDate(2026, 3, 1));
    EXPECT_EQ(NextMonthStart(QDate(2026, 3, 2)), QDate(2026, 4, 1));
    EXPECT_EQ(NextMonthStart(QDate(2026, 12, 31)), QDate(2027, 1, 1));
}

// The stopped days inside the period, first and last included, are added to the end, or to the end
// of a stop that runs past it. For 15 December to 15 January, 17 days fall inside the period, and
// 15 January plus 17 is 1 February.
TEST(InscriptionRules, StopPeriodsPushTheEndOut) {
    const QDate s(2026, 1, 1), e(2026, 12, 31);
    struct Case {
        const char* what;
        std::vector<StopSpan> stops;
        QDate end;
    };
    // A stop without an end date adds nothing yet, nor does one wholly outside the period.
    // Overlapping stops are merged: 1 to 10 and 6 to 15 March make 15 days, not 20. With 10 days
    // in March and 17 in December, the 27 days count from 15 January and give 11 February.
    const Case cases[] = {
        {"none", {}, e},
        {"two inside", {{QDate(2026, 3, 1), QDate(2026, 3, 10)}, {QDate(2026, 4, 1), QDate(2026, 4, 20)}}, QDate(2027, 1, 30)},
        {"over the end", {{QDate(2026, 12, 15), QDate(2027, 1, 15)}}, QDate(2027, 2, 1)},
        {"over the start", {{QDate(2025, 12, 20), QDate(2026, 1, 10)}}, QDate(2027, 1, 10)},
        {"after the end", {{QDate(2027, 2, 1), QDate(2027, 2, 10)}}, e},
        {"still open", {{QDate(2026, 5, 1), QDate()}}, e},
        {"over the whole period", {{QDate(2025, 12, 1), QDate(2027, 1, 31)}}, QDate(2027, 1, 31).addDays(365)},
        {"ended before the start", {{QDate(2025, 1, 1), QDate(2025, 2, 1)}}, e},
        // Stops together: each stopped day of the period counts once, in any order, and days
        // stopped earlier still count when a later stop runs past the end.
        {"inside and over the end", {{QDate(2026, 12, 15), QDate(2027, 1, 15)}, {QDate(2026, 3, 1), QDate(2026, 3, 10)}},
         QDate(2027, 2, 11)},
        {"overlapping", {{QDate(2026, 3, 1), QDate(2026, 3, 10)}, {QDate(2026, 3, 6), QDate(2026, 3, 15)}}, QDate(2027, 1, 15)},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtendByStopPeriods(s, e, c.stops), c.end) << c.what;
}
