// The desk's corrections of booked payments: a credit, an unbooking, a write-off and a change of a
// sale's payment method each book correcting rows in the open cash session, never change a
// closed one nor delete a row, refuse what may not be corrected with nothing written, leave
// nothing when they fail midway, and of two desks correcting one row one does.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "ledger/orders.h"
#include "ledger/payment_corrections.h"
#include "ledger/table_orders.h"
#include "pos/catalogue.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

// Rounded to whole cents, so expected amounts such as 5.25 or 42.30 compare with == against stored
// Money without the noise of a double.
Money eur(double v) { return RoundToCents(v); }

// The date the desk corrects on, a month after the 2 May 2026 that the fixture's helpers put on
// sales and payments.
const QDate kToday(2026, 6, 1);
// A method beside cash, registered in SetUp with setFixedPayMethod. Payments and credits on it
// leave the cash drawer's Registered alone.
constexpr int kCard = 4;
// The client on the fixture's sales and payments. The number matters for the credit's Position: 47
// % 21 is 5.
constexpr int kMember = 47;

class PaymentCorrectionsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base set-up can end with no database; the inserts below need one.
        if (!data_) return;
        // Point of sale 1 has to match the Pos of both sessions inserted below, since a correction
        // is booked in this workstation's open session.
        ws().Pos = 1;
        CurrentUser().Number = 9;
        // Level 3 may make the corrections tested here. Tests that drop it to 1 to see a refusal
        // put it back before they go on, as the user is shared state outside the fixture.
        CurrentUser().AccessLevel = 3;
        // Session 5 of point of sale 1 is closed (its Z made); session 6 is the open one.
        execSql(d(), "INSERT INTO cashreg (SalesDay, Pos, Registered, Status, ZDay) VALUES (5, 1, 100, 0, 5), (6, 1, 40, 1, NULL)");
        // The balances the unbookings start from: 50 - 20 leaves 30 on the card and 45 - 30 leaves
        // 15 minutes.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount, Minutes) VALUES (?, 'Ann', 'Other', 50, 45)", {kMember});
        setFixedPayMethod(d(), kCard, QStringLiteral("Card"));
    }

    // With counted false a sale leaves Stock as it is, so such a product suits tests that are
    // about money alone.
    int product(bool counted, int stock) {
        return InsertProduct(*data_, {{"Name", "Cola"}, {"PriceInclVAT", 3.5}, {"Vat", 21.0}, {"IsCounted", counted}, {"Stock", stock}},
                             true);
    }
    // A sale of `qty` units at 3.50 written as the register writes it, its order's number.
    int sale(int productId, double qty, int salesDay = 5) {
        // Writes the order and its line but no booked payment and no cash: a test adds those with
        // paid(). The default session is the closed one, so a correction of the sale has to land
        // in a different session from the sale itself.
        NewOrder o;
        o.PersNo = kMember;
        o.SaleDate = QDate(2026, 5, 2);
        o.POS = 1;
        o.PaymentMethod = pmCash;
        o.SalesDay = salesDay;
        OrderLineInput l;
        l.ProductsNo = productId;
        l.ProductName = QStringLiteral("Cola");
        l.Amount = qty;
        l.Price = eur(3.5);
        // The line total is handed over as the plain product: 1.5 x 3.50 gives 5.25.
        l.PriceInclVAT = eur(3.5).times(qty);
        l.VATproc = 21;
        o.lines.push_back(l);
        return WriteOrder(*data_, o).OrderNo;
    }
    // The same sale paid from a tab or a table, whose lines take the nearest whole units.
    int tableSale(int productId, double qty, int salesDay = 5) {
        // Unlike sale(), this path takes lines whose VAT is already worked out, so the split is
        // made here. It too writes no booked payment.
        ParkedOrder o;
        o.client = kMember;
        o.payerName = QStringLiteral("Ann");
        o.paymentMethod = pmCash;
        o.salesDay = salesDay;
        o.pos = 1;
        o.saleDate = QDate(2026, 5, 2);
        ParkedLine l;
        l.ProductsNo = productId;
        l.ProductName = QStringLiteral("Cola");
        l.Amount = qty;
        l.Price = eur(3.5);
        l.PriceInclVAT = RoundToCents(eur(3.5).times(qty));
        // At 21% a line of 7.00 including VAT splits into 5.79 and 1.21.
        const InclVatSplit split = SplitInclVat(l.PriceInclVAT, 21);
        l.PriceExclVAT = split.excl;
        l.VAT = split.vat;
        l.VATproc = 21;
        o.lines.push_back(l);
        return WriteTableOrder(*data_, o).OrderNo;
    }
    // A closed booked payment.
    int paid(int type, int object, int method, double amount, int salesDay = 5, double incl = -1) {
        namespace bp = tbl::BookedPayments;
        // A negative incl, the default, means the payment covers its whole gross amount. For a
        // part of a split sale both are given: amount 4 with incl 7 is 4.00 paid on a sale of
        // 7.00.
        const double gross = incl < 0 ? amount : incl;
        // Only the row is inserted. The session's Registered is not raised, so whatever it moves
        // by afterwards comes from the correction. The VAT is the remainder after rounding the net
        // amount, so both parts add up to the gross: 5.79 + 1.21 for 7.00.
        return insertRow(*data_, bp::TABLE,
                         {{bp::PersNo, kMember}, {bp::Type, type}, {bp::SubsOrderNo, object}, {bp::PaymentStatus, psCLOSED},
                          {bp::PaymentMethod, method}, {bp::AmountInclVat, gross}, {bp::AmountPaid, amount},
                          {bp::AmountExclVat, RoundToCents(gross * 100 / 121).toVariant()},
                          {bp::AmountVAT, gross - RoundToCents(gross * 100 / 121).toDouble()}, {bp::Salesday, salesDay},
                          {bp::Pos, 1}, {bp::Name, "paid"}, {bp::Date, QDate(2026, 5, 2)}})
            .toInt();
    }
    // A NULL or a missing value reads as 0 here, so a test that needs to tell NULL from 0 asks
    // scalar() itself, as for MonthlyPayments.BPID.
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    Money money(const char* sql, const QVariantList& params = {}) { return Money::fromVariant(scalar(d(), sql, params)); }
    // Finds the session by SalesDay alone, which is enough because the sessions inserted in SetUp
    // have different ones.
    Money registered(int salesDay) { return money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay}); }
    // The row must exist: front() of an empty result is undefined.
    QVariantMap row(int id) { return selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {id}).front(); }
    // A valid request to pay out in cash; tests of other methods change paymentMethod on the copy
    // they get.
    CreditRequest inCash() {
        CreditRequest r;
        r.paymentMethod = pmCash;
        r.date = kToday;
        return r;
    }
    // Everything a correction may write, to see that a refusal or a failure wrote nothing.
    QString state() {
        // Two snapshots are compared as text, so the queries and their order are fixed. Counts
        // show added or deleted rows, while the sums show rows changed in place: a claimed payment
        // through CNNo, a moved drawer through Registered. The bank batch tables and a session's
        // Status are not in it; a test that depends on those checks them itself.
        QStringList out;
        for (const char* sql : {"SELECT COUNT(*) FROM BookedPayments", "SELECT COUNT(*) FROM Orders", "SELECT COUNT(*) FROM OrdersList",
                                "SELECT COUNT(*) FROM UnBook", "SELECT COALESCE(SUM(CNNo), 0) FROM BookedPayments",
                                "SELECT COALESCE(SUM(Stock), 0) FROM Products", "SELECT SUM(Registered) FROM cashreg",
                                "SELECT SUM(Amount) + SUM(Minutes) FROM Members", "SELECT COUNT(*) FROM Orders WHERE PaymentMethod = 1"})
            out << scalar(d(), sql).toString();
        return out.join('|');
    }
    // Every update of the booked payments refused by the database: a write that gets that far
    // fails midway.
    void refuseBookedPaymentUpdates() {
        // Inserts still pass, so a correction gets as far as its first update of a booked payment.
        // PostgreSQL needs a trigger function for this, the other engine takes the RAISE in the
        // trigger itself. The trigger stays for the rest of the test, so payments must be set up
        // before it.
        if (GetParam() == Engine::PostgreSQL) {
            execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
            execSql(d(), "CREATE TRIGGER refuse_claim BEFORE UPDATE ON bookedpayments FOR EACH ROW EXECUTE FUNCTION refuse_row()");
        } else {
            execSql(d(), "CREATE TRIGGER refuse_claim BEFORE UPDATE ON BookedPayments BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
    }
};

// --- the credit

TEST_P(PaymentCorrectionsTest, ASaleIsCreditedWithItsNegatedOrderStockBackAndTheCashPaidOut) {
    // The two ways of selling turn a fractional quantity into stock units differently, so a credit
    // has to give back what its own sale took.
    enum Path { Register, Table };
    struct Case {
        const char* name;
        Path path;
        bool counted;
        double qty;
        int stockTaken;  // what the sale took from the stock of 10, and the credit gives back
    };
    // The same 1.5 units take 1 from the stock at the register and 2 from a table, and 2.5 from a
    // table also take 2. A credit that applied one rounding to both would leave the stock at 9 or
    // 11 instead of 10.
    const Case cases[] = {
        {"2 x 3.50 of a counted product", Register, true, 2, 2},
        {"1.5 units at the register, which takes the whole unit", Register, true, 1.5, 1},
        {"1.5 units from a table, which takes the nearest even units", Table, true, 1.5, 2},
        {"2.5 units from a table", Table, true, 2.5, 2},
        {"a product whose stock is not counted", Register, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A product of its own for each case, so the stock starts at 10 every time.
        const int prod = product(c.counted, 10);
        const int orderNo = c.path == Register ? sale(prod, c.qty) : tableSale(prod, c.qty);
        const int stockSold = count("SELECT Stock FROM Products WHERE ID = ?", {prod});
        EXPECT_EQ(stockSold, 10 - c.stockTaken);
        const Money total = eur(3.5).times(c.qty);
        const int id = paid(ptPRODUCT, orderNo, pmCash, RoundToCents(total).toDouble());
        // Read anew in each case because the drawer carries over: the five credits take 7.00,
        // 5.25, 5.25, 8.75 and 7.00 out of the 40.00, which ends at 6.75.
        const Money before = registered(6);
        EXPECT_EQ(CreditAmountOf(*data_, id), RoundToCents(total));

        const CorrectionResult r = CreditBookedPayment(*data_, id, inCash());
        ASSERT_TRUE(r.ok()) << r.message;
        // Stops the case here, since the lines below take the first id; a sale paid in one part
        // gives one credit row.
        ASSERT_EQ(r.writtenIds.size(), 1u);
        ASSERT_GT(r.orderNo, 0);
        EXPECT_EQ(r.salesDay, 6);
        const QVariantMap credit = row(r.writtenIds.front());
        EXPECT_EQ(credit.value("Type").toInt(), ptPRODUCT);
        EXPECT_EQ(credit.value("SubsOrderNo").toInt(), r.orderNo);
        EXPECT_EQ(credit.value("CNfrom").toInt(), id);
        // The link runs both ways: CNfrom on the credit names the payment, CNNo on the payment
        // names the credit. A CNNo above 0 is what marks a payment as corrected.
        EXPECT_EQ(row(id).value("CNNo").toInt(), r.writtenIds.front());
        EXPECT_EQ(Money::fromVariant(credit.value("AmountPaid")), -RoundToCents(total));
        EXPECT_EQ(credit.value("Salesday").toInt(), 6);
        // 47 % 21 = 5.
        EXPECT_EQ(credit.value("Position").toInt(), kMember % 21);
        EXPECT_EQ(credit.value("PaymentMethod").toInt(), pmCash);
        EXPECT_EQ(credit.value("PaymentStatus").toInt(), psCLOSED);
        // The credit order: its line negated with the quantity as sold, totals negated.
        const auto lines = selectRows(*data_, tbl::OrdersList::TABLE, "OrderNo = ?", {r.orderNo});
        ASSERT_EQ(lines.size(), 1u);
        // The line keeps the fraction, -1.5 for 1.5 sold, although the stock moves by whole units.
        EXPECT_DOUBLE_EQ(lines.front().value("Amount").toDouble(), -c.qty);
        // Price and quantity are both negated, so multiplying them would give a positive amount.
        // The negative total stands in PriceInclVAT and cannot be worked out again from the other
        // two.
        EXPECT_EQ(Money::fromVariant(lines.front().value("Price")), -eur(3.5));
        EXPECT_EQ(Money::fromVariant(lines.front().value("PriceInclVAT")), -RoundToCents(total));
        const OrderTotals sold = StoredOrderTotals(*data_, orderNo);
        const OrderTotals back = StoredOrderTotals(*data_, r.orderNo);
        // Compared with the stored totals of the sale rather than with figures worked out here, so
        // each rounded VAT part has to cancel to the cent.
        EXPECT_EQ(back.incl, -sold.incl);
        EXPECT_EQ(back.excl, -sold.excl);
        EXPECT_EQ(back.vat, -sold.vat);
        EXPECT_EQ(count("SELECT SalesDay FROM Orders WHERE OrderNo = ?", {r.orderNo}), 6);
        // From 8 or 9 back to 10 for a counted product; one that is not counted stayed at 10
        // throughout.
        EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {prod}), 10);
        // The cash leaves the open drawer; the closed session stays as counted.
        EXPECT_EQ(registered(6), before - RoundToCents(total));
        EXPECT_EQ(registered(5), eur(100));
        // Credited once: a second credit finds it credited.
        const QString after = state();
        // The refusal must also leave no trace: a second credit order or stock return would show
        // in the snapshot.
        EXPECT_EQ(CreditBookedPayment(*data_, id, inCash()).message, kMsgCorrectedMeanwhile);
        EXPECT_EQ(state(), after);
        EXPECT_FALSE(CanCredit(*ReadBookedPaymentRow(*data_, r.writtenIds.front())));  // a credit row
    }
}

