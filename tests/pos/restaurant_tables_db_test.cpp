// The restaurant tables' write path: a sale handed over as it was charged, in one transaction
// under the table's lock; the waiter lock; deleting (logged), moving and compressing lines;
// paying lines claimed by rows affected; and the table's bill always the sum of its lines, also
// when two desks add to one table at once.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "pos/restaurant_tables.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Every test starts from the same four products and four tables, and hands lines over through the
// real write path. The Bar table shares number 1 with the Window table but has another POS, so a
// query that forgets POS would pick up the wrong row.
class RestaurantTablesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here before the database is used.
        if (IsSkipped()) return;
        // The bound values go in pairs of Dish and AddOnGroup, one pair per product. Only Pepper
        // sauce has AddOnGroup set, and its own KitchenGroup is 0, so any course on its line must
        // come from elsewhere.
        execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, VAT, Dish, KitchenGroup, AddOnGroup) VALUES "
                     "(1, 'Cola', 2.50, 21, ?, 0, ?), (2, 'Steak', 18.00, 9, ?, 3, ?), (3, 'Pepper sauce', 1.50, 9, ?, 0, ?), "
                     "(4, 'Soup', 5.00, 9, ?, 2, ?)",
                {false, false, true, false, true, true, true, false});
        // The bound values go in fours, in the order LockFirst, TakeAway, Guest, MEMBER. Door has
        // LockFirst set and Take away has TakeAway set; Window and Bar have none.
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, TakeAway, Guest, MEMBER) VALUES "
                     "(1, 'Window', 1, ?, ?, ?, ?), (1, 'Door', 2, ?, ?, ?, ?), (1, 'Take away', 3, ?, ?, ?, ?), (2, 'Bar', 1, ?, ?, ?, ?)",
                {false, false, false, false, true, false, false, false, false, true, false, false, false, false, false, false});
        execSql(d(), "UPDATE tables SET TakeAwayVAT = 6 WHERE Number = 3");
        window = tableNo(1);
        door = tableNo(2);
        takeAway = tableNo(3);
    }
    // POS is part of the lookup because number 1 exists at both POS 1 and POS 2.
    int tableNo(int number) { return scalar(d(), "SELECT ID FROM tables WHERE POS = 1 AND Number = ?", {number}).toInt(); }
    // charged is the amount for the whole line, not for one unit: quantity 3 with 6.00 means 2.00
    // each.
    static OrderLineInput line(int product, const char* name, double qty, double charged, double vat = 21, int course = 0, bool dish = false) {
        OrderLineInput l;
        l.ProductsNo = product;
        l.ProductName = name;
        l.Amount = qty;
        l.PriceInclVAT = Money::fromDouble(charged);
        l.VATproc = vat;
        l.KitchenGroup = course;
        l.Dish = dish;
        return l;
    }
    // Returns the result instead of asserting on it, so a test can look at a refusal. A refusal
    // comes back as a message; a database failure throws DbError.
    TableHandOverResult handOver(int table, std::vector<OrderLineInput> lines, int waiter = 7, int level = 2, int client = 0) {
        TableHandOver h;
        h.tableId = table;
        h.waiterNo = waiter;
        h.waiterLevel = level;
        h.clientNo = client;
        h.lines = std::move(lines);
        return MoveSaleLinesToTable(*data_, h);
    }
    Money opened(int table) { return Money::fromVariant(scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = ?", {table})); }
    // Asks for NULL itself, which opened cannot show because it hands back a Money either way.
    bool openedEmpty(int table) { return scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = ?", {table}).isNull(); }
    // Adds up every line, including a round a member has already paid. It equals the bill only on
    // tables without such a round.
    Money linesSum(int table) {
        Money sum;
        for (const TableLine& l : ReadTableLines(*data_, table)) sum += l.priceInclVat;
        return sum;
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    int window = 0, door = 0, takeAway = 0;
};

TEST_P(RestaurantTablesTest, AHandOverBooksEachLineAsItWasCharged) {
    struct Case {
        const char* what;
        int table;
        OrderLineInput in;
        // unit is total divided by quantity, and excl is total without VAT, rounded to cents: 6.00
        // / 1.21 = 4.96, 18.00 / 1.06 = 16.98 and 36.00 / 1.09 = 33.03. The take-away steak goes
        // in at 9 percent and must be stored at the table's 6.
        double unit, total, excl, vatPercent;
        int course;
    };
    // A steak's pepper sauce is an add-on-group product: it goes to the kitchen with the steak.
    const Case cases[] = {
        {"a 2.50 product charged 2.00", window, line(1, "Cola", 1, 2.00), 2.00, 2.00, 1.65, 21, 0},
        {"three at a typed price", window, line(1, "Cola", 3, 6.00), 2.00, 6.00, 4.96, 21, 0},
        {"a take-away table's VAT", takeAway, line(2, "Steak", 1, 18.00, 9, 3, true), 18.00, 18.00, 16.98, 6, 3},
        {"a dish with its course", door, line(2, "Steak", 2, 36.00, 9, 3, true), 18.00, 36.00, 33.03, 9, 3},
        {"an add-on takes the course before it", door, line(3, "Pepper sauce", 2, 3.00, 9, 0), 1.50, 3.00, 2.75, 9, 3},
    };
    // Grouping gives each table a single hand-over with its lines in case order. The sauce depends
    // on this: it takes course 3 from the steak that precedes it in the same hand-over.
    std::map<int, std::vector<OrderLineInput>> perTable;
    for (const Case& c : cases) perTable[c.table].push_back(c.in);
    for (auto& [table, lines] : perTable) ASSERT_TRUE(handOver(table, lines).ok());
    // Holds the next unread line per table, starting at 0 on first use. It relies on
    // ReadTableLines returning lines in the order they were handed over.
    std::map<int, size_t> next;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TableLine> lines = ReadTableLines(*data_, c.table);
        // Stops the test before the index below could run past the end when a line is missing.
        ASSERT_LT(next[c.table], lines.size());
        const TableLine& l = lines[next[c.table]++];
        EXPECT_EQ(l.price, Money::fromDouble(c.unit));
        EXPECT_EQ(l.priceInclVat, Money::fromDouble(c.total));
        EXPECT_EQ(l.priceExclVat, Money::fromDouble(c.excl));
        // VAT is the remainder, not a rounding of its own, so both parts add up to the total: 2.00
        // - 1.65 = 0.35.
        EXPECT_EQ(l.vat, Money::fromDouble(c.total - c.excl));
        EXPECT_DOUBLE_EQ(l.vatPercent, c.vatPercent);
        EXPECT_EQ(l.kitchenGroup, c.course);
        EXPECT_EQ(l.waiterId, 7);
        EXPECT_FALSE(l.printed);
        EXPECT_FALSE(l.printed1);
    }
    for (int t : {window, door, takeAway}) EXPECT_EQ(opened(t), linesSum(t));
    // 2.00 + 6.00 as charged; four Colas at the product's own price would have given 10.00.
    EXPECT_EQ(opened(window), Money::fromDouble(8.00));
}

TEST_P(RestaurantTablesTest, AHandOverOpensTheBillOnceAndStampsItsLinesAlike) {
    // Set beforehand so that the check below can see the hand-over clear it.
    execSql(d(), "UPDATE tables SET Ticket = ? WHERE ID = ?", {true, window});
    const TableHandOverResult r = handOver(window, {line(1, "Cola", 1, 2.50), line(4, "Soup", 1, 5.00, 9, 2, true)}, 7, 2, 42);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.lineIds.size(), 2u);
    EXPECT_EQ(r.total, Money::fromDouble(7.50));
    // One distinct stamp over two lines means the stamp is taken once per hand-over, not once per
    // line.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Stamp) FROM TableList WHERE TableNo = ?", {window}), 1);
    std::optional<RestaurantTable> t = ReadTable(*data_, window);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cliNum, 42);
    EXPECT_FALSE(t->ticket);
    EXPECT_TRUE(t->startDate.isValid());
    // Kept from the first round, to compare with after the second.
    const QTime started = t->startTime;
    // A second round raises the bill and keeps the table's client and start.
    ASSERT_TRUE(handOver(window, {line(1, "Cola", 2, 5.00)}, 7, 2, 99).ok());
    t = ReadTable(*data_, window);
    EXPECT_EQ(t->cliNum, 42);
    EXPECT_EQ(t->startTime, started);
    EXPECT_EQ(t->openedAmount, Money::fromDouble(12.50));
}

