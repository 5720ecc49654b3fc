// A day visitor's bookings on his restaurant guest table: one table per visitor, one line per
// booking, only for the visitor the booking names, and one table even when two desks book him
// at once.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/base/shared_codes.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/guest_tables.h"
#include "pos/product_stock.h"
#include "pos/restaurant_tables.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Runs the guest table calls against a real test database: rows go in through plain SQL, one call
// is made, and the resulting `tables`, `TableList`, `Orders` and `BookedPayments` rows are read
// back. The fixture here sets up day visitors and their bookings, and the one derived from it adds
// members, products and an open cash session for the daily run. Bookings reach a table by their
// `ReservDetails` ID, which the line then carries in `ProductsNo`. The settings from `ws()` decide
// which kind of table may be made, so each fixture or test sets them before its first call. Some
// tests repeat a call from two desks at once and check only results that hold whichever desk comes
// first.
class GuestTablesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked again
        // here before the database is used.
        if (IsSkipped()) return;
        ws().AutoCreateGuestsTables = true;
        // Register 2 and location 4 are unlike each other and unlike the other IDs, so a swapped
        // column shows when POS and Floor are read back.
        ws().Pos = 2;
        ws().CRLocation = 4;
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (1, 'Court 1', 4)");
        // Visitor 8 has an empty last name on purpose: he is stored, yet must get no table.
        execSql(d(), "INSERT INTO DayVisitors (ID, Name, LastName, Phone) VALUES (7, 'Vera', 'Gast', '0655'), (8, 'Nina', '', '0666')");
    }
    // Stores one booking for today and returns its ID. `price` is per place, so the defaults come
    // to 2 x 10 = 20 on the table line.
    int booking(int visitor, const char* name, QTime start, int places = 2, double price = 10) {
        execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, StartTime, CliType, CliNum, DayVisNo, Cliname, QtyBooked, Status, Price) "
                     "VALUES (1, ?, ?, 2, 0, ?, ?, ?, 0, ?)",
                {QDate::currentDate(), start, visitor, name, places, price});
        // The row just inserted has the highest ID. This holds only while nothing else inserts
        // bookings, so the tests make theirs before any desks start.
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    int count(const char* sql) { return scalar(d(), sql).toInt(); }
};

TEST_P(GuestTablesTest, AVisitorsBookingsStandOnOneGuestTableOnceEach) {
    const int first = booking(7, "Gast Vera", QTime(10, 0));
    const int second = booking(7, "Gast Vera", QTime(11, 0), 1, 12.5);
    EXPECT_TRUE(AddReservationToGuestTable(*data_, first));
    EXPECT_TRUE(AddReservationToGuestTable(*data_, second));
    EXPECT_FALSE(AddReservationToGuestTable(*data_, first));  // already on the table
    // ASSERT rather than EXPECT, since the checks below read a single row and take it for the
    // visitor's only table.
    ASSERT_EQ(count("SELECT COUNT(*) FROM tables"), 1);
    QSqlQuery t = execSql(d(), "SELECT POS, Floor, CliNum, Guest, Name, LockFirst, TakeAway, ID FROM tables");
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toInt(), 2);
    EXPECT_EQ(t.value(1).toInt(), 4);
    EXPECT_EQ(t.value(2).toInt(), 7);
    EXPECT_TRUE(t.value(3).toBool());
    // The table's name is the last name and then the first name, the same form the bookings carry
    // in `Cliname`.
    EXPECT_EQ(t.value(4).toString(), "Gast Vera");
    EXPECT_FALSE(t.value(5).toBool());
    EXPECT_FALSE(t.value(6).toBool());
    const int table = t.value(7).toInt();
    // `ProductsNo` holds the booking's ID on these lines, and `first` was stored before `second`,
    // so sorting on it gives the rows in a known order on every engine.
    QSqlQuery l = execSql(d(), "SELECT TableNo, PType, ProductsNo, Amount, PriceInclVAT, Pos, ProductName FROM TableList ORDER BY ProductsNo");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), table);
    EXPECT_EQ(l.value(1).toInt(), 5);
    EXPECT_EQ(l.value(2).toInt(), first);
    EXPECT_EQ(l.value(3).toInt(), 2);
    // The line's total and not its unit price: 2 places x 10. The second line has one place, so
    // there the total equals its price of 12.5.
    EXPECT_DOUBLE_EQ(l.value(4).toDouble(), 20.0);
    EXPECT_EQ(l.value(5).toInt(), 2);
    EXPECT_TRUE(l.value(6).toString().startsWith("Court 1 ")) << l.value(6).toString().toStdString();
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(2).toInt(), second);
    EXPECT_DOUBLE_EQ(l.value(4).toDouble(), 12.5);
    EXPECT_FALSE(l.next());
}

