// TABLEPLUS and TABLEUPDATE from request to the bytes on the wire and the rows stored: guest
// lines priced from the catalogue (an open price takes the amount sent), a member's at his
// price, the add-on in its main product's course, one Stamp, OpenedAmount kept; a refused or
// malformed request, or a connection gone before the commit, leaves the table as it was. The
// acceptance goes out before any ticket; an update replaces only what the waiter changed of the
// lines his connection read, and each member pays his own new lines on his card.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/cash_sessions.h"
#include "online/handheld_table_lines.h"
#include "pos/restaurant_tables.h"
#include "tests/support/handheld_test_context.h"
#include "tests/support/test_db.h"

#include <atomic>

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

constexpr int kWaiter = 3;
constexpr int kTable = 7;      // point of sale 1: no member identification
constexpr int kClubTable = 8;  // point of sale 2: members identified, their lines paid by card

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
QByteArray wire(const char* text) { return QByteArray(text) + '\x03'; }

struct StoredLine {
    int product;
    double qty;
    const char* incl;
    const char* price;
    int course;
    int clientId = 0;
};

class HandheldTableLinesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        setDecimalSeparator(QLatin1Char('.'));
        ws().MaxCredit = 25;
        execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (?, 'w1', 'Walter')", {kWaiter});
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name, MemberIDForPDA) VALUES (1, 'Bar', ?), (2, 'Club', ?)", {false, true});
        product(12, "Steak", "3.50", "3.30", 6, true, 2);
        product(40, "Sauce", "0.50", "0.47", 6, true, 5, true);
        product(41, "Old sauce", "0.50", "0.47", 6, false, 0, false, true);
        product(7, "Cola", "2.50", "2.07", 21, false, 0);
        product(50, "Special", nullptr, nullptr, 21, false, 0);
        product(60, "Menu", "35.00", "33.02", 6, false, 0);
        product(62, "Mint", "0.01", "0.01", 6, false, 0);
        execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (12, 1, 10)");
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Status, Amount) VALUES (30, 4400, 1, 10), (31, 4401, NULL, 10), "
                     "(32, 4402, NULL, 50)");
        execSql(d(), "INSERT INTO tables (ID, POS, Name, Number, LockFirst, Guest) VALUES (?, 1, 'Terrace', 7, ?, ?), "
                     "(?, 2, 'Club', 8, ?, ?)",
                {kTable, true, false, kClubTable, false, false});
        // The terrace has a round of 12.00 on it already, by another waiter (its first-waiter
        // lock is no matter for the handhelds).
        NewTableLine round{7, "Cola", 1, m("12.00")};
        round.waiterId = 9;
        baseLine_ = AddTableLine(*data_, kTable, round);
        OpenCashSession(*data_, 2, kWaiter, Money(), QDate::currentDate());
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    void product(int id, const char* name, const char* incl, const char* excl, double vat, bool dish, int course,
                 bool addOn = false, bool deleted = false) {
        execSql(d(),
                "INSERT INTO Products (ID, Name, PriceInclVAT, Price, Vat, Dish, KitchenGroup, AddOnGroup, Deleted, IsCounted) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, name, incl ? m(incl).toVariant() : QVariant(), excl ? m(excl).toVariant() : QVariant(), vat, dish, course,
                 addOn, deleted, false});
    }
    HandheldClient waiter(int pos = 1) const { return HandheldTestContext::loggedIn(QStringLiteral("w1"), kWaiter, pos); }
    // What GETTABLE leaves on the connection: the table's lines as they are now.
    static void readTable(TData& data, HandheldClient& client, int tableId) {
        client.lastReadTable = {tableId, {}};
        for (const TableLine& l : ReadTableLines(data, tableId)) client.lastReadTable.lines.push_back({l.id, l.stamp, l.amount, l.priceInclVat});
    }
    std::vector<TableLine> linesAfter(int tableId, int lineId) const {
        std::vector<TableLine> out;
        for (const TableLine& l : ReadTableLines(*data_, tableId))
            if (l.id > lineId) out.push_back(l);
        return out;
    }
    std::optional<Money> opened(int tableId) const { return ReadTable(*data_, tableId)->openedAmount; }
    int count(const char* sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    Money card(int number) const { return Money::fromVariant(scalar(d(), "SELECT Amount FROM Members WHERE Number = ?", {number})); }
    static void expectLines(const std::vector<TableLine>& got, const std::vector<StoredLine>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].productsNo, want[i].product);
            EXPECT_EQ(got[i].amount, want[i].qty);
            EXPECT_EQ(got[i].priceInclVat, m(want[i].incl));
            EXPECT_EQ(got[i].price, m(want[i].price));
            EXPECT_EQ(got[i].kitchenGroup, want[i].course);
            EXPECT_EQ(got[i].clientId, want[i].clientId);
            EXPECT_EQ(got[i].waiterId, kWaiter);
            EXPECT_EQ(got[i].pos, got[i].tableNo == kTable ? 1 : 2);
            EXPECT_FALSE(got[i].printed);
            EXPECT_FALSE(got[i].printed1);
            EXPECT_EQ(got[i].stamp, got.front().stamp);  // one moment for the request
        }
    }
    // The register hands a cola of 2.50 over to the terrace.
    static void deskAddsCola(TData& data) {
        TableHandOver h;
        h.tableId = kTable;
        h.waiterNo = 9;
        h.waiterLevel = 3;
        OrderLineInput cola;
        cola.ProductsNo = 7;
        cola.ProductName = QStringLiteral("Cola");
        cola.PriceInclVAT = m("2.50");
        cola.VATproc = 21;
        h.lines = {cola};
        MoveSaleLinesToTable(data, h);
    }
    int baseLine_ = 0;
};

