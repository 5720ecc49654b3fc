// A restaurant table's clock and its payment: the clock's stretch becomes a time line at the
// payer's prices and switches the table's relay; the table, or a selection of its units, is paid
// as one order of what the lines were charged, the lines claimed inside the booking, so that a
// second desk paying the same table is refused (4820) and writes nothing. The basket's table line
// is booked through the same order writer.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/ledger_hooks.h"
#include "ledger/payment_booking.h"
#include "pos/basket.h"
#include "pos/restaurant_tables.h"
#include "pos/table_payment.h"
#include "tests/support/test_db.h"

#include <QLocale>
#include <chrono>
#include <thread>
#include <tuple>

namespace vd {
// Runs a restaurant table's clock and payment against a test database, once for each engine the
// suite is instantiated with. The fixture opens a cash session and sets up a member, three
// products, a relay and a table. A test puts lines on a table, turns them into a bill, pays it
// through the payment screen's state, and reads orders, payments, stock and the table back with
// SQL. A bill is a picture of the table at the time it was read, so a second TData in the role of
// another desk can hold one that has gone stale. Amounts are printed as text when an expectation
// fails.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
const QDate kDay(2026, 5, 4);

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class TablePaymentTest : public DataTest {
protected:
    // The order matters: the table comes last because its row holds the IDs of the minute product
    // and the relay. Without a database nothing is prepared.
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        // The received amounts are typed with a point, as in "50.00", so the separator is fixed
        // whatever the locale of the machine. It is global, and TearDown sets it back to the null
        // character.
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = 2;
        CurrentUser().Number = 7;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Status) VALUES (?, 'Ann', 'Other', 2)", {kMember});
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kDay);
        // Cola is counted and soup is not, and both start with a stock of 10. The stock checks
        // below therefore follow cola alone.
        cola_ = product("Cola", "2.50", "2.07", 21, true);
        soup_ = product("Soup", "4.50", "4.25", 6, false);
        // trigger is an SQL keyword, so the column name has to be quoted.
        execSql(d(), "INSERT INTO TCPIPRelay (Pulse, Active, Min10, \"trigger\") VALUES (?, 0, 0, 0)", {false});
        relay_ = scalar(d(), "SELECT MAX(ID) FROM TCPIPRelay").toInt();
        billiard_ = product("Billiard", "6.00", "4.96", 21, false);
        // Gives the clock's product a second price for day visitors: 9.00 an hour at 6% VAT,
        // beside the member's 6.00 at 21%. A charge at the wrong price is then visible in both the
        // amount and the VAT.
        execSql(d(), "UPDATE Products SET PriceInclVatPur = ?, PricePur = ?, VatPur = 6 WHERE ID = ?",
                {m("9.00").toVariant(), m("8.49").toVariant(), billiard_});
        table_ = table("Table 1", 1, kMember, billiard_, relay_);
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    // Takes the highest ID as that of the new row, which holds because nothing else adds products
    // meanwhile. The table helper finds its ID in the same way.
    int product(const char* name, const char* incl, const char* excl, double vat, bool counted) {
        execSql(d(), "INSERT INTO Products (Type, Name, PriceInclVAT, Price, Vat, IsCounted, Stock) VALUES (1, ?, ?, ?, ?, ?, 10)",
                {name, m(incl).toVariant(), m(excl).toVariant(), vat, counted});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // A table without a minute product or a relay gets 0 for them. It starts as an ordinary table;
    // the tests that need a guest table set Guest and MEMBERNO afterwards.
    int table(const char* name, int number, int client, int minuteProduct = 0, int relay = 0) {
        execSql(d(), "INSERT INTO tables (POS, Name, Number, CliNum, MinuteProduct, Lighting, MEMBER, Guest) VALUES (2, ?, ?, ?, ?, ?, ?, ?)",
                {name, number, client, minuteProduct, relay, false, false});
        return scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    }
    // The total is for the whole line and the unit price for one piece, and neither is taken from
    // the product. Three colas at "6.00" and "2.00" are thus charged below their catalogue price
    // of 2.50.
    int line(int tableId, int productId, const char* name, double amount, const char* total, const char* unit, double vat) {
        NewTableLine l;
        l.productsNo = productId;
        l.productName = QString::fromLatin1(name);
        l.amount = amount;
        l.priceInclVat = m(total);
        l.price = m(unit);
        l.vatPercent = vat;
        l.waiterId = 7;
        return AddTableLine(*data_, tableId, l);
    }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    int stock(int id) const { return count("SELECT Stock FROM Products WHERE ID = ?", {id}); }
    // A table that has no amount yet holds NULL, which is read here as zero.
    Money opened(int tableId) const { return money("SELECT COALESCE(OpenedAmount, 0) FROM tables WHERE ID = ?", {tableId}); }
    int relayActive() const { return count("SELECT Active FROM TCPIPRelay WHERE ID = ?", {relay_}); }

    // The payment screen of the bill paid in cash with `received`; the messages it showed.
    std::vector<int> payCash(TData& data, const TableBill& bill, const char* received, bool* booked = nullptr) {
        std::vector<int> shown;
        PaymentSession s = TablePayment(data, ReadPaymentSetUp(data, ws(), 4, bill.clientNo, false), bill, {});
        // The service gets the address of the screen inside the session, so both are used in place
        // until the payment is over. The hooks must be set before the click, since the messages
        // reach the list through them.
        s.service->attach(&s.screen);
        s.screen.setHooks(s.service->hooks([&shown](int msg) { shown.push_back(msg); }));
        s.screen.receivedText = QString::fromLatin1(received);
        s.screen.fcSBCashClick();
        // The click has finished the booking or the refusal by now, so the flag is final. When the
        // click throws, this line is not reached and the caller's value stays as it was.
        if (booked) *booked = s.screen.Booked;
        return shown;
    }

    int salesDay_ = 0;
    int cola_ = 0;
    int soup_ = 0;
    int billiard_ = 0;
    int relay_ = 0;
    int table_ = 0;
};

}  // namespace