// Two lines of the visitor on one slot, and a resource whose name fills the line's text, are
// each their own line on the table; an open bill grows by each.
TEST_P(GuestTablesTest, EveryBookingLineHasItsOwnLineAndTheOpenBillFollows) {
    execSql(d(), "UPDATE Resourses SET Name = 'The long covered court beside the park gate'");
    // The first two share visitor, resource, day and start, so only the booking ID tells them
    // apart; a check for duplicates on the slot or on the line's text would drop one.
    const int lines[] = {booking(7, "Gast Vera", QTime(10, 0)), booking(7, "Gast Vera", QTime(10, 0), 1),
                         booking(7, "Gast Vera", QTime(11, 0), 1)};
    ASSERT_TRUE(AddReservationToGuestTable(*data_, lines[0]));
    // Puts the bill at the first line's total, 2 x 10. The two lines of one place that follow add
    // 10 each, which gives the 40 checked below.
    execSql(d(), "UPDATE tables SET OpenedAmount = 20");
    EXPECT_TRUE(AddReservationToGuestTable(*data_, lines[1]));
    EXPECT_TRUE(AddReservationToGuestTable(*data_, lines[2]));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 3);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT OpenedAmount FROM tables").toDouble(), 40.0);
}

TEST_P(GuestTablesTest, AGuestTableGoesWithItsLastLine) {
    const int first = booking(7, "Gast Vera", QTime(10, 0));
    const int second = booking(7, "Gast Vera", QTime(11, 0));
    ASSERT_TRUE(AddReservationToGuestTable(*data_, first));
    ASSERT_TRUE(AddReservationToGuestTable(*data_, second));
    // The return value is the number of lines taken off. The table has to stay here, because the
    // second booking's line still stands on it.
    EXPECT_EQ(RemoveReservationGuestTableLines(*data_, first), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 1);
    EXPECT_EQ(RemoveReservationGuestTableLines(*data_, second), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 0);
}

TEST_P(GuestTablesTest, NothingIsPutOnATableThatIsNotTheVisitors) {
    struct Case {
        const char* what;
        int visitor;
        const char* name;
        bool setting;
    };
    // The rows cover the setting, the visitor's number, his record and his name. A booking is
    // accepted only when all of them agree, as "Gast Vera" does for visitor 7 with the setting on.
    const Case cases[] = {
        {"guest tables not in use", 7, "Gast Vera", false},
        {"no day visitor", 0, "Gast Vera", true},
        {"a visitor not stored", 99, "Gast Vera", true},
        {"a line of another name", 7, "Smit Jan", true},
        {"a visitor without a last name", 8, "Nina", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on every pass, since the first case turns it off and the later ones must be refused
        // for their own reason.
        ws().AutoCreateGuestsTables = c.setting;
        EXPECT_FALSE(AddReservationToGuestTable(*data_, booking(c.visitor, c.name, QTime(9, 0))));
        // Nothing is cleared between the cases, so a refusal that still left a table or a line
        // behind fails at the case that made it and at those after it.
        EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 0);
    }
}

