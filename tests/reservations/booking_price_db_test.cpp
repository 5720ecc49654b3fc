// A booking line's new price: written with the guest-table line of the booking when guest tables
// are in use, refused when another desk changed the line after it was read or the line's price
// may not be changed, and nothing written at all when the guest table cannot follow.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "ledger/vat_split.h"
#include "core/settings/workstation_settings.h"
#include "reservations/booking_price.h"
#include "reservations/cancel_giveback.h"
#include "reservations/guest_table_hooks.h"
#include "reservations/reservation_payment.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Sets up one booking line for a day visitor, two places at 10.00, and guest table 3 with an open
// bill of 40.00. Tests change the line through the booking code, then read the stored rows back
// with price() and guestLine(), which are keyed on line_.
class BookingPriceTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts below would still run.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Resourses (ID, Name, MaxQty) VALUES (1, 'Studio', 10)");
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyBooked) VALUES (1, ?, '10:00:00', '11:00:00', 2)",
                {QDate(2026, 3, 2)});
        // The slot was inserted without an ID and is the sole one, so an unfiltered select finds
        // it.
        atom_ = scalar(d(), "SELECT ID FROM Reservations").toInt();
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, DayVisNo, Cliname, QtyBooked, Status, "
                     "ExtStatus, Price) VALUES (?, 1, ?, '10:00:00', 2, 0, 4, 'Visitor', 2, 0, 0, 10)",
                {atom_, QDate(2026, 3, 2)});
        line_ = scalar(d(), "SELECT ID FROM ReservDetails").toInt();
        // The booking's line on the visitor's guest table, and a product line that happens to
        // carry the same number.
        execSql(d(), "INSERT INTO tables (ID, POS, Name, OpenedAmount) VALUES (3, 1, 'Guest', 40)");
        // PriceInclVAT holds the amount of the whole line, not of one place: 2 places at 10.00
        // make 20. With the 20 of the product line this gives the 40 opened on the table.
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (1, 3, ?, 5, 2, 20)", {line_});
        // Same ProductsNo, but PType 0 instead of 5. An update that matched on the number alone
        // would change this line too, which the guestLine(0) checks would show.
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (1, 3, ?, 0, 1, 20)", {line_});
    }
    // Reads the line the way the dialog does. The result is a snapshot, and ChangeBookingLinePrice
    // compares it with the stored row, so when seen() is called matters in the tests below.
    DialogLine seen() {
        // A group line is listed under the dialog's group filter.
        for (const bool groupLines : {false, true})
            for (const DialogLine& l : ReadDialogLines(*data_, atom_, groupLines))
                if (l.id == line_) return l;
        // The fatal assertions need a void function, so the failure is recorded here and an empty
        // line goes back to the caller.
        ADD_FAILURE() << "line not listed";
        return {};
    }
    double price() { return scalar(d(), "SELECT Price FROM ReservDetails WHERE ID = ?", {line_}).toDouble(); }
    // ptype 5 selects the booking's line and 0 the product's. A line that is gone reads as 0.0, so
    // a test for removal has to count rows instead.
    double guestLine(int ptype) {
        return scalar(d(), "SELECT PriceInclVAT FROM TableList WHERE ProductsNo = ? AND PType = ?", {line_, ptype}).toDouble();
    }
    int atom_ = 0;
    int line_ = 0;
};

TEST_P(BookingPriceTest, TheNewPriceReachesTheGuestTableOnlyWhenGuestTablesAreInUse) {
    struct Case {
        bool guestTables;
        double guestAfter;
    };
    // Without guest tables the table keeps its 20.00; with them it follows to 2 x 12.50 = 25.00.
    for (const Case c : {Case{false, 20.0}, Case{true, 25.0}}) {
        // The first case leaves 12.50 behind, so both prices are put back before the next one.
        execSql(d(), "UPDATE ReservDetails SET Price = 10 WHERE ID = ?", {line_});
        execSql(d(), "UPDATE TableList SET PriceInclVAT = 20");
        ws().AutoCreateGuestsTables = c.guestTables;
        // seen() runs after the reset, so the snapshot matches the stored row. A result of 0 means
        // the price was written.
        EXPECT_EQ(ChangeBookingLinePrice(*data_, seen(), Money::fromCents(1250)), 0);
        EXPECT_DOUBLE_EQ(price(), 12.5) << c.guestTables;
        EXPECT_DOUBLE_EQ(guestLine(5), c.guestAfter) << c.guestTables;
        EXPECT_DOUBLE_EQ(guestLine(0), 20.0) << c.guestTables;
    }
}