TEST_P(RestaurantTablesTest, TheFirstWaitersLockHoldsBelowLevelThree) {
    // The lock is on before the first hand-over, so waiter 7 becomes the one who holds the table.
    execSql(d(), "UPDATE tables SET LockFirst = ? WHERE ID = ?", {true, window});
    ASSERT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50)}, 7).ok());
    // Waiter 8 at level 2 is turned away with a message, not an exception, and neither a line nor
    // an amount is written.
    const TableHandOverResult refused = handOver(window, {line(1, "Cola", 1, 2.50)}, 8, 2);
    EXPECT_EQ(refused.message, kMsgTableOtherWaiter);
    EXPECT_TRUE(refused.lineIds.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {window}), 1);
    EXPECT_EQ(opened(window), Money::fromDouble(2.50));
    EXPECT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50)}, 7, 1).ok());   // his own table
    EXPECT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50)}, 8, 3).ok());   // a manager adds
    // Nothing has been handed over to this table yet, so waiter 8 is the first one on it.
    EXPECT_TRUE(handOver(door, {line(1, "Cola", 1, 2.50)}, 8, 1).ok());     // no lock on the door table
    // Three accepted hand-overs of 2.50 on this table: two by waiter 7 and one by waiter 8 at
    // level 3. The refused one adds nothing.
    EXPECT_EQ(opened(window), Money::fromDouble(7.50));
}