TEST_P(GuestTablesTest, TwoDesksBookingOneVisitorAtOnceMakeOneTable) {
    // Both bookings are stored before the desks start, so the desks compete only over making the
    // visitor's table.
    const int lines[2] = {booking(7, "Gast Vera", QTime(10, 0)), booking(7, "Gast Vera", QTime(12, 0))};
    QString failures[2];
    // Each desk works through the `data` handed to it and not through the fixture's own `data_`;
    // `lines` is shared but only read.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { AddReservationToGuestTable(data, lines[desk]); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 2);
    // Two lines and one table would also be counted if a line pointed at a table that is not
    // there; one distinct `TableNo` shows that both lines share a table.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT TableNo) FROM TableList"), 1);
}

// One place fewer on a two-person line leaves one person at one price; the last place taken
// takes the line, and with it the table.
TEST_P(GuestTablesTest, APlaceFewerLeavesOnePriceAndTheLastPlaceTakesTheTable) {
    const int line = booking(7, "Gast Vera", QTime(10, 0), 2, 10);
    ASSERT_TRUE(AddReservationToGuestTable(*data_, line));
    // Takes one place off: 2 x 10 = 20 becomes 1 x 10, on the line and on the table's bill alike.
    ASSERT_TRUE(LowerReservationGuestTableLine(*data_, line));
    QSqlQuery l = execSql(d(), "SELECT Amount, PriceInclVAT FROM TableList");
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(0).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT OpenedAmount FROM tables").toDouble(), 10.0);
    ASSERT_TRUE(LowerReservationGuestTableLine(*data_, line));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 0);
    // With the line gone there is nothing left to lower, and the call says so with false instead
    // of going below zero.
    EXPECT_FALSE(LowerReservationGuestTableLine(*data_, line));
}

// A booking's new price: its line takes the places as its quantity and the new price as its
// unit, and the table's bill is the sum of its lines again, whatever it was before.
TEST_P(GuestTablesTest, ANewPriceSetsTheLineAndTheBillIsTheSumOfTheLines) {
    const int line = booking(7, "Gast Vera", QTime(10, 0), 2, 10);
    const int other = booking(7, "Gast Vera", QTime(11, 0), 1, 8);
    ASSERT_TRUE(AddReservationToGuestTable(*data_, line));
    ASSERT_TRUE(AddReservationToGuestTable(*data_, other));
    // Leaves the line at one place while its booking still says 2, so the quantity checked below
    // must come from the call's own argument.
    ASSERT_TRUE(LowerReservationGuestTableLine(*data_, line));
    execSql(d(), "UPDATE tables SET OpenedAmount = 99");  // a bill left wrong by an earlier version
    // Returns the number of lines set. The new unit is 12.50 for 1 place.
    EXPECT_EQ(SetReservationGuestTableAmount(*data_, line, Money::fromCents(1250), 1), 1);
    // The amount without VAT and the VAT must add up to the inclusive price again, so a new price
    // has to renew all three columns together.
    QSqlQuery l = execSql(d(), "SELECT Amount, Price, PriceInclVAT, PriceExclVAT + VAT FROM TableList WHERE ProductsNo = ?", {line});
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(0).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(l.value(3).toDouble(), 12.5);
    // 12.50 + 8 = 20.50. Adding only the difference of 2.50 to the wrong bill would have given
    // 101.50.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT OpenedAmount FROM tables").toDouble(), 20.5);
    // The sum of both IDs plus 100 is higher than either, so it names no booking on the table and
    // no line is set.
    EXPECT_EQ(SetReservationGuestTableAmount(*data_, line + other + 100, Money::fromCents(500), 1), 0);
}

