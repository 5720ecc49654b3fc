// The booking dialog's coach buttons and price button under the offscreen platform: the coach
// picker sets the slot's coach and its name, the clear button empties both; the price editor
// writes the selected line's price (and its guest-table line), closing it writes nothing, and a
// line another desk changed meanwhile is refused with a message.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/booking_price.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/booking_price_dialog.h"
#include "resources/ui/coach_choice_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Works the coach and price buttons of the booking dialog by opening the forms behind them and
// acting inside those forms. A test first registers what to do once the form is shown, then clicks
// the button, and afterwards compares the database with what the dialog displays. The first
// fixture supplies a slot from 10:00 to 11:00 on this day; the second builds on it with a
// visitor's line and a matching line on a guest table. Message boxes are recorded, so both silence
// and a refusal can be checked.
const QDate kDay(2026, 3, 2);

class BookingCoachPrice : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (1, 'Rooms', ?)", {false});
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty) VALUES (5, 1, 'Studio', 10)");
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked) VALUES (5, ?, '10:00:00', '11:00:00', 10, 2)",
                {kDay});
        // The query has no condition, so it must run while this is the only slot. The coach test
        // adds a second one later.
        atom_ = scalar(d(), "SELECT ID FROM Reservations").toInt();
    }
    // Bound to atom_, so the other slot that the coach test adds in the Hall can't be read by
    // mistake.
    QVariant slotValue(const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Reservations WHERE ID = ?").arg(QLatin1String(column)), {atom_});
    }
    int atom_ = 0;
};

TEST_F(BookingCoachPrice, TheCoachIsChosenFromTheFreeCoachesAndCleared) {
    QList<int> boxes;
    recordBoxes(boxes);
    // Each user stands for one outcome: Ann is a coach and free, Bob is a coach but busy, and Cor
    // is no coach. All three get the same working hours, 08:00 to 12:00, so the schedule can't be
    // what leaves Bob or Cor out.
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (7, 'Ann', ?), (8, 'Bob', ?), (9, 'Cor', ?)", {true, true, false});
    for (int user : {7, 8, 9})
        execSql(d(), "INSERT INTO UsShed (UserID, WDate, P1Start, P1End) VALUES (?, ?, '08:00:00', '12:00:00')", {user, kDay});
    // Bob coaches half an hour inside this slot elsewhere.
    execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty) VALUES (6, 1, 'Hall', 10)");
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, UserID, UserName) VALUES (6, ?, '10:15:00', '10:45:00', 8, 'Bob')",
            {kDay});

    TfrmResCell dialog(*data_, atom_, "Studio", "", "10:00", true, standardPlannerAtomWrites());
    auto* edCoach = dialog.findChild<QLineEdit*>("edCoach");
    QStringList offered;
    // Registered before the click, because the picker is modal and the code after the click goes
    // on only when it has closed. The names are collected before the choice is made, while the
    // list is still on screen.
    whenShown<TfrmSelCoach>([&](TfrmSelCoach& f) {
        for (int r = 0; r < f.DBGCoaches->rowCount(); ++r) offered << f.DBGCoaches->item(r, 0)->text();
        f.grab().save("/tmp/wt50-b-coach.png");
        f.DBGCoaches->selectRow(0);
        f.bbSel->click();
    });
    QTest::mouseClick(dialog.findChild<QPushButton*>("bbCoach"), Qt::LeftButton);
    // Bob's 10:15-10:45 lies inside 10:00-11:00, so a partial overlap is enough to drop him from
    // the list.
    EXPECT_EQ(offered, QStringList{"Ann"});
    EXPECT_EQ(slotValue("UserID").toInt(), 7);
    EXPECT_EQ(slotValue("UserName").toString(), "Ann");
    EXPECT_EQ(edCoach->text(), "Ann");
    EXPECT_TRUE(dialog.reloadPlanner());

    // Closed without a choice: the coach stays.
    whenShown<TfrmSelCoach>([](TfrmSelCoach& f) { f.bbClose->click(); });
    QTest::mouseClick(dialog.findChild<QPushButton*>("bbCoach"), Qt::LeftButton);
    EXPECT_EQ(slotValue("UserID").toInt(), 7);
    EXPECT_EQ(edCoach->text(), "Ann");

    QTest::mouseClick(dialog.findChild<QPushButton*>("bbCoachClear"), Qt::LeftButton);
    // Clearing must store null in both columns, not 0 or an empty name; a number without its name,
    // or the reverse, would also fail here.
    EXPECT_TRUE(slotValue("UserID").isNull());
    EXPECT_TRUE(slotValue("UserName").isNull());
    EXPECT_TRUE(edCoach->text().isEmpty());
    EXPECT_FALSE(boxes.contains(501));
    // Closing the dialog writes the slot back without bringing the coach back.
    dialog.findChild<QPushButton*>("bbClose")->click();
    EXPECT_TRUE(slotValue("UserID").isNull());
}

