// The reduction of a member on an inscription type, the acquirer's reward as a change of one of
// his inscriptions, and the small look-ups that go with them.
#include "memberships/reductions.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Checks the reduction and reward rules on records built in memory, without a database, with this
// fixed day in place of the current date. The reduction tests pass a member, a type and its status
// rows and expect the first rule that applies to decide. The reward tests pass the acquirer's
// inscriptions in order and get back a changed copy of one of them, or nothing. Most tests are
// tables of cases, with a trace text that names the case that failed.
const QDate kToday(2026, 6, 15);

// Bands fill From, To and R from index 0, so there may be no more of them than those arrays hold;
// three are used here. An end passed as nullopt stays absent, which is not the same as 0. InsID is
// always 7, while the types in the tests get no ID, so the rows passed in are taken as belonging
// to the type.
StatusReductionRow statusRow(int status, double reduction,
                             std::vector<std::tuple<std::optional<int>, std::optional<int>, double>> bands = {}) {
    StatusReductionRow r;
    r.InsID = 7;
    r.Status = status;
    r.Reduction = reduction;
    for (size_t i = 0; i < bands.size(); ++i) {
        r.From[i] = std::get<0>(bands[i]);
        r.To[i] = std::get<1>(bands[i]);
        r.R[i] = std::get<2>(bands[i]);
    }
    return r;
}

// The birthday lies ten days before kToday, so the member has reached the age given and no case
// depends on the birthday itself.
MemberReductionValues member(int status, int age) {
    MemberReductionValues m;
    m.Number = 12;
    m.Status = status;
    m.BirthDate = kToday.addYears(-age).addDays(-10);
    return m;
}

}  // namespace

TEST(InscriptionReduction, TheFirstRuleThatGivesAValueDecides) {
    InscriptionTypeRecord plain;
    InscriptionTypeRecord noReduction;
    noReduction.NoReduction = true;
    LoyaltyBands loyalty;
    // Band 2 has a threshold of 0 and is switched off by it: at 200 days its 4 percent would
    // otherwise beat the 3 of band 1. When several thresholds are reached, the higher band wins,
    // so 400 days give 7.
    loyalty.RDay = {100, 0, 365};
    loyalty.RPer = {3, 4, 7};
    // Status 1 has no row, so members with it go on to the fixed reduction and the loyalty bands.
    // Bands 1 and 2 of status 2 overlap at 16 and 17 to show which one is preferred.
    const std::vector<StatusReductionRow> rows = {
        statusRow(2, 15, {{12, 17, 25}, {16, 30, 20}, {std::nullopt, 99, 60}}),
        statusRow(5, 9),
        statusRow(6, 10, {{0, 12, 50}}),
    };

    struct Case {
        const char* what;
        MemberReductionValues m;
        const InscriptionTypeRecord* type;
        int days;
        double expected;
    };
    // Changes a copy of the member and returns it, so each case can state its difference inside
    // the table.
    auto with = [](MemberReductionValues m, auto change) { change(m); return m; };
    const Case cases[] = {
        {"federation number on a NoReduction type", with(member(1, 40), [](auto& m) { m.KNVBNr = "NL-1234"; }), &noReduction, 0, 5},
        {"federation number before a status row and a fixed reduction",
         with(member(2, 20), [](auto& m) { m.KNVBNr = "1"; m.FixedReduction = true; m.Reduction = 30; }), &plain, 400, 5},
        {"NoReduction before a fixed reduction", with(member(1, 40), [](auto& m) { m.FixedReduction = true; m.Reduction = 30; }),
         &noReduction, 400, 0},
        {"age in band 2", member(2, 25), &plain, 0, 20},
        {"overlapping bands: the lower-numbered wins", member(2, 16), &plain, 0, 25},
        {"no band holds the age (band 3 lacks its lower end): the row's Reduction", member(2, 45), &plain, 0, 15},
        {"status row before a fixed reduction", with(member(5, 40), [](auto& m) { m.FixedReduction = true; m.Reduction = 30; }),
         &plain, 0, 9},
        {"no birth date is in no band, not even one from age 0",
         with(member(6, 0), [](auto& m) { m.BirthDate = QDate(); }), &plain, 0, 10},
        {"fixed reduction without a status row", with(member(1, 40), [](auto& m) { m.FixedReduction = true; m.Reduction = 12.5; }),
         &plain, 400, 12.5},
        {"loyalty: band 3 above the days, band 2 off", member(1, 40), &plain, 200, 3},
        {"loyalty: band 3 reached", member(1, 40), &plain, 400, 7},
        {"loyalty: threshold reached exactly", member(1, 40), &plain, 100, 3},
        {"nothing applies", member(1, 40), &plain, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(GetInscriptionReduction(c.m, *c.type, rows, c.days, loyalty, kToday), c.expected);
    }
}

// The age counts completed birthdays on the day passed in, and the band's upper end belongs to it:
// still 25 on 30 June gives 20 percent, 26 a day later gives none.
TEST(InscriptionReduction, AgeBandVariantKnowsOnlyTheBandsOnTheGivenDay) {
    InscriptionTypeRecord type;
    const std::vector<StatusReductionRow> rows = {statusRow(2, 15, {{18, 25, 20}})};
    const QDate birth(2000, 7, 1);  // 25 until 30 June 2026, 26 from 1 July
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(type, rows, 2, birth, QDate(2026, 6, 30)), 20);
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(type, rows, 2, birth, QDate(2026, 7, 1)), 0);  // never the row's 15
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(type, rows, 3, birth, QDate(2026, 6, 30)), 0);  // no row for the status
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(type, rows, 2, QDate(), QDate(2026, 6, 30)), 0);
    // This comes last because the calls above share the same type record.
    type.NoReduction = true;
    EXPECT_DOUBLE_EQ(GetAgeBandReduction(type, rows, 2, birth, QDate(2026, 6, 30)), 0);
}