// A new price at one desk while another takes places off the same line: the line stays its
// quantity times its unit and the bill the sum of the lines.
TEST_P(GuestTablesTest, ANewPriceBesideAPlaceFewerAtAnotherDeskKeepsTheBillTheLinesSum) {
    // 40 places are enough to keep the line alive: the lowest quantity set is 40 - 14 = 26, and 15
    // places fewer still leave 11, whatever the order of the two desks.
    const int line = booking(7, "Gast Vera", QTime(10, 0), 40, 10);
    const int other = booking(7, "Gast Vera", QTime(11, 0), 1, 8);
    ASSERT_TRUE(AddReservationToGuestTable(*data_, line));
    ASSERT_TRUE(AddReservationToGuestTable(*data_, other));
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (int i = 0; i < 15; ++i) {
            // Price and quantity change on every turn, from 10.00 for 40 places to 10.14 for 26,
            // so a total worked out from a stale quantity or unit does not match by chance.
            if (desk == 0) SetReservationGuestTableAmount(data, line, Money::fromCents(1000 + i), 40 - i);
            else LowerReservationGuestTableLine(data, line);
        }
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    QSqlQuery l = execSql(d(), "SELECT Amount, Price, PriceInclVAT FROM TableList WHERE ProductsNo = ?", {line});
    ASSERT_TRUE(l.next());
    // Which desk came last is not known, so no fixed amounts are expected, only that quantity x
    // unit equals the total to within half a cent.
    EXPECT_NEAR(l.value(0).toDouble() * l.value(1).toDouble(), l.value(2).toDouble(), 0.005);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT OpenedAmount FROM tables").toDouble(), scalar(d(), "SELECT SUM(PriceInclVAT) FROM TableList").toDouble());
}

// The run at the main window's making runs at any hour; the timer's ticks wait for 05:00.
TEST(GuestTablesRunDue, AtStartAtOnceOnTheTimerFromFive) {
    struct Case {
        bool atStart;
        QTime now;
        bool due;
    };
    // 04:59 and 05:00 stand on either side of the limit: the timer's run is due from 05:00 itself,
    // while a run at the start ignores the hour.
    const Case cases[] = {{true, QTime(2, 0), true},    {false, QTime(2, 0), false}, {false, QTime(4, 59), false},
                          {false, QTime(5, 0), true},   {false, QTime(23, 0), true}, {true, QTime(0, 0), true}};
    for (const Case& c : cases) EXPECT_EQ(GuestTablesRunDue(c.atStart, c.now), c.due) << c.now.toString().toStdString() << c.atStart;
}

// Turns the visitor setting of the base fixture off and the member setting on, so a table found in
// these tests comes from the member path unless a test changes the settings back. The base's own
// tests are not run again for this class; it only takes over the setup and the helpers.
class MemberGuestTablesTest : public GuestTablesTest {
protected:
    void SetUp() override {
        GuestTablesTest::SetUp();
        if (IsSkipped()) return;
        ws().AutoCreateGuestsTables = false;
        ws().CreateGuestTableONCRSearch = true;
        // The user at the register is 5, while the table lines are given waiter 9, so a test can
        // tell which of the two ended up on an order.
        CurrentUser().Number = 5;
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, LastName) VALUES (31, 3031, 'Ann', 'Other'), (32, 3032, 'Bo', 'Berg')");
        // Beer is counted with 2 in stock and Soup is not counted, which gives the stock checks
        // one product that must move and one that must not.
        execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, Vat, IsCounted, Stock) VALUES (1, 'Beer', 2.5, 21, ?, 2), "
                     "(2, 'Soup', 4, 9, ?, 0)",
                {true, false});
        // The ID is kept because tables, orders and payments all have to refer to this open
        // session.
        salesDay_ = OpenCashSession(*data_, 2, 5, Money(), QDate::currentDate());
    }
    // A line charged `incl` in all for `amount` units of the product.
    void line(int table, int product, const char* name, double amount, const char* incl, double vat) {
        NewTableLine l;
        l.productsNo = product;
        l.productName = QString::fromLatin1(name);
        l.amount = amount;
        // Read from text so that the amount is exact in cents. It is the total for all units: 3
        // beers at "6.00" are 2.00 each.
        l.priceInclVat = Money::fromString(QString::fromLatin1(incl));
        l.vatPercent = vat;
        l.waiterId = 9;
        AddTableLine(*data_, table, l);
    }
    Money money(const char* sql, const QVariantList& p = {}) { return Money::fromVariant(scalar(d(), sql, p)); }
    int salesDay_ = 0;
};