TEST_P(PaymentCorrectionsTest, ACreditedReturnLineTakesItsUnitBackOutOfTheStockEvenBelowZero) {
    // One sale: 2 units sold of one product, 1 unit of another brought back (stock 0 -> 1).
    const int sold = product(true, 10);
    // Starts at 0 so that the unit brought back is the whole stock.
    const int returned = product(true, 0);
    NewOrder o;
    o.PersNo = kMember;
    o.SaleDate = QDate(2026, 5, 2);
    o.POS = 1;
    o.PaymentMethod = pmCash;
    o.SalesDay = 5;
    // The quantity of -1 makes the second line a return: it raises the stock and lowers the sale's
    // total by 3.50.
    for (const auto& [prod, qty] : {std::pair{sold, 2.0}, std::pair{returned, -1.0}}) {
        OrderLineInput l;
        l.ProductsNo = prod;
        l.ProductName = QStringLiteral("Cola");
        l.Amount = qty;
        l.Price = eur(3.5);
        l.PriceInclVAT = eur(3.5).times(qty);
        l.VATproc = 21;
        o.lines.push_back(l);
    }
    const int orderNo = WriteOrder(*data_, o).OrderNo;
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {returned}), 1);
    // The unit brought back was sold again meanwhile.
    execSql(d(), "UPDATE Products SET Stock = 0 WHERE ID = ?", {returned});
    // 2 x 3.50 sold less 3.50 for the return leaves 3.50 paid.
    const int id = paid(ptPRODUCT, orderNo, pmCash, 3.5);

    const CorrectionResult r = CreditBookedPayment(*data_, id, inCash());
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {sold}), 10);
    // Crediting the line of -1 takes one unit out of a stock of 0. Stopping at 0 would hide that
    // the unit has already been sold.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {returned}), -1);
    // An ordinary sale still never takes the stock below 0.
    sale(returned, 3);
    // The sale of 3 started from -1 and still ends at 0: the floor holds for a sale even when the
    // stock is already below it.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {returned}), 0);
}