TEST_P(TablePaymentTest, TheClockChargesItsStretchesAndSwitchesTheLight) {
    // Started at 23:50, stopped at 00:10 by a member: 20 minutes at 6.00 an hour.
    const TableClockToggle start = ToggleTableClock(*data_, table_, ClockPayer::Member, 7, QDateTime(kDay, QTime(23, 50)));
    EXPECT_TRUE(start.done && start.running);
    // A start charges nothing, so it has no time line to report.
    EXPECT_EQ(start.timeLineId, 0);
    EXPECT_EQ(relayActive(), 1);
    const TableClockToggle stop = ToggleTableClock(*data_, table_, ClockPayer::Member, 7, QDateTime(kDay.addDays(1), QTime(0, 10)));
    EXPECT_FALSE(stop.running);
    // 20 of 60 minutes at 6.00 make 2.00. Without VAT it is 4.96 / 3 = 1.653, stored as 1.65.
    EXPECT_EQ(stop.charged, m("2.00"));
    EXPECT_EQ(relayActive(), 0);
    EXPECT_EQ(opened(table_), m("2.00"));
    const QVariantMap timeLine = selectRows(*data_, tbl::TableList::TABLE, "ID = ?", {stop.timeLineId}).front();
    EXPECT_EQ(valueOf(timeLine, "ProductsNo").toInt(), billiard_);
    EXPECT_EQ(valueOf(timeLine, "Amount").toDouble(), 1);
    EXPECT_EQ(Money::fromVariant(valueOf(timeLine, "PriceExclVAT")), m("1.65"));
    EXPECT_EQ(Money::fromVariant(valueOf(timeLine, "Price")), m("2.00"));
    EXPECT_FALSE(valueOf(timeLine, "Printed").toBool());

    // A second stretch of 20 minutes, for a day visitor: his price of 9.00 an hour.
    ToggleTableClock(*data_, table_, ClockPayer::DayVisitor, 7, QDateTime(kDay.addDays(1), QTime(0, 10)));
    // The stretch runs from 00:10 to 00:30: 20 minutes at 9.00 an hour make 3.00, and the table
    // goes from 2.00 to 5.00.
    const TableClockToggle visitor = ToggleTableClock(*data_, table_, ClockPayer::DayVisitor, 7, QDateTime(kDay.addDays(1), QTime(0, 30)));
    EXPECT_EQ(visitor.charged, m("3.00"));
    EXPECT_EQ(count("SELECT VATproc FROM TableList WHERE ID = ?", {visitor.timeLineId}), 6);
    EXPECT_EQ(opened(table_), m("5.00"));

    // The minute product gone: the clock and the light still change, nothing is charged.
    execSql(d(), "UPDATE Products SET Deleted = ? WHERE ID = ?", {true, billiard_});
    ToggleTableClock(*data_, table_, ClockPayer::Member, 7, QDateTime(kDay.addDays(1), QTime(1, 0)));
    // This stretch lasts a full hour and would have cost a member 6.00. The table staying at 5.00
    // shows that nothing was added.
    const TableClockToggle gone = ToggleTableClock(*data_, table_, ClockPayer::Member, 7, QDateTime(kDay.addDays(1), QTime(2, 0)));
    EXPECT_TRUE(gone.done);
    EXPECT_EQ(gone.timeLineId, 0);
    EXPECT_EQ(relayActive(), 0);
    EXPECT_EQ(opened(table_), m("5.00"));
    // A table without a minute product has no clock.
    EXPECT_FALSE(ToggleTableClock(*data_, table("Bar", 2, 0), ClockPayer::Member, 7, QDateTime::currentDateTime()).done);
}

