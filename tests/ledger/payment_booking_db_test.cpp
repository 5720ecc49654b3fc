// One payment booked as the readers of booked payments, orders and the cash session expect it,
// and all or nothing of it stored.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/ledger_hooks.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "ledger/payment_booking.h"
#include "pos/payment_methods.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <functional>

namespace vd {
// Sends payments through BookPayment and reads back the booked rows, orders, stock, balances and
// till takings they leave. The fixture opens a cash session and creates two products, from which
// sale() builds a basket of 42.30. A PaymentScreenState handed to successive calls ties part
// payments to one order, so a separate sale needs a new one. Failure cases make a write refuse and
// expect the database unchanged, and two-desk cases pay at the same time. The printer must live in
// Money's namespace for GoogleTest to find it and show amounts in failure messages.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kCard = 10;  // a club payment method (a card button)
// The cash session is opened on this day and the payments are dated on it, so the results do not
// depend on the day the tests run.
const QDate kDay(2026, 5, 4);

// Amounts are written as text so that cents are stated exactly and do not pass through a double.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class PaymentBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without a data module the base SetUp did not get a database, and the statements below
        // would dereference null.
        if (!data_) return;
        // Must equal the point of sale the session is opened for below, since a sale that names no
        // session is expected to land in that one.
        ws().Pos = 2;
        ws().CRLocation = 3;
        // The session is opened for this same user, which matters where sessions are looked up per
        // user.
        CurrentUser().Number = 7;
        setFixedPayMethod(d(), kCard, "Card");
        // Opened with nothing in the till, so registered() starts at 0 and shows just what the
        // payments add.
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kDay);
        // One bottle in stock against the two that sale() sells lets each sale also test that
        // stock stops at 0.
        counted_ = product("Water", true, 1);
        plain_ = product("Coffee", false, 0);
    }
    int product(const char* name, bool counted, int stock) {
        execSql(d(), "INSERT INTO Products (Name, IsCounted, Stock, Vat) VALUES (?, ?, ?, 21)", {name, counted, stock});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // A sale of 42.30: two bottles of water (30.00 at 21 %) and a coffee (12.30 at 6 %).
    PaymentInput sale(int pm, const char* tendered) const {
        PaymentInput in;
        in.paymentMethod = pm;
        in.amount = m("42.30");
        // The original amount stays at the whole sale, while tests paying in parts lower amount to
        // what is still open.
        in.origAmount = in.amount;
        // What is handed over is independent of the amount due: more gives change or cash back,
        // less leaves the sale open.
        in.tendered = m(tendered);
        in.date = kDay;
        // The totals and unit prices agree, 2 x 15.00 = 30.00, and with the coffee's 12.30 they
        // make the 42.30 due. The water's two units are the ones expected in ProdCounter.
        OrderLineInput water{counted_, "Water", 2, m("30.00"), m("15.00"), 21, false, 0, true};
        OrderLineInput coffee{plain_, "Coffee", 1, m("12.30"), m("12.30"), 6};
        in.sale.lines = {water, coffee};
        return in;
    }
    // The table and the condition are pasted into the statement as text, so values belong in p,
    // where they are bound.
    int count(const QString& table, const QString& where = "1 = 1", const QVariantList& p = {}) const {
        return scalar(d(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toInt();
    }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    // Takings of the fixture's session. Cash moves them; card, club card and points payments do
    // not.
    Money registered() const { return money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}); }
    // The booked payments as (Type, AmountPaid), by ID.
    std::vector<std::pair<int, Money>> rows() const {
        // Sorted by ID, the rows come in the order they were inserted, so the expected lists in
        // the tests are positional.
        std::vector<std::pair<int, Money>> out;
        QSqlQuery q = execSql(d(), "SELECT Type, AmountPaid FROM BookedPayments ORDER BY ID");
        while (q.next()) out.emplace_back(q.value(0).toInt(), Money::fromVariant(q.value(1)));
        return out;
    }
    int salesDay_ = 0;
    int counted_ = 0;
    int plain_ = 0;
};

// The amount excluding VAT is rounded to cents and the VAT is the remainder, so the two add up
// again: 100.00 / 1.21 = 82.644 gives 82.64 and 17.36. Negative amounts follow the same rule,
// -3.00 giving -2.48 and -0.52.
TEST(OrderAmounts, VatSplitAndTotals) {
    const struct { const char* incl; double vat; const char* excl; const char* tax; } cases[] = {
        {"100.00", 21, "82.64", "17.36"}, {"10.00", 6, "9.43", "0.57"}, {"-3.00", 21, "-2.48", "-0.52"}, {"5.00", 0, "5.00", "0.00"}};
    for (const auto& c : cases) {
        const InclVatSplit s = SplitInclVat(m(c.incl), c.vat);
        EXPECT_EQ(s.excl, m(c.excl)) << c.incl;
        EXPECT_EQ(s.vat, m(c.tax)) << c.incl;
    }
    // Lines may hold fractions of a cent. 100.00 + 0.333 totals 100.33, and the parts of the total
    // must still add up to that rounded figure.
    const OrderTotals t = OrderTotalsOf({{1, "a", 1, m("100.00"), m("100.00"), 21}, {2, "b", 3, m("0.333"), m("0.11"), 6}});
    EXPECT_EQ(t.incl, m("100.33"));
    EXPECT_EQ(t.excl + t.vat, t.incl);
}