TEST(AcquirerReward, PointsAreCutToWholePoints) {
    struct Case {
        const char* price;
        int per100;
        int points;
    };
    // The fraction is dropped, never rounded up: 9.99 at 10 per 100 is 0.999 and gives 0, and
    // 250.50 at 4 per 100 is 10.02 and gives 10.
    for (const Case c : {Case{"59.99", 10, 5}, Case{"100", 10, 10}, Case{"9.99", 10, 0}, Case{"250.50", 4, 10}, Case{"59.99", 0, 0}}) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(AcquirerPoints(Money::fromString(c.price), c.per100), c.points);
    }
}

TEST(AcquirerReward, ProlFeatureIsAWholeNumberOrNothing) {
    EXPECT_EQ(ProlFeaturePercent("10"), 10);
    EXPECT_EQ(ProlFeaturePercent(" 25 "), 25);
    // Zero is a valid percentage and differs from nullopt, which says that there is no usable
    // setting.
    EXPECT_EQ(ProlFeaturePercent("0"), 0);
    // A fraction is refused as a whole and not shortened to 1.
    EXPECT_EQ(ProlFeaturePercent("1.5"), std::nullopt);
    EXPECT_EQ(ProlFeaturePercent("ten"), std::nullopt);
    EXPECT_EQ(ProlFeaturePercent(""), std::nullopt);
    EXPECT_EQ(ProlFeaturePercent("-10"), std::nullopt);
}

namespace {

// Builds an active row of type 0 with no visit limit set, which can take a reward as long as the
// day lies in its period. Tests then spoil one property at a time.
InscriptionRecord inscription(int id, QDate start, QDate end) {
    InscriptionRecord r;
    r.ID = id;
    r.ClientID = 40;
    r.Status = kInscrActive;
    r.Type = 0;
    r.StartDate = start;
    r.EndDate = end;
    return r;
}

}  // namespace

// Each of the first four rows fails for a single reason: it is on hold, of type 2, has used 10 of
// 10 visits, or starts tomorrow. A stopped row does qualify, and it wins over the equally suitable
// row 6 because it comes earlier in the list.
TEST(AcquirerReward, TheFirstRowThatCanTakeItIsChosenAndNoneWhenNoRowCan) {
    const QDate start(2026, 6, 1), end(2026, 6, 30);
    const AcquirerRewardRule rule{10, false, Money()};
    InscriptionRecord onHold = inscription(1, start, end);
    onHold.Status = kInscrOnHold;
    InscriptionRecord otherKind = inscription(2, start, end);
    otherKind.Type = 2;
    InscriptionRecord visitsUsed = inscription(3, start, end);
    visitsUsed.MaxVisits = 10;
    visitsUsed.VisitsDone = 10;
    InscriptionRecord future = inscription(4, kToday.addDays(1), kToday.addDays(30));
    InscriptionRecord stopped = inscription(5, start, end);
    stopped.Status = kInscrStopped;
    InscriptionRecord later = inscription(6, start, end);

    const auto chosen = ExtendForAcquirerReward({onHold, otherKind, visitsUsed, future, stopped, later}, rule, kToday);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ID, 5);
    // When no row can take it, no row is extended (not the last one looked at either).
    EXPECT_FALSE(ExtendForAcquirerReward({onHold, otherKind, visitsUsed, future}, rule, kToday));

    // Bonus days keep a row running after its end date.
    InscriptionRecord ended = inscription(7, QDate(2026, 5, 1), QDate(2026, 6, 10));
    EXPECT_FALSE(ExtendForAcquirerReward({ended}, rule, kToday));
    // 10 June plus 5 bonus days is 15 June, which is kToday, so the last day still counts.
    ended.BonusDays = 5;
    EXPECT_TRUE(ExtendForAcquirerReward({ended}, rule, kToday));
}