TEST_P(PaymentCorrectionsTest, ASplitSaleIsCreditedWholeOnceWhicheverPartIsChosen) {
    const int orderNo = sale(product(true, 10), 2);
    // Two parts of one sale of 7.00, 4.00 in cash and 3.00 by card. Both name the same order,
    // which is how the credit finds the other part.
    const int cashPart = paid(ptPRODUCT, orderNo, pmCash, 4, 5, 7);
    const int cardPart = paid(ptPRODUCT, orderNo, kCard, 3, 5, 7);
    // Asked about the 3.00 part, the answer is the whole sale's 7.00, so the desk sees what will
    // really be paid out.
    EXPECT_EQ(CreditAmountOf(*data_, cardPart), eur(7));

    const CorrectionResult r = CreditBookedPayment(*data_, cardPart, inCash());
    ASSERT_TRUE(r.ok()) << r.message;
    // One credit row for each part, though there is a single credit order.
    EXPECT_EQ(r.writtenIds.size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 2);  // the sale and one credit order
    EXPECT_EQ(count("SELECT Stock FROM Products"), 10);   // the 2 sold came back once
    // 40.00 - 7.00. The 3.00 paid by card also leaves the drawer, because the request's method
    // decides how the credit is paid out, not the method of the part.
    EXPECT_EQ(registered(6), eur(33));                     // 7.00 paid out in cash
    for (int part : {cashPart, cardPart}) EXPECT_GT(row(part).value("CNNo").toInt(), 0) << part;
    // 4.00 + 3.00 and their negated rows add up to nothing.
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 0"), Money());

    const QString after = state();
    // The credit went through the card part, yet the cash part is claimed as well, so the sale
    // cannot be credited again through it.
    EXPECT_EQ(CreditBookedPayment(*data_, cashPart, inCash()).message, kMsgCorrectedMeanwhile);
    EXPECT_EQ(CreditAmountOf(*data_, cashPart), Money());
    EXPECT_EQ(state(), after);
}