TEST_P(PaymentBookingTest, CashSaleWritesOrderLinesStockAndTakings) {
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {21});
    PaymentScreenState screen;
    PaymentInput in = sale(pmCash, "50.00");
    in.memberNumber = 21;
    const BookingOutcome out = BookPayment(*data_, screen, in);
    EXPECT_EQ(out.result, BookingResult::Booked);
    // 50.00 handed over less 42.30 due. The change appears in the outcome but not in the booked
    // row, which holds 42.30.
    EXPECT_EQ(out.change, m("7.70"));
    EXPECT_TRUE(screen.booked);
    ASSERT_EQ(rows(), (std::vector<std::pair<int, Money>>{{kBookedProduct, m("42.30")}}));
    const QVariantMap bp = selectRows(*data_, tbl::BookedPayments::TABLE, "1 = 1", {}).front();
    EXPECT_EQ(valueOf(bp, "SubsOrderNo").toInt(), screen.orderNo);
    EXPECT_EQ(Money::fromVariant(valueOf(bp, "AmountInclVat")), m("42.30"));
    EXPECT_EQ(valueOf(bp, "PaymentStatus").toInt(), 1);
    EXPECT_EQ(valueOf(bp, "Salesday").toInt(), salesDay_);
    EXPECT_EQ(valueOf(bp, "Location").toInt(), 3);
    EXPECT_EQ(valueOf(bp, "PersNo").toInt(), 21);
    // The position is the client number modulo 21, so member 21 falls on 0.
    EXPECT_EQ(valueOf(bp, "Position").toInt(), 0);

    const QVariantMap order = selectRows(*data_, tbl::Orders::TABLE, "1 = 1", {}).front();
    EXPECT_EQ(Money::fromVariant(valueOf(order, "AmountInclVAT")), m("42.30"));
    // VAT is split per line because the rates differ: 30.00 / 1.21 gives 24.79 and 12.30 / 1.06
    // gives 11.60, together 36.39.
    EXPECT_EQ(Money::fromVariant(valueOf(order, "AmountExclVAT")), m("24.79") + m("11.60"));
    EXPECT_EQ(valueOf(order, "PaymentMethod").toInt(), pmCash);
    EXPECT_EQ(valueOf(order, "Position").toInt(), 0);
    EXPECT_EQ(count("OrdersList", "OrderNo = ?", {screen.orderNo}), 2);
    EXPECT_EQ(money("SELECT VAT FROM OrdersList WHERE ProductsNo = ?", {counted_}), m("5.21"));
    // Two sold from a stock of one: never below 0. The plain product keeps none.
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {counted_}).toInt(), 0);
    // The free count takes the two units sold, although only one was in stock.
    EXPECT_EQ(scalar(d(), "SELECT Cnt FROM ProdCounter WHERE ClientID = 21 AND ProdID = ?", {counted_}).toInt(), 2);
    // The till gains the price and not the 50.00 handed over, because 7.70 went back out.
    EXPECT_EQ(registered(), m("42.30"));
}

TEST_P(PaymentBookingTest, CardOverpaymentIsGivenBackOnlyWhenConfirmed) {
    PaymentScreenState screen;
    // Without a hook to ask, an overpaid card payment counts as not confirmed and is declined.
    EXPECT_EQ(BookPayment(*data_, screen, sale(kCard, "50.00")).result, BookingResult::Declined);
    Money asked;
    PaymentHooks no;
    no.confirmCashBack = [&](Money amount, int) { asked = amount; return false; };
    EXPECT_EQ(BookPayment(*data_, screen, sale(kCard, "50.00"), no).result, BookingResult::Declined);
    EXPECT_EQ(asked, m("7.70"));
    EXPECT_EQ(count("BookedPayments") + count("Orders"), 0);
    // A declined payment must leave the screen unmarked, because the same screen is used again
    // below and still has its order to write.
    EXPECT_FALSE(screen.orderWritten);

    PaymentHooks yes;
    yes.confirmCashBack = [](Money, int) { return true; };
    PaymentInput paid = sale(kCard, "50.00");
    paid.transactionNo = 91;
    const BookingOutcome out = BookPayment(*data_, screen, paid, yes);
    EXPECT_EQ(out.result, BookingResult::Booked);
    // The sale's own row stays at 42.30. Row type 10 adds the 7.70 charged extra to the card and
    // type 11 takes the same 7.70 out in cash, so the card rows make up the 50.00 and the sum of
    // the three is the price.
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{0, m("42.30")}, {10, m("7.70")}, {11, m("-7.70")}}));
    // The payment's number finds all of it, the cash back and the change too.
    EXPECT_EQ(count("BookedPayments", "Trans = ?", {91}), 3);
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE Type = 10").toInt(), kCard);
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE Type = 11").toInt(), pmCash);
    // The sale brought no cash in, so handing out 7.70 leaves the takings negative.
    EXPECT_EQ(registered(), m("-7.70"));
}

// The screen state remembers the order written with the first part, and the second part joins it.
// With a new state the second call would write another order and take the stock again.
TEST_P(PaymentBookingTest, SalePaidInTwoPartsIsOneOrder) {
    PaymentScreenState screen;
    PaymentInput cash = sale(pmCash, "20.00");
    BookPayment(*data_, screen, cash);
    // 20.00 of 42.30 leaves 22.30 open, so the sale is not finished yet.
    EXPECT_FALSE(screen.booked);
    PaymentInput card = sale(kCard, "22.30");
    // The second part is due only what is left. The original amount from sale() stays at 42.30.
    card.amount = m("22.30");
    BookPayment(*data_, screen, card);
    EXPECT_TRUE(screen.booked);
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(count("OrdersList"), 2);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{0, m("20.00")}, {0, m("22.30")}}));
    // Both rows show the full price of the sale as their amount including VAT and differ in what
    // was paid.
    EXPECT_EQ(count("BookedPayments", "AmountInclVat = 42.3 AND SubsOrderNo = ?", {screen.orderNo}), 2);
    // The order ends up with the method of the payment that closed it, here the card and not the
    // cash of the first part.
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM Orders").toInt(), kCard);
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {counted_}).toInt(), 0);
    // Just the cash part reaches the till.
    EXPECT_EQ(registered(), m("20.00"));
    // The ticket lists both parts, so the payments are collected on the screen state across calls.
    EXPECT_EQ(screen.ticketPayments.size(), 2u);
}

// Only the club card's own number charges the club card: the club's own "Debit card" does not,
// neither as a new method (numbered after the fixed ones) nor where an older database had given
// it number 2.
TEST_P(PaymentBookingTest, OnlyTheClubCardChargesTheClubCard) {
    PayMethodEdit edit;
    edit.name = "Debit card";
    // The number given to the new method is taken from the call, because it is assigned there and
    // not chosen by the test.
    const int debitCard = AddUserPayMethod(*data_, edit);
    // Pays a full sale for a new member with a balance of 0 and returns the balance afterwards:
    // -42.30 if the club card was charged, 0 if not. Each call needs another member number, since
    // it inserts the member.
    auto pay = [&](int member, int pm) {
        execSql(d(), "INSERT INTO Members (Number, Amount) VALUES (?, 0)", {member});
        PaymentScreenState screen;
        PaymentInput in = sale(pm, "42.30");
        in.memberNumber = member;
        EXPECT_EQ(BookPayment(*data_, screen, in).result, BookingResult::Booked) << pm;
        return money("SELECT Amount FROM Members WHERE Number = ?", {member});
    };
    EXPECT_EQ(pay(21, pmCLUBCARD), m("-42.30"));
    EXPECT_EQ(pay(22, debitCard), Money());
    // Keeps the club card's number but makes the row a user's own method, so a check on the number
    // alone would still charge the card.
    execSql(d(), "UPDATE PaymentMethods SET Type = ?, Name = 'Debit card' WHERE ID = ?", {kUserPayMethodType, pmCLUBCARD});
    EXPECT_EQ(pay(23, pmCLUBCARD), Money());
    // The payment itself is booked in full; only the charge to the balance is left out.
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE PersNo = 23"), m("42.30"));
    EXPECT_EQ(registered(), Money());  // no cash moved
}