TEST_P(MemberGuestTablesTest, AMemberChosenAtTheRegisterGetsOneGuestTableOfHisOwn) {
    const QDate today = QDate::currentDate();
    const int table = OpenMemberGuestTable(*data_, 31, today);
    ASSERT_GT(table, 0);
    // Choosing the member again on the same day returns the table he already has and does not open
    // a second one.
    EXPECT_EQ(OpenMemberGuestTable(*data_, 31, today), table);
    QSqlQuery t = execSql(d(), "SELECT POS, Floor, Guest, MEMBERNO, Name, Startdate, LIGHT, LockFirst, TakeAway FROM tables");
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toInt(), 2);
    EXPECT_EQ(t.value(1).toInt(), 4);
    EXPECT_TRUE(t.value(2).toBool());
    EXPECT_EQ(t.value(3).toInt(), 31);
    EXPECT_EQ(t.value(4).toString(), "Other Ann");
    EXPECT_EQ(t.value(5).toDate(), today);
    // `LIGHT` holds the ID of the open cash session.
    EXPECT_EQ(t.value(6).toInt(), salesDay_);
    EXPECT_FALSE(t.value(7).toBool());
    EXPECT_FALSE(t.value(8).toBool());
    EXPECT_FALSE(t.next());
    EXPECT_EQ(OpenMemberGuestTable(*data_, 99, today), 0);  // no such member
    ws().CreateGuestTableONCRSearch = false;
    // Member 32 does exist, so only the setting that was just turned off can be the reason for the
    // 0.
    EXPECT_EQ(OpenMemberGuestTable(*data_, 32, today), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 1);
}

