// The date and amount rules of memberships shared by the form and the renewal.
#include "memberships/membership_records.h"
#include "memberships/membership_sale.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// The fixed ID 7 is what the tests look for in MShipID. An expDays of 0 means that the type sets
// no renewal distance of its own.
MembershipTypeRecord type(int period, int units, int expDays = 0, int expUnits = kUnitDays) {
    MembershipTypeRecord t;
    t.ID = 7;
    t.MaxPeriod = period;
    t.PeriodUnits = units;
    t.Expdays = expDays;
    t.ExpPeriodUnits = expUnits;
    return t;
}

TEST(MembershipTypeChoice, PeriodAndRenewalPoint) {
    // A month that lacks the start's day ends on its last day, so 31 December plus two months is
    // 28 or 29 February. With no distance given, the two-month types get a renewal point one month
    // before the end, while one month or one year gets none. A given distance counts back from the
    // end: 1 April less 10 days is 22 March.
    struct Case {
        QDate start;
        MembershipTypeRecord t;
        QDate end;
        QDate expir;  // null: left as it was (empty on a new membership)
    } cases[] = {
        {{2026, 12, 31}, type(2, kUnitMonths), {2027, 2, 28}, {2027, 1, 28}},
        {{2027, 12, 31}, type(2, kUnitMonths), {2028, 2, 29}, {2028, 1, 29}},
        {{2027, 3, 15}, type(1, kUnitMonths), {2027, 4, 15}, {}},
        {{2027, 3, 1}, type(1, kUnitMonths, 10, kUnitDays), {2027, 4, 1}, {2027, 3, 22}},
        {{2027, 3, 1}, type(2, kUnitWeeks, 1, kUnitWeeks), {2027, 3, 15}, {2027, 3, 8}},
        {{2028, 2, 29}, type(1, kUnitYears), {2029, 2, 28}, {}},
    };
    for (const Case& c : cases) {
        MembershipRecord m;
        // The type is applied to a record that already has its start date, since the end and the
        // first pay date follow from it.
        m.StartDate = c.start;
        ApplyMembershipType(m, c.t);
        EXPECT_EQ(m.EndDate, c.end) << c.start.toString().toStdString();
        EXPECT_EQ(m.ExpirDate, c.expir) << c.start.toString().toStdString();
        EXPECT_EQ(m.StartPayDate, c.start);
        EXPECT_EQ(m.MShipID, 7);
    }
}

TEST(MembershipTypeChoice, PreselectedPaymentItem) {
    // Methods 2, 3 and 5 give the item two below them; the others give -1, no preselection. The
    // first pair is spelled out because the braces after it take their type from it.
    for (auto [method, item] : {std::pair{0, -1}, {1, -1}, {2, 0}, {3, 1}, {5, 3}, {6, -1}}) {
        MembershipTypeRecord t;
        t.PaymentMethod = method;
        EXPECT_EQ(PreselectedPaymentItem(t), item) << method;
    }
}