TEST_P(HandheldTableLinesTest, TablePlusStoresTheLinesPricedAndAnswersExactly) {
    if (!data_) return;
    struct Case {
        const char* what;
        const char* request;
        std::vector<QByteArray> wire;
        std::vector<StoredLine> lines;
        const char* opened;
    };
    const std::vector<QByteArray> accepted = {wire("TABLEUPDATED")}, nothing = {};
    const Case cases[] = {
        {"a dish and its add-on, in the dish's course", "TABLEPLUS 7 0 \x02" "2;12;1;3.50;40;1;0.50", accepted,
         {{12, 1, "3.50", "3.50", 2}, {40, 1, "0.50", "0.50", 2}}, "16.00"},
        {"guest lines from the catalogue whatever was sent", "TABLEPLUS 7 0 \x02" "2;12;2;0.01;7;1;9.99", accepted,
         {{12, 2, "7.00", "3.50", 2}, {7, 1, "2.50", "2.50", 0}}, "21.50"},
        {"an open price takes the amount sent", "TABLEPLUS 7 0 \x02" "1;50;2;4.20", accepted, {{50, 2, "4.20", "2.10", 0}}, "16.20"},
        {"an add-on first has no course", "TABLEPLUS 7 0 \x02" "2;40;1;0.50;12;1;3.50", accepted,
         {{40, 1, "0.50", "0.50", 0}, {12, 1, "3.50", "3.50", 2}}, "16.00"},
        {"a member pays his price, on the table's bill", "TABLEPLUS 7 4400 \x02" "1;12;2;7.00", accepted,
         {{12, 2, "6.30", "3.15", 2}}, "18.30"},
        {"a member nobody is pays as a guest", "TABLEPLUS 7 9999 \x02" "1;12;1;1.00", accepted, {{12, 1, "3.50", "3.50", 2}}, "15.50"},
        {"no lines", "TABLEPLUS 7 0 \x02" "0", accepted, {}, "12.00"},
        {"a list shorter than its count", "TABLEPLUS 7 0 \x02" "2;12;1;3.50", nothing, {}, "12.00"},
        {"a product that is not in the catalogue", "TABLEPLUS 7 0 \x02" "2;12;1;3.50;999;1;1.00", nothing, {}, "12.00"},
        {"a deleted product", "TABLEPLUS 7 0 \x02" "1;41;1;0.50", nothing, {}, "12.00"},
        {"a table that is gone", "TABLEPLUS 77 0 \x02" "1;12;1;3.50", nothing, {}, "12.00"},
        {"a table that is no number", "TABLEPLUS 7x 0 \x02" "1;12;1;3.50", nothing, {}, "12.00"},
        {"a member that is no number", "TABLEPLUS 7 44x \x02" "1;12;1;3.50", nothing, {}, "12.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM TableList WHERE ID <> ?", {baseLine_});
        execSql(d(), "UPDATE tables SET OpenedAmount = 12 WHERE ID = ?", {kTable});
        HandheldTestContext ctx(*data_);
        HandheldClient client = waiter();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ctx.execute(client, c.request);
        EXPECT_EQ(std::vector<QByteArray>(ctx.wire.begin(), ctx.wire.end()), c.wire);
        const std::vector<TableLine> added = linesAfter(kTable, baseLine_);
        expectLines(added, c.lines);
        if (!added.empty()) EXPECT_GE(added.front().stamp, before);
        EXPECT_EQ(opened(kTable), m(c.opened));
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {77}), 0);
    }
}