TEST_P(BookingPriceTest, TheGuestTableLineKeepsItsVatSplitAndTheOpenBillFollows) {
    ws().AutoCreateGuestsTables = true;
    // A consistent split to start from: 20.00 including 21 percent is 16.53 plus 3.47.
    execSql(d(), "UPDATE TableList SET VATproc = 21, PriceExclVAT = 16.53, VAT = 3.47 WHERE PType = 5");
    ASSERT_EQ(ChangeBookingLinePrice(*data_, seen(), Money::fromCents(1250)), 0);
    QSqlQuery q = execSql(d(), "SELECT PriceInclVAT, PriceExclVAT, VAT FROM TableList WHERE ProductsNo = ? AND PType = 5", {line_});
    ASSERT_TRUE(q.next());
    // The expected parts come from the ledger's own split of 25.00, so the test does not set a
    // rounding of its own.
    const InclVatSplit split = SplitInclVat(Money::fromCents(2500), 21);
    EXPECT_EQ(Money::fromVariant(q.value(0)), split.incl);
    EXPECT_EQ(Money::fromVariant(q.value(1)), split.excl);
    EXPECT_EQ(Money::fromVariant(q.value(2)), split.vat);
    // Net and VAT are rounded amounts, yet together they must still give exactly 25.00.
    EXPECT_EQ(Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2)), Money::fromCents(2500));
    // The bill held 20.00 of the booking and 20.00 of a product: the booking now counts 25.00.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = 3").toDouble(), 45.0);
}