// Yesterday's member table of three lines becomes, at today's first run, one order of three
// lines at what they were charged and one open basket payment of its total; the table is gone,
// counted stock is taken (never below 0). Today's table stays, an empty one is removed, and a
// second run the same day does nothing.
TEST_P(MemberGuestTablesTest, TheMorningRunMovesYesterdaysMemberTablesToTheBasketOnce) {
    const QDate today = QDate::currentDate();
    const int yesterday = OpenMemberGuestTable(*data_, 31, today.addDays(-1));
    line(yesterday, 1, "Beer", 3, "6.00", 21);  // the catalogue says 2.50 a beer: charged 2.00
    line(yesterday, 2, "Soup", 1, "4.00", 9);
    // Product -1 has no row in `Products`; the line must still reach the order and count in its
    // total.
    line(yesterday, -1, "Fee", 1, "1.50", 21);
    // No lines are put on this one, so it must disappear without leaving an order.
    const int empty = OpenMemberGuestTable(*data_, 32, today.addDays(-2));
    execSql(d(), "INSERT INTO Members (Number, Name, LastName) VALUES (33, 'Cy', 'Dal')");
    const int current = OpenMemberGuestTable(*data_, 33, today);
    line(current, 2, "Soup", 1, "4.00", 9);

    const GuestTablesRun run = CreateGuestTablesOfDay(*data_, today);
    EXPECT_TRUE(run.ran);
    EXPECT_EQ(run.ordersMade, 1);
    // Counts only the empty table. Yesterday's table is gone as well, but it is counted under
    // `ordersMade`.
    EXPECT_EQ(run.tablesRemoved, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    QSqlQuery o = execSql(d(), "SELECT OrderNo, PersNo, SaleDate, AmountInclVAT, Paymentmethod FROM Orders");
    ASSERT_TRUE(o.next());
    const int orderNo = o.value(0).toInt();
    EXPECT_EQ(o.value(1).toInt(), 31);
    // The sale keeps the day of the table, not the day of the run.
    EXPECT_EQ(o.value(2).toDate(), today.addDays(-1));
    // 6.00 + 4.00 + 1.50, the charged totals of the three lines.
    EXPECT_EQ(Money::fromVariant(o.value(3)), Money::fromString("11.50"));
    EXPECT_EQ(o.value(4).toInt(), pmBASKET);
    QSqlQuery o2 = execSql(d(), "SELECT Booked, Position, UserID, SalesDay FROM Orders");
    ASSERT_TRUE(o2.next());
    EXPECT_TRUE(o2.value(0).toBool());
    // The position is the member's number modulo 21, so 31 gives 10.
    EXPECT_EQ(o2.value(1).toInt(), 31 % 21);
    // The waiter of the lines, not user 5 who is logged in during the run.
    EXPECT_EQ(o2.value(2).toInt(), 9);
    EXPECT_EQ(o2.value(3).toInt(), salesDay_);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM OrdersList WHERE OrderNo = ?", {orderNo}).toInt(), 3);
    // Three beers at the catalogue's price would be 7.50; the order must keep the 6.00 that was
    // charged.
    EXPECT_EQ(money("SELECT PriceInclVAT FROM OrdersList WHERE ProductsNo = 1"), Money::fromString("6.00"));
    QSqlQuery p = execSql(d(), "SELECT PersNo, PaymentMethod, PaymentStatus, AmountInclVat, AmountPaid, SubsOrderNo, Type, Location, Salesday FROM BookedPayments");
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toInt(), 31);
    EXPECT_EQ(p.value(1).toInt(), pmBASKET);
    EXPECT_EQ(p.value(2).toInt(), psOPENED);
    EXPECT_EQ(Money::fromVariant(p.value(3)), Money::fromString("11.50"));
    EXPECT_EQ(Money::fromVariant(p.value(4)), Money());
    // Ties the open payment to the order it is for, so both have to carry the same number.
    EXPECT_EQ(p.value(5).toInt(), orderNo);
    EXPECT_EQ(p.value(6).toInt(), ptPRODUCT);
    EXPECT_EQ(p.value(7).toInt(), 4);
    EXPECT_EQ(p.value(8).toInt(), salesDay_);
    EXPECT_FALSE(p.next());
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = 1"), 0);  // 2 in stock, 3 sold
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM tables WHERE ID IN (?, ?)", {yesterday, empty}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {yesterday}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {current}).toInt(), 1);
    // The run leaves its day here.
    EXPECT_EQ(scalar(d(), "SELECT GuestCreationdate FROM IDS").toDate(), today);

    line(current, 2, "Soup", 1, "4.00", 9);
    // Only today's table is left, and dating it back makes it one that a run would move. The
    // second run must therefore be stopped by the day already recorded, not by a lack of work.
    execSql(d(), "UPDATE tables SET Startdate = ?", {today.addDays(-1)});
    EXPECT_FALSE(CreateGuestTablesOfDay(*data_, today).ran);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
}

// The run puts today's paying court bookings of day visitors on their guest tables, and no
// other booking.
TEST_P(MemberGuestTablesTest, TheRunPutsTodaysPayingCourtBookingsOfVisitorsOnTheirTables) {
    // The reverse of this fixture's setup, so that the run has visitors' bookings to place.
    ws().AutoCreateGuestsTables = true;
    ws().CreateGuestTableONCRSearch = false;
    // The court and the sauna differ in `RacketGroup`, 1 against 0, which is what the "not a
    // court" case rests on.
    execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty, RacketGroup) VALUES (2, 'Court 2', 4, 1), (3, 'Sauna', 4, 0)");
    struct Case {
        const char* what;
        int resource;
        int status;
        double price;
        int dayOffset;
        bool onTable;
    };
    // Each row after the first changes one value of the accepted booking, so a wrong result points
    // at one condition.
    const Case cases[] = {
        {"a paying court booking of today", 2, 0, 10, 0, true},
        {"paid already", 2, srBOOKED, 10, 0, false},
        {"cancelled", 2, srCANCELED, 10, 0, false},
        {"replaced", 2, srREPLACED, 10, 0, false},
        {"free", 2, 0, 0, 0, false},
        {"not a court", 3, 0, 10, 0, false},
        {"tomorrow", 2, 0, 10, 1, false},
    };
    // Keeps pointers into `cases`, which lives until the end of the test. All bookings are stored
    // first, so a single run has to choose among them.
    std::vector<std::pair<const Case*, int>> made;
    for (const Case& c : cases) {
        execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, StartTime, CliType, CliNum, DayVisNo, Cliname, QtyBooked, Status, Price) "
                     "VALUES (?, ?, ?, 2, 0, 7, 'Gast Vera', 1, ?, ?)",
                {c.resource, QDate::currentDate().addDays(c.dayOffset), QTime(9, 0), c.status, c.price});
        made.emplace_back(&c, scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt());
    }
    const GuestTablesRun run = CreateGuestTablesOfDay(*data_, QDate::currentDate());
    EXPECT_EQ(run.bookingsAdded, 1);
    for (const auto& [c, id] : made) {
        SCOPED_TRACE(c->what);
        // Other lines hold a product's ID in `ProductsNo`, so the type has to be asked too; 5 is
        // the type of a booking's line.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList WHERE PType = 5 AND ProductsNo = ?", {id}).toInt(), c->onTable ? 1 : 0);
    }
}

