// ORDER from a handheld: a sale booked whole in one transaction before it is answered (the order
// and its lines at the catalogue's or the member's prices, one closed booked payment, the cash
// session's takings or the club card claimed within its credit, the stock never below 0), or
// refused with nothing kept; a table's lines paid only while they are open on it, the rest of the
// table keeping its bill; a desk and a handheld paying one table at once pay it once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/ledger_hooks.h"
#include "ledger/table_orders.h"
#include "online/handheld_order.h"
#include "pos/restaurant_tables.h"
#include "pos/table_payment.h"
#include "tests/support/handheld_test_context.h"
#include "tests/support/test_db.h"

#include <atomic>

namespace vd {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in Money's own namespace.
// With it a failed comparison prints the amount as text instead of the object's bytes.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

constexpr int kPos = 2;
constexpr int kWaiter = 7;
constexpr int kMember = 21;
// Requests carry this identification, while the books store the member's number: 4021 is sent and
// 21 ends up in PersNo. The two differ so that a mix-up of them fails a check.
constexpr int kIdMethod = 4021;
// Products by the IDs the handhelds send.
constexpr int kCola = 12;      // 2.50 (2.36 without VAT), counted
constexpr int kSoup = 7;       // 1.50, a dish
// Two of these make 35.00, which takes a card of 10.00 to exactly -25.00.
constexpr int kMenu = 40;      // 17.50
// One of these is a cent more than two menus, so the same card would end at -25.01.
constexpr int kWine = 41;      // 35.01
constexpr int kOpen = 30;      // an open price
constexpr int kGone = 31;      // deleted

// Amounts are written as text, so that an expected sum is stated to the cent and does not pass
// through a double.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Builds an ORDER request. The fields are payment method, amount handed over, member
// identification (0 for a guest) and table (0 for a counter sale). After byte 2 comes the number
// of lines, then product ID, amount and line total for each: "1;12;2;5.00" is one line of two
// colas for 5.00 together.
QByteArray order(const char* fields, const char* lines) { return QByteArray("ORDER ") + fields + " \x02" + lines; }

// Sets up one point of sale with an open cash session, a waiter, a member with 10.00 on the card,
// six products and one empty table, the same for each test. The tests send requests through a
// HandheldTestContext and then read the tables directly, so a reply is checked against what was
// really stored. The helpers below put lines on a table and read the amounts that a booking moves.
class HandheldOrderTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base may leave no database. Returning here does not stop the test body from running,
        // which is why each test repeats this check first.
        if (!data_) return;
        // The texts compared, such as "10.00" on a bill, are written with a point, so the
        // separator is fixed here whatever the machine's locale. It outlives the fixture, hence
        // the reset in TearDown.
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = kPos;
        CurrentUser().Number = kWaiter;
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, AccessLevel) VALUES (?, 'w1', 'Walt', 2)", {kWaiter});
        // Status 1 ties the member to the 10 % reduction on cola set up below. The balance of 10
        // is the start of every card sum in these tests.
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, LastName, Amount, Status) VALUES (?, ?, 'Ann', 'Other', 10, 1)",
                {kMember, kIdMethod});
        // Only kPos gets an open session. The case that sells from point of sale 5 relies on there
        // being none.
        salesDay_ = OpenCashSession(*data_, kPos, kWaiter, Money(), QDate::currentDate());
        // The price without VAT is the rounded one: 2.50 / 1.06 = 2.358, stored as 2.36.
        product(kCola, "Cola", m("2.50").toVariant(), m("2.36").toVariant(), 6, true, false);
        product(kSoup, "Soup", m("1.50").toVariant(), m("1.42").toVariant(), 6, false, true);
        product(kMenu, "Menu", m("17.50").toVariant(), m("16.51").toVariant(), 6, false, false);
        product(kWine, "Wine", m("35.01").toVariant(), m("28.93").toVariant(), 21, false, false);
        // Both prices are NULL, not 0: that is what makes this an open price, for which the amount
        // sent by the handheld is booked.
        product(kOpen, "Extra", QVariant(), QVariant(), 21, false, false);
        product(kGone, "Old", m("1.00").toVariant(), m("0.83").toVariant(), 21, false, false);
        // The row stays in Products and is only marked, so this case differs from ID 999, which
        // has no row at all.
        execSql(d(), "UPDATE Products SET Deleted = ? WHERE ID = ?", {true, kGone});
        // Status 1 pays cola 10 % less.
        execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (?, 1, 10)", {kCola});
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest) VALUES (?, 'Window', 3, ?, ?)", {kPos, false, false});
        // The row was inserted just before, so the highest ID is its own.
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
        // The login state that the tests hand to execute. A test that changes a field of it works
        // on a copy.
        client_ = HandheldTestContext::loggedIn(QStringLiteral("w1"), kWaiter, kPos);
    }
    void TearDown() override {
        // Sets the separator back to a null character, so that the point chosen in SetUp does not
        // reach later tests.
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    // Inserts a product under a fixed ID, because the requests name products by ID. The stock
    // starts at 5 for all, so selling two of a counted product must leave 3.
    void product(int id, const char* name, const QVariant& incl, const QVariant& excl, double vat, bool counted, bool dish) {
        execSql(d(), "INSERT INTO Products (ID, Type, Name, PriceInclVAT, Price, Vat, IsCounted, Stock, Dish, Deleted) VALUES (?, 1, ?, ?, ?, ?, ?, 5, ?, ?)",
                {id, name, incl, excl, vat, counted, dish, false});
    }
    // Puts an open line on a table. The total is for the whole line and the unit for one piece:
    // two colas charged at 4.00 have a unit of 2.00. The VAT is 6 % here whatever the product.
    // With a clientId the line counts as a member's round already paid on the card, and ORDER must
    // not take it again.
    int line(int tableId, int productId, double amount, const char* total, const char* unit, int clientId = 0) {
        NewTableLine l;
        l.productsNo = productId;
        l.productName = QStringLiteral("line");
        l.amount = amount;
        l.priceInclVat = m(total);
        l.price = m(unit);
        l.vatPercent = 6;
        l.waiterId = kWaiter;
        l.clientId = clientId;
        return AddTableLine(*data_, tableId, l);
    }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    // A NULL reads as 0 here. Checks that must tell the two apart use isNull on the query or IS
    // NULL in the SQL.
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    // Reads the takings of the fixture's session alone. COALESCE covers a session whose Registered
    // is still NULL.
    Money registered() const { return money("SELECT COALESCE(Registered, 0) FROM cashreg WHERE SalesDay = ?", {salesDay_}); }
    Money card() const { return money("SELECT Amount FROM Members WHERE Number = ?", {kMember}); }
    int stock(int id) const { return count("SELECT Stock FROM Products WHERE ID = ?", {id}); }
    int orders() const { return count("SELECT COUNT(*) FROM Orders"); }
    // Everything a booking writes, to prove a refusal wrote none of it.
    struct Books {
        int orders, lines, payments, stock;
        Money registered, card;
        // The defaulted comparison covers every field, so a field added here is compared without
        // further work. The values in books() must then follow the same order as the declarations.
        bool operator==(const Books&) const = default;
    };
    // Takes a snapshot to compare before and after a request. The stock is the cola's alone, and
    // the lines on tables are not part of it, so tests on tables count TableList as well.
    Books books() const {
        return {orders(), count("SELECT COUNT(*) FROM OrdersList"), count("SELECT COUNT(*) FROM BookedPayments"), stock(kCola), registered(), card()};
    }

    int salesDay_ = 0;
    int table_ = 0;
    HandheldClient client_;
};