TEST_P(TablePaymentTest, PayingTheTableBooksItsLinesAsChargedAndFreesIt) {
    // Three colas of a 2.50 catalogue price charged 6.00, a soup, and the clock running since 10:00.
    line(table_, cola_, "Cola", 3, "6.00", "2.00", 21);
    line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    ToggleTableClock(*data_, table_, ClockPayer::Member, 7, QDateTime(kDay, QTime(10, 0)));
    // Preparing the bill also stops the running clock and puts its time on the table. The null
    // selection means the whole table: 6.00 + 4.50 + 3.00 = 13.50.
    const std::optional<TableBill> bill =
        PrepareTableBill(*data_, table_, nullptr, ClockPayer::Member, 7, QDateTime(kDay, QTime(10, 30)));
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->amount, m("13.50"));  // the half hour's 3.00 is on the bill
    EXPECT_EQ(relayActive(), 0);

    bool booked = false;
    // 50.00 is handed over, yet the payment booked below is the 13.50 of the bill and not the
    // amount received.
    EXPECT_TRUE(payCash(*data_, *bill, "50.00", &booked).empty());
    EXPECT_TRUE(booked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), m("13.50"));
    EXPECT_EQ(money("SELECT SUM(PriceInclVAT) FROM OrdersList"), m("13.50"));
    EXPECT_EQ(count("SELECT PersNo FROM Orders"), kMember);
    EXPECT_EQ(count("SELECT PaymentMethod FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments"), m("13.50"));
    EXPECT_EQ(stock(cola_), 7);
    // The table is free.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 0);
    const std::optional<RestaurantTable> after = ReadTable(*data_, table_);
    ASSERT_TRUE(after);
    // A freed table may hold no amount or a zero one; both count as free.
    EXPECT_FALSE(after->openedAmount.has_value() && !after->openedAmount->isZero());
    EXPECT_EQ(after->cliNum, 0);
    EXPECT_FALSE(after->clockRunning);
}