// Points pay part of a sale; the rest paid in cash books on the same order, stock taken once.
TEST_P(PaymentBookingTest, PointsAndCashPayOneOrder) {
    constexpr int kPoints = 60;
    // The method is a points method by its Type of 6; its ID of 60 is the test's own choice.
    execSql(d(), "INSERT INTO PaymentMethods (ID, Type, Name) VALUES (?, 6, 'Points')", {kPoints});
    execSql(d(), "INSERT INTO Members (Number, Points) VALUES (?, 300)", {21});
    PaymentScreenState screen;
    // 250 points stand for 2.50 of the sale. The amount due stays at 42.30, so this is a part
    // payment and the order stays open for the cash.
    PaymentInput points = sale(kPoints, "2.50");
    points.memberNumber = 21;
    points.pointsUsed = 250;
    BookPayment(*data_, screen, points);
    PaymentInput cash = sale(pmCash, "39.80");
    cash.memberNumber = 21;
    // 42.30 less the 2.50 paid in points.
    cash.amount = m("39.80");
    BookPayment(*data_, screen, cash);
    EXPECT_TRUE(screen.booked);
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(count("BookedPayments", "SubsOrderNo = ?", {screen.orderNo}), 2);
    // Two units after two payments: the counter moves with the order and not with each payment.
    EXPECT_EQ(scalar(d(), "SELECT Cnt FROM ProdCounter WHERE ClientID = 21").toInt(), 2);
    // 300 points less the 250 used.
    EXPECT_EQ(scalar(d(), "SELECT Points FROM Members WHERE Number = 21").toInt(), 50);
    // The entry in the points history names the order as its reason.
    EXPECT_EQ(scalar(d(), "SELECT Number FROM Points WHERE Change = -250").toInt(), screen.orderNo);
    EXPECT_EQ(registered(), m("39.80"));
}

TEST_P(PaymentBookingTest, ClientNumbersPositionsAndTheBasket) {
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {21});
    // The basket books a row with nothing paid and state 0. Where both a member and a company are
    // given, the company wins: 1000000 + 5 = 1000005, and 1000005 mod 21 = 6 is its position.
    const struct { int member; int company; int pm; int persNo; int position; int status; const char* paid; } cases[] = {
        {0, 0, pmCash, 0, 0, 1, "42.30"},
        {21, 0, pmBASKET, 21, 0, 0, "0.00"},
        {21, 5, pmCash, 1000005, 6, 1, "42.30"},
    };
    for (const auto& c : cases) {
        // Emptied for each case because the checks read the first row found and expect it to be
        // this case's.
        execSql(d(), "DELETE FROM BookedPayments");
        execSql(d(), "DELETE FROM Orders");
        PaymentScreenState screen;
        PaymentInput in = sale(c.pm, "42.30");
        in.memberNumber = c.member;
        in.companyNumber = c.company;
        BookPayment(*data_, screen, in);
        const QVariantMap bp = selectRows(*data_, tbl::BookedPayments::TABLE, "1 = 1", {}).front();
        EXPECT_EQ(valueOf(bp, "PersNo").toInt(), c.persNo) << c.pm;
        EXPECT_EQ(valueOf(bp, "Position").toInt(), c.position) << c.pm;
        EXPECT_EQ(valueOf(bp, "PaymentStatus").toInt(), c.status) << c.pm;
        EXPECT_EQ(Money::fromVariant(valueOf(bp, "AmountPaid")), m(c.paid)) << c.pm;
        EXPECT_EQ(scalar(d(), "SELECT Position FROM Orders").toInt(), c.position) << c.pm;
        EXPECT_EQ(scalar(d(), "SELECT PersNo FROM Orders").toInt(), c.persNo) << c.pm;
    }
}

// The insert of the payment row is refused by a trigger. The order, its lines, the stock and the
// counter belong to the same transaction and must disappear with it.
TEST_P(PaymentBookingTest, AFailureMidBookingLeavesNothing) {
    // PostgreSQL triggers need a function to call, while SQLite can raise the error in the
    // trigger's own body.
    if (GetParam() == Engine::PostgreSQL) {
        execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
        execSql(d(), "CREATE TRIGGER refuse_payment BEFORE INSERT ON bookedpayments FOR EACH ROW EXECUTE FUNCTION refuse_row()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_payment BEFORE INSERT ON BookedPayments BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {21});
    PaymentScreenState screen;
    PaymentInput in = sale(pmCash, "50.00");
    in.memberNumber = 21;
    EXPECT_THROW(BookPayment(*data_, screen, in), DbError);
    EXPECT_EQ(count("Orders") + count("OrdersList") + count("ProdCounter") + count("BookedPayments"), 0);
    // Back at, or never moved from, the one bottle the fixture put in stock.
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {counted_}).toInt(), 1);
    EXPECT_EQ(registered(), Money());
    // The rollback covers the database only, so the screen state must be left unmarked too. If it
    // claimed an order was written, a retry would pay for an order that does not exist.
    EXPECT_FALSE(screen.orderWritten);
    EXPECT_TRUE(screen.ticketPayments.empty());
}

// The stock of a sale is pos's: a data module that nobody gave the hook refuses the booking and
// the whole payment rolls back, rather than selling without taking the stock.
TEST_P(PaymentBookingTest, ASaleWithoutTheStockHookLeavesNothing) {
    // Removed after SetUp so that the rest of the fixture is complete and the missing hook is the
    // sole reason for the refusal.
    data_->hooks().get<LedgerHooks>().takeSoldStock = nullptr;
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {21});
    PaymentScreenState screen;
    PaymentInput in = sale(pmCash, "50.00");
    in.memberNumber = 21;
    EXPECT_THROW(BookPayment(*data_, screen, in), DbError);
    EXPECT_EQ(count("Orders") + count("OrdersList") + count("ProdCounter") + count("BookedPayments"), 0);
    EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {counted_}).toInt(), 1);
    EXPECT_EQ(registered(), Money());
}