TEST_P(RestaurantTablesTest, AFailingHandOverLeavesTheTableAsItWas) {
    ASSERT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50)}).ok());
    // A name with a NUL character cannot be stored: the second line fails after the first.
    OrderLineInput bad = line(1, "Cola", 1, 2.50);
    bad.ProductName = QStringLiteral("Co") + QChar(0) + QStringLiteral("la");
    // The Soup comes first and is valid on its own, so a count of 1 below proves that it was
    // rolled back along with the bad line.
    EXPECT_THROW(handOver(window, {line(4, "Soup", 1, 5.00, 9, 2, true), bad}), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 1);
    EXPECT_EQ(opened(window), Money::fromDouble(2.50));
    // And onto a table that is gone nothing is written.
    EXPECT_THROW(handOver(9999, {line(1, "Cola", 1, 2.50)}), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 1);
}

TEST_P(RestaurantTablesTest, ADeletedLineIsLoggedAndItsAmountLeavesTheBill) {
    const TableHandOverResult r = handOver(window, {line(1, "Cola", 2, 5.00), line(4, "Soup", 1, 5.00, 9, 2, true)}, 7);
    // lineIds follow the order of the lines handed over, so index 0 is the Cola and index 1 the
    // Soup.
    ASSERT_TRUE(DeleteTableLine(*data_, r.lineIds[0], "Anna"));
    EXPECT_EQ(opened(window), Money::fromDouble(5.00));
    // Has to stand between the two deletes: moment is expected to be false for the line deleted
    // before the bill was printed and true for the one after.
    MarkTableBillPrinted(*data_, window);
    ASSERT_TRUE(DeleteTableLine(*data_, r.lineIds[1], "Bert"));
    EXPECT_FALSE(DeleteTableLine(*data_, r.lineIds[1], "Bert"));  // gone already
    EXPECT_EQ(opened(window), Money());
    // Waiter 0 asks for the entries of all waiters. The calls at the end of the test narrow the
    // list to waiter 8, who has none, and to waiter 7, who has both.
    const std::vector<DeletedTableLine> log = ReadDeletedTableLines(*data_, QDate::currentDate(), 0);
    ASSERT_EQ(log.size(), 2u);
    // Newest first; the second was deleted after the bill was printed.
    const DeletedTableLine& soup = log[0].productName == "Soup" ? log[0] : log[1];
    const DeletedTableLine& cola = log[0].productName == "Soup" ? log[1] : log[0];
    EXPECT_TRUE(soup.moment);
    EXPECT_FALSE(cola.moment);
    EXPECT_EQ(cola.amount, 2);
    EXPECT_EQ(cola.price, Money::fromDouble(5.00));
    // The number comes from the line, handed over by waiter 7, while the name is the one given to
    // DeleteTableLine. The two can belong to different people.
    EXPECT_EQ(cola.waiterId, 7);
    EXPECT_EQ(cola.waiterName, "Anna");
    EXPECT_EQ(cola.tableNumber, 1);
    EXPECT_EQ(cola.pos, 1);
    EXPECT_EQ(ReadDeletedTableLines(*data_, QDate::currentDate(), 8).size(), 0u);
    EXPECT_EQ(ReadDeletedTableLines(*data_, QDate::currentDate(), 7).size(), 2u);
    EXPECT_EQ(ReadDeletedTableLines(*data_, QDate::currentDate().addDays(-1), 0).size(), 0u);
}