TEST(AcquirerReward, RewardByLengthStretchesThePeriodAndItsVisits) {
    struct Case {
        QDate start, end;
        int percent;
        std::optional<int> maxVisits;
        QDate newEnd;
        std::optional<int> newMaxVisits;
    };
    // Exact halves go to the even number: 25 days and 10 percent make 27.5 and become 28, while 35
    // days make 38.5 and become 38. The visits follow the same way, and a row without a limit
    // stays without one. Zero percent still returns a row, only unchanged.
    const Case cases[] = {
        {QDate(2026, 6, 1), QDate(2026, 6, 30), 0, 12, QDate(2026, 6, 30), 12},
        {QDate(2026, 6, 1), QDate(2026, 6, 30), 10, 10, QDate(2026, 7, 3), 11},                   // 33 days
        {QDate(2026, 6, 1), QDate(2026, 6, 25), 10, 25, QDate(2026, 6, 28), 28},                  // 27.5 -> 28
        {QDate(2026, 6, 1), QDate(2026, 7, 5), 10, 35, QDate(2026, 7, 8), 38},                    // 38.5 -> 38
        {QDate(2026, 6, 1), QDate(2026, 6, 30), 10, std::nullopt, QDate(2026, 7, 3), std::nullopt},
    };
    // A negative percentage gives no reward at all: it never moves an end date back.
    EXPECT_FALSE(ExtendForAcquirerReward({inscription(1, QDate(2026, 6, 1), QDate(2026, 6, 30))}, {-10, false, Money()}, kToday));
    EXPECT_FALSE(ExtendForAcquirerReward({inscription(1, QDate(2026, 6, 1), QDate(2026, 6, 30))}, {-10, true, Money::fromUnits(100)}, kToday));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.percent));
        InscriptionRecord r = inscription(1, c.start, c.end);
        r.MaxVisits = c.maxVisits;
        const auto out = ExtendForAcquirerReward({r}, {c.percent, false, Money()}, kToday);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->StartDate, c.start);
        EXPECT_EQ(out->EndDate, c.newEnd);
        EXPECT_EQ(out->MaxVisits, c.newMaxVisits);
    }
}

TEST(AcquirerReward, RewardByValueBuysDaysAtTheRowsDayPrice) {
    struct Case {
        const char* what;
        QDate start, end;
        const char* rowPrice;
        const char* newMemberPrice;
        int percent;
        std::optional<int> maxVisits;
        // Left empty where no reward is expected; the loop then skips the comparisons, as there is
        // no row to look at.
        std::optional<QDate> newEnd;
        std::optional<int> newMaxVisits;
    };
    // The visits grow in proportion to the counted days: 7 * 33 / 30 = 7.7 becomes 8. In the last
    // case 0.10 / 30 rounds to a day price of 0.00, by which nothing can be divided, so no row
    // comes back.
    const Case cases[] = {
        // 95 days count as 90 (95 / 30 leaves 0.17): 900 / 90 = 10.00 a day, 500.00 buys 50 days.
        {"95 days count as 90", QDate(2026, 1, 1), QDate(2026, 4, 5), "900", "1000", 50, 90, QDate(2026, 5, 25), 140},
        // 50 days stay 50 (50 / 30 leaves 0.67): 10.00 a day, 100.00 buys 10 days.
        {"50 days stay 50", QDate(2026, 5, 1), QDate(2026, 6, 19), "500", "1000", 10, std::nullopt, QDate(2026, 6, 29), std::nullopt},
        // 30 days are not cut; 100 / 30 = 3.33 a day; 10.00 buys 3.003 days: 3.
        {"a day price to cents", QDate(2026, 6, 1), QDate(2026, 6, 30), "100", "100", 10, 7, QDate(2026, 7, 3), 8},
        {"a day price of 0 gives no reward", QDate(2026, 6, 1), QDate(2026, 6, 30), "0.10", "100", 10, std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InscriptionRecord r = inscription(1, c.start, c.end);
        r.AmountInclVat2 = Money::fromString(c.rowPrice);
        r.MaxVisits = c.maxVisits;
        // The row's own start serves as the day of the reward, because the periods differ and the
        // one from January to April is over by kToday.
        const auto out = ExtendForAcquirerReward({r}, {c.percent, true, Money::fromString(c.newMemberPrice)}, c.start);
        ASSERT_EQ(out.has_value(), c.newEnd.has_value());
        if (!out) continue;
        EXPECT_EQ(out->EndDate, *c.newEnd);
        EXPECT_EQ(out->MaxVisits, c.newMaxVisits);
    }
}

TEST(InscriptionReductionRecord, OriginalPriceIsTheTypesForAFullReduction) {
    // 80 is what remains after 20 percent, so the original is 80 / 0.80 = 100, and the type's 95
    // plays no part.
    EXPECT_EQ(OriginalPrice(Money::fromUnits(80), 20, Money::fromUnits(95)), Money::fromUnits(100));
    // At 100 percent the divisor would be 0, so the type's price is returned.
    EXPECT_EQ(OriginalPrice(Money::fromUnits(0), 100, Money::fromUnits(95)), Money::fromUnits(95));
    // 59.99 / 0.925 rounds to cents. The type's price is zero here, which shows again that a
    // partial reduction does not use it.
    EXPECT_EQ(OriginalPrice(Money::fromString("59.99"), 7.5, Money()), Money::fromString("64.85"));  // 64.8540...
}