// Both desks add to the same cashreg row. If one read the sum and wrote it back, additions of the
// other would be lost; 20 sales of 42.30 must give exactly 846.00.
TEST_P(PaymentBookingTest, TwoDesksAddToOneSessionsTakings) {
    constexpr int kDesks = 2;
    constexpr int kSales = 10;
    QString failures[kDesks];
    runOnDesks(db(), kDesks, failures, [&](TData& data, int) {
        for (int i = 0; i < kSales; ++i) {
            // A new state for each sale, otherwise the later ones would count as further parts of
            // the first order.
            PaymentScreenState screen;
            PaymentInput in = sale(pmCash, "42.30");
            // Names the fixture's session outright, so both desks book into the same one.
            in.salesDay = salesDay_;
            BookPayment(data, screen, in);
        }
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(registered(), m("42.30") * (kDesks * kSales));
    EXPECT_EQ(count("Orders"), kDesks * kSales);
}

// The other kinds of payment, each settling what it pays for.
TEST_P(PaymentBookingTest, InstalmentsTakeThePaymentInTurn) {
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {21});
    std::vector<int> ids;
    // Four instalments of 30.00 each, so a payment of 70.00 fills two, part of the third and none
    // of the fourth.
    for (int period = 1; period <= 4; ++period) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, AmountExclvat, AmountVAT, "
                     "AmountInclVAT, AmountPaid, Booked) VALUES (1, 40, 21, 'Fitness', ?, 24.79, 5.21, 30, 0, ?)",
                {period, false});
        ids.push_back(scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt());
    }
    PaymentScreenState screen;
    PaymentInput in;
    in.kind = PaymentKind::Inscription;
    in.amount = m("70.00");
    in.tendered = m("70.00");
    in.date = kDay;
    in.memberNumber = 21;
    in.severalMonths = true;
    in.monthlyPaymentIds = ids;
    BookPayment(*data_, screen, in);
    // One row for each instalment reached, holding the part it took. The fourth gets no row at
    // all, not one of 0.
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{1, m("30.00")}, {1, m("30.00")}, {1, m("10.00")}}));
    // Only fully paid instalments are marked as booked; the third, with 10.00 of 30.00, remains
    // open.
    EXPECT_EQ(count("MonthlyPayments", "Booked = ?", {true}), 2);
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {ids[2]}), m("10.00"));
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {ids[3]}), Money());
    // Each row points to its own instalment, which is how the 10.00 can be traced to the third.
    EXPECT_EQ(scalar(d(), "SELECT MonthlyID FROM BookedPayments WHERE AmountPaid = 10").toInt(), ids[2]);

    // One instalment paid a cent short stays open: only 0.001 counts as nothing.
    execSql(d(), "DELETE FROM BookedPayments");
    in.severalMonths = false;
    // Uses the fourth instalment because the earlier payment never reached it, so it still owes
    // its full 30.00.
    in.monthlyPaymentIds = {ids[3]};
    in.amount = m("30.00");
    in.tendered = m("29.99");
    BookPayment(*data_, screen, in);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{1, m("29.99")}}));
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {ids[3]}), m("29.99"));
    EXPECT_FALSE(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE ID = ?", {ids[3]}).toBool());
}