TEST_P(HandheldTableLinesTest, AnEmptyTableOpensWithItsFirstLinesWhateverItsBillStillSaid) {
    if (!data_) return;
    execSql(d(), "DELETE FROM TableList");
    execSql(d(), "UPDATE tables SET OpenedAmount = 3, Startdate = ?, StartTime = ? WHERE ID = ?",
            {QDate(2020, 1, 1), QTime(9, 0), kTable});
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter();
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "2;12;1;3.50;7;1;2.00");
    const RestaurantTable t = *ReadTable(*data_, kTable);
    EXPECT_EQ(t.openedAmount, m("6.00"));
    EXPECT_EQ(t.startDate, QDate::currentDate());
}

TEST_P(HandheldTableLinesTest, TheAcceptanceGoesOutBeforeTheTicketsWhichMarkOnlyWhatThePrinterTook) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    ctx.editSettings().PrintDishes = true;
    ctx.editSettings().KitchenPrinter = 0;
    ctx.editSettings().TableOrderTicket = true;
    ctx.editSettings().TablePrinter = 0;
    ctx.editSettings().NotKitchenOrder = true;
    ctx.runJobsAtOnce = false;
    HandheldClient client = waiter();
    execSql(d(), "UPDATE TableList SET Printed1 = ?", {true});
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "2;12;1;3.50;40;1;0.50");
    // The handheld has its answer while nothing is printed or marked yet.
    EXPECT_EQ(std::vector<QByteArray>(ctx.wire.begin(), ctx.wire.end()), std::vector<QByteArray>{wire("TABLEUPDATED")});
    EXPECT_TRUE(ctx.sink->jobs().empty());
    ASSERT_EQ(ctx.pendingJobs.size(), 1u);
    ctx.runJobs();
    // The kitchen has both dishes; the bar, with dishes left off its tickets, has nothing new.
    EXPECT_EQ(ctx.sink->jobsOf(HandheldPrinterKind::Kitchen).size(), 1);
    EXPECT_EQ(ctx.sink->jobsOf(HandheldPrinterKind::Bar).size(), 0);
    for (const TableLine& l : linesAfter(kTable, baseLine_)) EXPECT_TRUE(l.printed);

    // Drinks onto a table whose dishes are printed: no kitchen ticket, a bar ticket; a bar
    // printer that does not take the job leaves the drink for the next one.
    ctx.sink->clear();
    ctx.sink->setRefusing(true);
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "1;7;1;2.50");
    ctx.runJobs();
    EXPECT_TRUE(ctx.sink->jobsOf(HandheldPrinterKind::Kitchen).isEmpty());
    EXPECT_FALSE(linesAfter(kTable, baseLine_).back().printed1);
    ctx.sink->setRefusing(false);
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "1;7;1;2.50");
    ctx.runJobs();
    EXPECT_TRUE(ctx.sink->jobsOf(HandheldPrinterKind::Kitchen).isEmpty());
    EXPECT_EQ(ctx.sink->jobsOf(HandheldPrinterKind::Bar).size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ? AND Printed1 = ? AND Dish = ?", {kTable, false, false}), 0);
}