TEST_P(PaymentCorrectionsTest, ASaleCreditedWithARestOnTheBasketOwesNothingMore) {
    namespace bp = tbl::BookedPayments;
    const int orderNo = sale(product(true, 10), 2);
    // 3.00 of the 7.00 is paid; the row below holds the other 4.00, still open.
    const int part = paid(ptPRODUCT, orderNo, pmCash, 3, 5, 3);
    const int rest = insertRow(*data_, bp::TABLE,
                               {{bp::PersNo, kMember}, {bp::Type, ptPRODUCT}, {bp::SubsOrderNo, orderNo}, {bp::PaymentStatus, psOPENED},
                                {bp::PaymentMethod, pmBASKET}, {bp::AmountInclVat, 4}, {bp::AmountPaid, 0}, {bp::Name, "rest"}})
                         .toInt();
    // The open 4.00 was never received, so it is not part of what can be paid back.
    EXPECT_EQ(CreditAmountOf(*data_, part), eur(3));
    const CorrectionResult r = CreditBookedPayment(*data_, part, inCash());
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(registered(6), eur(37));  // what was paid goes back
    // The rest is closed without being paid: AmountPaid stays 0 and the 4.00 given up is recorded
    // in UnBook. Left open, it would still be owed for goods already credited.
    EXPECT_EQ(row(rest).value("PaymentStatus").toInt(), psCLOSED);
    EXPECT_EQ(Money::fromVariant(row(rest).value("AmountPaid")), Money());
    EXPECT_EQ(money("SELECT Amount FROM UnBook WHERE BPID = ?", {rest}), eur(4));
    // Both units come back although the sale was only partly paid.
    EXPECT_EQ(count("SELECT Stock FROM Products"), 10);
}

TEST_P(PaymentCorrectionsTest, ACreditedSubscriptionPaymentReopensWhatItPaid) {
    // Each object starts as paid (PaymentStatus 1), so a reopening shows as 0.
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, PaymentStatus) VALUES (300, ?, 1), (301, ?, 1)", {kMember, kMember});
    execSql(d(), "INSERT INTO MemberShips (ID, ClientID, PaymentStatus, Amountpaid, PriceInclVat) VALUES (400, ?, 1, 60, 60)", {kMember});
    const int inscription = paid(ptINSCRIPTION, 300, pmCash, 35.5);
    // The instalment is tied to its payment by BPID, which is why the payment has to be inserted
    // first.
    execSql(d(), "INSERT INTO MonthlyPayments (ID, Type, OrderNoSubscrID, ClientID, AmountInclVAT, AmountPaid, Booked, BPID) "
                 "VALUES (70, 1, 300, ?, 35.5, 35.5, ?, ?)",
            {kMember, true, inscription});
    // A day ticket names the inscription type it sold (301 here, the number of another inscription).
    const int keyLink = paid(4, 301, kCard, 12);
    const int membership = paid(ptMEMBERSHIP, 400, pmCash, 60);

    // Each of these credits has to succeed on its own; what they reopened is checked after the
    // loop.
    for (int id : {inscription, keyLink, membership}) {
        SCOPED_TRACE(id);
        CreditRequest r = inCash();
        r.paymentMethod = kCard;
        ASSERT_TRUE(CreditBookedPayment(*data_, id, r).ok());
    }
    EXPECT_EQ(count("SELECT PaymentStatus FROM Inscriptions WHERE ID = 300"), 0);
    EXPECT_EQ(count("SELECT PaymentStatus FROM Inscriptions WHERE ID = 301"), 1);  // the day ticket's credit leaves it alone
    EXPECT_EQ(count("SELECT PaymentStatus FROM MemberShips WHERE ID = 400"), 0);
    EXPECT_EQ(money("SELECT Amountpaid FROM MemberShips WHERE ID = 400"), Money());
    // The instalment is owed again in full: nothing paid and no longer booked.
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = 70"), Money());
    EXPECT_FALSE(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = 70").toBool());
    EXPECT_EQ(registered(6), eur(40));  // paid out by card: the drawer keeps its cash
    // Nothing was sold from the catalogue, so these credits write no credit order.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 0);
}

TEST_P(PaymentCorrectionsTest, WhatMayNotBeCreditedIsRefusedWithNothingWritten) {
    const int clubCard = paid(cCARD, 1, pmCash, 20);
    const int minutes = paid(cMINCARD, 1, pmCash, 30);
    const int credited = paid(ptRESERVATION, 12, pmCash, 10);
    // Credited before the snapshot is taken, so that this credit's own rows count as the starting
    // point.
    ASSERT_TRUE(CreditBookedPayment(*data_, credited, inCash()).ok());
    // Gross 10.00 with 0.00 paid: there is nothing to pay back.
    const int nothingPaid = paid(ptPRODUCT, 0, pmCash, 0, 5, 10);
    // A payment that could be credited, so in the checks that use it the method or the session is
    // the ground for refusal.
    const int forSession = paid(ptINSCRIPTION, 300, pmCash, 5);
    const QString before = state();
    struct Case {
        const char* name;
        int id;
        int message;
    };
    const Case cases[] = {
        {"a club-card top-up", clubCard, kMsgCannotCredit},
        {"a minutes-card top-up", minutes, kMsgCannotCredit},
        {"a row credited already", credited, kMsgCorrectedMeanwhile},
        {"a credit row", row(credited).value("CNNo").toInt(), kMsgCorrectedMeanwhile},
        {"nothing paid", nothingPaid, kMsgCannotCredit},
        {"no such row", 99999, kMsgCannotCredit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreditBookedPayment(*data_, c.id, inCash()).message, c.message);
        EXPECT_EQ(state(), before);
    }
    // A credit has to be paid out by a method that pays at once: a debit, the basket and a number
    // with no method behind it are refused.
    for (const int method : {pmMONTHLY, pmBASKET, 999}) {
        SCOPED_TRACE(method);
        CreditRequest r = inCash();
        r.paymentMethod = method;
        EXPECT_EQ(CreditBookedPayment(*data_, forSession, r).message, kMsgCannotCredit);
        EXPECT_EQ(state(), before);
    }
    // With session 6 closed too, there is no open session to book in, and the credit must not fall
    // back on a closed one.
    execSql(d(), "UPDATE cashreg SET Status = 0 WHERE SalesDay = 6");
    EXPECT_EQ(CreditBookedPayment(*data_, forSession, inCash()).message, kMsgCorrectionNeedsSession);
    // The one row that counts here is the credit made during the set-up.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNfrom > 0"), 1);
}