// The scenarios share one member and one till. The member's club card starts at 5.00 and is
// followed through the steps, and the booked payments are emptied between them so that rows()
// shows one step at a time.
TEST_P(PaymentBookingTest, KeyLinkReservationMembershipAndCards) {
    execSql(d(), "INSERT INTO Members (Number, Amount) VALUES (?, 5)", {21});
    PaymentScreenState screen;
    PaymentInput key;
    key.kind = PaymentKind::KeyLink;
    key.amount = key.origAmount = m("25.00");
    key.tendered = m("20.00");
    // The items cost 25.00 and 20.00 is paid, so each row takes 20/25 of its price: 10.00 becomes
    // 8.00 and 5.00 becomes 4.00.
    key.keyLink = {{1, "Day", m("10.00"), 21}, {2, "Day", m("10.00"), 21}, {3, "Sauna", m("5.00"), 6}};
    BookPayment(*data_, screen, key);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{4, m("8.00")}, {4, m("8.00")}, {4, m("4.00")}}));
    execSql(d(), "DELETE FROM BookedPayments");

    // A reservation is paid in full or not at all.
    execSql(d(), "INSERT INTO Resourses (Name, VatPercent) VALUES ('Court 1', 21)");
    const int res = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
    execSql(d(), "INSERT INTO ReservDetails (resDate, Status) VALUES (?, 0)", {kDay});
    const int line = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    PaymentInput r;
    r.kind = PaymentKind::Reservation;
    r.amount = m("25.00");
    r.tendered = m("24.99");
    // Two shares of 12.50 make up the 25.00 due, and the last value is the booking line to settle.
    r.reservation = {res, 21, 0, 2, m("12.50"), line};
    // The key link payment before this one was cash too, so the till is compared with its present
    // value and not with 0.
    const Money beforeReservation = registered();
    const BookingOutcome refused = BookPayment(*data_, screen, r);
    // One cent short is refused before anything is stored, and the outcome carries the number of a
    // caption explaining it.
    EXPECT_EQ(refused.result, BookingResult::Refused);
    EXPECT_EQ(refused.statusCaption, 247);
    EXPECT_EQ(count("BookedPayments"), 0);
    EXPECT_EQ(registered(), beforeReservation);
    r.tendered = m("25.00");
    BookPayment(*data_, screen, r);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{5, m("25.00")}}));
    // For a reservation this column names the resource and not an order.
    EXPECT_EQ(scalar(d(), "SELECT SubsOrderNo FROM BookedPayments").toInt(), res);
    // 25.00 / 1.21, at the 21 percent set on the resource.
    EXPECT_EQ(money("SELECT AmountExclVat FROM BookedPayments"), m("20.66"));
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(), 5);
    EXPECT_EQ(registered(), beforeReservation + m("25.00"));
    // A cancelled line whose fee was still to pay: the fee is paid, the line stays cancelled.
    execSql(d(), "INSERT INTO ReservDetails (resDate, Status, TopayAfterCancel) VALUES (?, ?, 1)", {kDay, srCANCELED});
    // Same payment, other line: just the booking line is replaced, so the difference in outcome
    // comes from the line's cancelled state.
    r.reservation.bookingLineId = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    BookPayment(*data_, screen, r);
    // The fee moves from 1, still to pay, to 2, while Status must not be set to booked as it was
    // for the line before.
    EXPECT_EQ(scalar(d(), "SELECT TopayAfterCancel FROM ReservDetails WHERE ID = ?", {r.reservation.bookingLineId}).toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {r.reservation.bookingLineId}).toInt(), srCANCELED);
    execSql(d(), "DELETE FROM BookedPayments");

    // A membership paid at once settles its first instalment.
    execSql(d(), "INSERT INTO MemberShips (ClientID, PriceInclVat, Amountpaid, VATPercent, PaymentPeriods) VALUES (21, 120, 0, 21, 0)");
    const int ms = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    // The instalment is tied to the membership by Type 3 and the membership's ID. The payment
    // names only the membership, so the booking has to find this row itself.
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, PeriodVisit, AmountInclVAT, AmountPaid, Booked) VALUES (3, ?, 1, 120, 0, ?)",
            {ms, false});
    PaymentInput mship;
    mship.kind = PaymentKind::Membership;
    mship.paymentMethod = kCard;
    mship.amount = mship.tendered = m("120.00");
    mship.memberNumber = 21;
    mship.membershipId = ms;
    BookPayment(*data_, screen, mship);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{3, m("120.00")}}));
    EXPECT_EQ(money("SELECT Amountpaid FROM MemberShips WHERE ID = ?", {ms}), m("120.00"));
    EXPECT_TRUE(scalar(d(), "SELECT Booked FROM MonthlyPayments WHERE Type = 3").toBool());
    execSql(d(), "DELETE FROM BookedPayments");

    // A club-card top-up books what is loaded, not what was handed over.
    PaymentInput top;
    top.kind = PaymentKind::ClubCard;
    top.amount = m("50.00");
    // 60.00 for a top-up of 50.00: the 10.00 is change, the row and the till take 50.00, and the
    // balance goes from 5.00 to 55.00.
    top.tendered = m("60.00");
    top.memberNumber = 21;
    const Money before = registered();
    const BookingOutcome loaded = BookPayment(*data_, screen, top);
    EXPECT_EQ(loaded.change, m("10.00"));
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{2, m("50.00")}}));
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = 21"), m("55.00"));
    EXPECT_EQ(registered(), before + m("50.00"));
    execSql(d(), "DELETE FROM BookedPayments");

    // Paying from the club card takes it off the balance, before and after on the row.
    PaymentInput fromCard = sale(pmCLUBCARD, "42.30");
    fromCard.memberNumber = 21;
    // The sale gets a state of its own so that it writes its own order, apart from the payments
    // made on the other screen.
    PaymentScreenState cardScreen;
    BookPayment(*data_, cardScreen, fromCard);
    // 55.00 less the 42.30 of the sale. The row keeps both figures, so the balance at that moment
    // can be read later.
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = 21"), m("12.70"));
    EXPECT_EQ(money("SELECT CCBefore FROM BookedPayments"), m("55.00"));
    EXPECT_EQ(money("SELECT CCAfter FROM BookedPayments"), m("12.70"));
    execSql(d(), "DELETE FROM BookedPayments");

    // Minutes cards kept out of the statistics: the credit grows, no row, no takings.
    ws().ExcludeMinCardFromStat = true;
    PaymentInput minutes;
    minutes.kind = PaymentKind::MinutesCard;
    minutes.amount = minutes.tendered = m("15.00");
    minutes.memberNumber = 21;
    const Money till = registered();
    BookPayment(*data_, screen, minutes);
    EXPECT_EQ(count("BookedPayments"), 0);
    EXPECT_EQ(money("SELECT Minutes FROM Members WHERE Number = 21"), m("15.00"));
    EXPECT_EQ(registered(), till);
    // Paid above by card: the rest is given back in cash, still out of the takings.
    minutes.paymentMethod = kCard;
    // 20.00 by card for 15.00 of minutes gives 5.00 back. Only the pair of cash-back rows is
    // written, none for the minutes themselves.
    minutes.tendered = m("20.00");
    PaymentHooks yes;
    yes.confirmCashBack = [](Money, int) { return true; };
    BookPayment(*data_, screen, minutes, yes);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{10, m("5.00")}, {11, m("-5.00")}}));
    // The second purchase adds its 15.00 to the first, not the 20.00 that was charged.
    EXPECT_EQ(money("SELECT Minutes FROM Members WHERE Number = 21"), m("30.00"));
    // Cash left the drawer, but the takings must not show it while the minutes card is kept out of
    // them.
    EXPECT_EQ(registered(), till);
}