TEST_P(HandheldTableLinesTest, AConnectionGoneBeforeTheCommitLeavesTheTableAsItWas) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    ctx.editSettings().PrintDishes = true;
    ctx.editSettings().KitchenPrinter = 0;
    HandheldClient client = waiter();
    ctx.open = false;
    EXPECT_EQ(ctx.execute(client, "TABLEPLUS 7 0 \x02" "2;12;1;3.50;40;1;0.50"), QString());
    readTable(*data_, client, kTable);
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "0"), QString());
    EXPECT_TRUE(ctx.wire.isEmpty());
    EXPECT_TRUE(ctx.sink->jobs().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 1);
    EXPECT_EQ(opened(kTable), m("12.00"));
}

TEST_P(HandheldTableLinesTest, AtAClubPointOfSaleTheCardPaysTheLinesAtOnceWithinItsCredit) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(2);
    struct Case {
        const char* what;
        const char* request;
        const char* reply;  // sent directly when accepted, else the reply
        int lines;
        const char* card;
    };
    // Member 31 has 10.00 on his card and may go 25.00 below zero.
    const Case cases[] = {
        {"no member named", "TABLEPLUS 8 0 \x02" "1;7;1;2.50", "NOCLIENTFOUND", 0, "10.00"},
        {"a member nobody is", "TABLEPLUS 8 5555 \x02" "1;7;1;2.50", "NOCLIENTFOUND", 0, "10.00"},
        {"a cent over the credit", "TABLEPLUS 8 4401 \x02" "2;60;1;35.00;62;1;0.01", "NOMONEY", 0, "10.00"},
        {"down to the credit", "TABLEPLUS 8 4401 \x02" "1;60;1;35.00", "TABLEUPDATED", 1, "-25.00"},
        {"nothing left on the card", "TABLEPLUS 8 4401 \x02" "1;62;1;0.01", "NOMONEY", 1, "-25.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.wire.clear();
        ctx.execute(client, c.request);
        EXPECT_EQ(std::vector<QByteArray>(ctx.wire.begin(), ctx.wire.end()), std::vector<QByteArray>{wire(c.reply)});
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {kClubTable}), c.lines);
        EXPECT_EQ(card(31), m(c.card));
    }
    // The paid line is the member's and owes the table nothing; the card's payment says so.
    const std::vector<TableLine> lines = ReadTableLines(*data_, kClubTable);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].clientId, 4401);
    EXPECT_EQ(lines[0].priceInclVat, m("35.00"));
    EXPECT_FALSE(opened(kClubTable).value_or(Money()) > Money());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT CCBefore FROM BookedPayments")), m("10.00"));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT CCAfter FROM BookedPayments")), m("-25.00"));
}