TEST_P(RestaurantTablesTest, AGuestTableGoesWithItsLastLine) {
    const int guest = CreateGuestTable(*data_, {1, 4, "Jansen", 0, 0});
    std::optional<RestaurantTable> t = ReadTable(*data_, guest);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->guest);
    EXPECT_EQ(t->floor, 4);
    EXPECT_FALSE(t->lockFirst);
    const TableHandOverResult r = handOver(guest, {line(1, "Cola", 1, 2.50)}, 7, 2, 55);
    // Client 55 was passed with the hand-over and must not be stored.
    EXPECT_EQ(ReadTable(*data_, guest)->cliNum, 0);  // a guest table keeps having no client
    ASSERT_TRUE(DeleteTableLine(*data_, r.lineIds[0], "Anna"));
    // The row itself is gone. An ordinary table stays after its last line and is only emptied.
    EXPECT_FALSE(ReadTable(*data_, guest));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 1);
    // The log entry outlives the table; with no table number to show, it reads 0.
    EXPECT_EQ(ReadDeletedTableLines(*data_, QDate::currentDate(), 0).at(0).tableNumber, 0);
}

TEST_P(RestaurantTablesTest, MovesTakeTheirAmountAlong) {
    const TableHandOverResult r = handOver(window, {line(1, "Cola", 2, 5.00), line(4, "Soup", 1, 5.00, 9, 2, true)}, 7, 2, 42);
    ASSERT_TRUE(handOver(door, {line(1, "Cola", 1, 2.50)}).ok());
    // A whole table onto one with lines: refused, nothing moves.
    EXPECT_EQ(MoveWholeTable(*data_, window, door), kMsgMoveOntoTableWithLines);
    EXPECT_EQ(opened(window), Money::fromDouble(10.00));
    // One line: both bills follow.
    ASSERT_TRUE(MoveTableLine(*data_, r.lineIds[1], door));
    EXPECT_EQ(opened(window), Money::fromDouble(5.00));
    EXPECT_EQ(opened(door), Money::fromDouble(7.50));
    // The whole table onto a free one, with its client; the source is free again.
    ASSERT_EQ(MoveWholeTable(*data_, window, takeAway), 0);
    EXPECT_EQ(opened(takeAway), Money::fromDouble(5.00));
    EXPECT_EQ(ReadTable(*data_, takeAway)->cliNum, 42);
    const RestaurantTable src = *ReadTable(*data_, window);
    // Freed means that the amount is unset, not zero; client and start go with it.
    EXPECT_FALSE(src.openedAmount);
    EXPECT_EQ(src.cliNum, 0);
    EXPECT_FALSE(src.startTime.isValid());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {window}), 0);
    // The last line moved off a table frees it.
    const int id = ReadTableLines(*data_, takeAway).at(0).id;
    ASSERT_TRUE(MoveTableLine(*data_, id, window));
    EXPECT_FALSE(ReadTable(*data_, takeAway)->openedAmount);
    EXPECT_EQ(opened(window), Money::fromDouble(5.00));
}