// Adds one unpaid line for 2 places at 10.00 and the guest-table line that belongs to it, at 2 x
// 10 = 20.00. The two are linked by the booking line's ID, stored in ProductsNo, so the booking
// line has to be inserted first.
class BookingPriceButton : public BookingCoachPrice {
protected:
    void SetUp() override {
        BookingCoachPrice::SetUp();
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, DayVisNo, Cliname, QtyBooked, Status, "
                     "ExtStatus, Price) VALUES (?, 5, ?, '10:00:00', 2, 0, 4, 'Visitor', 2, 0, 0, 10)",
                {atom_, kDay});
        line_ = scalar(d(), "SELECT ID FROM ReservDetails").toInt();
        execSql(d(), "INSERT INTO tables (ID, POS, Name, OpenedAmount) VALUES (3, 1, 'Guest', 20)");
        execSql(d(), "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (1, 3, ?, 5, 2, 20)", {line_});
        ws().AutoCreateGuestsTables = true;
    }
    // A missing row or a null reads as 0 here and in guestLine, so a lost line shows up as a wrong
    // price.
    double price() { return scalar(d(), "SELECT Price FROM ReservDetails WHERE ID = ?", {line_}).toDouble(); }
    double guestLine() { return scalar(d(), "SELECT PriceInclVAT FROM TableList WHERE ProductsNo = ?", {line_}).toDouble(); }
    int line_ = 0;
};

TEST_F(BookingPriceButton, SaveWritesTheLineAndItsGuestTableAndCloseWritesNothing) {
    QList<int> boxes;
    recordBoxes(boxes);
    TfrmResCell dialog(*data_, atom_, "Studio", "", "10:00", true, standardPlannerAtomWrites());
    auto* grid = dialog.findChild<QTableWidget*>("dbgMain");
    auto* edit = dialog.findChild<QPushButton*>("BteditPrice");
    ASSERT_EQ(grid->rowCount(), 1);
    grid->selectRow(0);

    // The 99 is typed before closing, so the test shows that an edited value is dropped, not just
    // that an untouched form writes nothing.
    whenShown<TfrmEdReservPrice>([](TfrmEdReservPrice& f) {
        EXPECT_DOUBLE_EQ(f.DBEdit1->value(), 10.0);
        f.DBEdit1->setValue(99);
        f.bbClose->click();
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(price(), 10.0);
    EXPECT_DOUBLE_EQ(guestLine(), 20.0);

    whenShown<TfrmEdReservPrice>([](TfrmEdReservPrice& f) {
        f.DBEdit1->setValue(12.5);
        f.grab().save("/tmp/wt50-b-price.png");
        f.bbSave->click();
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(price(), 12.5);
    // The guest table holds the amount for the whole line, so the new price is multiplied by its
    // quantity: 2 x 12.50 = 25.00.
    EXPECT_DOUBLE_EQ(guestLine(), 25.0);
    ASSERT_EQ(grid->rowCount(), 1);
    // The grid is reread after the save; column 5 shows the price with two decimals.
    EXPECT_EQ(grid->item(0, 5)->text(), "12.50");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
}

TEST_F(BookingPriceButton, ALineChangedAtAnotherDeskWhileTheEditorIsOpenIsRefused) {
    QList<int> boxes;
    recordBoxes(boxes);
    TfrmResCell dialog(*data_, atom_, "Studio", "", "10:00", true, standardPlannerAtomWrites());
    dialog.findChild<QTableWidget*>("dbgMain")->selectRow(0);
    whenShown<TfrmEdReservPrice>([&](TfrmEdReservPrice& f) {
        // Runs after the editor has opened and before Save, so the dialog holds a line that has
        // since changed. A save that wrote its price without looking at the line again would
        // overwrite what the other desk did.
        execSql(d(), "UPDATE ReservDetails SET Status = 5 WHERE ID = ?", {line_});  // paid at the register meanwhile
        f.DBEdit1->setValue(12.5);
        f.bbSave->click();
    });
    QTest::mouseClick(dialog.findChild<QPushButton*>("BteditPrice"), Qt::LeftButton);
    EXPECT_EQ(boxes, QList<int>{kMsgLineChangedMeanwhile});
    // Both amounts must be unchanged: a refusal that stopped the booking line but still raised the
    // guest table to 25.00 would leave the two apart.
    EXPECT_DOUBLE_EQ(price(), 10.0);
    EXPECT_DOUBLE_EQ(guestLine(), 20.0);
}

}  // namespace