// Follows one cash sale through every table it writes: the order, its line, the payment, the
// session's takings and the stock. Two colas at 2.50 give 5.00; at 6 % the VAT inside is 5.00 x 6
// / 106 = 0.28, which leaves 4.72.
TEST_P(HandheldOrderTest, ACounterSaleIsBookedWholeBeforeItIsAnswered) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    EXPECT_EQ(ctx.execute(client_, order("1 10.00 0 0", "1;12;2;5.00")), "ORDERACCEPTED");
    ASSERT_EQ(orders(), 1);
    const int no = count("SELECT OrderNo FROM Orders");
    QSqlQuery o = execSql(d(), "SELECT AmountInclVAT, AmountVAT, AmountExclVAT, Booked, UserID, POS, PaymentMethod, SalesDay, PersNo, SaleDate "
                               "FROM Orders");
    // Stops the test here if there is no row, since the values read below would mean nothing.
    ASSERT_TRUE(o.next());
    EXPECT_EQ(Money::fromVariant(o.value(0)), m("5.00"));
    EXPECT_EQ(Money::fromVariant(o.value(1)), m("0.28"));
    EXPECT_EQ(Money::fromVariant(o.value(2)), m("4.72"));
    EXPECT_TRUE(o.value(3).toBool());
    EXPECT_EQ(o.value(4).toInt(), kWaiter);
    EXPECT_EQ(o.value(5).toInt(), kPos);
    EXPECT_EQ(o.value(6).toInt(), pmCash);
    EXPECT_EQ(o.value(7).toInt(), salesDay_);
    // A guest's sale carries member number 0.
    EXPECT_EQ(o.value(8).toInt(), 0);
    EXPECT_EQ(o.value(9).toDate(), QDate::currentDate());
    QSqlQuery l = execSql(d(), "SELECT ProductsNo, ProductName, Amount, PriceInclVAT, Price, PriceExclVAT, VATproc, OrderNo, Pos FROM OrdersList");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), kCola);
    EXPECT_EQ(l.value(1).toString(), "Cola");
    EXPECT_EQ(l.value(2).toDouble(), 2);
    // PriceInclVAT holds the line's total and Price the price of one piece, so 5.00 and 2.50
    // belong to the same line.
    EXPECT_EQ(Money::fromVariant(l.value(3)), m("5.00"));
    EXPECT_EQ(Money::fromVariant(l.value(4)), m("2.50"));
    EXPECT_EQ(Money::fromVariant(l.value(5)), m("4.72"));
    EXPECT_EQ(l.value(6).toDouble(), 6);
    EXPECT_EQ(l.value(7).toInt(), no);
    EXPECT_EQ(l.value(8).toInt(), kPos);
    EXPECT_FALSE(l.next());
    QSqlQuery p = execSql(d(), "SELECT Type, SubsOrderNo, AmountInclVat, AmountPaid, AmountVat, AmountExclVat, UserId, Pos, PaymentMethod, "
                               "Salesday, PaymentStatus, PersNo, BookTime, CCBefore FROM BookedPayments");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toInt(), ptPRODUCT);
    // SubsOrderNo is what ties the payment to its order.
    EXPECT_EQ(p.value(1).toInt(), no);
    EXPECT_EQ(Money::fromVariant(p.value(2)), m("5.00"));
    EXPECT_EQ(Money::fromVariant(p.value(3)), m("5.00"));
    EXPECT_EQ(Money::fromVariant(p.value(4)), m("0.28"));
    EXPECT_EQ(Money::fromVariant(p.value(5)), m("4.72"));
    EXPECT_EQ(p.value(6).toInt(), kWaiter);
    EXPECT_EQ(p.value(7).toInt(), kPos);
    EXPECT_EQ(p.value(8).toInt(), pmCash);
    EXPECT_EQ(p.value(9).toInt(), salesDay_);
    EXPECT_EQ(p.value(10).toInt(), psCLOSED);
    EXPECT_EQ(p.value(11).toInt(), 0);
    EXPECT_FALSE(p.value(12).isNull());
    // The card's balance is recorded only when the card pays. For cash it stays NULL, not 0.
    EXPECT_TRUE(p.value(13).isNull());
    EXPECT_FALSE(p.next());
    EXPECT_EQ(registered(), m("5.00"));
    // Five in stock less the two sold.
    EXPECT_EQ(stock(kCola), 3);
    // A cash sale to a guest leaves the member's card alone.
    EXPECT_EQ(card(), m("10.00"));
    // The answer went out once, and only the answer: the bill follows it.
    ASSERT_EQ(ctx.wire.size(), 1);
    // On the wire the reply ends in byte 3, which is not part of the text that execute returns.
    EXPECT_EQ(ctx.wire.front(), QByteArray("ORDERACCEPTED\x03"));
}