TEST_P(PaymentCorrectionsTest, ACreditThatFailsMidwayLeavesNothing) {
    const int prod = product(true, 10);
    // The payment of 7.00 matches the 2 x 3.50 sold.
    const int id = paid(ptPRODUCT, sale(prod, 2), pmCash, 7);
    const QString before = state();
    refuseBookedPaymentUpdates();  // the credit order and the credit row are written; the claim fails
    // A database failure reaches the caller as an exception, not as a message in the result. The
    // snapshot below then shows that the order, the stock and the drawer were taken back with it.
    EXPECT_THROW(CreditBookedPayment(*data_, id, inCash()), DbError);
    EXPECT_EQ(state(), before);
}

// Two desks credit the same sale at once (one through each of its parts): it is credited once.
TEST_P(PaymentCorrectionsTest, TwoDesksCreditingOneSaleCreditItOnce) {
    const int orderNo = sale(product(true, 10), 2);
    // Each desk enters through a different part, so the two do not start from the same row; the
    // credit has to settle the race for the sale as a whole.
    const int parts[2] = {paid(ptPRODUCT, orderNo, pmCash, 4, 5, 7), paid(ptPRODUCT, orderNo, kCard, 3, 5, 7)};
    QString failures[2];
    std::atomic<int> credited{0};
    // Each desk works on the data object it is handed, not on the fixture's data_. The counter is
    // atomic because both desks add to it, while each desk writes only its own slot in failures.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        const CorrectionResult r = CreditBookedPayment(data, parts[desk], inCash());
        // The desk that loses must be told the sale was corrected meanwhile. Any other refusal is
        // kept as text and asserted after both desks are done.
        if (r.ok()) ++credited;
        else if (r.message != kMsgCorrectedMeanwhile) failures[desk] = QStringLiteral("refused with %1").arg(r.message);
    });
    for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(credited.load(), 1);
    // One credit row for each part; two credits would have left four rows, three orders and 26.00
    // in the drawer.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNfrom > 0"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 2);
    EXPECT_EQ(registered(6), eur(33));
}

// --- the unbooking

TEST_P(PaymentCorrectionsTest, AnUnbookedPaymentStaysAndItsReversalUndoesWhatItPaid) {
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, PaymentStatus) VALUES (300, ?, 1)", {kMember});
    struct Case {
        const char* name;
        int type;
        double amount;
        Money cardAfter, minutesAfter, registeredAfter;
    };
    // The cases build on each other and must stay in this order: the card goes 50 -> 30, the
    // minutes 45 -> 15, and the drawer 40.00 -> 20.00 -> -10.00 -> -45.50. Unbooking may take the
    // open drawer below zero.
    const Case cases[] = {
        {"a club-card top-up of 20.00", cCARD, 20, eur(30), eur(45), eur(20)},
        {"a minutes-card top-up of 30", cMINCARD, 30, eur(30), eur(15), eur(-10)},
        {"a cash inscription payment of 35.50", ptINSCRIPTION, 35.5, eur(30), eur(15), eur(-45.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = paid(c.type, c.type == ptINSCRIPTION ? 300 : 1, pmCash, c.amount);
        // The instalment that this payment settled, linked to it by BPID; the top-ups have none.
        if (c.type == ptINSCRIPTION)
            execSql(d(), "INSERT INTO MonthlyPayments (ID, Type, OrderNoSubscrID, ClientID, AmountInclVAT, AmountPaid, Booked, BPID) "
                         "VALUES (70, 1, 300, ?, 35.5, 35.5, ?, ?)",
                    {kMember, true, id});
        // The log grows with each case, so one more line is expected rather than a fixed number.
        const int logged = count("SELECT COUNT(*) FROM UnBook");
        const CorrectionResult r = UnbookBookedPayment(*data_, id, QStringLiteral("wrong member"));
        ASSERT_TRUE(r.ok()) << r.message;
        // The row stays; its reversal is booked in the open session and linked to it.
        const QVariantMap reversal = row(r.writtenIds.front());
        EXPECT_EQ(row(id).value("CNNo").toInt(), r.writtenIds.front());
        EXPECT_EQ(reversal.value("CNfrom").toInt(), id);
        EXPECT_EQ(reversal.value("Type").toInt(), c.type);
        EXPECT_EQ(Money::fromVariant(reversal.value("AmountPaid")), -eur(c.amount));
        EXPECT_EQ(reversal.value("Salesday").toInt(), 6);
        EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), logged + 1);
        // Newest line first, and the query's first value is the one read, so this is the entry
        // just written.
        EXPECT_EQ(count("SELECT BPID FROM UnBook ORDER BY ID DESC"), id);
        EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = ?", {kMember}), c.cardAfter);
        EXPECT_EQ(money("SELECT Minutes FROM Members WHERE Number = ?", {kMember}), c.minutesAfter);
        EXPECT_EQ(registered(6), c.registeredAfter);
        EXPECT_EQ(registered(5), eur(100));  // the session it was paid in stays as counted
        // The CNNo set by the reversal guards against a second one, which would take the top-up
        // off the member's balance again.
        EXPECT_EQ(UnbookBookedPayment(*data_, id).message, kMsgCorrectedMeanwhile);
    }
    EXPECT_EQ(count("SELECT PaymentStatus FROM Inscriptions WHERE ID = 300"), 0);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = 70"), Money());
    EXPECT_FALSE(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = 70").toBool());
    // The link is cleared as well, so the instalment no longer points to a payment that was
    // undone.
    EXPECT_TRUE(scalar(d(), "SELECT BPID FROM MonthlyPayments WHERE ID = 70").isNull());
}

