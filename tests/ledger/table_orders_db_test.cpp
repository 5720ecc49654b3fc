// Orders written from a tab's or a restaurant table's parked lines: each line as it was charged,
// the totals the lines' own, the counted stock taken in whole units rounded to the even one, and
// a claim of the lines lost to another desk leaving nothing written.
#include "core/db/sql.h"
#include "ledger/table_orders.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class TableOrdersTest : public DataTest {
protected:
    void product(int id, const char* name, int stock, const char* priceInclVat = "2.50", bool counted = true) {
        execSql(d(), "INSERT INTO Products (ID, Type, Name, Price, Vat, PriceInclVAT, IsCounted, Stock) VALUES (?, 1, ?, ?, 21, ?, ?, ?)",
                {id, name, Money::fromString(priceInclVat).toVariant(), Money::fromString(priceInclVat).toVariant(), counted, stock});
    }
    int stock(int id) { return scalar(d(), "SELECT Stock FROM Products WHERE ID = ?", {id}).toInt(); }
    static ParkedLine line(int product, double amount, const char* total, const char* unit, int ptype = 0) {
        ParkedLine l;
        l.ProductsNo = product;
        l.ProductName = QStringLiteral("Line %1").arg(product);
        l.Amount = amount;
        l.PriceInclVAT = Money::fromString(total);
        l.PriceExclVAT = RoundToCents(l.PriceInclVAT.times(100.0 / 121.0));
        l.VAT = l.PriceInclVAT - l.PriceExclVAT;
        l.Price = Money::fromString(unit);
        l.VATproc = 21;
        l.PType = ptype;
        return l;
    }
    ParkedOrder order(std::vector<ParkedLine> lines, const char* payer = "Anna Peeters", int client = 21) {
        ParkedOrder o;
        o.client = client;
        o.payerName = payer;
        o.salesDay = 7;
        o.pos = 1;
        o.userId = 3;
        o.lines = std::move(lines);
        return o;
    }
};

}  // namespace

TEST_P(TableOrdersTest, TheOrderBooksWhatTheLinesWereCharged) {
    product(10, "Cola", 50);
    // Three colas of a 2.50 catalogue price charged 6.00 on the tab: the order counts 6.00.
    const WrittenOrder tab = WriteTabOrder(*data_, order({line(10, 3, "6.00", "2.00"), line(-1, 1, "1.50", "1.50")}));
    EXPECT_EQ(tab.totals.incl, Money::fromString("7.50"));
    EXPECT_EQ(scalar(d(), "SELECT AmountInclVAT FROM Orders WHERE OrderNo = ?", {tab.OrderNo}).toString(), QStringLiteral("7.5"));
    EXPECT_EQ(scalar(d(), "SELECT SUM(PriceInclVAT) FROM OrdersList WHERE OrderNo = ?", {tab.OrderNo}).toDouble(), 7.5);
    EXPECT_EQ(scalar(d(), "SELECT PersNo FROM Orders WHERE OrderNo = ?", {tab.OrderNo}).toInt(), 21);
    EXPECT_EQ(scalar(d(), "SELECT SalesDay FROM Orders WHERE OrderNo = ?", {tab.OrderNo}).toInt(), 7);
    EXPECT_EQ(stock(10), 47);
    // Excl. and VAT of the order are the lines' too.
    const auto [excl, vat] = std::pair{scalar(d(), "SELECT AmountExclVAT FROM Orders WHERE OrderNo = ?", {tab.OrderNo}).toDouble(),
                                       scalar(d(), "SELECT AmountVAT FROM Orders WHERE OrderNo = ?", {tab.OrderNo}).toDouble()};
    EXPECT_DOUBLE_EQ(excl + vat, 7.5);
    EXPECT_DOUBLE_EQ(excl, scalar(d(), "SELECT SUM(PriceExclVAT) FROM OrdersList WHERE OrderNo = ?", {tab.OrderNo}).toDouble());

    // Nobody named on the payment screen: client 0 and position 0.
    const WrittenOrder anonymous = WriteTableOrder(*data_, order({line(10, 1, "2.50", "2.50")}, "  "));
    EXPECT_EQ(scalar(d(), "SELECT PersNo FROM Orders WHERE OrderNo = ?", {anonymous.OrderNo}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT Position FROM Orders WHERE OrderNo = ?", {anonymous.OrderNo}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT PersNo FROM OrdersList WHERE OrderNo = ?", {anonymous.OrderNo}).toInt(), 0);

    // A line kept without its split is split at its rate.
    ParkedLine unsplit = line(10, 1, "12.10", "12.10");
    unsplit.PriceExclVAT = unsplit.VAT = Money();
    unsplit.VATproc = 21;
    const WrittenOrder split = WriteTabOrder(*data_, order({unsplit}));
    EXPECT_EQ(split.totals.excl, Money::fromString("10.00"));
    EXPECT_EQ(split.totals.vat, Money::fromString("2.10"));

    // An empty table makes an order of 0.
    EXPECT_EQ(WriteTableOrder(*data_, order({})).totals.incl, Money());
}