// Request → reply and what moved: the order's total, its first line, the payment method stored,
// the member, the takings and the club card.
TEST_P(HandheldOrderTest, SalesAreBookedAtTheirPricesOrRefusedWithNothingKept) {
    if (!data_) return;
    // One request with the state it starts from and what it must leave behind. A nullptr total
    // marks a row that books nothing; its unit price, method and member number are then not looked
    // at.
    struct Case {
        const char* what;
        const char* fields;
        const char* lines;
        const char* balance;   // the card before the request
        int pos;
        const char* reply;
        const char* total;     // nullptr: nothing booked
        const char* unitPrice; // the first line's Price
        int method;
        int persNo;
        const char* taken;     // the takings' growth
        const char* cardAfter;
    };
    // The member's row, traced: cola costs him 2.50 less 10 %, so 2.25, and two make 4.50; with a
    // soup at 1.50 the order is 6.00, although the handheld sent 5.00 for the colas. The rows
    // around the credit fix two limits: the card may end at -25.00 but not at -25.01, and a card
    // that already stands at -25.00 is refused even an order of 0.00, while one at -24.99 is not.
    const Case cases[] = {
        {"a guest's wrong price is the catalogue's", "1 10.00 0 0", "1;12;2;9.99", "10", kPos, "ORDERACCEPTED", "5.00", "2.50", 1, 0, "5.00", "10.00"},
        {"an open price takes the amount sent", "1 10.00 0 0", "1;30;2;4.20", "10", kPos, "ORDERACCEPTED", "4.20", "2.10", 1, 0, "4.20", "10.00"},
        {"a member pays his member price", "1 10.00 4021 0", "2;12;2;5.00;7;1;1.50", "10", kPos, "ORDERACCEPTED", "6.00", "2.25", 1, kMember, "6.00", "10.00"},
        {"the card carries down to minus MaxCredit", "2 35.00 4021 0", "1;40;2;35.00", "10", kPos, "ORDERACCEPTED", "35.00", "17.50", 2, kMember, "0.00", "-25.00"},
        {"a cent more is refused", "2 35.01 4021 0", "1;41;1;35.01", "10", kPos, "NOMONEY", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a card at its limit pays nothing more", "2 5.00 4021 0", "1;12;1;2.50", "-25", kPos, "NOMONEY", nullptr, nullptr, 0, 0, "0.00", "-25.00"},
        {"a card at its limit pays not even 0.00", "2 0.00 4021 0", "1;30;1;0.00", "-25", kPos, "NOMONEY", nullptr, nullptr, 0, 0, "0.00", "-25.00"},
        {"a cent above its limit it pays 0.00", "2 0.00 4021 0", "1;30;1;0.00", "-24.99", kPos, "ORDERACCEPTED", "0.00", "0.00", 2, kMember, "0.00", "-24.99"},
        {"another method moves neither till nor card", "5 10.00 0 0", "1;12;1;2.50", "10", kPos, "ORDERACCEPTED", "2.50", "2.50", 5, 0, "0.00", "10.00"},
        {"a direct debit nobody would collect", "3 10.00 4021 0", "1;12;1;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"the basket, paid later", "777 10.00 4021 0", "1;12;1;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a payment method the club does not have", "99 10.00 0 0", "1;12;1;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"an order of nothing is taken, nothing booked", "1 0 0 0", "0", "10", kPos, "ORDERACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a count that is no number orders nothing", "1 0 0 0", "x;12;1;2.50", "10", kPos, "ORDERACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"no member has the identification", "1 10.00 999 0", "1;12;2;5.00", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a club card without a member", "2 10.00 0 0", "1;12;2;5.00", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a deleted product", "1 10.00 0 0", "2;12;1;2.50;31;1;1.00", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"no such product", "1 10.00 0 0", "1;999;1;1.00", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a list shorter than its count", "1 10.00 0 0", "2;12;1;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"an amount that is no whole number", "1 10.00 0 0", "1;12;1.5;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a payment method that is no number", "x 10.00 0 0", "1;12;1;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a table that is no number", "1 10.00 0 x", "1;12;1;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"an identification that is no number sells to a guest", "1 10.00 ab 0", "1;12;1;2.50", "10", kPos, "ORDERACCEPTED", "2.50", "2.50", 1, 0, "2.50", "10.00"},
        {"nor pays a club card", "2 10.00 ab 0", "1;12;1;2.50", "10", kPos, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
        {"a point of sale without open session", "1 10.00 0 0", "1;12;1;2.50", "10", 5, "ORDERNOTACCEPTED", nullptr, nullptr, 0, 0, "0.00", "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The card is set afresh for each row because earlier rows may have charged it. Orders,
        // payments and takings add up over the loop and are therefore compared as differences.
        execSql(d(), "UPDATE Members SET Amount = ? WHERE Number = ?", {m(c.balance).toVariant(), kMember});
        const int ordersBefore = orders();
        const int paymentsBefore = count("SELECT COUNT(*) FROM BookedPayments");
        const Money takingsBefore = registered();
        HandheldTestContext ctx(*data_);
        // A copy, so that the point of sale set for one row does not carry over to the next.
        HandheldClient client = client_;
        client.Pos = c.pos;
        EXPECT_EQ(ctx.execute(client, order(c.fields, c.lines)), QString::fromLatin1(c.reply));
        // Checked for refused rows too: a refusal must leave the takings and the card as they
        // were.
        EXPECT_EQ(registered() - takingsBefore, m(c.taken));
        EXPECT_EQ(card(), m(c.cardAfter));
        // Also covers the rows that are answered ORDERACCEPTED but order nothing: accepted does
        // not mean that an order was written.
        if (!c.total) {
            EXPECT_EQ(orders(), ordersBefore);
            EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), paymentsBefore);
            continue;
        }
        ASSERT_EQ(orders(), ordersBefore + 1);
        const int no = count("SELECT MAX(OrderNo) FROM Orders");
        EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders WHERE OrderNo = ?", {no}), m(c.total));
        EXPECT_EQ(count("SELECT PaymentMethod FROM Orders WHERE OrderNo = ?", {no}), c.method);
        EXPECT_EQ(count("SELECT PersNo FROM Orders WHERE OrderNo = ?", {no}), c.persNo);
        // Sorted by IDN so that the first row is the order's first line, the one the table's unit
        // price is given for.
        EXPECT_EQ(money("SELECT Price FROM OrdersList WHERE OrderNo = ? ORDER BY IDN", {no}), m(c.unitPrice));
        // The lines must add up to the order's total, so a member's reduction has to be in the
        // lines themselves.
        EXPECT_EQ(money("SELECT SUM(PriceInclVAT) FROM OrdersList WHERE OrderNo = ?", {no}), m(c.total));
        QSqlQuery p = execSql(d(), "SELECT AmountPaid, PaymentMethod, PersNo, CCBefore, CCAfter FROM BookedPayments WHERE SubsOrderNo = ? AND Type = 0",
                              {no});
        ASSERT_TRUE(p.next());
        EXPECT_EQ(Money::fromVariant(p.value(0)), m(c.total));
        EXPECT_EQ(p.value(1).toInt(), c.method);
        EXPECT_EQ(p.value(2).toInt(), c.persNo);
        // Only a card payment keeps the balance before and after. In the row at MaxCredit these
        // are 10.00 and -25.00.
        if (c.method == pmCLUBCARD) {
            EXPECT_EQ(Money::fromVariant(p.value(3)), m(c.balance));
            EXPECT_EQ(Money::fromVariant(p.value(4)), m(c.cardAfter));
        } else {
            EXPECT_TRUE(p.value(3).isNull());
        }
    }
}

// The bill and the bar's table-order tickets print after the answer, from what was booked.
TEST_P(HandheldOrderTest, TheBillAndTheBarsTicketsPrintAfterTheAnswer) {
    if (!data_) return;
    using Kind = HandheldPrinterKind;
    // The settings that decide what is printed, and the number of bills and bar tickets expected
    // from them.
    struct Case {
        const char* what;
        const char* fields;
        bool orderTickets;   // PrintOrderTicket and TableOrderTicket on, TablePrinter set
        bool notKitchen;     // NotKitchenOrder
        const char* lines;
        int bills, barTickets;
    };
    const Case cases[] = {
        {"a bill only", "1 10.00 0 0", false, false, "1;12;2;5.00", 1, 0},
        {"the bar's two copies", "1 10.00 0 0", true, false, "1;12;2;5.00", 1, 2},
        {"dishes only leave the bar nothing", "1 10.00 0 0", true, true, "1;7;1;1.50", 1, 0},
        {"a handed-over amount that does not read fails the bill alone", "1 ten 0 0", false, false, "1;12;1;2.50", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandheldTestContext ctx(*data_);
        ctx.editSettings().PrintOrderTicket = c.orderTickets;
        ctx.editSettings().TableOrderTicket = c.orderTickets;
        ctx.editSettings().TablePrinter = c.orderTickets ? 1 : -1;
        ctx.editSettings().NotKitchenOrder = c.notKitchen;
        // Holds the print jobs back until runJobs, so that the test can look between the answer
        // and the printing.
        ctx.runJobsAtOnce = false;
        const int before = orders();
        // The row with "ten" is accepted and booked like the others. The amount handed over
        // matters to the bill alone, so only the bill is lost.
        EXPECT_EQ(ctx.execute(client_, order(c.fields, c.lines)), "ORDERACCEPTED");
        EXPECT_EQ(orders(), before + 1);
        // Answered before anything printed.
        EXPECT_EQ(ctx.wire, QList<QByteArray>{QByteArray("ORDERACCEPTED\x03")});
        // The answer is out and the printer has had nothing yet: a slow or failing printer cannot
        // hold up the reply.
        EXPECT_TRUE(ctx.sink->jobs().empty());
        ctx.runJobs();
        EXPECT_EQ(ctx.sink->jobsOf(Kind::Ticket).size(), c.bills);
        EXPECT_EQ(ctx.sink->jobsOf(Kind::Bar).size(), c.barTickets);
        if (c.bills == 0) continue;
        // The bill of what was booked, with what was handed over and the change.
        const QByteArray bill = ctx.sink->jobsOf(Kind::Ticket).front();
        // The comparison goes through std::string because two const char pointers would be
        // compared by address, not by content.
        const QByteArray total = c.lines == std::string("1;7;1;1.50") ? "1.50" : "5.00";
        EXPECT_TRUE(bill.contains(total)) << bill.constData();
        // The amount handed over, taken from the request's fields. It is in no product's price
        // here, so it can only come from there.
        EXPECT_TRUE(bill.contains("10.00")) << bill.constData();
    }
    // A table paid whole: its texts are read before it is freed. The bill shows its number and
    // name; the bar's ticket the order number and its name.
    {
        // The table's only line, so paying it frees the table. Its number and name must have been
        // read for the printouts before that.
        line(table_, kCola, 1, "2.50", "2.50");
        HandheldTestContext ctx(*data_);
        ctx.editSettings().PrintOrderTicket = ctx.editSettings().TableOrderTicket = true;
        ctx.editSettings().TablePrinter = 1;
        // The jobs run at once here, so both printouts are in the sink when execute returns. The
        // temporary text behind constData lives until the end of the statement, and order() copies
        // it.
        EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + QByteArray::number(table_)).constData(), "1;12;1;2.50")), "ORDERACCEPTED");
        // The order just booked has the highest number.
        const QByteArray no = QByteArray::number(count("SELECT MAX(OrderNo) FROM Orders"));
        ASSERT_EQ(ctx.sink->jobsOf(Kind::Ticket).size(), 1);
        // The table's number 3 followed by its name, as set up in the fixture.
        EXPECT_TRUE(ctx.sink->jobsOf(Kind::Ticket).front().contains("3 Window"));
        ASSERT_EQ(ctx.sink->jobsOf(Kind::Bar).size(), 2);
        EXPECT_TRUE(ctx.sink->jobsOf(Kind::Bar).front().contains(no + " Window"));
    }
    // Refused: nothing to print.
    HandheldTestContext ctx(*data_);
    // Method 2 is the club card, and identification 0 names no member to charge, so the order is
    // refused before a job is queued.
    EXPECT_EQ(ctx.execute(client_, order("2 10.00 0 0", "1;12;2;5.00")), "ORDERNOTACCEPTED");
    EXPECT_TRUE(ctx.pendingJobs.empty());
    EXPECT_TRUE(ctx.sink->jobs().empty());
}