TEST_P(HandheldTableLinesTest, AnUpdateChangesOnlyWhatTheWaiterChangedOfTheLinesHeRead) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    ctx.editSettings().PrintDishes = true;
    ctx.editSettings().KitchenPrinter = 0;
    HandheldClient client = waiter();
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "2;12;2;7.00;7;1;2.50");
    const std::vector<TableLine> before = ReadTableLines(*data_, kTable);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(before[1].printed);  // the steaks went to the kitchen
    ctx.sink->clear();
    readTable(*data_, client, kTable);

    // Sent back as read: nothing changes, nothing prints.
    ctx.wire.clear();
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "3;7;1;12.00;12;2;7.00;7;1;2.50"), "TABLEUPDATED");
    EXPECT_EQ(std::vector<QByteArray>(ctx.wire.begin(), ctx.wire.end()), std::vector<QByteArray>{wire("TABLEUPDATED")});
    EXPECT_EQ(ReadTableLines(*data_, kTable).size(), 3u);
    EXPECT_EQ(linesAfter(kTable, before.back().id).size(), 0u);
    EXPECT_TRUE(ctx.sink->jobs().empty());

    // A third steak, the cola of 12.00 struck off: one new line of one steak, which alone goes
    // to the kitchen; the struck line is logged; the bill follows.
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "2;12;3;10.50;7;1;2.50"), "TABLEUPDATED");
    const std::vector<TableLine> after = ReadTableLines(*data_, kTable);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].id, before[1].id);
    EXPECT_TRUE(after[0].printed);
    EXPECT_EQ(after[0].stamp, before[1].stamp);
    EXPECT_EQ(after[1].id, before[2].id);
    EXPECT_EQ(after[2].productsNo, 12);
    EXPECT_EQ(after[2].amount, 1);
    EXPECT_EQ(after[2].priceInclVat, m("3.50"));
    EXPECT_EQ(ctx.sink->jobsOf(HandheldPrinterKind::Kitchen).size(), 1);
    EXPECT_TRUE(after[2].printed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd WHERE ProductName = 'Cola' AND Price = 12"), 1);
    EXPECT_EQ(opened(kTable), m("13.00"));

    // The two steaks struck off, the one added since kept: nothing printed.
    ctx.sink->clear();
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "2;12;1;3.50;7;1;2.50"), "TABLEUPDATED");
    EXPECT_EQ(ReadTableLines(*data_, kTable).size(), 2u);
    EXPECT_EQ(opened(kTable), m("6.00"));
    EXPECT_TRUE(ctx.sink->jobs().empty());
}

TEST_P(HandheldTableLinesTest, ATableSentBackAsGetTableShowedItStaysAsItWas) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(2);
    ctx.execute(client, "TABLEPLUS 8 4401 \x02" "2;7;2;5.00;12;1;3.50");
    const std::vector<TableLine> before = ReadTableLines(*data_, kClubTable);
    const QString table = ctx.execute(client, "GETTABLE 8");
    ASSERT_TRUE(table.startsWith(QLatin1String("2;"))) << table.toStdString();
    EXPECT_EQ(ctx.execute(client, ("TABLEUPDATE 8 \x02" + table).toLatin1()), "TABLEUPDATED");
    const std::vector<TableLine> after = ReadTableLines(*data_, kClubTable);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].stamp, before[i].stamp);
    }
    EXPECT_EQ(card(31), m("1.50"));  // 10.00 less the 8.50 of the lines, once
}

TEST_P(HandheldTableLinesTest, LinesAddedAfterTheReadCountAsReadOnThatConnectionOnly) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(), other = waiter();
    readTable(*data_, client, kTable);
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "1;12;1;3.50");
    ctx.execute(other, "TABLEPLUS 7 0 \x02" "1;12;1;3.50");
    // The list as this handheld holds it: the cola read and the steak it sent; the other's steak
    // is no business of this update.
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "2;7;1;12.00;12;1;3.50"), "TABLEUPDATED");
    EXPECT_EQ(ReadTableLines(*data_, kTable).size(), 3u);
    EXPECT_EQ(opened(kTable), m("19.00"));
}