TEST_P(TablePaymentTest, ASelectionPaysItsUnitsAndLeavesTheRest) {
    const int colas = line(table_, cola_, "Cola", 3, "7.50", "2.50", 21);
    const int soup = line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    TableSelection selection;
    // One press of plus takes one unit, and the 3 is the line's quantity, which is the limit. The
    // bill is therefore one cola: 7.50 / 3 = 2.50.
    selection.plus(colas, 3);
    const std::optional<TableBill> bill = PrepareTableBill(*data_, table_, &selection, ClockPayer::Member, 7, QDateTime::currentDateTime());
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->amount, m("2.50"));
    EXPECT_TRUE(payCash(*data_, *bill, "2.50").empty());
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), m("2.50"));
    EXPECT_EQ(count("SELECT Amount FROM OrdersList"), 1);
    EXPECT_EQ(stock(cola_), 9);
    // Two colas and the soup stay; the table's amount is theirs.
    EXPECT_EQ(count("SELECT Amount FROM TableList WHERE ID = ?", {colas}), 2);
    EXPECT_EQ(money("SELECT PriceInclVAT FROM TableList WHERE ID = ?", {colas}), m("5.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE ID = ?", {soup}), 1);
    // 5.00 for the two colas left and 4.50 for the soup. With lines remaining, the table also
    // keeps its client.
    EXPECT_EQ(opened(table_), m("9.50"));
    EXPECT_EQ(count("SELECT CliNum FROM tables WHERE ID = ?", {table_}), kMember);
    // Nothing selected: no bill.
    EXPECT_FALSE(TableBillOf(*data_, table_, &(selection = TableSelection())));
}

// A day visitor's guest table holds his visitor number in CliNum; paying it must not make that
// number the payer, which would be whichever member happens to carry it.
TEST_P(TablePaymentTest, ADayVisitorsGuestTableIsPaidWithoutAClient) {
    // The visitor number is chosen equal to an existing member's number. If CliNum were used as
    // the payer, the order would land on that member, which the check of PersNo would show.
    const int guest = table("Visitor", 9, kMember);
    execSql(d(), "UPDATE tables SET Guest = ?, MEMBERNO = 0 WHERE ID = ?", {true, guest});
    line(guest, cola_, "Cola", 1, "2.50", "2.50", 21);
    const std::optional<TableBill> bill = TableBillOf(*data_, guest, nullptr);
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->clientNo, 0);
    EXPECT_TRUE(payCash(*data_, *bill, "2.50").empty());
    EXPECT_EQ(count("SELECT COALESCE(MAX(PersNo), 0) FROM Orders"), 0);
    // A member's guest table keeps its member.
    const int members = table("Member", 10, kMember);
    execSql(d(), "UPDATE tables SET Guest = ?, MEMBERNO = ? WHERE ID = ?", {true, kMember, members});
    line(members, cola_, "Cola", 1, "2.50", "2.50", 21);
    // Here MEMBERNO names the member, and the bill takes him as its client.
    EXPECT_EQ(TableBillOf(*data_, members, nullptr)->clientNo, kMember);
}

TEST_P(TablePaymentTest, ATablePaidAtAnotherDeskIsRefusedThere) {
    const int colas = line(table_, cola_, "Cola", 2, "5.00", "2.50", 21);
    line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    // A second TData on the same database stands for the other desk.
    std::unique_ptr<TData> other = db().openData();
    // Both desks show the same table; this one pays first.
    const std::optional<TableBill> here = TableBillOf(*data_, table_, nullptr);
    const std::optional<TableBill> there = TableBillOf(*other, table_, nullptr);
    TableSelection one;
    one.plus(colas, 2);
    one.plus(colas, 2);
    const std::optional<TableBill> thereSelection = TableBillOf(*other, table_, &one);
    ASSERT_TRUE(here && there && thereSelection);
    EXPECT_TRUE(payCash(*data_, *here, "9.50").empty());

    // Starts as true, so that the false below can only have come from the payment.
    bool booked = true;
    EXPECT_EQ(payCash(*other, *there, "9.50", &booked), std::vector<int>{kMsgPaidAtAnotherDesk});
    EXPECT_FALSE(booked);
    // A partial bill is refused as well: the line it selected units from has gone with the first
    // payment.
    EXPECT_EQ(payCash(*other, *thereSelection, "5.00", &booked), std::vector<int>{kMsgPaidAtAnotherDesk});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    // The session's takings hold the 9.50 once, and the stock went down by two colas once, from 10
    // to 8.
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), m("9.50"));
    EXPECT_EQ(stock(cola_), 8);
}