// A point of sale that identifies members on its handhelds still has ORDER's card claimed
// within its credit: the table commands' check before is no claim.
TEST_P(HandheldOrderTest, TheCardIsClaimedWhereThePointOfSaleIdentifiesMembers) {
    if (!data_) return;
    // Switches member identification on for this point of sale. The other tests run without such a
    // row.
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name, MemberIDForPDA) VALUES (?, 'Club', ?)", {kPos, true});
    HandheldTestContext ctx(*data_);
    // 10.00 - 35.01 = -25.01, a cent past the credit. The refusal must leave 10.00 on the card, or
    // the 35.00 below would no longer fit.
    EXPECT_EQ(ctx.execute(client_, order("2 35.01 4021 0", "1;41;1;35.01")), "NOMONEY");
    EXPECT_EQ(card(), m("10.00"));
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(ctx.execute(client_, order("2 35.00 4021 0", "1;40;2;35.00")), "ORDERACCEPTED");
    EXPECT_EQ(card(), m("-25.00"));
}

TEST_P(HandheldOrderTest, StockNeverGoesBelowZero) {
    if (!data_) return;
    execSql(d(), "UPDATE Products SET Stock = 1 WHERE ID = ?", {kCola});
    HandheldTestContext ctx(*data_);
    // Too little stock does not refuse a sale. One in stock less three sold would be -2, and the
    // count stops at 0.
    EXPECT_EQ(ctx.execute(client_, order("1 10.00 0 0", "1;12;3;7.50")), "ORDERACCEPTED");
    EXPECT_EQ(stock(kCola), 0);
}

