// What the inscription grids show: visits left, prices and amounts, which rows the desks show,
// and when scrolling to a row closes its payment.
#include "memberships/inscription_fields.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

Money eur(int64_t cents) { return Money::fromCents(cents); }

// This is the base record of a member, number 5, with a price of 300.00, an amount of 360.00 and
// advances of 50.00 and 10.00. The tests change single fields, so these figures return in their
// expected values.
InscriptionRecord member(int id = 1) {
    InscriptionRecord r;
    r.ID = id;
    r.ClientID = 5;
    r.Status = kInscrActive;
    r.PriceInclVat = eur(30000);
    r.AmountInclVat2 = eur(36000);
    r.AdvancedPayment = eur(5000);
    r.AdvancedPayment1 = eur(1000);
    return r;
}

}  // namespace

TEST(InscriptionFields, VisitsLeft) {
    struct Case {
        std::optional<int> maxVisits;
        int done;
        std::optional<int> left;
    };
    // No maximum and a maximum of 0 both give no value, so 0 does not mean that nothing is left.
    // With 10 allowed and 12 done the result is -2: it is not cut off at zero.
    const Case cases[] = {{{}, 3, {}}, {0, 0, {}}, {10, 3, 7}, {10, 12, -2}};
    for (const Case& c : cases) {
        InscriptionRecord r = member();
        r.MaxVisits = c.maxVisits;
        r.VisitsDone = c.done;
        InscriptionFieldContext ctx;
        ctx.amountsShown = false;  // visits left are shown even where amounts are not
        const InscriptionShownFields f = inscriptionShownFields(r, {}, ctx);
        EXPECT_EQ(f.Visitsleft, c.left);
        EXPECT_TRUE(f.AmountDue.isEmpty());
        EXPECT_FALSE(f.Totalprice);
    }
}

TEST(InscriptionFields, Amounts) {
    // The rows add up to 420.00, with 120.00 booked but open and 300.00 paid. The last sum, 90.00,
    // is the one that the company case shows as booked and due.
    const InscriptionAmounts sums{eur(42000), eur(12000), eur(30000), eur(9000)};
    struct Case {
        const char* what;
        int client;
        int paymentStatus;
        bool showDues, inserting, countryPrice;
        Money total, booked, paid, due;
    };
    // An open member row owes its total less what is paid: 420.00 - 300.00 = 120.00, or 360.00 -
    // 300.00 = 60.00 when the price comes from the inscription. A closed row counts its whole
    // total as paid. A row being inserted ignores the payments and owes all 420.00. Hidden dues
    // clear a member's total too, while a company keeps its total and shows it as paid.
    const Case cases[] = {
        {"member: rows, booked, paid", 5, psOPENED, true, false, false, eur(42000), eur(12000), eur(30000), eur(12000)},
        {"member closed", 5, psCLOSED, true, false, false, eur(42000), eur(0), eur(42000), eur(0)},
        {"member, dues hidden", 5, psOPENED, false, false, false, eur(0), eur(0), eur(0), eur(0)},
        {"being inserted", 5, psOPENED, true, true, false, eur(42000), eur(30000), eur(0), eur(42000)},
        {"country price from the inscription", 5, psOPENED, true, false, true, eur(36000), eur(12000), eur(30000), eur(6000)},
        {"company: both advances", 1000002, psOPENED, true, false, false, eur(42000), eur(9000), eur(33000), eur(9000)},
        {"company, dues hidden", 1000002, psOPENED, false, false, false, eur(42000), eur(0), eur(42000), eur(0)},
    };
    for (const Case& c : cases) {
        InscriptionRecord r = member();
        r.ClientID = c.client;
        r.PaymentStatus = c.paymentStatus;
        InscriptionFieldContext ctx;
        ctx.showDues = c.showDues;
        ctx.inserting = c.inserting;
        ctx.priceFromInscription = c.countryPrice;
        const InscriptionShownFields f = inscriptionShownFields(r, sums, ctx);
        EXPECT_EQ(f.Totalprice, c.total) << c.what;
        EXPECT_EQ(f.BookedButNotpaid, FormatMoney(c.booked)) << c.what;
        EXPECT_EQ(f.AmountPaid, FormatMoney(c.paid)) << c.what;
        EXPECT_EQ(f.AmountDue, FormatMoney(c.due)) << c.what;
    }
}

TEST(InscriptionFields, ClientPartsOnlyWithACompanyShare) {
    InscriptionRecord r = member();
    InscriptionShownFields f = inscriptionShownFields(r, {}, {});
    // Without a company share the client's part has no value, which is not the same as the full
    // price or zero.
    EXPECT_FALSE(f.PriceClientPart);
    EXPECT_FALSE(f.AdvClientPart);
    r.PriceCompPart = eur(10000);
    // A share of zero still counts as a share, so the client's part is shown: 50.00 - 0 = 50.00.
    // The second advance of 10.00 is not added to it.
    r.AdvCompPart = eur(0);
    f = inscriptionShownFields(r, {}, {});
    EXPECT_EQ(f.PriceClientPart, eur(20000));
    EXPECT_EQ(f.AdvClientPart, eur(5000));
}