TEST_P(PaymentCorrectionsTest, ADirectDebitNotCollectedYetIsUnbookedOutOfItsBatchOnlyBeforeItsFileIsWritten) {
    namespace bp = tbl::BookedPayments;
    struct Case {
        const char* name;
        int generated;    // the batch's bank file written
        int debitStatus;  // BankExport.Status
        bool confirmed;
        bool bookingPaid; // the booking closed: collected, or paid ahead at the desk
        int message;      // 0: unbooked
    };
    // The state of the debit decides, not that of the booking: a closed booking can still be
    // unbooked while its debit is unsent with status 0. In the last case both grounds for refusal
    // hold, the file written and the debit settled, and the message about the bank is the one
    // given.
    const Case cases[] = {
        {"an open debit of a batch not sent", 0, 0, false, false, 0},
        {"a debit held with its inscription, batch not sent", 0, 8, false, false, 0},
        {"a booking paid ahead whose debit is still to be sent", 0, 0, false, true, 0},
        {"a debit whose batch's bank file was written", 1, 0, false, false, kMsgDebitBatchSent},
        {"a debit settled by hand", 0, 1, false, true, kMsgUnbookedByBank},
        {"a debit the bank confirmed", 1, 1, true, true, kMsgUnbookedByBank},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Numbers of their own for each case, as the rows of earlier cases stay: the first case
        // uses inscription 401, instalment 81 and batch 11.
        const int inscription = 400 + n, instalment = 80 + n, batch = 10 + n;
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, PaymentStatus) VALUES (?, ?, 1)", {inscription, kMember});
        // The batch booked the instalment's 40.00 open and counted it paid; the booking stays open until collected.
        const int id = insertRow(*data_, bp::TABLE,
                                 {{bp::PersNo, kMember}, {bp::Type, ptINSCRIPTION}, {bp::SubsOrderNo, inscription},
                                  {bp::PaymentStatus, c.bookingPaid ? psCLOSED : psOPENED}, {bp::PaymentMethod, pmMONTHLY},
                                  {bp::AmountInclVat, 40}, {bp::AmountExclVat, 33.06}, {bp::AmountVAT, 6.94},
                                  {bp::AmountPaid, c.bookingPaid ? 40 : 0}, {bp::BatchID, batch}, {bp::Name, "debit"}})
                           .toInt();
        execSql(d(), "INSERT INTO MonthlyPayments (ID, Type, OrderNoSubscrID, ClientID, AmountInclVAT, AmountPaid, Booked, BPID) "
                     "VALUES (?, 1, ?, ?, 40, 40, ?, ?)",
                {instalment, inscription, kMember, true, id});
        // The total and the count cover both debits below, 40 + 25 = 65, and must keep agreeing
        // with the batch's rows after one is taken out.
        execSql(d(), "INSERT INTO BankBatch (BatchID, generated, TotalAmount, Transactions) VALUES (?, ?, 65, 2)", {batch, c.generated});
        // The second debit belongs to another client and no booking; it is there to show that only
        // the unbooked one leaves.
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status, Confirmed) VALUES (?, ?, ?, 40, ?, ?), (?, 0, 99, 25, 0, ?)",
                {batch, id, kMember, c.debitStatus, c.confirmed, batch, false});
        const BookedPaymentRow shown = *ReadBookedPaymentRow(*data_, id);
        EXPECT_TRUE(CanUnbook(shown));  // the debit's state is the write's to check
        const QString before = state();
        const Money registeredBefore = registered(6);

        const CorrectionResult r = UnbookBookedPayment(*data_, id);
        EXPECT_EQ(r.message, c.message);
        // state() does not look at the bank tables, so a refusal is checked against them
        // separately.
        if (c.message != 0) {
            EXPECT_EQ(state(), before);
            EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE BatchID = ?", {batch}), 2);
            EXPECT_EQ(money("SELECT TotalAmount FROM BankBatch WHERE BatchID = ?", {batch}), eur(65));
            continue;
        }
        ASSERT_TRUE(r.ok());
        // The debit left its batch, the other debit stays.
        EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE IDBP = ?", {id}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE BatchID = ?", {batch}), 1);
        // 65 - 40, with one transaction left.
        EXPECT_EQ(money("SELECT TotalAmount FROM BankBatch WHERE BatchID = ?", {batch}), eur(25));
        EXPECT_EQ(count("SELECT Transactions FROM BankBatch WHERE BatchID = ?", {batch}), 1);
        // The booking stays, owed no more and reversed; the instalment owes the 40.00 again.
        const QVariantMap booking = row(id);
        EXPECT_EQ(booking.value("PaymentStatus").toInt(), psCLOSED);
        EXPECT_EQ(booking.value("CNNo").toInt(), r.writtenIds.front());
        // The reversal is read by its gross amount, since a debit not yet collected has nothing in
        // AmountPaid to negate.
        EXPECT_EQ(Money::fromVariant(row(r.writtenIds.front()).value("AmountInclVat")), -eur(40));
        EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {instalment}), Money());
        EXPECT_FALSE(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = ?", {instalment}).toBool());
        EXPECT_TRUE(scalar(d(), "SELECT BPID FROM MonthlyPayments WHERE ID = ?", {instalment}).isNull());
        EXPECT_EQ(count("SELECT PaymentStatus FROM Inscriptions WHERE ID = ?", {inscription}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook WHERE BPID = ?", {id}), 1);
        // This holds too for the case with 40.00 in AmountPaid: a payment on pmMONTHLY does not
        // touch the drawer.
        EXPECT_EQ(registered(6), registeredBefore);  // no money moved
        EXPECT_EQ(UnbookBookedPayment(*data_, id).message, kMsgCorrectedMeanwhile);
    }
}

TEST_P(PaymentCorrectionsTest, WhatMayNotBeUnbookedIsRefusedWithNothingWritten) {
    const int reservation = paid(ptRESERVATION, 12, pmCash, 10);
    const int product = paid(ptPRODUCT, 0, pmCash, 10);
    // A closed debit with no row in BankExport: it is still refused as one for the bank to
    // reverse.
    const int debit = paid(ptINSCRIPTION, 300, pmMONTHLY, 10);
    // A top-up that can be unbooked, so the two refusals below come from the user's level and from
    // the session.
    const int topUp = paid(cCARD, 1, pmCash, 20);
    const QString before = state();
    EXPECT_EQ(UnbookBookedPayment(*data_, reservation).message, kMsgCannotUnbook);
    EXPECT_EQ(UnbookBookedPayment(*data_, product).message, kMsgCannotUnbook);
    EXPECT_EQ(UnbookBookedPayment(*data_, debit).message, kMsgUnbookedByBank);
    CurrentUser().AccessLevel = 1;
    EXPECT_EQ(UnbookBookedPayment(*data_, topUp).message, kMsgCorrectionNotAllowed);
    // Put back first, so that the closed session is the only ground left for a refusal.
    CurrentUser().AccessLevel = 3;
    execSql(d(), "UPDATE cashreg SET Status = 0 WHERE SalesDay = 6");
    const QString closed = state();
    EXPECT_EQ(UnbookBookedPayment(*data_, topUp).message, kMsgCorrectionNeedsSession);
    EXPECT_EQ(state(), closed);
    execSql(d(), "UPDATE cashreg SET Status = 1 WHERE SalesDay = 6");
    EXPECT_EQ(state(), before);
}

// --- the write-off

TEST_P(PaymentCorrectionsTest, AnOpenPaymentIsWrittenOffKeepingWhatWasPaid) {
    namespace bp = tbl::BookedPayments;
    // 20.00 owed with 5.00 paid, so 15.00 is left to give up.
    const int open = insertRow(*data_, bp::TABLE,
                               {{bp::PersNo, kMember}, {bp::Type, ptPRODUCT}, {bp::PaymentStatus, psOPENED}, {bp::PaymentMethod, pmBASKET},
                                {bp::AmountInclVat, 20}, {bp::AmountPaid, 5}, {bp::Name, "basket"}})
                         .toInt();
    CurrentUser().AccessLevel = 1;
    EXPECT_EQ(WriteOffBookedPayment(*data_, open).message, kMsgCorrectionNotAllowed);
    CurrentUser().AccessLevel = 3;
    const CorrectionResult r = WriteOffBookedPayment(*data_, open, QStringLiteral("gave up"));
    ASSERT_TRUE(r.ok()) << r.message;
    // Writing off closes the row in place. The 5.00 paid stays as it was, and UnBook gets the
    // 15.00 with the reason given.
    EXPECT_EQ(row(open).value("PaymentStatus").toInt(), psCLOSED);
    EXPECT_EQ(Money::fromVariant(row(open).value("AmountPaid")), eur(5));
    EXPECT_EQ(money("SELECT Amount FROM UnBook WHERE BPID = ?", {open}), eur(15));
    EXPECT_EQ(scalar(d(), "SELECT CommentStr FROM UnBook WHERE BPID = ?", {open}).toString(), QStringLiteral("gave up"));
    EXPECT_EQ(registered(6), eur(40));  // no money
    // A closed row owes nothing more, so a second write-off is refused and no second UnBook line
    // is made.
    EXPECT_EQ(WriteOffBookedPayment(*data_, open).message, kMsgCorrectedMeanwhile);
    // Unlike a credit or an unbooking, a write-off adds no correcting row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
}

// --- the change of a sale's payment method

TEST_P(PaymentCorrectionsTest, AChangedMethodIsBookedAsCorrectingRowsInTheOpenSession) {
    struct Case {
        const char* name;
        int from, to;
        Money registeredMoved;
    };
    // The drawer moves only when cash is on one side: over the cases it goes 40.00 -> 82.30 ->
    // 40.00 -> 40.00.
    const Case cases[] = {
        {"card to cash", kCard, pmCash, eur(42.3)},
        {"cash to card", pmCash, kCard, eur(-42.3)},
        {"card to another card", kCard, 5, Money()},
    };
    // Method 5 must be registered, or changing to it would be refused as not changeable.
    setFixedPayMethod(d(), 5, QStringLiteral("Other card"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int orderNo = sale(product(false, 0), 1, 6);
        // sale() writes the order as paid in cash; it has to name the same method as its payment
        // before the change.
        execSql(d(), "UPDATE Orders SET PaymentMethod = ? WHERE OrderNo = ?", {c.from, orderNo});
        // The 42.30 is unrelated to the order's 3.50 on purpose of the check: what moves is the
        // amount on the payment row.
        const int id = paid(ptPRODUCT, orderNo, c.from, 42.3, 6);
        // Two more rows of the same session that name no order. The change must leave them on
        // their own methods, as checked further down.
        const int over = paid(10, 0, c.from, 7.7, 6);
        const int change = paid(11, 0, pmCash, -7.7, 6);
        const Money before = registered(6);
        // The fourth argument is the method the desk saw on the row; the change is refused if the
        // row holds another.
        const CorrectionResult r = ChangeSalePaymentMethod(*data_, id, c.to, c.from, kToday);
        ASSERT_TRUE(r.ok()) << r.message;
        // The order of the ids is relied on here and in later tests: the reversal on the old
        // method first, the new row second.
        ASSERT_EQ(r.writtenIds.size(), 2u);
        EXPECT_EQ(row(id).value("PaymentMethod").toInt(), c.from);  // the row stays as booked
        const QVariantMap undo = row(r.writtenIds[0]);
        const QVariantMap again = row(r.writtenIds[1]);
        EXPECT_EQ(undo.value("PaymentMethod").toInt(), c.from);
        EXPECT_EQ(Money::fromVariant(undo.value("AmountPaid")), -eur(42.3));
        EXPECT_EQ(undo.value("CNfrom").toInt(), id);
        EXPECT_EQ(again.value("PaymentMethod").toInt(), c.to);
        EXPECT_EQ(Money::fromVariant(again.value("AmountPaid")), eur(42.3));
        for (const QVariantMap& r2 : {undo, again}) {
            EXPECT_EQ(r2.value("Type").toInt(), ptPRODUCT);
            EXPECT_EQ(r2.value("SubsOrderNo").toInt(), orderNo);
            EXPECT_EQ(r2.value("Salesday").toInt(), 6);
        }
        EXPECT_EQ(registered(6), before + c.registeredMoved);
        EXPECT_EQ(r.registeredChange, c.registeredMoved);
        // The order is updated in place, while the payment row keeps its method and is corrected
        // by new rows.
        EXPECT_EQ(count("SELECT PaymentMethod FROM Orders WHERE OrderNo = ?", {orderNo}), c.to);
        EXPECT_EQ(row(over).value("PaymentMethod").toInt(), c.from);
        EXPECT_EQ(row(change).value("PaymentMethod").toInt(), pmCash);
        // The sale's paid part is now the new row: credited, it is paid out once.
        EXPECT_EQ(CreditAmountOf(*data_, r.writtenIds[1]), eur(42.3));
        EXPECT_FALSE(CanCredit(*ReadBookedPaymentRow(*data_, id)));
        EXPECT_EQ(ChangeSalePaymentMethod(*data_, id, c.from, c.to, kToday).message, kMsgCorrectedMeanwhile);
    }
}

TEST_P(PaymentCorrectionsTest, ASplitSalesPartsChangeOneByOneAndClubCardAndDebitStayOut) {
    const int orderNo = sale(product(false, 0), 2, 6);
    const int card = paid(ptPRODUCT, orderNo, kCard, 4, 6, 7);
    const int cash = paid(ptPRODUCT, orderNo, pmCash, 3, 6, 7);
    const int byClubCard = paid(ptPRODUCT, 0, pmCLUBCARD, 5, 6);
    const int byDebit = paid(ptPRODUCT, 0, pmMONTHLY, 6, 6);
    // In session 5, so the list for session 6 must leave it out.
    paid(ptPRODUCT, 0, kCard, 8, 5);  // another day
    std::vector<int> listed;
    for (const ChangeableSale& s : ChangeableSalesOfDay(*data_, 6)) listed.push_back(s.bookedPaymentId);
    // The payments by club card and by debit are in session 6 as well but are not offered,
    // matching the refusals below.
    EXPECT_EQ(listed, (std::vector<int>{card, cash}));

    const QString before = state();
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, byClubCard, pmCash).message, kMsgMethodNotChangeable);
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, byDebit, pmCash).message, kMsgMethodNotChangeable);
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, card, pmCLUBCARD).message, kMsgMethodNotChangeable);
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, card, pmMONTHLY).message, kMsgMethodNotChangeable);
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, card, kCard).message, kMsgSameMethod);
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, card, 999).message, kMsgMethodNotChangeable);  // no such method
    // The row is on card while the caller says it saw cash, so it counts as changed meanwhile even
    // though the change asked for would be valid.
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, card, pmCash, pmCash).message, kMsgCorrectedMeanwhile);  // not what the desk saw
    CurrentUser().AccessLevel = 1;
    EXPECT_EQ(ChangeSalePaymentMethod(*data_, card, pmCash).message, kMsgCorrectionNotAllowed);
    CurrentUser().AccessLevel = 3;
    EXPECT_EQ(state(), before);

    const CorrectionResult r = ChangeSalePaymentMethod(*data_, card, pmCash);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(row(cash).value("CNNo").toInt(), 0);  // the other part as it was
    // 40.00 + the 4.00 of this part; the 3.00 already in cash does not move.
    EXPECT_EQ(registered(6), eur(44));
    listed.clear();
    for (const ChangeableSale& s : ChangeableSalesOfDay(*data_, 6)) listed.push_back(s.bookedPaymentId);
    // The old card row and its reversal drop out of the list, and the new cash row takes their
    // place, so a part is offered once.
    EXPECT_EQ(listed, (std::vector<int>{cash, r.writtenIds[1]}));
    // The whole sale credited afterwards pays out what it was paid, once.
    EXPECT_EQ(CreditAmountOf(*data_, cash), eur(7));
}