TEST_P(HandheldTableLinesTest, AnUpdateRefusesATableItDidNotReadOrThatChangedSince) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter();
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "1;12;2;7.00");
    const size_t lines = ReadTableLines(*data_, kTable).size();
    // Not read on this connection (a handheld that logged in again).
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "0"), QString());
    EXPECT_EQ(ReadTableLines(*data_, kTable).size(), lines);
    // Read, then the steaks paid at a desk: an update that still lists them charges nothing again.
    readTable(*data_, client, kTable);
    const std::vector<TableLine> read = ReadTableLines(*data_, kTable);
    ClaimTableLinesForPayment(*data_, kTable, {read.back().id});
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "2;7;1;12.00;12;2;7.00"), QString());
    EXPECT_EQ(ReadTableLines(*data_, kTable).size(), lines - 1);
    EXPECT_EQ(opened(kTable), m("12.00"));
    // Read, then one of two steaks paid at a desk (the line keeps its moment): the update that
    // still lists two would put the paid one back on the bill; it changes nothing.
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "1;12;2;7.00");
    readTable(*data_, client, kTable);
    ASSERT_TRUE(ReduceTableLineQuantity(*data_, ReadTableLines(*data_, kTable).back().id, 1));
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "2;7;1;12.00;12;2;7.00"), QString());
    EXPECT_EQ(ReadTableLines(*data_, kTable).size(), lines);
    EXPECT_EQ(ReadTableLines(*data_, kTable).back().amount, 1);
    EXPECT_EQ(opened(kTable), m("15.50"));
}

TEST_P(HandheldTableLinesTest, AnEmptyUpdateRemovesWhatWasReadButNotWhatOthersAddedSince) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(), other = waiter();
    readTable(*data_, client, kTable);
    ctx.execute(other, "TABLEPLUS 7 0 \x02" "1;12;1;3.50");
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "0"), "TABLEUPDATED");
    const std::vector<TableLine> left = ReadTableLines(*data_, kTable);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].productsNo, 12);
    EXPECT_EQ(opened(kTable), m("3.50"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 1);
}

TEST_P(HandheldTableLinesTest, AtAClubPointOfSaleEachMemberPaysOnlyHisNewLines) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(2);
    ctx.execute(client, "TABLEPLUS 8 4401 \x02" "1;7;2;5.00");  // 31: 10.00 -> 5.00
    ASSERT_EQ(card(31), m("5.00"));
    readTable(*data_, client, kClubTable);
    // 31's colas as read and one more for him, a menu for 32: each card its own new lines.
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 8 \x02" "2;7;3;7.50;4401;60;1;35.00;4402"), "TABLEUPDATED");
    EXPECT_EQ(card(31), m("2.50"));
    EXPECT_EQ(card(32), m("15.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {kClubTable}), 3);
    // A member nobody is, or one card over its credit, refuses the whole update.
    readTable(*data_, client, kClubTable);
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 8 \x02" "2;7;2;5.00;4401;7;1;2.50;777"), "NOCLIENTFOUND");
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 8 \x02" "3;7;3;7.50;4401;60;3;105.00;4402;7;1;2.50;4401"), "NOMONEY");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {kClubTable}), 3);
    EXPECT_EQ(card(31), m("2.50"));
    EXPECT_EQ(card(32), m("15.00"));
}

TEST_P(HandheldTableLinesTest, AtAClubPointOfSaleAPaidLineIsNeitherStruckOffNorRetypedFromAHandheld) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(2);
    ctx.execute(client, "TABLEPLUS 8 4401 \x02" "1;7;2;5.00");  // 31: 10.00 -> 5.00, paid on his card
    ctx.execute(client, "TABLEPLUS 8 4402 \x02" "1;50;1;4.20");  // 32: an open price, paid too
    ASSERT_EQ(card(31), m("5.00"));
    ASSERT_EQ(card(32), m("45.80"));
    const std::vector<TableLine> before = ReadTableLines(*data_, kClubTable);
    // Lowered, left out, or the open price typed anew: the card would keep money for dishes he no
    // longer gets, or pay twice. Nothing changes and nothing is answered.
    for (const char* list : {"2;7;1;2.50;4401;50;1;4.20;4402", "1;50;1;4.20;4402", "2;7;2;5.00;4401;50;1;5.00;4402"}) {
        SCOPED_TRACE(list);
        readTable(*data_, client, kClubTable);
        ctx.wire.clear();
        EXPECT_EQ(ctx.execute(client, QByteArray("TABLEUPDATE 8 \x02") + list), "");
        EXPECT_TRUE(ctx.wire.isEmpty());
        EXPECT_EQ(card(31), m("5.00"));
        EXPECT_EQ(card(32), m("45.80"));
        EXPECT_EQ(ReadTableLines(*data_, kClubTable).size(), before.size());
        EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 0);
    }
    // Sent back as read with one more cola: only the new one is paid.
    readTable(*data_, client, kClubTable);
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 8 \x02" "2;7;3;7.50;4401;50;1;4.20;4402"), "TABLEUPDATED");
    EXPECT_EQ(card(31), m("2.50"));
    EXPECT_EQ(card(32), m("45.80"));
}