TEST(MembershipRenewal, FollowUpPeriods) {
    struct Case {
        QDate start, end;
        MembershipTypeRecord t;
        QDate newStart, newEnd;
    } cases[] = {
        // Every unit runs exactly its length from the day after the old end; a month that lacks
        // the start's day ends on its last day.
        {{2027, 1, 1}, {2027, 2, 1}, type(1, kUnitMonths), {2027, 2, 2}, {2027, 3, 1}},
        {{2026, 12, 30}, {2027, 1, 30}, type(1, kUnitMonths), {2027, 1, 31}, {2027, 2, 28}},
        {{2027, 12, 30}, {2028, 1, 30}, type(1, kUnitMonths), {2028, 1, 31}, {2028, 2, 29}},
        {{2027, 12, 1}, {2028, 1, 30}, type(1, kUnitMonths), {2028, 1, 31}, {2028, 2, 29}},
        {{2027, 1, 1}, {2027, 2, 28}, type(1, kUnitMonths), {2027, 3, 1}, {2027, 3, 31}},
        {{2027, 1, 1}, {2027, 1, 27}, type(1, kUnitMonths), {2027, 1, 28}, {2027, 2, 27}},
        {{2027, 1, 1}, {2028, 2, 28}, type(1, kUnitYears), {2028, 2, 29}, {2029, 2, 28}},
        {{2027, 1, 1}, {2027, 1, 8}, type(1, kUnitWeeks), {2027, 1, 9}, {2027, 1, 15}},
        {{2027, 1, 9}, {2027, 1, 15}, type(1, kUnitWeeks), {2027, 1, 16}, {2027, 1, 22}},
        {{2026, 1, 1}, {2027, 1, 1}, type(1, kUnitYears), {2027, 1, 2}, {2028, 1, 1}},
        {{2027, 1, 1}, {2027, 1, 11}, type(10, kUnitDays), {2027, 1, 12}, {2027, 1, 21}},
    };
    // Only the old end decides the new period: the two cases that end on 30 January 2028 started
    // on 30 and 1 December, yet expect the same dates.
    for (const Case& c : cases) {
        MembershipRecord old;
        old.StartDate = c.start;
        old.EndDate = c.end;
        // The old pay date lies ten days after the old start, and the renewal must keep that
        // distance from the new start.
        old.StartPayDate = c.start.addDays(10);
        const MembershipRenewalDates r = RenewalDates(old, c.t);
        EXPECT_EQ(r.StartDate, c.newStart) << c.end.toString().toStdString();
        EXPECT_EQ(r.EndDate, c.newEnd) << c.end.toString().toStdString();
        EXPECT_EQ(r.StartPayDate, c.newStart.addDays(10));
    }
    // A monthly membership renewed again and again: the periods abut, and 13 of them cover the
    // 396 days from 1 January 2027 to 31 January 2028.
    {
        MembershipRecord m;
        m.StartDate = {2027, 1, 1};
        m.EndDate = {2027, 1, 31};
        // Twelve renewals after the first period make the thirteen. Each result becomes the next
        // input, so an error of one day would add up.
        for (int i = 0; i < 12; ++i) {
            const MembershipRenewalDates r = RenewalDates(m, type(1, kUnitMonths));
            EXPECT_EQ(r.StartDate, m.EndDate.addDays(1));
            m.StartDate = r.StartDate;
            m.EndDate = r.EndDate;
        }
        EXPECT_EQ(m.EndDate, QDate(2028, 1, 31));
        // daysTo leaves out the first day, hence the added one: 365 + 31 = 396.
        EXPECT_EQ(QDate(2027, 1, 1).daysTo(m.EndDate) + 1, 396);
    }
    MembershipRecord old;
    old.StartDate = {2027, 1, 1};
    old.EndDate = {2027, 3, 1};
    old.StartPayDate = old.StartDate;
    // The new period runs from 2 March to 1 May, and its renewal point lies one month before that
    // end.
    EXPECT_EQ(RenewalDates(old, type(2, kUnitMonths)).ExpirDate, QDate(2027, 4, 1));
    EXPECT_FALSE(RenewalDates(old, type(1, kUnitMonths)).ExpirDate.isValid());
    // The function passed in sets the first pay date. Without it the date would be 2 March, the
    // new start, because the old distance is zero.
    EXPECT_EQ(RenewalDates(old, type(1, kUnitMonths), [](const QDate&) { return QDate(2027, 3, 5); }).StartPayDate,
              QDate(2027, 3, 5));
}

TEST(MembershipAmounts, PaymentRowAndDue) {
    const auto a = MembershipPaymentRowAmounts(Money::fromUnits(40), Money::fromUnits(10), 21, 6);
    EXPECT_EQ(a.InclVat, Money::fromUnits(50));
    // Each part is taken out of its own VAT rate and rounded before adding: 40 / 1.21 = 33.06 and
    // 10 / 1.06 = 9.43, together 42.49. The VAT is the rest of 50.00, so the three amounts always
    // agree.
    EXPECT_EQ(a.ExclVat, Money::fromCents(3306 + 943));
    EXPECT_EQ(a.Vat, Money::fromCents(5000 - 4249));
    // Two zero amounts give a row that is not to be written.
    EXPECT_FALSE(MembershipPaymentRowAmounts(Money(), Money(), 21, 0).written());

    MembershipRecord m;
    m.AmountInclVat2 = Money::fromUnits(60);
    EXPECT_EQ(MembershipAmountDue(m, Money::fromUnits(20)), Money::fromUnits(40));
    // With the last argument true the 20.00 is not deducted, so the full 60.00 is due.
    EXPECT_EQ(MembershipAmountDue(m, Money::fromUnits(20), true), Money::fromUnits(60));
    // Payment status 1 settles the membership: nothing is due or booked as unpaid, whatever the
    // amounts say.
    m.PaymentStatus = 1;
    EXPECT_EQ(MembershipAmountDue(m, Money::fromUnits(20)), Money());
    EXPECT_EQ(MembershipBookedButNotPaid(m, Money::fromUnits(5)), Money());

    MembershipTypeRecord t;
    // Points are whole and rounded down: 39.99 / 10 = 3.999 gives 3. An amount per point of zero
    // gives no points instead of a division.
    EXPECT_EQ(MembershipSalePoints(t, Money::fromCents(3999), 10.0), 3);
    EXPECT_EQ(MembershipSalePoints(t, Money::fromUnits(40), 0), 0);
    t.Points = 12;
    // Points set on the type replace the calculated number, which would be 4 here.
    EXPECT_EQ(MembershipSalePoints(t, Money::fromUnits(40), 10.0), 12);
}

}  // namespace