// Goes through one table from refusal to part payment to the last line. Orders that do not match
// its open lines come first and must change nothing; then the cola is paid, and then the soup,
// which frees the table.
TEST_P(HandheldOrderTest, ATablesLinesArePaidOnlyWhileOpenOnIt) {
    if (!data_) return;
    // 4.00 differs on purpose from the 5.00 that the catalogue and the handheld give for two
    // colas, so the amount booked shows which price was used.
    line(table_, kCola, 2, "4.00", "2.00");  // charged 4.00 when it went on
    line(table_, kSoup, 1, "1.50", "1.50");
    // The table's client is to outlast a part payment and go only when the table is freed. Both
    // are checked below.
    SetTableClient(*data_, table_, kMember);
    // A member's round on another table, paid on his card as it went on.
    execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest) VALUES (?, 'Bar', 4, ?, ?)", {kPos, false, false});
    const int bar = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    // The identification on the line marks it as the member's paid round, so it is on the table
    // but not open to be paid.
    line(bar, kSoup, 1, "1.50", "1.50", kIdMethod);
    ASSERT_EQ(money("SELECT OpenedAmount FROM tables WHERE ID = ?", {table_}), m("5.50"));
    const QByteArray onTable = QByteArray::number(table_);
    HandheldTestContext ctx(*data_);

    // A line the table does not hold open (three colas, the soup twice, the member's paid round)
    // refuses the whole order.
    const Books before = books();
    // Three colas are asked for where the table holds two.
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + onTable).constData(), "1;12;3;7.50")), "ORDERNOTACCEPTED");
    // The table holds one soup. The second request line for it finds nothing left, because an open
    // line can be claimed only once, and the whole order falls with it.
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + onTable).constData(), "2;7;1;1.50;7;1;1.50")), "ORDERNOTACCEPTED");
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + QByteArray::number(bar)).constData(), "1;7;1;1.50")), "ORDERNOTACCEPTED");
    // There is no table 999, and the order must not turn into a counter sale instead.
    EXPECT_EQ(ctx.execute(client_, order("1 10.00 0 999", "1;12;2;5.00")), "ORDERNOTACCEPTED");
    // Another point of sale's table, its soup open: not paid into this till.
    execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest) VALUES (?, 'Terrace', 5, ?, ?)", {kPos + 1, false, false});
    const int terrace = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    line(terrace, kSoup, 1, "1.50", "1.50");
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + QByteArray::number(terrace)).constData(), "1;7;1;1.50")), "ORDERNOTACCEPTED");
    // The refused table keeps its line. books() does not look at TableList, so this is checked
    // apart.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {terrace}), 1);
    EXPECT_EQ(books(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {bar}), 1);

    // Part of the table: the cola as the table charged it; the soup stays on the bill.
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + onTable).constData(), "1;12;2;5.00")), "ORDERACCEPTED");
    // The table's 4.00 is booked, not the 5.00 sent.
    EXPECT_EQ(money("SELECT MAX(AmountInclVAT) FROM Orders"), m("4.00"));
    // The line and the payment as the table charged it, split at its 6 %.
    {
        QSqlQuery l = execSql(d(), "SELECT Amount, Price, PriceInclVAT, PriceExclVAT, VAT FROM OrdersList");
        ASSERT_TRUE(l.next());
        EXPECT_EQ(l.value(0).toDouble(), 2);
        EXPECT_EQ(Money::fromVariant(l.value(1)), m("2.00"));
        EXPECT_EQ(Money::fromVariant(l.value(2)), m("4.00"));
        // 4.00 / 1.06 = 3.77, and the remaining 0.23 is the VAT.
        EXPECT_EQ(Money::fromVariant(l.value(3)), m("3.77"));
        EXPECT_EQ(Money::fromVariant(l.value(4)), m("0.23"));
        EXPECT_FALSE(l.next());
        QSqlQuery p = execSql(d(), "SELECT AmountInclVat, AmountVat, AmountExclVat, PaymentMethod, PaymentStatus FROM BookedPayments");
        ASSERT_TRUE(p.next());
        EXPECT_EQ(Money::fromVariant(p.value(0)), m("4.00"));
        EXPECT_EQ(Money::fromVariant(p.value(1)), m("0.23"));
        EXPECT_EQ(Money::fromVariant(p.value(2)), m("3.77"));
        EXPECT_EQ(p.value(3).toInt(), pmCash);
        EXPECT_EQ(p.value(4).toInt(), psCLOSED);
        EXPECT_EQ(money("SELECT AmountVAT FROM Orders"), m("0.23"));
    }
    EXPECT_EQ(registered(), m("4.00"));
    EXPECT_EQ(stock(kCola), 3);
    // 5.50 less the 4.00 paid leaves the soup's 1.50 as the open amount.
    EXPECT_EQ(money("SELECT OpenedAmount FROM tables WHERE ID = ?", {table_}), m("1.50"));
    EXPECT_EQ(count("SELECT CliNum FROM tables WHERE ID = ?", {table_}), kMember);

    // The rest: the table's last open line paid frees it.
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + onTable).constData(), "1;7;1;1.50")), "ORDERACCEPTED");
    // The 4.00 for the cola and the 1.50 for the soup.
    EXPECT_EQ(registered(), m("5.50"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 0);
    // The table itself stays and is only cleared: the open amount, start date and client are NULL
    // again, not 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables WHERE ID = ? AND OpenedAmount IS NULL AND Startdate IS NULL AND CliNum IS NULL", {table_}), 1);
    // Nothing is open any more.
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + onTable).constData(), "1;7;1;1.50")), "ORDERNOTACCEPTED");
}