TEST(InscriptionFields, RowsTheDesksShow) {
    // One state is built up step by step here, so each check also depends on the flags set before
    // it.
    InscriptionViewState desk;
    desk.manualDeskActive = true;
    EXPECT_FALSE(inscriptionRowShown(desk, false));
    EXPECT_TRUE(inscriptionRowShown(desk, true));
    EXPECT_FALSE(inscriptionAmountsShown(desk, false));
    desk.manualDeskBusy = true;
    EXPECT_TRUE(inscriptionRowShown(desk, false));
    EXPECT_TRUE(inscriptionAmountsShown(desk, false));
    desk.callerIdActive = true;  // a later rule wins
    EXPECT_FALSE(inscriptionRowShown(desk, false));

    InscriptionViewState kiosk;
    kiosk.clientInscriptionListOpen = true;
    EXPECT_TRUE(inscriptionRowShown(kiosk, false));
    // The open list by itself lets the row show; this flag then hides it. A state without any
    // flag, checked below, hides nothing.
    kiosk.showInsOnCliRes = true;
    EXPECT_FALSE(inscriptionRowShown(kiosk, false));
    EXPECT_TRUE(inscriptionRowShown({}, false));

    // The manual desk's list: an inscription on hold and one ended yesterday without bonus days
    // are hidden; one ended yesterday with a bonus day is shown.
    InscriptionViewState manual;
    manual.manualDeskActive = true;
    const QDate today(2026, 3, 10);
    // The four rows start as copies with ID 1, so rows 1 to 3 get their own IDs for the
    // comparison.
    std::vector<InscriptionRecord> rows(4, member());
    for (InscriptionRecord& r : rows) {
        r.StartDate = QDate(2026, 1, 1);
        r.EndDate = today.addDays(-1);
    }
    rows[0].Status = kInscrOnHold;
    // The row on hold ends today and would still be running, so its status is the one reason to
    // hide it.
    rows[0].EndDate = today;
    rows[1].ID = 2;
    rows[2].ID = 3;
    // One bonus day moves yesterday's end to today, and the last day itself still counts, as the
    // row with ID 4 shows.
    rows[2].BonusDays = 1;
    rows[3].ID = 4;
    rows[3].EndDate = today;
    std::vector<int> ids;
    for (const InscriptionRecord& r : shownInscriptions(rows, manual, today)) ids.push_back(*r.ID);
    EXPECT_EQ(ids, (std::vector<int>{3, 4}));
    // Without the manual desk nothing is filtered: the row on hold and the ended one are returned
    // as well.
    EXPECT_EQ(shownInscriptions(rows, {}, today).size(), 4u);

    InscriptionViewState reservations;
    reservations.clientReservationKioskOpen = true;
    EXPECT_FALSE(inscriptionAmountsShown(reservations, true));
    // Summing the dues needs the amounts even where the kiosk hides them, so this flag overrides
    // the kiosk's.
    reservations.summingDues = true;
    EXPECT_TRUE(inscriptionAmountsShown(reservations, true));
    InscriptionViewState handsFree;
    handsFree.messagesSuppressed = true;
    EXPECT_FALSE(inscriptionAmountsShown(handsFree, true));
}

TEST(InscriptionFields, ClosedOnScrollBelowFiveCents) {
    InscriptionRecord r = member();
    // The limit is exclusive: 0.04 closes the row and 0.05 does not. The amount arrives as
    // formatted text, just as the grid shows it.
    EXPECT_TRUE(closesOnScroll(r, FormatMoney(eur(4))));
    EXPECT_FALSE(closesOnScroll(r, FormatMoney(eur(5))));
    // An overpaid row has a negative amount due and is closed too.
    EXPECT_TRUE(closesOnScroll(r, FormatMoney(eur(-200))));
    // An empty text means that no amount is shown. It must not be read as zero, or rows with
    // hidden amounts would be closed.
    EXPECT_FALSE(closesOnScroll(r, QString()));
    r.PaymentStatus = psCLOSED;
    EXPECT_FALSE(closesOnScroll(r, FormatMoney(eur(0))));
    r = member();
    r.ClientID = 1000002;  // a company's row is never closed here
    EXPECT_FALSE(closesOnScroll(r, FormatMoney(eur(0))));
    r = member();
    // A row without an ID is not stored yet, so there is nothing to close.
    r.ID.reset();
    EXPECT_FALSE(closesOnScroll(r, FormatMoney(eur(0))));
}

TEST(InscriptionFields, MembershipsAndSmallTables) {
    // The price is 100.00, with 40.00 booked and open and 60.00 paid. The amount due is 100.00 -
    // 60.00, which here happens to equal the booked amount.
    MembershipShownFields m = membershipShownFields(psOPENED, eur(10000), eur(4000), eur(6000), false, 0);
    EXPECT_EQ(m.BookedButNotpaid, eur(4000));
    EXPECT_EQ(m.AmountDue, eur(4000));
    m = membershipShownFields(psCLOSED, eur(10000), eur(4000), eur(6000), false, 0);
    EXPECT_EQ(m.BookedButNotpaid, eur(0));
    EXPECT_EQ(m.AmountDue, eur(0));
    // With the fifth argument true the payments are ignored, and both amounts become the full
    // price.
    m = membershipShownFields(psOPENED, eur(10000), eur(4000), eur(6000), true, 0);
    EXPECT_EQ(m.BookedButNotpaid, eur(10000));
    EXPECT_EQ(m.AmountDue, eur(10000));

    // Both end days count, so 1 to 10 March is 10 days. A period whose end lies before its start
    // gives 0, not a negative number, and one without an end has no length at all.
    EXPECT_EQ(stopPeriodDays(QDate(2026, 3, 1), QDate(2026, 3, 10)), 10);
    EXPECT_EQ(stopPeriodDays(QDate(2026, 3, 10), QDate(2026, 3, 1)), 0);
    EXPECT_EQ(stopPeriodDays(QDate(2026, 3, 1), QDate()), std::nullopt);
    // A month outside the calendar gives an empty text, like an unknown status.
    EXPECT_EQ(monthNameCaption(13), QString());
    EXPECT_EQ(stopPeriodUntilText(false, QDate()), QString());
}