// A day visitor's booking paid at the desk, or cancelled, no longer stands on his guest table
// when guest tables are in use: its line leaves the table and the open bill drops by it; the
// table's other lines stay.
TEST_P(BookingPriceTest, APaidOrCancelledDayVisitorLeavesHisGuestTable) {
    enum class Action { Pay, Cancel };
    const struct {
        const char* what;
        bool guestTables;
        Action action;
        bool lineLeft;
        // The bill of 40 less the booking's 20 leaves 20; where the line stays, so does the 40.
        double openedAfter;
    } cases[] = {
        {"paid, guest tables not in use", false, Action::Pay, true, 40},
        {"paid", true, Action::Pay, false, 20},
        {"cancelled", true, Action::Cancel, false, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ws().AutoCreateGuestsTables = c.guestTables;
        execSql(d(), "UPDATE tables SET OpenedAmount = 40 WHERE ID = 3");
        execSql(d(), "UPDATE ReservDetails SET Status = 0 WHERE ID = ?", {line_});
        // The first case keeps its booking line and the others lose it. Emptying the table first
        // means there is one of each line again, whatever the case before left.
        execSql(d(), "DELETE FROM TableList");
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (1, 3, ?, 5, 2, 20)", {line_});
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (1, 3, ?, 0, 1, 20)", {line_});
        if (c.action == Action::Pay) {
            // The result is the number the test expects to have left the table: 0 when guest
            // tables are not in use, 1 when the line was taken off.
            EXPECT_EQ(LeaveGuestTableOfPaidLine(*data_, line_), c.lineLeft ? 0 : 1);
        } else {
            // The guest table is reached through the standard hooks of the cancellation, so this
            // also checks that they are connected to it.
            ASSERT_TRUE(CancelSecondPlayers(*data_, line_, true, 0, standardGiveBackHooks()).done);
        }
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList WHERE ProductsNo = ? AND PType = 5", {line_}).toInt(), c.lineLeft ? 1 : 0);
        EXPECT_DOUBLE_EQ(guestLine(0), 20.0);
        EXPECT_DOUBLE_EQ(scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = 3").toDouble(), c.openedAfter);
    }
}

TEST_P(BookingPriceTest, ALineChangedOrRemovedSinceItWasReadIsRefusedAndKept) {
    // Guest tables are on so that a refused change has a guest line it could wrongly reach; that
    // line must stay at 20.00.
    ws().AutoCreateGuestsTables = true;
    struct Case {
        const char* name;
        const char* change;
    };
    const Case cases[] = {
        {"price", "UPDATE ReservDetails SET Price = 11 WHERE ID = ?"},
        {"status", "UPDATE ReservDetails SET Status = 5 WHERE ID = ?"},
        {"places", "UPDATE ReservDetails SET QtyBooked = 3 WHERE ID = ?"},
        {"visits", "UPDATE ReservDetails SET BorrVisits = 1 WHERE ID = ?"},
    };
    for (const Case& c : cases) {
        // Restores the four columns the cases touch, so that the snapshot differs from the stored
        // row in one column at a time.
        execSql(d(), "UPDATE ReservDetails SET Price = 10, Status = 0, QtyBooked = 2, BorrVisits = 0 WHERE ID = ?", {line_});
        // Must be read before c.change runs, as this is what makes the snapshot stale.
        const DialogLine read = seen();
        execSql(d(), c.change, {line_});
        // Taken after the other desk's change: 11 in the price case and 10 in the rest. The
        // refusal must keep that desk's value, not bring back the one that was read.
        const double kept = price();
        EXPECT_EQ(ChangeBookingLinePrice(*data_, read, Money::fromCents(1250)), kMsgLineChangedMeanwhile) << c.name;
        EXPECT_DOUBLE_EQ(price(), kept) << c.name;
        EXPECT_DOUBLE_EQ(guestLine(5), 20.0) << c.name;
    }
    // A fresh snapshot, so the deletion is the one difference left. A line that is gone gives the
    // same message as a changed one.
    const DialogLine read = seen();
    execSql(d(), "DELETE FROM ReservDetails WHERE ID = ?", {line_});
    EXPECT_EQ(ChangeBookingLinePrice(*data_, read, Money::fromCents(1250)), kMsgLineChangedMeanwhile);
    EXPECT_DOUBLE_EQ(guestLine(5), 20.0);
}

// Unlike in the test before, the snapshot is taken after the line is changed. It therefore matches
// the stored row, and a refusal comes from the price rule and not from the comparison.
TEST_P(BookingPriceTest, TheRuleOfThePriceButtonIsCheckedOnTheStoredLine) {
    struct Case {
        const char* name;
        const char* make;
        int message;
    };
    const Case cases[] = {
        {"reserved", "UPDATE ReservDetails SET Status = 0 WHERE ID = ?", 0},
        {"reserved on an inscription", "UPDATE ReservDetails SET Status = 3 WHERE ID = ?", 0},
        {"booked", "UPDATE ReservDetails SET Status = 5 WHERE ID = ?", kMsgLinePriceFixed},
        {"paid with visits", "UPDATE ReservDetails SET BorrVisits = 1 WHERE ID = ?", kMsgLinePriceFixed},
        {"paid with minutes", "UPDATE ReservDetails SET BorrMoney = 4 WHERE ID = ?", kMsgLinePriceFixed},
        {"group line", "UPDATE ReservDetails SET CliType = 1, GroupID = 2 WHERE ID = ?", kMsgLinePriceFixed},
    };
    for (const Case& c : cases) {
        execSql(d(), "UPDATE ReservDetails SET Price = 10, Status = 0, BorrVisits = 0, BorrMoney = 0, CliType = 2, GroupID = 0 WHERE ID = ?",
                {line_});
        execSql(d(), c.make, {line_});
        // The group line is found by the second pass of seen(), which lists with the group filter
        // on.
        EXPECT_EQ(ChangeBookingLinePrice(*data_, seen(), Money::fromCents(1250)), c.message) << c.name;
        EXPECT_DOUBLE_EQ(price(), c.message == 0 ? 12.5 : 10.0) << c.name;
    }
}

TEST_P(BookingPriceTest, WithGuestTablesInUseButNoneToWriteToNothingIsWritten) {
    ws().AutoCreateGuestsTables = true;
    // With the hook taken away, the price has no way to reach the guest table.
    data_->hooks().get<GuestTableHooks>().setReservationAmount = nullptr;
    EXPECT_THROW(ChangeBookingLinePrice(*data_, seen(), Money::fromCents(1250)), DbError);
    // The booking line must not keep 12.50 while the table still bills the old amount, so the
    // failure leaves the old price standing.
    EXPECT_DOUBLE_EQ(price(), 10.0);
}

TEST_P(BookingPriceTest, TwoDesksChangingOneLineAtOnceWriteOnePriceAndItsGuestLine) {
    ws().AutoCreateGuestsTables = true;
    // Read once, before the desks start. If each desk read for itself, the slower one could see
    // the new price, pass the comparison and write as well.
    const DialogLine read = seen();
    // The desks count from their own threads, hence atomics.
    std::atomic<int> written{0};
    std::atomic<int> refused{0};
    QString failures[2];
    // Each desk works through the data module handed to it and not through data_, since a Qt
    // database connection belongs to the thread that made it.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Different prices, so that a mix of the two desks' writes can be told apart.
        const int m = ChangeBookingLinePrice(data, read, Money::fromCents(desk == 0 ? 1250 : 1300));
        if (m == 0) ++written;
        if (m == kMsgLineChangedMeanwhile) ++refused;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(written.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    // Either desk may win, so the guest line is compared with the stored price: 25.00 goes with
    // 12.50 and 26.00 with 13.00.
    EXPECT_DOUBLE_EQ(guestLine(5), 2 * price());
}

VELDESK_INSTANTIATE_ENGINES(BookingPriceTest);

}  // namespace