TEST_P(TableOrdersTest, StockIsTakenInWholeUnitsRoundedToTheEvenOne) {
    struct Case {
        int inStock;
        double sold;
        int left;
    } const cases[] = {{2, 3, 0}, {10, 2.5, 8}, {10, 3.5, 6}, {10, -2, 12}, {10, 0.4, 10}};
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sold);
        product(++id, "Counted", c.inStock);
        WriteTableOrder(*data_, order({line(id, c.sold, "5.00", "2.00")}));
        EXPECT_EQ(stock(id), c.left);
    }
    // A reservation line of a table and an uncounted product take none.
    product(200, "Court", 10);
    product(201, "Service", 10, "4.00", false);
    WriteTableOrder(*data_, order({line(200, 1, "12.00", "12.00", 5), line(201, 2, "8.00", "4.00")}));
    EXPECT_EQ(stock(200), 10);
    EXPECT_EQ(stock(201), 10);
    // A morning run's order on the basket takes none when its lines took it already.
    ParkedOrder basket = order({line(200, 2, "5.00", "2.50")});
    basket.booked = false;
    basket.takeStock = false;
    const WrittenOrder parked = WriteTableOrder(*data_, basket);
    EXPECT_EQ(stock(200), 10);
    EXPECT_FALSE(scalar(d(), "SELECT Booked FROM Orders WHERE OrderNo = ?", {parked.OrderNo}).toBool());
}

TEST_P(TableOrdersTest, ALostClaimWritesNothing) {
    product(10, "Cola", 50);
    ParkedOrder o = order({line(10, 2, "5.00", "2.50")});
    int claims = 0;
    o.claimLines = [&claims](TData&) { return ++claims > 1; };
    EXPECT_THROW(WriteTableOrder(*data_, o), ParkedLinesTaken);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Orders").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM OrdersList").toInt(), 0);
    EXPECT_EQ(stock(10), 50);
    EXPECT_GT(WriteTableOrder(*data_, o).OrderNo, 0);
    EXPECT_EQ(stock(10), 48);
}

TEST(ParkedLineSplit, ASelectionPaysItsShareAndLeavesTheRest) {
    ParkedLine l;
    l.Amount = 3;
    l.PriceInclVAT = Money::fromString("10.00");
    l.PriceExclVAT = Money::fromString("8.26");
    l.VAT = Money::fromString("1.74");
    l.Price = Money::fromString("3.3333");
    const ParkedLine one = SelectedPartOf(l, 1);
    const ParkedLine rest = RemainderAfter(l, 1);
    EXPECT_EQ(one.Amount, 1);
    EXPECT_EQ(one.PriceInclVAT, Money::fromString("3.33"));
    EXPECT_EQ(one.PriceExclVAT, Money::fromString("2.75"));
    EXPECT_EQ(one.VAT, Money::fromString("0.58"));
    EXPECT_EQ(rest.Amount, 2);
    EXPECT_EQ(rest.PriceInclVAT + one.PriceInclVAT, l.PriceInclVAT);
    EXPECT_EQ(rest.PriceExclVAT + one.PriceExclVAT, l.PriceExclVAT);
    // All of it: the line as it stands, nothing left.
    EXPECT_EQ(SelectedPartOf(l, 3).PriceInclVAT, l.PriceInclVAT);
    EXPECT_EQ(RemainderAfter(l, 3).PriceInclVAT, Money());
    EXPECT_EQ(RemainderAfter(l, 3).Amount, 0);
}

VELDESK_INSTANTIATE_ENGINES(TableOrdersTest);