// The payment is divided by kind of line: 10.00 and 5.00 of products share one row of type 0, and
// the inscription's 5.00 gets a row of type 1.
TEST_P(PaymentBookingTest, CompanyInvoiceSpreadOverAllItsLines) {
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, AmountPaid, Par1) VALUES (5, 2, 0, 2, 20, 0, 1)");
    const int inv = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    const char* lines[][3] = {{"1", "Fitness", "5.00"}, {"0", "Shirt", "10.00"}, {"0", "Socks", "5.00"}};
    for (const auto& l : lines)
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, PriceInclVatTot, AmountPaid) VALUES (?, ?, 9, ?, ?, 0)",
                {inv, QString(l[0]).toInt(), l[1], QString(l[2]).toDouble()});
    // The invoice's own booking, not yet paid, is completed by the payment.
    execSql(d(), "INSERT INTO BookedPayments (Type, Invoice, AmountInclVat, AmountPaid, PaymentStatus) VALUES (0, ?, 20, 0, 0)", {inv});
    // Remembered so that the test can tell a completed booking from a newly inserted one.
    const int own = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    // An export entry waiting for that booking must be marked as done, status 1, once the booking
    // is paid.
    execSql(d(), "INSERT INTO BankExport (IDBP, Status) VALUES (?, 0)", {own});

    PaymentScreenState screen;
    PaymentInput in;
    in.kind = PaymentKind::Products;
    in.paymentMethod = kCard;
    in.amount = in.tendered = m("20.00");
    in.companyNumber = 5;
    in.invoiceId = inv;
    BookPayment(*data_, screen, in);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{0, m("15.00")}, {1, m("5.00")}}));
    // The products' share went into the existing booking, and only the inscription needed a new
    // row. A second product row would count the invoice twice.
    EXPECT_EQ(scalar(d(), "SELECT MIN(ID) FROM BookedPayments").toInt(), own);
    // Both rows carry the company's number and the method, also the old booking, which had
    // neither.
    EXPECT_EQ(count("BookedPayments", "Invoice = ? AND PersNo = 1000005 AND PaymentMethod = ?", {inv, kCard}), 2);
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM InvoiceList WHERE InvoiceNo = ?", {inv}), m("20.00"));
    // Paying an invoice is not a new sale, so no order is written for its lines.
    EXPECT_EQ(count("Orders"), 0);
    EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {inv}), m("20.00"));
    EXPECT_EQ(scalar(d(), "SELECT Status FROM Invoices WHERE ID = ?", {inv}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM BankExport").toInt(), 1);
}

// A composite product's inscription type names a type, not an inscription: priced by hand on the
// invoice, it is paid with the products instead of in a row paying an inscription of that number.
TEST_P(PaymentBookingTest, ACompositesInscriptionTypeOnACompanyInvoiceIsPaidWithTheProducts) {
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, AmountPaid, Par1) VALUES (5, 2, 0, 2, 17, 0, 1)");
    const int inv = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    // ItemType 1 sets this line apart from a plain inscription line: its ProdNo 8 is a type,
    // although ProdType is 1 on both.
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ItemType, ProdNo, ProdName, PriceInclVatTot, AmountPaid) "
                 "VALUES (?, 1, 1, 8, 'Box: fitness', 2, 0)", {inv});
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, PriceInclVatTot, AmountPaid) VALUES (?, 1, 9, 'Fitness', 5, 0)",
            {inv});
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, PriceInclVatTot, AmountPaid) VALUES (?, 0, 3, 'Shirt', 10, 0)",
            {inv});
    PaymentScreenState screen;
    PaymentInput in;
    in.kind = PaymentKind::Products;
    in.paymentMethod = kCard;
    in.amount = in.tendered = m("17.00");
    in.companyNumber = 5;
    in.invoiceId = inv;
    BookPayment(*data_, screen, in);
    // The composite's 2.00 joins the shirt's 10.00 in the product row, and the real inscription
    // keeps its 5.00.
    EXPECT_EQ(rows(), (std::vector<std::pair<int, Money>>{{0, m("12.00")}, {1, m("5.00")}}));
    // A row of type 1 names an inscription in SubsOrderNo, so an 8 here would credit an
    // inscription that was never on the invoice.
    EXPECT_EQ(count("BookedPayments", "Type = 1 AND SubsOrderNo = 8"), 0);
    EXPECT_EQ(count("BookedPayments", "Type = 1 AND SubsOrderNo = 9"), 1);
}

// A member's invoice paid in cash completes its one unpaid booking, amounts kept.
TEST_P(PaymentBookingTest, InvoicePaymentCompletesItsUnpaidBooking) {
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, Exclvat, AmountPaid) VALUES (21, 0, 0, 2, 20, 16.53, 0)");
    const int inv = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    execSql(d(), "INSERT INTO BookedPayments (Type, Invoice, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, PaymentStatus) "
                 "VALUES (0, ?, 16.53, 3.47, 20, 0, 0)", {inv});
    const int own = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    execSql(d(), "INSERT INTO BankExport (IDBP, Status) VALUES (?, 0)", {own});
    PaymentScreenState screen;
    // No payment method is set, and the row is expected to end up as cash, which is therefore the
    // default.
    PaymentInput in;
    in.amount = in.tendered = m("20.00");
    in.memberNumber = 21;
    in.invoiceId = inv;
    BookPayment(*data_, screen, in);
    // Completed in place: a second row beside the unpaid one would leave a debt standing that has
    // been paid.
    EXPECT_EQ(count("BookedPayments"), 1);
    const QVariantMap row = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {own}).front();
    EXPECT_EQ(Money::fromVariant(valueOf(row, "AmountInclVat")), m("20.00"));
    // The split written with the booking is kept and not worked out anew.
    EXPECT_EQ(Money::fromVariant(valueOf(row, "AmountExclVat")), m("16.53"));
    EXPECT_EQ(Money::fromVariant(valueOf(row, "AmountPaid")), m("20.00"));
    EXPECT_EQ(valueOf(row, "PaymentStatus").toInt(), 1);
    EXPECT_EQ(valueOf(row, "PaymentMethod").toInt(), pmCash);
    EXPECT_EQ(count("Orders"), 0);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM Invoices WHERE ID = ?", {inv}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM BankExport").toInt(), 1);
    EXPECT_EQ(registered(), m("20.00"));
}

// A fault at the last writes of a booking (the till's takings, the club-card balances on the
// row) takes back everything written before it: order, lines, stock, counter, rows, balance.
TEST_P(PaymentBookingTest, AFailureAtTheLastWriteLeavesNothing) {
    const bool pg = GetParam() == Engine::PostgreSQL;
    // The function is shared by both triggers and created once, outside the loop.
    if (pg) execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    execSql(d(), "INSERT INTO Members (Number, Amount) VALUES (?, 100)", {21});
    // Cash fails when the takings are added to the session. The club card touches no till and
    // fails when the balances before and after are written back to its payment row.
    const struct { int pm; const char* table; } cases[] = {{pmCash, "cashreg"}, {pmCLUBCARD, "BookedPayments"}};
    for (const auto& c : cases) {
        const QString trigger = QStringLiteral("refuse_%1").arg(c.pm);
        if (pg)
            execSql(d(), QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION refuse_row()")
                             .arg(trigger, QString::fromLatin1(c.table).toLower()));
        else
            execSql(d(), QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger, c.table));
        PaymentScreenState screen;
        PaymentInput in = sale(c.pm, "42.30");
        in.memberNumber = 21;
        EXPECT_THROW(BookPayment(*data_, screen, in), DbError) << c.pm;
        EXPECT_EQ(count("Orders") + count("OrdersList") + count("ProdCounter") + count("BookedPayments"), 0) << c.pm;
        EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {counted_}).toInt(), 1) << c.pm;
        // The balance was lowered by 42.30 within the same transaction and must be back at 100.00.
        EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = 21"), m("100.00")) << c.pm;
        EXPECT_EQ(registered(), Money()) << c.pm;
        EXPECT_FALSE(screen.orderWritten) << c.pm;
        // Dropped before the next case, since the cash trigger and the club card trigger must not
        // both be in place. PostgreSQL also wants the table named here.
        execSql(d(), pg ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger, QString::fromLatin1(c.table).toLower())
                        : QStringLiteral("DROP TRIGGER %1").arg(trigger));
    }
}