TEST_P(RestaurantTablesTest, CompressMergesEqualProductAndUnitPrice) {
    // The same product at two unit prices, 2.50 and 2.00; only lines with an equal unit price may
    // merge.
    const TableHandOverResult a = handOver(window, {line(1, "Cola", 1, 2.50), line(1, "Cola", 1, 2.00)}, 7);
    // With false the bar's mark, printed1, is set. The matching Cola of the second hand-over gets
    // it too, because lines that differ in this mark are not merged.
    MarkTableLinesPrinted(*data_, {a.lineIds[0]}, false);
    const TableHandOverResult b = handOver(window, {line(1, "Cola", 2, 5.00), line(4, "Soup", 1, 5.00, 9, 2, true)}, 8);
    ASSERT_TRUE(b.ok());
    MarkTableLinesPrinted(*data_, {b.lineIds[0]}, false);
    // Returns how many lines disappeared: four become three.
    EXPECT_EQ(CompressTableLines(*data_, window), 1);
    const std::vector<TableLine> lines = ReadTableLines(*data_, window);
    ASSERT_EQ(lines.size(), 3u);
    // The oldest line survives with its own ID and waiter 7, although two of its three units were
    // added by waiter 8.
    EXPECT_EQ(lines[0].id, a.lineIds[0]);
    EXPECT_DOUBLE_EQ(lines[0].amount, 3);
    EXPECT_EQ(lines[0].priceInclVat, Money::fromDouble(7.50));
    // After merging, the parts without and with VAT must still add up to the merged 7.50 exactly.
    EXPECT_EQ(lines[0].priceExclVat + lines[0].vat, lines[0].priceInclVat);
    EXPECT_EQ(lines[0].waiterId, 7);
    EXPECT_TRUE(lines[0].printed1);
    EXPECT_EQ(lines[1].price, Money::fromDouble(2.00));  // another unit price stays apart
    // 7.50 + 2.00 + 5.00: merging changes the number of lines, never the bill.
    EXPECT_EQ(opened(window), Money::fromDouble(14.50));
    EXPECT_EQ(CompressTableLines(*data_, window), 0);
    // A cola whose ticket is still to come stays apart: merged into a printed line it would
    // never reach the bar.
    ASSERT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50)}, 7).ok());
    EXPECT_EQ(CompressTableLines(*data_, window), 0);
    EXPECT_EQ(ReadTableLines(*data_, window).size(), 4u);
}

TEST_P(RestaurantTablesTest, PayingClaimsOnlyTheLinesStillThere) {
    const TableHandOverResult r = handOver(window, {line(1, "Cola", 3, 7.50), line(4, "Soup", 1, 5.00, 9, 2, true)}, 7, 2, 42);
    // A part of a line: one of three Colas.
    ASSERT_TRUE(ReduceTableLineQuantity(*data_, r.lineIds[0], 1));
    TableLine cola = ReadTableLines(*data_, window).at(0);
    EXPECT_DOUBLE_EQ(cola.amount, 2);
    EXPECT_EQ(cola.priceInclVat, Money::fromDouble(5.00));
    EXPECT_EQ(cola.priceExclVat + cola.vat, cola.priceInclVat);
    EXPECT_EQ(opened(window), Money::fromDouble(10.00));
    // Asking for more than is left is refused as a whole; the line is not cut down to zero.
    EXPECT_FALSE(ReduceTableLineQuantity(*data_, r.lineIds[0], 3));  // only two left
    EXPECT_EQ(opened(window), Money::fromDouble(10.00));
    {
        // The claim runs inside the caller's transaction, so that it stands or falls with the
        // payment booked in it. Only commit makes it final.
        Transaction tx(d());
        const ClaimedTableLines c = ClaimTableLinesForPayment(*data_, window, {r.lineIds[1]});
        // claimed counts the lines actually taken, which can be fewer than were asked for. A
        // caller must book from claimed and total, not from its own list.
        EXPECT_EQ(c.claimed, 1);
        EXPECT_EQ(c.total, Money::fromDouble(5.00));
        EXPECT_FALSE(c.tableFreed);
        tx.commit();
    }
    EXPECT_EQ(opened(window), Money::fromDouble(5.00));
    // The soup is paid already: a second desk claiming both gets only the Colas.
    {
        Transaction tx(d());
        const ClaimedTableLines c = ClaimTableLinesForPayment(*data_, window, {r.lineIds[0], r.lineIds[1]});
        EXPECT_EQ(c.claimed, 1);
        // The Colas were the last lines, so this claim also frees the table.
        EXPECT_TRUE(c.tableFreed);
        tx.commit();
    }
    const RestaurantTable t = *ReadTable(*data_, window);
    EXPECT_FALSE(t.openedAmount);
    EXPECT_EQ(t.cliNum, 0);
    EXPECT_FALSE(t.startDate.isValid());
}