// Unlike a fixed table, which is cleared and kept, a guest table is deleted once its last open
// line is paid. It is paid by club card here, so the card moves and the takings do not.
TEST_P(HandheldOrderTest, AGuestTablePaidWholeGoes) {
    if (!data_) return;
    NewGuestTable g;
    g.pos = kPos;
    g.name = QStringLiteral("Party");
    const int guest = CreateGuestTable(*data_, g);
    line(guest, kCola, 1, "2.50", "2.50");
    line(guest, kSoup, 2, "3.00", "1.50");
    HandheldTestContext ctx(*data_);
    // The lines are sent in another order than they went on the table and must still be matched.
    EXPECT_EQ(ctx.execute(client_, order(("2 10.00 4021 " + QByteArray::number(guest)).constData(), "2;7;2;3.00;12;1;2.50")), "ORDERACCEPTED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables WHERE ID = ?", {guest}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {guest}), 0);
    // 10.00 less 5.50. The cola costs the 2.50 the table charged, not the member's 2.25: lines on
    // a table keep their price.
    EXPECT_EQ(card(), m("4.50"));
    EXPECT_EQ(count("SELECT PersNo FROM Orders"), kMember);
    EXPECT_EQ(count("SELECT PaymentMethod FROM Orders"), pmCLUBCARD);
    EXPECT_EQ(money("SELECT CCBefore FROM BookedPayments"), m("10.00"));
    EXPECT_EQ(money("SELECT CCAfter FROM BookedPayments"), m("4.50"));
    EXPECT_EQ(registered(), Money());
}

