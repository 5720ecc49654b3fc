// A day visitor's bookings on his restaurant guest table: one table per visitor, one line per
// booking, only for the visitor the booking names, and one table even when two desks book him
// at once.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "pos/guest_tables.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class GuestTablesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ws().AutoCreateGuestsTables = true;
        ws().Pos = 2;
        ws().CRLocation = 4;
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (1, 'Court 1', 4)");
        execSql(d(), "INSERT INTO DayVisitors (ID, Name, LastName, Phone) VALUES (7, 'Vera', 'Gast', '0655'), (8, 'Nina', '', '0666')");
    }
    int booking(int visitor, const char* name, QTime start, int places = 2, double price = 10) {
        execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, StartTime, CliType, CliNum, DayVisNo, Cliname, QtyBooked, Status, Price) "
                     "VALUES (1, ?, ?, 2, 0, ?, ?, ?, 0, ?)",
                {QDate::currentDate(), start, visitor, name, places, price});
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
    ASSERT_EQ(count("SELECT COUNT(*) FROM tables"), 1);
    QSqlQuery t = execSql(d(), "SELECT POS, Floor, CliNum, Guest, Name, LockFirst, TakeAway, ID FROM tables");
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toInt(), 2);
    EXPECT_EQ(t.value(1).toInt(), 4);
    EXPECT_EQ(t.value(2).toInt(), 7);
    EXPECT_TRUE(t.value(3).toBool());
    EXPECT_EQ(t.value(4).toString(), "Gast Vera");
    EXPECT_FALSE(t.value(5).toBool());
    EXPECT_FALSE(t.value(6).toBool());
    const int table = t.value(7).toInt();
    QSqlQuery l = execSql(d(), "SELECT TableNo, PType, ProductsNo, Amount, PriceInclVAT, Pos, ProductName FROM TableList ORDER BY ProductsNo");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), table);
    EXPECT_EQ(l.value(1).toInt(), 5);
    EXPECT_EQ(l.value(2).toInt(), first);
    EXPECT_EQ(l.value(3).toInt(), 2);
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
    const int lines[] = {booking(7, "Gast Vera", QTime(10, 0)), booking(7, "Gast Vera", QTime(10, 0), 1),
                         booking(7, "Gast Vera", QTime(11, 0), 1)};
    ASSERT_TRUE(AddReservationToGuestTable(*data_, lines[0]));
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
    const Case cases[] = {
        {"guest tables not in use", 7, "Gast Vera", false},
        {"no day visitor", 0, "Gast Vera", true},
        {"a visitor not stored", 99, "Gast Vera", true},
        {"a line of another name", 7, "Smit Jan", true},
        {"a visitor without a last name", 8, "Nina", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws().AutoCreateGuestsTables = c.setting;
        EXPECT_FALSE(AddReservationToGuestTable(*data_, booking(c.visitor, c.name, QTime(9, 0))));
        EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 0);
    }
}

TEST_P(GuestTablesTest, TwoDesksBookingOneVisitorAtOnceMakeOneTable) {
    const int lines[2] = {booking(7, "Gast Vera", QTime(10, 0)), booking(7, "Gast Vera", QTime(12, 0))};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { AddReservationToGuestTable(data, lines[desk]); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tables"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList"), 2);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT TableNo) FROM TableList"), 1);
}

VELDESK_INSTANTIATE_ENGINES(GuestTablesTest);

}  // namespace