TEST_P(RestaurantTablesTest, AClaimRolledBackByItsBookingLeavesTheLines) {
    const TableHandOverResult r = handOver(window, {line(1, "Cola", 1, 2.50)});
    {
        // Leaving the block without commit rolls the claim back, so both the line and its amount
        // return.
        Transaction tx(d());
        EXPECT_EQ(ClaimTableLinesForPayment(*data_, window, r.lineIds).claimed, 1);
        // The booking fails: no commit.
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 1);
    EXPECT_EQ(opened(window), Money::fromDouble(2.50));
}

TEST_P(RestaurantTablesTest, TheTableListReadsEveryTableInAFixedNumberOfStatements) {
    ASSERT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50), line(1, "Cola", 1, 2.50)}).ok());
    // Counts the statements of one ReadTableList call, so the same call can be compared with few
    // and with many tables.
    auto statements = [&] {
        std::atomic<int> n{0};
        setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++n; });
        const std::vector<TableListEntry> list = ReadTableList(*data_, 1);
        // Must be removed before the lambda returns, because the observer refers to the local n.
        setStatementObserver({});
        EXPECT_FALSE(list.empty());
        return n.load();
    };
    // The baseline, taken with three tables at POS 1, one of them holding lines.
    const int few = statements();
    for (int i = 0; i < 30; ++i) {
        // Numbers start at 10 to stay clear of the fixture's 1 to 3.
        execSql(d(), "INSERT INTO tables (POS, Name, Number) VALUES (1, 'Extra', ?)", {10 + i});
        ASSERT_TRUE(handOver(scalar(d(), "SELECT MAX(ID) FROM tables").toInt(), {line(1, "Cola", 1, 2.50)}).ok());
    }
    // With thirty more tables, each with a line, even one extra query per table would raise the
    // count.
    EXPECT_EQ(statements(), few);
    const std::vector<TableListEntry> list = ReadTableList(*data_, 1);
    // 3 + 30 tables at POS 1; the Bar table at POS 2 is left out.
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list[0].table.number, 1);
    EXPECT_EQ(list[0].lineCount, 2);
    EXPECT_EQ(list[0].linesTotal, Money::fromDouble(5.00));
    // A table without lines is still listed, with a count of 0.
    EXPECT_EQ(list[1].lineCount, 0);
}