// Sends a counter sale by card and a table paid in cash over a connection that is already closed.
// Nobody could be told of the booking, so neither may stay in the books.
TEST_P(HandheldOrderTest, AConnectionLostBeforeTheCommitChangesNothing) {
    if (!data_) return;
    line(table_, kCola, 2, "5.00", "2.50");
    const Books before = books();
    HandheldTestContext ctx(*data_);
    // From here on the connection counts as lost.
    ctx.open = false;
    EXPECT_EQ(ctx.execute(client_, order("2 10.00 4021 0", "1;12;2;5.00")), "");
    EXPECT_EQ(ctx.execute(client_, order(("1 10.00 0 " + QByteArray::number(table_)).constData(), "1;12;2;5.00")), "");
    EXPECT_EQ(books(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 1);
    EXPECT_EQ(money("SELECT OpenedAmount FROM tables WHERE ID = ?", {table_}), m("5.00"));
    // Neither a reply nor a print job may be left over from a booking that was dropped.
    EXPECT_TRUE(ctx.wire.isEmpty());
    EXPECT_TRUE(ctx.pendingJobs.empty());
}

// A failure half-way (the stock's write refused after the card and the table's lines were
// claimed) keeps nothing: no answer, the card, the till, the table and its bill as they were.
TEST_P(HandheldOrderTest, AFailureHalfWayKeepsNothing) {
    if (!data_) return;
    line(table_, kSoup, 1, "1.50", "1.50");
    line(table_, kCola, 2, "5.00", "2.50");
    // Replaces the step that takes sold stock with one that throws, so the failure comes from
    // inside the booking.
    data_->hooks().get<LedgerHooks>().takeSoldStock = [](TData&, int, int, bool) -> bool { throw DbError(QStringLiteral("disk full")); };
    // Taken after the table was filled, so that the comparison shows the booking's changes alone.
    const Books before = books();
    HandheldTestContext ctx(*data_);
    // The empty reply means no answer at all. It is different from ORDERNOTACCEPTED, which the
    // handheld would receive as a refusal.
    EXPECT_EQ(ctx.execute(client_, order(("2 10.00 4021 " + QByteArray::number(table_)).constData(), "2;7;1;1.50;12;2;5.00")), "");
    EXPECT_EQ(books(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 2);
    EXPECT_EQ(money("SELECT OpenedAmount FROM tables WHERE ID = ?", {table_}), m("6.50"));
    EXPECT_TRUE(ctx.wire.isEmpty());
    EXPECT_TRUE(ctx.sink->jobs().empty());
}

// Calls the card booking directly, without an ORDER request. Here the caller gives the prices, and
// the member is named by number instead of identification.
TEST_P(HandheldOrderTest, TheClubCardPaysAMembersLinesWithinItsCredit) {
    if (!data_) return;
    OrderLineInput l;
    l.ProductsNo = kMenu;
    l.ProductName = QStringLiteral("Menu");
    l.Amount = 2;
    l.PriceInclVAT = m("35.00");
    l.Price = m("17.50");
    l.VATproc = 6;
    HandheldCardPayment pay{kMember, kWaiter, kPos, {l}};
    const Books before = books();
    // Only the line's total changes. The unit price still gives 2 x 17.50 = 35.00, which would fit
    // the credit, so NoMoney shows that the total is what is charged.
    pay.lines.front().PriceInclVAT = m("35.01");
    EXPECT_EQ(BookHandheldClubCardLines(*data_, ws(), pay).outcome, HandheldBookingOutcome::NoMoney);
    // The total is still too high, but an unknown member is reported as such and not as a lack of
    // money.
    pay.memberNumber = 999;
    EXPECT_EQ(BookHandheldClubCardLines(*data_, ws(), pay).outcome, HandheldBookingOutcome::NoMember);
    EXPECT_EQ(books(), before);
    pay.memberNumber = kMember;
    // Back to 35.00, which uses the credit to its last cent.
    pay.lines.front().PriceInclVAT = m("35.00");
    const HandheldBooking b = BookHandheldClubCardLines(*data_, ws(), pay);
    ASSERT_TRUE(b.booked());
    EXPECT_EQ(b.total, m("35.00"));
    EXPECT_EQ(b.cardBefore, m("10.00"));
    EXPECT_EQ(b.cardAfter, m("-25.00"));
    EXPECT_EQ(card(), m("-25.00"));
    EXPECT_EQ(count("SELECT PaymentMethod FROM Orders WHERE OrderNo = ?", {b.orderNo}), pmCLUBCARD);
    EXPECT_EQ(count("SELECT PersNo FROM Orders WHERE OrderNo = ?", {b.orderNo}), kMember);
    // The payment is looked up by the ID that the booking returned, so that ID is checked as well.
    EXPECT_EQ(money("SELECT CCAfter FROM BookedPayments WHERE ID = ?", {b.bookedPaymentId}), m("-25.00"));
    EXPECT_EQ(registered(), Money());
}

// Two devices at once on PostgreSQL, where the claims are proven (SQLite serialises writers).
TEST_P(HandheldOrderTest, ADeskAndAHandheldPayingOneTablePayItOnce) {
    if (!data_ || GetParam() != Engine::PostgreSQL) return;
    // The shared texts are loaded before the threads start.
    preloadTexts();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The winner of the round before emptied the table, so it is filled again each time.
        line(table_, kCola, 2, "5.00", "2.50");
        line(table_, kSoup, 1, "1.50", "1.50");
        const int ordersBefore = orders();
        const Money takingsBefore = registered();
        // Counted from two threads at once, hence atomic.
        std::atomic<int> paid{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) {
                // The handheld's side gets settings of its own, so it does not share the fixture's
                // workstation settings with the other thread.
                WorkstationSettings settings;
                HandheldTestContext ctx(data, settings);
                HandheldClient client = client_;
                const QString reply =
                    ctx.execute(client, order(("1 10.00 0 " + QByteArray::number(table_)).constData(), "2;12;2;5.00;7;1;1.50"));
                // Being refused is the proper end for the loser of the race. Any other reply is
                // noted as a failure and reported after both are done.
                if (reply == "ORDERACCEPTED") ++paid;
                else if (reply != "ORDERNOTACCEPTED") failures[0] = QStringLiteral("reply ") + reply;
            } else {
                const std::optional<TableBill> bill = TableBillOf(data, table_, nullptr);
                // The handheld may have paid before the bill was read. An empty bill means that
                // the desk lost, not that something failed.
                if (!bill || bill->lines.empty()) return;
                ParkedOrder o = TableOrderOf(*bill, QString());
                o.paymentMethod = pmCash;
                o.salesDay = salesDay_;
                o.pos = kPos;
                o.userId = kWaiter;
                try {
                    // The lines can still be taken between reading the bill and this write.
                    // ParkedLinesTaken then tells the desk that it came second, and nothing is
                    // counted.
                    WriteTableOrder(data, o);
                    ++paid;
                } catch (const ParkedLinesTaken&) {
                }
            }
        });
        EXPECT_EQ(failures[0], QString());
        EXPECT_EQ(failures[1], QString());
        EXPECT_EQ(paid.load(), 1);
        EXPECT_EQ(orders(), ordersBefore + 1);
        // 5.00 for the colas and 1.50 for the soup, whichever side booked them.
        EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders WHERE OrderNo = (SELECT MAX(OrderNo) FROM Orders)"), m("6.50"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 0);
        // The handheld took the cash into the till; the desk's order alone leaves that to its payment.
        const Money taken = registered() - takingsBefore;
        // Nothing if the desk won, 6.50 if the handheld did. Anything else would be a part or
        // double payment.
        EXPECT_TRUE(taken == Money() || taken == m("6.50"));
    }
}