TEST_P(HandheldTableLinesTest, AtAClubPointOfSaleAGuestLineSentBackAsReadNeedsNoMemberButANewOneDoes) {
    if (!data_) return;
    NewTableLine guest{7, "Cola", 1, m("2.50")};
    guest.waiterId = 9;
    const int guestLine = AddTableLine(*data_, kClubTable, guest);  // the register's, owed by the table
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(2);
    readTable(*data_, client, kClubTable);
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 8 \x02" "2;7;1;2.50;0;7;1;2.50;0"), "NOCLIENTFOUND");
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 8 \x02" "2;7;1;2.50;0;7;1;2.50;4401"), "TABLEUPDATED");
    const std::vector<TableLine> lines = ReadTableLines(*data_, kClubTable);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, guestLine);
    EXPECT_EQ(lines[1].clientId, 4401);
    EXPECT_EQ(card(31), m("7.50"));
    EXPECT_EQ(opened(kClubTable), m("2.50"));
}

TEST_P(HandheldTableLinesTest, MoreUnitsOfAPaidOpenPriceLineChargeTheCardOnlyForTheUnitsAdded) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    HandheldClient client = waiter(2);
    ctx.execute(client, "TABLEPLUS 8 4402 \x02" "1;50;1;4.20");
    ASSERT_EQ(card(32), m("45.80"));
    const TableLine first = ReadTableLines(*data_, kClubTable).front();
    readTable(*data_, client, kClubTable);
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 8 \x02" "1;50;3;12.60;4402"), "TABLEUPDATED");
    EXPECT_EQ(card(32), m("37.40"));  // the two added, 8.40; the one paid before not again
    const std::vector<TableLine> lines = ReadTableLines(*data_, kClubTable);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, first.id);
    EXPECT_EQ(lines[1].amount, 2);
    EXPECT_EQ(lines[1].priceInclVat, m("8.40"));
    EXPECT_EQ(lines[1].clientId, 4402);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 0);
}

TEST_P(HandheldTableLinesTest, TwoHandheldsAndADeskAddingToOneTableAtOnceLoseNoLine) {
    if (!data_) return;
    constexpr int kRounds = 8;
    QString failures[3];
    std::atomic<int> accepted{0};
    runOnDesks(db(), 3, failures, [&](TData& data, int desk) {
        for (int i = 0; i < kRounds; ++i) {
            if (desk == 2) {
                deskAddsCola(data);
                continue;
            }
            HandheldTestContext ctx(data);
            HandheldClient client = HandheldTestContext::loggedIn(QStringLiteral("w1"), kWaiter, 1);
            ctx.execute(client, "TABLEPLUS 7 0 \x02" "2;12;1;3.50;40;1;0.50");
            if (ctx.wire == QList<QByteArray>{wire("TABLEUPDATED")}) ++accepted;
        }
    });
    for (const QString& f : failures) EXPECT_EQ(f, "");
    EXPECT_EQ(accepted, 2 * kRounds);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {kTable}), 1 + 2 * 2 * kRounds + kRounds);
    EXPECT_EQ(opened(kTable), m("12.00") + m("4.00") * (2 * kRounds) + m("2.50") * kRounds);
}