TEST_P(RestaurantTablesTest, TwoDesksAddingToOneTableLoseNoLine) {
    constexpr int kDesks = 4, kRounds = 5;
    QString failures[kDesks];
    const int table = window;
    // Each desk works through the data module it is handed, not the fixture's data_, because a Qt
    // database connection may only be used in the thread that opened it.
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        for (int i = 0; i < kRounds; ++i) {
            TableHandOver h;
            h.tableId = table;
            h.waiterNo = desk + 1;
            h.waiterLevel = 3;
            h.lines = {line(1, "Cola", 1, 2.50), line(4, "Soup", 1, 5.00, 9, 2, true)};
            MoveSaleLinesToTable(data, h);
        }
    });
    for (const QString& f : failures) EXPECT_EQ(f, "");
    // 4 desks x 5 rounds x 2 lines = 40. The results of the hand-overs are not looked at in the
    // loop, so a refused one would show up here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table}), kDesks * kRounds * 2);
    // 20 hand-overs of 7.50 make 150.00. If two desks read the same old amount and each wrote its
    // own sum, the bill would end up lower.
    EXPECT_EQ(opened(table), Money::fromDouble(7.50 * kDesks * kRounds));
    EXPECT_EQ(opened(table), linesSum(table));
}

TEST_P(RestaurantTablesTest, AMembersPaidRoundStaysOnTheTableButOutOfItsBill) {
    // A round a member paid on his card carries his ClientID.
    NewTableLine paid{1, "Cola", 2, Money::fromDouble(5.00)};
    paid.clientId = 5001;
    // The line is stored on the table, but its 5.00 must not reach the bill, which is 2.50 after
    // the next hand-over and not 7.50.
    AddTableLine(*data_, window, paid);
    ASSERT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50)}).ok());
    EXPECT_EQ(opened(window), Money::fromDouble(2.50));
    // Compress keeps what is paid apart from what is owed.
    EXPECT_EQ(CompressTableLines(*data_, window), 0);
    ASSERT_EQ(ReadTableLines(*data_, window).size(), 2u);
    // The owed line was added second, hence index 1.
    const int owed = ReadTableLines(*data_, window).at(1).id;
    ASSERT_TRUE(DeleteTableLine(*data_, owed, "Eve"));
    EXPECT_EQ(opened(window), Money::fromDouble(0.00));
    EXPECT_EQ(ReadTableLines(*data_, window).size(), 1u);
}

// Every table's bill is the sum of its unpaid lines, and no line is left on a table that is gone.
void ExpectBillsTrue(TData& data, const QSqlDatabase& db) {
    // All bills are collected first, so the query is read to its end before ReadTableLines runs
    // its own statements on the tables.
    std::vector<std::pair<int, QVariant>> bills;
    QSqlQuery q = execSql(db, "SELECT ID, OpenedAmount FROM tables");
    while (q.next()) bills.emplace_back(q.value(0).toInt(), q.value(1));
    for (const auto& [table, opened] : bills) {
        Money sum;
        bool any = false;
        // Adds every line whatever its clientId, so call this only where no member has paid a
        // round on a table.
        for (const TableLine& l : ReadTableLines(data, table)) {
            any = true;
            sum += l.priceInclVat;
        }
        // A table without lines is passed over, since its amount may be unset or zero.
        if (any) EXPECT_EQ(Money::fromVariant(opened), sum) << "table " << table;
    }
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM TableList WHERE TableNo NOT IN (SELECT ID FROM tables)").toInt(), 0);
}

TEST_P(RestaurantTablesTest, ATableDeletedWhileAnotherDeskHandsOverLosesNoLine) {
    constexpr int kRounds = 12;
    const int table = door;
    // Both desk threads write to these, hence the atomics.
    std::atomic<int> written{0}, paid{0}, refusedGone{0};
    std::atomic<bool> deleted{false};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Up to 48 attempts. A return of 0 is not taken at its word: the table must also be gone
        // when read back.
        if (desk == 0) {
            // The list of tables tries to delete the table until it may.
            for (int i = 0; i < kRounds * 4 && !deleted; ++i)
                if (DeleteTable(data, table) == 0 && !ReadTable(data, table)) deleted = true;
            return;
        }
        // The other desk serves and pays the table, so that it is free now and then.
        for (int i = 0; i < kRounds; ++i) {
            TableHandOver h;
            h.tableId = table;
            h.waiterNo = 7;
            h.waiterLevel = 3;
            h.lines = {line(1, "Cola", 1, 2.50), line(4, "Soup", 1, 5.00, 9, 2, true)};
            try {
                // Both lines are written or none, so written grows by 2 or the call throws.
                const TableHandOverResult r = MoveSaleLinesToTable(data, h);
                written += int(r.lineIds.size());
                // Even rounds pay just their own two lines, and odd rounds leave theirs. If the
                // table is never deleted, 24 lines are written, 12 are paid and 12 remain.
                if (i % 2 == 0) paid += ClaimTableLinesForPayment(data, table, r.lineIds).claimed;
            } catch (const DbError&) {
                ++refusedGone;  // the table went first: the sale stays on the register
                // A DbError is acceptable only when the table is gone. With the table still there
                // it is a real failure and is passed on.
                if (ReadTable(data, table)) throw;
            }
        }
    });
    for (const QString& f : failures) EXPECT_EQ(f, "");
    const int left = count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table});
    // Must hold whichever desk wins, including when the table is deleted halfway.
    EXPECT_EQ(written - paid, left);
    // Whether a delete succeeds depends on timing, so this is checked only if one did. Any line
    // left then would belong to no table.
    if (deleted) EXPECT_EQ(left, 0);
    ExpectBillsTrue(*data_, d());
}

