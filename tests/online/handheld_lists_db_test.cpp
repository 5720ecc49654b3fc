// The handheld list commands, request to exact reply: points of sale, the member check of a
// point of sale, the button layout with the add-on products, the tables with their totals and
// waiter colours, the users, the floors and a product's add-ons.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "online/handheld_lists.h"
#include "tests/support/handheld_test_context.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

// Fills the layout, table and user tables through small insert helpers, sends a request as a
// logged-in handheld and compares the whole reply string. SetUp empties the tables first, so a
// reply holds nothing but what the test itself inserted. The handheld's point of sale lives in
// client_.Pos: GETPRODUCTLIST sets it and GETTABLELIST reads it, so the order of those two
// commands matters.
class HandheldListsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        // Replies are compared to the character, so the separator is fixed here and released again
        // in TearDown.
        setDecimalSeparator(QLatin1Char('.'));
        for (const char* table : {"PointsOfSales", "Users", "Floors", "Products", "prodType", "Addons", "CashLayTypePPC", "cashlayPPC", "tables",
                                  "TableList"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        context_ = std::make_unique<HandheldTestContext>(*data_);
        client_ = HandheldTestContext::loggedIn(QStringLiteral("w1"), 1);
    }
    void TearDown() override {
        // The context works on the test's data, so it is destroyed before the base class cleans
        // up.
        context_.reset();
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    // Gives the reply that execute returns, not the bytes on the wire.
    QString run(const char* request) { return context_->execute(client_, QByteArray(request)); }
    void pos(int number, const QString& name, bool memberId = false) {
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name, Maingate, MemberIDForPDA) VALUES (?, ?, ?, ?)", {number, name, true, memberId});
    }
    // Adds a product and gives back its ID. Without a colour the font colour stays NULL as well;
    // otherwise it is 7, which is the 7 after the colour in the expected buttons.
    int product(const char* name, const QVariant& price, const QVariant& color = 255, bool addOn = false, bool deleted = false) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Color, FontColor, AddOnGroup, Deleted) VALUES (?, ?, ?, ?, ?, ?)",
                {name, price, color, color.isNull() ? QVariant() : QVariant(7), addOn, deleted});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    int table(int posNo, const QString& name, int number) {
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest) VALUES (?, ?, ?, ?, ?)", {posNo, name, number, false, false});
        return scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    }
    // Adds one line to a table. The amount may be negative, and a table's total is the sum of its
    // lines.
    void line(int tableId, const char* total, int waiter) {
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, Amount, PriceInclVAT, WaiterID) VALUES (1, ?, 1, 1, ?, ?)",
                {tableId, Money::fromString(QString::fromLatin1(total)).toVariant(), waiter});
    }

    std::unique_ptr<HandheldTestContext> context_;
    HandheldClient client_;
};

TEST_P(HandheldListsTest, PointsOfSaleAndTheirMemberCheck) {
    EXPECT_EQ(run("GETPOSLIST"), "0");
    // Inserted in reverse, so the reply also shows the sorting by number.
    pos(2, QStringLiteral("Terrace"), true);
    pos(1, QStringLiteral("Bar; main"));
    // A name's "; " is sent as two blanks, so that it cannot split the record.
    EXPECT_EQ(run("GETPOSLIST"), "1;Bar  main;2;Terrace;");

    struct Case {
        const char* request;
        const char* reply;
    };
    // A number without a point of sale answers 0, like one that needs no member check; a missing
    // or unreadable number gives an empty reply.
    for (const Case& c : {Case{"GETPOSTYPE 2", "1"}, Case{"GETPOSTYPE 1", "0"}, Case{"GETPOSTYPE 9", "0"}, Case{"GETPOSTYPE two", ""},
                          Case{"GETPOSTYPE", ""}}) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(run(c.request), QString::fromLatin1(c.reply));
    }
    EXPECT_EQ(HandheldPosType(*data_, 2), "1");
}