// A counted product's stock moves by the change, never below 0; others are left alone.
TEST_P(MemberGuestTablesTest, AStockChangeMovesOnlyACountedProductAndNeverBelowZero) {
    struct Case {
        int product;
        int delta;
        bool changed;
        int stockAfter;
    };
    // The order matters, as each case starts from the stock the one before left: 2 - 1 = 1, then 1
    // - 5 stops at 0, then 0 - 1 stays 0 and still returns true, then 0 + 3 = 3. Soup is not
    // counted and 99 is not stored, so both return false.
    const Case cases[] = {{1, -1, true, 1}, {1, -5, true, 0}, {1, -1, true, 0}, {1, 3, true, 3}, {2, 1, false, 0}, {99, 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product * 100 + c.delta);
        EXPECT_EQ(ChangeProductStock(*data_, c.product, c.delta), c.changed);
        // Product 99 has no row whose stock could be read.
        if (c.product != 99) EXPECT_EQ(scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {c.product}).toInt(), c.stockAfter);
    }
}

TEST_P(MemberGuestTablesTest, TwoDesksChoosingOneMemberAtOnceOpenOneTable) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "writers run at once only on PostgreSQL";
    QString failures[2];
    int tables[2] = {0, 0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { tables[desk] = OpenMemberGuestTable(data, 31); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Both start at 0, so without this check two desks that got no table would pass as having the
    // same one.
    EXPECT_GT(tables[0], 0);
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 1);
}

// Two workstations reach the morning run at once: one runs it, the tables go to the basket once.
TEST_P(MemberGuestTablesTest, TwoWorkstationsStartingTheRunAtOnceMoveEachTableOnce) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "writers run at once only on PostgreSQL";
    const QDate today = QDate::currentDate();
    // Two tables of two lines each, so the run has more than one table to get through while the
    // other desk tries to start.
    for (const int member : {31, 32}) {
        const int table = OpenMemberGuestTable(*data_, member, today.addDays(-1));
        line(table, 2, "Soup", 1, "4.00", 9);
        line(table, 1, "Beer", 1, "2.50", 21);
    }
    QString failures[2];
    bool ran[2] = {false, false};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { ran[desk] = CreateGuestTablesOfDay(data, today).ran; });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Exactly one desk may have run: both true would be a double run, both false no run at all.
    EXPECT_NE(ran[0], ran[1]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 2);
    // 2 tables x 2 lines. Any table moved twice would raise this count and those of the orders and
    // payments.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 0);
}

VELDESK_INSTANTIATE_ENGINES(GuestTablesTest);
// The derived fixture needs its own instantiation; the one for its base does not cover the tests
// written against this class.
VELDESK_INSTANTIATE_ENGINES(MemberGuestTablesTest);

}  // namespace