TEST_P(RestaurantTablesTest, ALineMovedAtOneDeskWhileAnotherDeletesItIsCountedOnce) {
    constexpr int kLines = 16;
    std::vector<int> ids;
    // One hand-over per line, giving sixteen separate IDs for the two desks to compete for.
    for (int i = 0; i < kLines; ++i) ids.push_back(handOver(window, {line(1, "Cola", 1, 2.50)}).lineIds.at(0));
    std::atomic<int> removed{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // The result of a move is ignored, because the other desk may have deleted the line
        // already.
        if (desk == 0) {
            // Back and forth between the two tables.
            for (int round = 0; round < 3; ++round)
                for (int id : ids) MoveTableLine(data, id, round % 2 == 0 ? door : window);
            return;
        }
        // Deletes from the last line backwards while the other desk moves from the first onwards,
        // so that they meet on the same lines.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (DeleteTableLine(data, *it, "Eve")) ++removed;
    });
    for (const QString& f : failures) EXPECT_EQ(f, "");
    const int left = count("SELECT COUNT(*) FROM TableList WHERE TableNo IN (?, ?)", {window, door});
    // A delete must find its line on whichever table it is at that moment, and succeed exactly
    // once for each of the 16.
    EXPECT_EQ(removed, kLines);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), removed.load());
    ExpectBillsTrue(*data_, d());
    EXPECT_EQ(opened(window), Money());
    // This table had no bill to begin with, so whether it ends unset or at zero depends on how the
    // moves and deletes interleave.
    EXPECT_TRUE(openedEmpty(door) || opened(door) == Money());
}

TEST_P(RestaurantTablesTest, CompressAtTwoDesksAtOnceKeepsEveryUnit) {
    // Ten rounds of two lines give 20 lines, none of them marked as printed, so all lines of one
    // product can merge.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(handOver(window, {line(1, "Cola", 1, 2.50), line(4, "Soup", 2, 10.00, 9, 2, true)}).ok());
    std::atomic<int> removed{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) { removed += CompressTableLines(data, window); });
    for (const QString& f : failures) EXPECT_EQ(f, "");
    // 20 lines shrink to 2, so 18 go in total, however the two desks share the work. A line merged
    // twice would push the sum higher.
    EXPECT_EQ(removed, 18);
    const std::vector<TableLine> lines = ReadTableLines(*data_, window);
    ASSERT_EQ(lines.size(), 2u);
    // Ten single Colas and ten double Soups make 10 and 20 units, so the bill stays at 25.00 +
    // 100.00 = 125.00.
    EXPECT_DOUBLE_EQ(lines[0].amount, 10);
    EXPECT_DOUBLE_EQ(lines[1].amount, 20);
    EXPECT_EQ(opened(window), Money::fromDouble(125.00));
    ExpectBillsTrue(*data_, d());
}

VELDESK_INSTANTIATE_ENGINES(RestaurantTablesTest);

}  // namespace