TEST_P(HandheldListsTest, ProductListSendsEveryPageButtonAndAddOnProduct) {
    pos(3, QStringLiteral("Bar"));
    pos(4, QStringLiteral("Empty"));
    execSql(d(), "INSERT INTO prodType (Type, Name, Color, FontColor) VALUES (1, 'Drinks;cold', 100, 1), (2, '', NULL, NULL)");
    // Only two pages are expected for point of sale 3, in the order of their place: type 1 at 0,
    // then type 2 at 2. The row of type 0 is left out, and the last row belongs to another point
    // of sale.
    execSql(d(), "INSERT INTO CashLayTypePPC (POS, Type, PosNo) VALUES (3, 2, 2), (3, 0, 1), (3, 1, 0), (9, 1, 0)");
    const int beer = product("Beer", Money::fromCents(350).toVariant());
    const int water = product("Water", QVariant(), QVariant());          // no price, no colours
    const int gone = product("Old", Money::fromCents(100).toVariant(), 255, false, true);
    const int ice = product("Ice", Money::fromCents(50).toVariant(), 255, true);
    const int lemon = product("Lemon", Money::fromCents(25).toVariant(), 255, true);
    const int cream = product("Cream", QVariant(), 255, true);
    product("Dropped add-on", Money::fromCents(10).toVariant(), 255, true, true);
    // This link makes the last field of Beer's button 1; the other products have none and send 0.
    execSql(d(), "INSERT INTO Addons (productID, addonID) VALUES (?, ?)", {beer, ice});
    // Seven rows, but five buttons for point of sale 3: the row with product 0 is skipped and the
    // last one is of point of sale 4. With the three add-on products that are not deleted this
    // makes the count of 8.
    execSql(d(), "INSERT INTO cashlayPPC (Pos, ID, Type, PosNo) VALUES (3, ?, 1, 1), (3, ?, 1, 0), (3, 0, 1, 2), (3, ?, 2, 0), (3, ?, 2, 1), "
                 "(3, ?, 2, 2), (4, ?, 1, 0)",
            {water, beer, gone, ice, lemon, beer});
    // The colour expected wherever the database holds none, for a page as well as for a button.
    const QString n = QString::number(16711425);
    // A button is sent as page, name, price, colour, font colour, place, product and whether it
    // has add-ons. An empty name goes out as one blank and a missing price as 0.
    const QString expected =
        QStringLiteral("2;") + QStringLiteral("1;Drinks cold;100;1;0;") + QStringLiteral("2; ;") + n + QStringLiteral(";0;2;") +
        QStringLiteral("8;") +
        // the buttons by page and place; the button of a deleted product is an empty one
        QStringLiteral("1;Beer;3.50;255;7;0;%1;1;").arg(beer) + QStringLiteral("1;Water;0;%1;0;1;%2;0;").arg(n).arg(water) +
        QStringLiteral("2; ;0;%1;0;0;0;0;").arg(n) + QStringLiteral("2;Ice;0.50;255;7;1;%1;0;").arg(ice) +
        QStringLiteral("2;Lemon;0.25;255;7;2;%1;0;").arg(lemon) +
        // the add-on products, without layout
        QStringLiteral("0;Ice;0.50;0;0;0;%1;0;").arg(ice) + QStringLiteral("0;Lemon;0.25;0;0;0;%1;0;").arg(lemon) +
        QStringLiteral("0;Cream;0;0;0;0;%1;0;").arg(cream);
    EXPECT_EQ(run("GETPRODUCTLIST 3"), expected);
    // The command also leaves the chosen point of sale in the client, for the commands that
    // follow.
    EXPECT_EQ(client_.Pos, 3);

    EXPECT_EQ(run("GETPRODUCTLIST 7"), "Point of sale doesn't exist");
    // Add-on products are sent for any point of sale, so they have to go before the second count
    // can be 0.
    execSql(d(), "DELETE FROM Products WHERE AddOnGroup = ?", {true});
    execSql(d(), "DELETE FROM cashlayPPC WHERE Pos = 4");
    EXPECT_EQ(run("GETPRODUCTLIST 4"), "0;0;");
    EXPECT_EQ(client_.Pos, 4);
}