// Monthly direct debit: the amount joins the client's next debit as a payment row of the kind
// paid; what it pays for is settled now; no booked payment, no cash in the till.
TEST_P(PaymentBookingTest, DirectDebitAddsToTheNextDebit) {
    execSql(d(), "INSERT INTO Members (Number, Amount) VALUES (?, 5)", {21});
    execSql(d(), "INSERT INTO MShipsTypes (Name) VALUES ('Gold')");
    const int type = scalar(d(), "SELECT MAX(ID) FROM MShipsTypes").toInt();
    execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, PriceInclVat, Amountpaid, VATPercent, PaymentPeriods) VALUES (21, ?, 100, 0, 21, 1)",
            {type});
    const int ms = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    execSql(d(), "INSERT INTO Resourses (Name, VatPercent) VALUES ('Court 1', 21)");
    const int res = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
    execSql(d(), "INSERT INTO ReservDetails (resDate, Status) VALUES (?, 0)", {kDay});
    const int line = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();

    PaymentScreenState saleScreen;
    PaymentInput sold = sale(pmMONTHLY, "42.30");
    sold.memberNumber = 21;
    const BookingOutcome out = BookPayment(*data_, saleScreen, sold);
    EXPECT_EQ(out.result, BookingResult::Booked);
    EXPECT_TRUE(saleScreen.booked);
    // The sale still writes its order with both lines; only the payment is deferred.
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM Orders WHERE OrderNo = ?", {saleScreen.orderNo}).toInt(), pmMONTHLY);
    EXPECT_EQ(count("OrdersList", "OrderNo = ?", {saleScreen.orderNo}), 2);

    PaymentScreenState screen;
    PaymentInput mship;
    mship.kind = PaymentKind::Membership;
    mship.paymentMethod = pmMONTHLY;
    mship.amount = mship.tendered = m("100.00");
    mship.date = kDay;
    mship.memberNumber = 21;
    mship.membershipId = ms;
    BookPayment(*data_, screen, mship);
    PaymentInput r;
    r.kind = PaymentKind::Reservation;
    r.paymentMethod = pmMONTHLY;
    r.amount = r.tendered = m("10.00");
    r.date = kDay;
    r.memberNumber = 21;
    r.reservation = {res, 21, 0, 2, m("5.00"), line};
    BookPayment(*data_, screen, r);
    PaymentInput top;
    top.kind = PaymentKind::ClubCard;
    top.paymentMethod = pmMONTHLY;
    top.amount = top.tendered = m("50.00");
    top.date = kDay;
    top.memberNumber = 21;
    BookPayment(*data_, screen, top);

    EXPECT_EQ(count("BookedPayments"), 0);
    EXPECT_EQ(registered(), Money());
    // The rows are listed in the order of the payments. VAT follows the rate of each item, such as
    // 10.00 / 1.21 = 8.26 and 1.74, the sale sums its two lines to 5.91, and the top-up carries
    // none. A name made of digits is the number of a caption.
    const struct { int type; int subs; const char* incl; const char* vat; const char* excl; const char* name; } rowsWanted[] = {
        {0, saleScreen.orderNo, "42.30", "5.91", "36.39", "177"},
        {3, ms, "100.00", "17.36", "82.64", "Gold"},
        {5, res, "10.00", "1.74", "8.26", "Court 1"},
        {2, 0, "50.00", "0.00", "50.00", "129"},
    };
    QSqlQuery q = execSql(d(), "SELECT Type, OrderNoSubscrID, AmountInclVAT, AmountVAT, AmountExclvat, Name, ClientID, ActDate, Booked, "
                               "AmountPaid FROM MonthlyPayments ORDER BY ID");
    for (const auto& w : rowsWanted) {
        // Stops at a missing row, because reading values from it would only produce misleading
        // failures.
        ASSERT_TRUE(q.next()) << w.type;
        EXPECT_EQ(q.value(0).toInt(), w.type);
        EXPECT_EQ(q.value(1).toInt(), w.subs) << w.type;
        EXPECT_EQ(Money::fromVariant(q.value(2)), m(w.incl)) << w.type;
        EXPECT_EQ(Money::fromVariant(q.value(3)), m(w.vat)) << w.type;
        EXPECT_EQ(Money::fromVariant(q.value(4)), m(w.excl)) << w.type;
        const QString name = QString::fromLatin1(w.name);
        // Caption texts are looked up at run time, so the test does not depend on their wording;
        // names such as Gold are compared as they are.
        EXPECT_EQ(q.value(5).toString(), name.at(0).isDigit() ? GetCaption(name.toInt()) : name) << w.type;
        EXPECT_EQ(q.value(6).toInt(), 21) << w.type;
        EXPECT_EQ(q.value(7).toDate(), kDay) << w.type;
        // Not booked and nothing paid: the row is a debt that the next debit has yet to collect.
        EXPECT_FALSE(q.value(8).toBool()) << w.type;
        EXPECT_EQ(Money::fromVariant(q.value(9)), Money()) << w.type;
    }
    // No fifth row, so no payment was added twice.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(money("SELECT Amountpaid FROM MemberShips WHERE ID = ?", {ms}), m("100.00"));
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(), 5);
    // The 50.00 is on the card at once, on top of the 5.00, although the money has not been
    // collected yet.
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = 21"), m("55.00"));
}