// This desk read the whole bill; meanwhile another desk paid one of its colas: paying the bill
// as read would take that cola's money twice.
TEST_P(TablePaymentTest, AWholeBillIsRefusedWhenAPartOfItWasPaidMeanwhile) {
    const int colas = line(table_, cola_, "Cola", 3, "7.50", "2.50", 21);
    line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    std::unique_ptr<TData> other = db().openData();
    const std::optional<TableBill> whole = TableBillOf(*data_, table_, nullptr);
    TableSelection one;
    one.plus(colas, 3);
    // One cola of three, for 2.50, while the whole bill held by this desk still says 12.00.
    const std::optional<TableBill> part = TableBillOf(*other, table_, &one);
    ASSERT_TRUE(whole && part);
    EXPECT_TRUE(payCash(*other, *part, "2.50").empty());
    bool booked = true;
    EXPECT_EQ(payCash(*data_, *whole, "12.00", &booked), std::vector<int>{kMsgPaidAtAnotherDesk});
    EXPECT_FALSE(booked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    // The refused payment left both lines alone: the cola line with its two remaining units, and
    // the soup.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 2);
    EXPECT_EQ(opened(table_), m("9.50"));
    // Read again, the rest is paid.
    EXPECT_TRUE(payCash(*data_, *TableBillOf(*data_, table_, nullptr), "9.50").empty());
    EXPECT_EQ(money("SELECT SUM(AmountInclVAT) FROM Orders"), m("12.00"));
    EXPECT_EQ(stock(cola_), 7);
}

// A member's round paid on his card stays on the table but is not billed again.
TEST_P(TablePaymentTest, ARoundPaidOnTheCardIsNotBilledAgain) {
    line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    NewTableLine round;
    round.productsNo = cola_;
    round.productName = QStringLiteral("Cola");
    round.amount = 2;
    round.priceInclVat = round.price = m("5.00");
    round.vatPercent = 21;
    // Filling in the client sets this line apart as a round already paid: the table's amount stays
    // at the soup's 4.50, without the 5.00 of the round.
    round.clientId = 5;
    const int paid = AddTableLine(*data_, table_, round);
    EXPECT_EQ(opened(table_), m("4.50"));
    const std::optional<TableBill> bill = TableBillOf(*data_, table_, nullptr);
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->amount, m("4.50"));
    EXPECT_TRUE(payCash(*data_, *bill, "4.50").empty());
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), m("4.50"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE ID = ?", {paid}), 1);
    // Paying the table takes no stock for the round either, as its colas are not part of this
    // order.
    EXPECT_EQ(stock(cola_), 10);
}

