// The pure rules of the inscription save: the loyalty points of a sale, the days it adds to the
// member, the row as written, the dates of a shift and the warning date of a picked end.
#include "memberships/inscription_save.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

// Points set on the type win over the price, and a set 0 is not the same as unset: it gives none.
// Otherwise the total is divided and cut, so 99.99 at 25 gives 3 and 100.00 gives 4. A rate of 0
// gives 0 in place of a division by zero.
TEST(InscriptionSaveRules, SalePoints) {
    struct Case {
        std::optional<int> typePoints;
        const char* total;
        double perPoint;
        int points;
    } cases[] = {
        {std::nullopt, "99.99", 25, 3}, {std::nullopt, "100.00", 25, 4}, {0, "99.99", 25, 0},
        {7, "99.99", 25, 7},            {std::nullopt, "99.99", 0, 0},
    };
    for (const Case& c : cases) {
        InscriptionTypeRecord t;
        t.Points = c.typePoints;
        EXPECT_EQ(InscriptionSalePoints(t, Money::fromString(QString::fromLatin1(c.total)), c.perPoint), c.points)
            << c.total << " per " << c.perPoint;
    }
}

// A type sold by visits (Type 0) adds its number of visits, or 0 when that is unset. A type sold
// by period adds the calendar days with both ends counted, so 1 to 31 March is 31 and not 30.
TEST(InscriptionSaveRules, DaysAdded) {
    InscriptionTypeRecord visits;
    visits.Type = 0;
    InscriptionTypeRecord period;
    period.Type = 1;
    InscriptionRecord r;
    r.StartDate = QDate(2026, 3, 1);
    r.EndDate = QDate(2026, 3, 31);
    r.MaxVisits = 20;
    EXPECT_EQ(InscriptionDaysAdded(visits, r), 20);
    EXPECT_EQ(InscriptionDaysAdded(period, r), 31);
    r.MaxVisits.reset();
    EXPECT_EQ(InscriptionDaysAdded(visits, r), 0);
    r.EndDate = QDate(2026, 2, 1);
    EXPECT_EQ(InscriptionDaysAdded(period, r), 0);  // never below 0
}

TEST(InscriptionSaveRules, CompletedRow) {
    // The function returns a completed copy, so this one input serves the calls below, and each
    // block changes just what it is about.
    InscriptionSaveInput in;
    in.isNew = true;
    in.paymentChoice = -1;
    in.today = QDate(2026, 5, 4);
    in.userNumber = 9;
    in.row.PriceInclVat = Money::fromString("125.81");
    in.row.AmountInclVat1 = Money::fromString("10.00");
    in.row.Month1 = Money::fromString("25.81");
    in.row.ToUpload = 1;
    in.row.Restarted = true;
    SaveMemberFacts member;
    member.clubId = 4;
    member.clubNumber = 77;
    InscriptionRecord r = CompletedInscriptionRow(in, member, false);
    EXPECT_EQ(r.PaymentPeriods, -1);
    // 125.81 plus the extra 10.00.
    EXPECT_EQ(r.AmountInclVat2, Money::fromString("135.81"));
    EXPECT_EQ(r.SellDate, QDate(2026, 5, 4));
    // The price to renew at leaves the first-month amount out: 125.81 less 25.81.
    EXPECT_EQ(r.OrigPrice, Money::fromString("100.00"));
    EXPECT_EQ(r.OrigPrice1, Money::fromString("10.00"));
    EXPECT_EQ(r.UserID, 9);
    // Both were set to 1 and true in the input; a new inscription starts with them cleared, and
    // without the multi-club setting it has no club either.
    EXPECT_EQ(r.ToUpload, 0);
    EXPECT_FALSE(r.Restarted);
    EXPECT_EQ(r.ClubID, 0);

    r = CompletedInscriptionRow(in, member, true);  // Multiclub2: the member's club
    EXPECT_EQ(r.ClubID, 4);
    EXPECT_EQ(r.ClubNumber, 77);
    EXPECT_EQ(r.ToUpload, 1);

    in.row.CompanyID = 3;  // a paying company: the schedule sets the renewal price
    in.type.SeasonsList = QStringLiteral("  1");
    r = CompletedInscriptionRow(in, member, false);
    // Both amounts are emptied, not set to 0, although Month1 came in as 25.81.
    EXPECT_FALSE(r.OrigPrice.has_value());
    EXPECT_FALSE(r.Month1.has_value());

    in.isNew = false;  // an edit keeps club, user and renewal prices
    in.row.ClubID = 2;
    // The multi-club setting is on and the member belongs to club 4, yet the row's own club 2
    // stays, because the inscription is no longer new.
    r = CompletedInscriptionRow(in, member, true);
    EXPECT_EQ(r.ClubID, 2);
    EXPECT_EQ(r.ToUpload, 1);
    EXPECT_TRUE(r.Restarted);
}

// A day the target month does not have becomes its last day, which is the 29th in a leap year such
// as 2028. The months are added in one step: 31 January plus 2 is 31 March, where going through
// February would end on the 28th.
TEST(InscriptionSaveRules, ShiftByCalendarMonths) {
    struct Case {
        QDate from;
        int months;
        QDate to;
    } cases[] = {
        {QDate(2026, 1, 31), 2, QDate(2026, 3, 31)}, {QDate(2026, 4, 30), 2, QDate(2026, 6, 30)},
        {QDate(2026, 1, 31), 1, QDate(2026, 2, 28)}, {QDate(2028, 1, 31), 1, QDate(2028, 2, 29)},
        {QDate(2026, 3, 31), -1, QDate(2026, 2, 28)},
    };
    for (const Case& c : cases) {
        InscriptionRecord r;
        r.StartDate = c.from;
        r.EndDate = c.from;
        r.StartPayDate = c.from;
        const InscriptionRecord s = ShiftedInscriptionDates(r, c.months);
        EXPECT_EQ(s.StartDate, c.to) << c.from.toString(Qt::ISODate).toStdString() << " + " << c.months;
        EXPECT_EQ(s.EndDate, c.to);
        EXPECT_EQ(s.StartPayDate, c.to);
        EXPECT_FALSE(s.ExpirDate.isValid());  // an empty date stays empty
    }
}

// The warning date is counted back from the end in the type's own unit. An Expdays of 0 counts as
// 1, so 30 June gives 30 May, and 2 weeks take off 14 days, giving 16 June. A unit the rule does
// not know, such as 7, gives no date, so the caller must be ready for an empty result.
TEST(InscriptionSaveRules, ExpiryForPickedEnd) {
    const QDate end(2026, 6, 30);
    struct Case {
        int expdays;
        int unit;
        std::optional<QDate> expiry;
    } cases[] = {
        {0, kUnitMonths, QDate(2026, 5, 30)}, {2, kUnitMonths, QDate(2026, 4, 30)}, {10, kUnitDays, QDate(2026, 6, 20)},
        {2, kUnitWeeks, QDate(2026, 6, 16)},  {1, kUnitYears, QDate(2025, 6, 30)},  {1, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        InscriptionTypeRecord t;
        t.Expdays = c.expdays;
        t.ExpPeriodUnits = c.unit;
        EXPECT_EQ(ExpiryForPickedEnd(t, end), c.expiry) << c.expdays << " in unit " << c.unit;
    }
}