TEST_P(HandheldListsTest, TableListGivesTotalsAndWaiterColours) {
    // GETTABLELIST before any GETPRODUCTLIST lists the tables of point of sale 0: none here.
    EXPECT_EQ(run("GETTABLELIST"), "0");
    execSql(d(), "INSERT INTO Users (Number, UserName, Color) VALUES (5, 'anna', 255), (6, 'bert', NULL)");
    const int free = table(1, QStringLiteral("Window"), 1);
    const int even = table(1, QStringLiteral("Bar;1"), 2);
    // An empty name comes back as Noname.
    const int noWaiter = table(1, QString(), 0);
    const int stranger = table(1, QStringLiteral("Door"), 4);
    const int colourless = table(1, QStringLiteral("Porch"), 5);
    table(2, QStringLiteral("Elsewhere"), 1);
    // These two lines cancel out, and the reply gives -1.00 instead of 0.00, which tells a table
    // with lines from a free one. The colour is that of waiter 5, not of waiter 6.
    line(even, "2.50", 5);
    line(even, "-2.50", 6);
    // 3.10 + 1.05 = 4.15. Waiter 0 on one of the lines leads to the colour 16777215, although
    // waiter 5 has a colour of his own.
    line(noWaiter, "3.10", 0);
    line(noWaiter, "1.05", 5);
    // Waiter 99 does not exist and waiter 6 has no colour; both end up with 65535.
    line(stranger, "4.00", 99);
    line(colourless, "1.00", 6);
    // Set directly, in place of a GETPRODUCTLIST; the table of point of sale 2 must then be
    // missing from the reply.
    client_.Pos = 1;
    EXPECT_EQ(run("GETTABLELIST"), QStringLiteral("%1;Window;1;0.00;0;").arg(free) + QStringLiteral("%1;Bar 1;2;-1.00;255;").arg(even) +
                                       QStringLiteral("%1;Noname;0;4.15;16777215;").arg(noWaiter) +
                                       QStringLiteral("%1;Door;4;4.00;65535;").arg(stranger) +
                                       QStringLiteral("%1;Porch;5;1.00;65535;").arg(colourless));
}

TEST_P(HandheldListsTest, UsersFloorsAndAddOns) {
    // The user list is what the login screen shows: answered before a login.
    HandheldClient anonymous;
    EXPECT_EQ(context_->execute(anonymous, "GETUSERLIST"), "0");
    execSql(d(), "INSERT INTO Users (Number, UserName) VALUES (1, 'zoe'), (2, 'anna'), (3, 'Bert;x')");
    // Capitals sort before small letters here, so Bert comes ahead of anna.
    EXPECT_EQ(context_->execute(anonymous, "GETUSERLIST"), "Bert;x;anna;zoe;");

    EXPECT_EQ(run("GETLOCATIONLIST"), "0");
    execSql(d(), "INSERT INTO Floors (Name) VALUES ('bar'), ('Attic'), ('cellar')");
    EXPECT_EQ(run("GETLOCATIONLIST"), "Attic;bar;cellar;");

    // Has to stay the first product inserted, because the last check of this test relies on its ID
    // being 1.
    const int first = product("First", Money::fromCents(100).toVariant());
    const int beer = product("Beer", Money::fromCents(350).toVariant());
    const int ice = product("Ice;cubes", Money::fromCents(50).toVariant(), 255, true);
    const int old = product("Old", QVariant(), 255, true, true);
    const int gone = product("Gone", Money::fromCents(100).toVariant(), 255, false, true);
    // Beer gets Ice, an ID without a product, and the deleted Old; First and the deleted Gone each
    // get Ice.
    execSql(d(), "INSERT INTO Addons (productID, addonID) VALUES (?, ?), (?, 99999), (?, ?), (?, ?), (?, ?)",
            {beer, ice, beer, beer, old, first, ice, gone, ice});
    struct Case {
        QString request;
        QString reply;
    };
    // Gone does have an add-on, but as a deleted product it is answered like one without any or
    // one that does not exist.
    const std::vector<Case> cases{
        // a deleted add-on is still offered; one pointing to no product is left out
        {QStringLiteral("GETADDONLIST %1").arg(beer), QStringLiteral("%1;Ice cubes;0.50;%2;Old;0;").arg(ice).arg(old)},
        {QStringLiteral("GETADDONLIST %1").arg(ice), QStringLiteral("0;")},
        {QStringLiteral("GETADDONLIST %1").arg(gone), QStringLiteral("0;")},
        {QStringLiteral("GETADDONLIST 123456"), QStringLiteral("0;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        EXPECT_EQ(context_->execute(client_, c.request.toLatin1()), c.reply);
    }
    // A product field that is no number asks for product 1.
    ASSERT_EQ(first, 1) << "the products start afresh";
    EXPECT_EQ(run("GETADDONLIST beer"), QStringLiteral("%1;Ice cubes;0.50;").arg(ice));
}

VELDESK_INSTANTIATE_ENGINES(HandheldListsTest);

}  // namespace