// A selection of every unit left leaves no line: the table is free, a guest table gone.
TEST_P(TablePaymentTest, ASelectionOfTheLastUnitsFreesTheTable) {
    const int guest = table("Guest", 9, kMember);
    execSql(d(), "UPDATE tables SET Guest = ?, MEMBERNO = ? WHERE ID = ?", {true, kMember, guest});
    const int cola = line(guest, cola_, "Cola", 1, "2.50", "2.50", 21);
    const int colas = line(table_, cola_, "Cola", 2, "5.00", "2.50", 21);
    for (const auto& [tableId, lineId, units] : {std::tuple{guest, cola, 1}, std::tuple{table_, colas, 2}}) {
        TableSelection all;
        // A press adds one unit, so two colas need two presses to be wholly selected.
        for (int i = 0; i < units; ++i) all.plus(lineId, units);
        const std::optional<TableBill> bill = TableBillOf(*data_, tableId, &all);
        ASSERT_TRUE(bill);
        EXPECT_TRUE(payCash(*data_, *bill, units == 1 ? "2.50" : "5.00").empty());
    }
    EXPECT_FALSE(ReadTable(*data_, guest));
    // A half portion selected is paid as the half it is.
    const int half = line(table_, soup_, "Soup", 0.5, "2.25", "4.50", 6);
    TableSelection portion;
    // A quantity below one is taken whole by a single press, here 0.5, and costs the line's 2.25
    // and not the unit's 4.50.
    portion.plus(half, 0.5);
    const std::optional<TableBill> halfBill = TableBillOf(*data_, table_, &portion);
    ASSERT_TRUE(halfBill);
    EXPECT_EQ(halfBill->amount, m("2.25"));
    EXPECT_TRUE(payCash(*data_, *halfBill, "2.25").empty());
    // A cola taken back on the table, selected with a soup: both are paid.
    const int back = line(table_, cola_, "Cola", -1, "-2.50", "2.50", 21);
    const int soup = line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    TableSelection withReturn;
    // The limit is negative for a returned line, and one press selects the return as it is. The
    // bill is then 4.50 - 2.50 = 2.00.
    withReturn.plus(back, -1);
    withReturn.plus(soup, 1);
    const std::optional<TableBill> returnBill = TableBillOf(*data_, table_, &withReturn);
    ASSERT_TRUE(returnBill);
    EXPECT_EQ(returnBill->amount, m("2.00"));
    EXPECT_TRUE(payCash(*data_, *returnBill, "2.00").empty());
    EXPECT_EQ(stock(cola_), 8);  // three sold, the one taken back returned
    const std::optional<RestaurantTable> after = ReadTable(*data_, table_);
    ASSERT_TRUE(after);
    // No table has a line left. The ordinary table remains as a free row, while the guest table's
    // row was removed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 0);
    EXPECT_EQ(after->cliNum, 0);
    EXPECT_FALSE(after->openedAmount.has_value() && !after->openedAmount->isZero());
}

// Two desks stop the running clock at once: one stretch is charged, the other desk finds the
// clock stopped.
TEST_P(TablePaymentTest, TwoDesksStoppingTheClockChargeOneStretch) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite lets one writer in at a time";
    ToggleTableClock(*data_, table_, ClockPayer::Member, 7, QDateTime(kDay, QTime(10, 0)));
    TableClockToggle there;
    {
        // The outer transaction keeps this desk's stop uncommitted while the other desk tries the
        // same, which makes the two overlap on purpose.
        Transaction tx(d());
        const TableClockToggle here = ToggleTableClock(*data_, table_, ClockPayer::Member, 7, QDateTime(kDay, QTime(10, 20)));
        EXPECT_FALSE(here.running);
        std::thread other([&] {
            // The thread opens its own data, because a Qt database connection may be used only in
            // the thread that created it.
            std::unique_ptr<TData> desk = db().openData();
            there = ToggleTableClock(*desk, table_, ClockPayer::Member, 8, QDateTime(kDay, QTime(10, 20)));
        });
        // Gives the other desk time to arrive at the table while this transaction is open. It is a
        // plain wait and not a signal between the threads.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The commit has to come before the join. If the other desk is waiting for this
        // transaction, joining first would leave both waiting for ever. The join in turn must
        // precede any reading of the other desk's result.
        tx.commit();
        other.join();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 1);
    EXPECT_EQ(opened(table_), m("2.00"));
    // The second toggle reports what a start reports in the first test, running and without a time
    // line, so it worked from the stop committed here and did not charge the 20 minutes again.
    EXPECT_EQ(there.timeLineId, 0);
    EXPECT_TRUE(there.running);
}

// A failure after the lines were claimed and the order begun: the table keeps every line and
// its bill, and no order or payment stays.
TEST_P(TablePaymentTest, AFailureInThePaymentLeavesTheTableAsItWas) {
    line(table_, cola_, "Cola", 2, "5.00", "2.50", 21);
    line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    // The failure is planted in the hook that takes the sold stock, which the payment calls for a
    // counted product such as cola.
    data_->hooks().get<LedgerHooks>().takeSoldStock = [](TData&, int, int, bool) -> bool { throw DbError(QStringLiteral("disk full")); };
    const std::optional<TableBill> bill = TableBillOf(*data_, table_, nullptr);
    ASSERT_TRUE(bill);
    bool booked = true;
    // The error may come out of the payment or be handled inside it. In the first case the flag is
    // never written, so the catch sets it; either way it must end as false.
    try {
        payCash(*data_, *bill, "9.50", &booked);
    } catch (const DbError&) {
        booked = false;
    }
    EXPECT_FALSE(booked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 2);
    EXPECT_EQ(opened(table_), m("9.50"));
    EXPECT_EQ(count("SELECT CliNum FROM tables WHERE ID = ?", {table_}), kMember);
    // The three counts are added because none of the tables may hold a row, not even an order
    // without lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders") + count("SELECT COUNT(*) FROM OrdersList") + count("SELECT COUNT(*) FROM BookedPayments"), 0);
    EXPECT_EQ(stock(cola_), 10);
}