TEST_P(HandheldTableLinesTest, UnitsStruckOffALineAreLoggedAndTheRestKeepsItsMarks) {
    if (!data_) return;
    HandheldTestContext ctx(*data_);
    ctx.editSettings().PrintDishes = true;
    ctx.editSettings().KitchenPrinter = 0;
    HandheldClient client = waiter();
    ctx.execute(client, "TABLEPLUS 7 0 \x02" "1;12;3;10.50");
    const TableLine steaks = ReadTableLines(*data_, kTable).back();
    ASSERT_TRUE(steaks.printed);
    ctx.sink->clear();
    readTable(*data_, client, kTable);
    // Two of the three steaks taken back: the line keeps one, its mark and its moment; the two
    // are in the deleted-lines log at their share of the line; the kitchen hears nothing.
    EXPECT_EQ(ctx.execute(client, "TABLEUPDATE 7 \x02" "2;7;1;12.00;12;1;3.50"), "TABLEUPDATED");
    const std::vector<TableLine> after = ReadTableLines(*data_, kTable);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].id, steaks.id);
    EXPECT_EQ(after[1].amount, 1);
    EXPECT_EQ(after[1].priceInclVat, m("3.50"));
    EXPECT_TRUE(after[1].printed);
    EXPECT_EQ(after[1].stamp, steaks.stamp);
    EXPECT_EQ(opened(kTable), m("15.50"));
    EXPECT_TRUE(ctx.sink->jobs().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd WHERE ProductName = 'Steak' AND Amount = 2 AND Price = 7 AND WaiterName = 'Walter'"), 1);
}

TEST_P(HandheldTableLinesTest, UpdatesBesideAnotherHandheldAndADeskThatAddsAndPaysLoseAndChargeNothing) {
    if (!data_) return;
    constexpr int kRounds = 8;
    QString failures[3];
    std::atomic<int> updated{0}, paid{0}, refused{0};
    runOnDesks(db(), 3, failures, [&](TData& data, int desk) {
        for (int i = 0; i < kRounds; ++i) {
            if (desk == 2) {
                // The desk adds a cola, then pays the oldest line on the table.
                deskAddsCola(data);
                const std::vector<TableLine> lines = ReadTableLines(data, kTable);
                if (!lines.empty()) paid += ClaimTableLinesForPayment(data, kTable, {lines.front().id}).claimed;
                continue;
            }
            HandheldTestContext ctx(data);
            HandheldClient client = HandheldTestContext::loggedIn(QStringLiteral("w1"), kWaiter, 1);
            if (desk == 0) {
                ctx.execute(client, "TABLEPLUS 7 0 \x02" "2;12;1;3.50;40;1;0.50");
                continue;
            }
            // The other handheld reads the table and sends it back with a mint more: either the
            // mint is added and nothing else changes, or (a line it read was paid meanwhile)
            // nothing at all.
            const QString table = ctx.execute(client, "GETTABLE 7");
            const int n = table.section(QLatin1Char(';'), 0, 0).toInt();
            const QString list = QString::number(n + 1) + table.mid(table.indexOf(QLatin1Char(';'))) + QStringLiteral("62;1;0.01");
            const QString reply = ctx.execute(client, ("TABLEUPDATE 7 \x02" + list).toLatin1());
            if (reply == QLatin1String("TABLEUPDATED")) ++updated;
            else if (reply.isEmpty()) ++refused;
            else failures[desk] = QStringLiteral("unexpected reply ") + reply;
        }
    });
    for (const QString& f : failures) EXPECT_EQ(f, "");
    EXPECT_EQ(updated + refused, kRounds);
    EXPECT_GT(updated, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {kTable}), 1 + 2 * kRounds + updated + kRounds - paid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DelProd"), 0);  // the handheld struck off nothing
    const Money lines = RoundToCents(Money::fromVariant(scalar(d(), "SELECT SUM(PriceInclVAT) FROM TableList WHERE TableNo = ?", {kTable})));
    EXPECT_EQ(opened(kTable).value_or(Money()), lines);
}

VELDESK_INSTANTIATE_ENGINES(HandheldTableLinesTest);

}  // namespace