// Two bookings of 20.00 race for a card with 10.00. The first leaves -10.00, within the credit;
// the second would leave -30.00, past -25.00. Had both checked the same balance before either was
// charged, both would pass, so the check and the charge must act as one.
TEST_P(HandheldOrderTest, TwoHandheldsChargingOneCardNeverPassItsCredit) {
    if (!data_ || GetParam() != Engine::PostgreSQL) return;
    preloadTexts();  // as the program does at start, before its server threads run
    OrderLineInput l;
    l.ProductsNo = kMenu;
    l.ProductName = QStringLiteral("Menu");
    l.Amount = 1;
    l.PriceInclVAT = m("20.00");
    l.Price = m("20.00");
    l.VATproc = 6;
    std::atomic<int> booked{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        WorkstationSettings settings;
        // Each thread builds its own payment from the shared line, which neither of them changes.
        if (BookHandheldClubCardLines(data, settings, {kMember, kWaiter, kPos, {l}}).booked()) ++booked;
    });
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_EQ(booked.load(), 1);
    // One charge of 20.00 and no more: 10.00 - 20.00.
    EXPECT_EQ(card(), m("-10.00"));
    EXPECT_EQ(orders(), 1);
}

}  // namespace

// A TEST_P body runs only when its suite is instantiated. This line does that for the database
// engines, which the tests read back through GetParam.
VELDESK_INSTANTIATE_ENGINES(HandheldOrderTest);