TEST_P(TablePaymentTest, TwoDesksPayingAtOnceBookTheTableOnce) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite lets one writer in at a time";
    line(table_, cola_, "Cola", 2, "5.00", "2.50", 21);
    line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    const TableBill bill = *TableBillOf(*data_, table_, nullptr);
    std::vector<int> shownThere;
    bool bookedThere = true;
    {
        // This desk's booking has claimed the lines and not yet committed when the other one pays.
        Transaction tx(d());
        // Calls the order writer directly, without the payment around it. It claims the lines and
        // writes the order but books no payment, which is why BookedPayments is still empty at the
        // end.
        EXPECT_GT(TableOrderWriter(bill, QStringLiteral("Ann"))(*data_, 1, salesDay_), 0);
        std::thread other([&] {
            std::unique_ptr<TData> there = db().openData();
            // The other desk pays with the very same bill, through its own connection. Its results
            // are written to locals of the test, which are read only after the join.
            shownThere = payCash(*there, bill, "9.50", &bookedThere);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tx.commit();
        other.join();
    }
    EXPECT_EQ(shownThere, std::vector<int>{kMsgPaidAtAnotherDesk});
    EXPECT_FALSE(bookedThere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    // The two colas left the stock once, 10 - 2 = 8, although both desks tried to sell them.
    EXPECT_EQ(stock(cola_), 8);
}

TEST_P(TablePaymentTest, TheBasketsTableLineIsBookedAsTheTablesOrder) {
    line(table_, cola_, "Cola", 3, "6.00", "2.00", 21);
    line(table_, soup_, "Soup", 1, "4.50", "4.50", 6);
    BasketRequest r = StandardBasketRequest(kMember, 77);
    r.sales = true;
    // The table enters the basket as a single line, although it holds two lines of its own.
    ASSERT_EQ(CollectOpenItemsIntoBasket(*data_, r), 1);
    // The basket is kept in the scratch database, not in the main one. All its lines are marked as
    // taken before they are read for the payment.
    execSql(data_->scratch(), "UPDATE basket SET Taken = ?", {true});
    PaymentScreenState screen;
    PaymentInput in;
    in.kind = PaymentKind::WholeBasket;
    in.paymentMethod = 1;
    in.tendered = m("10.50");
    in.date = kDay;
    in.memberNumber = kMember;
    in.basketMode = true;
    in.transactionNo = 77;
    in.salesDay = salesDay_;
    in.basketLines = ReadBasketLines(*data_, true);
    // The basket amount is added up from the lines read, 6.00 + 4.50 = 10.50, and matches the
    // amount tendered.
    for (const BasketLine& l : in.basketLines) in.basketAmount += l.amountInclVat;
    ASSERT_EQ(BookPayment(*data_, screen, in).result, BookingResult::Booked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), m("10.50"));
    EXPECT_EQ(count("SELECT PersNo FROM Orders"), kMember);
    // The payment has to point to the table's order by its number; a payment without that link
    // would not be counted here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Type = 0 AND SubsOrderNo = (SELECT OrderNo FROM Orders)"), 1);
    EXPECT_EQ(stock(cola_), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 0);
    EXPECT_EQ(count("SELECT CliNum FROM tables WHERE ID = ?", {table_}), 0);
}

// Tests written with TEST_P run only when the suite is instantiated. This line supplies the
// engines that GetParam() returns above.
VELDESK_INSTANTIATE_ENGINES(TablePaymentTest);