// An instalment, an invoice, a booking line or a membership paid from two desks at once is paid
// once: the desk that comes second finds it paid and books nothing.
TEST_P(PaymentBookingTest, TwoDesksNeverPayOneThingTwice) {
    execSql(d(), "INSERT INTO Members (Number) VALUES (?)", {21});
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, AmountExclvat, AmountVAT, "
                 "AmountInclVAT, AmountPaid, Booked) VALUES (1, 40, 21, 'Fitness', 1, 24.79, 5.21, 30, 0, ?)",
            {false});
    const int instalment = scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, Exclvat, AmountPaid) VALUES (21, 0, 0, 2, 20, 16.53, 0)");
    const int invoice = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    // Builds a new input on each call, so the desks share no input object while they run.
    const auto instalmentPayment = [&] {
        PaymentInput in;
        in.kind = PaymentKind::Inscription;
        in.amount = in.tendered = m("30.00");
        in.date = kDay;
        in.memberNumber = 21;
        in.salesDay = salesDay_;
        in.monthlyPaymentIds = {instalment};
        return in;
    };
    const auto invoicePayment = [&] {
        PaymentInput in;
        in.amount = in.tendered = m("20.00");
        in.memberNumber = 21;
        in.salesDay = salesDay_;
        in.invoiceId = invoice;
        return in;
    };
    execSql(d(), "INSERT INTO Resourses (Name, VatPercent) VALUES ('Court 1', 21)");
    const int res = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
    execSql(d(), "INSERT INTO ReservDetails (resDate, Status) VALUES (?, 0)", {kDay});
    const int line = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    const auto reservationPayment = [&] {
        PaymentInput in;
        in.kind = PaymentKind::Reservation;
        in.amount = in.tendered = m("25.00");
        in.memberNumber = 21;
        in.salesDay = salesDay_;
        in.reservation = {res, 21, 0, 2, m("12.50"), line};
        return in;
    };
    execSql(d(), "INSERT INTO MShipsTypes (Name) VALUES ('Gold')");
    // The membership is to be paid in 2 periods but has no instalment rows here, so its own paid
    // amount has to show that it is settled.
    execSql(d(), "INSERT INTO MemberShips (MShipID, ClientID, VATPercent, PriceInclVat, AmountInclVat2, PaymentPeriods) "
                 "VALUES ((SELECT MAX(ID) FROM MShipsTypes), 21, 21, 60, 60, 2)");
    const int membership = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    const auto membershipPayment = [&] {
        PaymentInput in;
        in.kind = PaymentKind::Membership;
        in.amount = in.tendered = m("60.00");
        in.date = kDay;
        in.memberNumber = 21;
        in.salesDay = salesDay_;
        in.membershipId = membership;
        return in;
    };
    // The lambdas have different types, so they are wrapped in std::function to fit one list.
    for (const auto& payment : {std::function<PaymentInput()>(instalmentPayment), std::function<PaymentInput()>(invoicePayment),
                                std::function<PaymentInput()>(reservationPayment), std::function<PaymentInput()>(membershipPayment)}) {
        // Leaves the rows of this round alone in the table, so a count of 1 means one desk booked.
        execSql(d(), "DELETE FROM BookedPayments");
        const Money before = registered();
        constexpr int kDesks = 2;
        QString failures[kDesks];
        // Each desk writes its own element, so the results need no lock.
        BookingResult results[kDesks];
        runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
            PaymentScreenState screen;
            results[desk] = BookPayment(data, screen, payment()).result;
        });
        for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        // Either desk may come first, so the results are counted and not checked by position.
        EXPECT_EQ(std::count(std::begin(results), std::end(results), BookingResult::Booked), 1);
        EXPECT_EQ(std::count(std::begin(results), std::end(results), BookingResult::AlreadyPaid), 1);
        EXPECT_EQ(count("BookedPayments"), 1);
        // The till grew by one payment; the cash of the losing desk must not be added.
        EXPECT_EQ(registered(), before + payment().tendered);
    }
    EXPECT_EQ(money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {instalment}), m("30.00"));
    EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {invoice}), m("20.00"));
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(), srBOOKED);
    EXPECT_EQ(money("SELECT Amountpaid FROM MemberShips WHERE ID = ?", {membership}), m("60.00"));
    // One desk after the other: the same.
    PaymentScreenState screen;
    // The instalment was paid in the first round, so a later attempt without any race gets the
    // same answer.
    const BookingOutcome again = BookPayment(*data_, screen, instalmentPayment());
    EXPECT_EQ(again.result, BookingResult::AlreadyPaid);
    EXPECT_TRUE(screen.ticketPayments.empty());
    // The one row is still the membership's from the last round, since the refused payment added
    // none.
    EXPECT_EQ(count("BookedPayments"), 1);
}

// Covers the lookup by point of sale first and then by user. The opener is called only when no
// session is found and opening is allowed.
TEST_P(PaymentBookingTest, CashSessionFoundOrOpened) {
    // The fixture's session belongs to point of sale 2, so at 4 there is none yet.
    ws().Pos = 4;
    int asked = 0;
    // Stands in for the dialog: it opens the session itself and returns true, after which the
    // lookup has to find it.
    const auto opener = [&](const std::optional<CashSession>&) {
        ++asked;
        OpenCashSession(*data_, 4, 7, m("100.00"), kDay);
        return true;
    };
    // With true the call only looks and does not ask; asked is still 1 after the next call, which
    // shows the opener was not used here.
    EXPECT_FALSE(EnsureCashSessionOpen(*data_, true, opener));
    const auto opened = EnsureCashSessionOpen(*data_, false, opener);
    ASSERT_TRUE(opened);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened->dateIn, kDay);
    // An open session is returned as it is, without asking again.
    EXPECT_EQ(EnsureCashSessionOpen(*data_, false, opener)->salesDay, opened->salesDay);
    EXPECT_EQ(asked, 1);
    // Sessions per user: the user's own, whatever point of sale opened it.
    ws().CashOpening = 1;
    CurrentUser().Number = 8;
    // User 8 has no session, and an opener that returns false leaves the result empty.
    EXPECT_FALSE(EnsureCashSessionOpen(*data_, false, [](const std::optional<CashSession>&) { return false; }));
    CurrentUser().Number = 7;
    EXPECT_TRUE(EnsureCashSessionOpen(*data_, true, {}));
    // A staff member named apart from the program's login: his session, not the login's.
    CurrentUser().Number = 8;
    ASSERT_TRUE(EnsureCashSessionOpen(*data_, 7, true, {}));
    // User 7 has two open sessions by now, from points of sale 2 and 4; at 4 the one opened there
    // is expected.
    EXPECT_EQ(EnsureCashSessionOpen(*data_, 7, true, {})->salesDay, opened->salesDay);
    EXPECT_FALSE(EnsureCashSessionOpen(*data_, 9, true, {}));
    asked = 0;
    // Counts the call and declines, so the opener must be asked exactly once and not again after
    // the refusal.
    EXPECT_FALSE(EnsureCashSessionOpen(*data_, 9, false, [&](const std::optional<CashSession>&) { return ++asked, false; }));
    EXPECT_EQ(asked, 1);
}

}  // namespace

// Without this the parameterized tests above would have no engine to run on.
VELDESK_INSTANTIATE_ENGINES(PaymentBookingTest);