// Two desks change the same part at once, to two methods: one change is booked.
TEST_P(PaymentCorrectionsTest, TwoDesksChangingOnePartChangeItOnce) {
    setFixedPayMethod(d(), 5, QStringLiteral("Other card"));
    const int id = paid(ptPRODUCT, sale(product(false, 0), 1, 6), kCard, 42.3, 6);
    QString failures[2];
    std::atomic<int> changed{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Both desks saw the card, but each asks for a different method, so the one that comes
        // second must be stopped and not change the row again.
        const CorrectionResult r = ChangeSalePaymentMethod(data, id, desk == 0 ? pmCash : 5, kCard);
        if (r.ok()) ++changed;
        else if (r.message != kMsgCorrectedMeanwhile) failures[desk] = QStringLiteral("refused with %1").arg(r.message);
    });
    for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(changed.load(), 1);
    // The payment, its reversal and one new row. A second change would have made five.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 3);
    // 42.30 - 42.30 + 42.30: a change of method leaves the total paid as it was.
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments"), eur(42.3));
}

TEST_P(PaymentCorrectionsTest, AChangeThatFailsMidwayLeavesNothing) {
    const int id = paid(ptPRODUCT, sale(product(false, 0), 1, 6), pmCash, 42.3, 6);
    // The payment and the snapshot come before the trigger, which would refuse the payment's own
    // insert.
    const QString before = state();
    // The reversal on cash is written and its cash paid out; the row on the new method fails.
    if (GetParam() == Engine::PostgreSQL) {
        // The sign tells the two inserts apart: the reversal of -42.30 passes and the new row of
        // 42.30 is refused. RETURN NEW is needed for the first, since a BEFORE trigger that
        // returns NULL skips the row.
        execSql(d(), "CREATE FUNCTION refuse_paid() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "IF NEW.amountpaid > 0 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
        execSql(d(), "CREATE TRIGGER refuse_rebook BEFORE INSERT ON bookedpayments FOR EACH ROW EXECUTE FUNCTION refuse_paid()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_rebook BEFORE INSERT ON BookedPayments WHEN NEW.AmountPaid > 0 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_THROW(ChangeSalePaymentMethod(*data_, id, kCard), DbError);
    // The sum of Registered in the snapshot shows that the 42.30 taken out of the drawer is back
    // as well.
    EXPECT_EQ(state(), before);
}

// The tests above are written with TEST_P and run for the engines given here; GetParam() in the
// trigger set-ups tells which engine it is.
VELDESK_INSTANTIATE_ENGINES(PaymentCorrectionsTest);

}  // namespace
