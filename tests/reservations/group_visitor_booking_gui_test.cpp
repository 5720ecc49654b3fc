// The booking dialog that the planner opens books a client group through the group picker and a
// day visitor through the day-visitor form, and lists their lines at once.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "desk/ui/day_visitor_form.h"
#include "members/client_groups.h"
#include "members/ui/client_group_picker.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/planner_window.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Runs `answer` on the first modal window of type T once it is up.
template <class T>
void whenModal(std::function<void(T*)> answer) {
    // The timer lives on the heap because it must outlast this call: the window it waits for opens
    // later, inside the click that follows.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The timer and the answer are captured by value, since whenModal has returned by the time
    // this runs. Whatever the answer itself captures by reference must still exist when the window
    // opens.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // A modal window holds up the test's own code, but its event loop still delivers timers,
        // and that is how the test gets to act on it. A modal window of another type fails the
        // cast and is left alone until the next tick.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, because an answer that opens another event loop
            // would otherwise let the timer fire again and answer twice.
            timer->stop();
            // Not a plain delete, as the timer is still emitting the signal that runs this lambda.
            timer->deleteLater();
            answer(w);
        }
    });
    timer->start();
}

}  // namespace

// Two of the tests reach the dialog through the planner of a started program; the third constructs
// it directly.
class GroupVisitorBookingDialog : public DeskWindowTest {};

TEST_F(GroupVisitorBookingDialog, TheSlotsDialogBooksAGroupAndADayVisitor) {
    CurrentUser().AccessLevel = 4;
    CurrentUser().ManageItem1 = NoRightsString();
    QList<int> boxes;
    // Message boxes are recorded by number in this list, so an empty list after an action means
    // that nothing was asked or reported.
    recordBoxes(boxes);
    const QSqlDatabase d = data_->database();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, "
               "PriceInclVat, PriceInclVatNM) VALUES (5, 1, 'Studio', 6, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 9, 15)",
            {true, true, false, false});
    // The six places are spent step by step: three for the team and two for the first visitor
    // leave one, too few for the second party of two.
    execSql(d, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
               "VALUES (5, ?, '22:00:00', '23:00:00', 6, 0, 0, 0, ?, ?)",
            {QDate::currentDate(), false, false});
    const int atom = scalar(d, "SELECT ID FROM Reservations").toInt();
    for (const auto& [number, last] : {std::pair{31, "Vink"}, {32, "Roos"}, {33, "Smit"}})
        execSql(d, "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID) VALUES (?, 'Bo', ?, '0622', 0, 0, '1990-01-01', 0)",
                {number, last});
    const int team = SaveClientGroupName(*data_, 0, "Team", "").groupId;
    // Made after "Team" and without members, so the picker shows the two in name order only if it
    // does not simply follow the order of creation.
    SaveClientGroupName(*data_, 0, "Alone", "");
    {
        // The block ends the transaction object's life before the program starts.
        Transaction tx(d);
        for (const int m : {31, 32, 33}) InsertClientGroupMember(*data_, team, m, QDateTime::currentDateTime());
        tx.commit();
    }

    DeskProgram& program = startProgram();
    program.mainWindow().runCommand("atbReserv");
    TfrmResCell* dialog = openPlannerSlot("Studio", "22:00");
    ASSERT_NE(dialog, nullptr);
    auto* dbgMain = dialog->findChild<QTableWidget*>("dbgMain");

    // "+group": the picker lists the groups by name; the team is chosen.
    QStringList offered;
    // This must be set up before the click, because the click does not return until the picker has
    // closed.
    whenModal<TfrmSelCliGroup>([&](TfrmSelCliGroup* picker) {
        // The names are copied out here and checked after the click, when the picker is no longer
        // open.
        for (int r = 0; r < picker->DBGridGroup->rowCount(); ++r) offered << picker->DBGridGroup->item(r, 0)->text();
        picker->grab().save("/tmp/a-group-picker.png");
        picker->selectGroup(team);
        picker->bbSelect->click();
    });
    QTest::mouseClick(dialog->findChild<QPushButton*>("bbAddGr1"), Qt::LeftButton);
    EXPECT_EQ(offered, (QStringList{"Alone", "Team"}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND GroupID = ?", {atom, team}).toInt(), 3);
    // The group has a line of its own with quantity 3 beside the three member lines. The dialog
    // still counts 3 places, not 6, so the group line must not be added to the members'.
    EXPECT_EQ(scalar(d, "SELECT QtyBooked FROM ReservDetails WHERE AtomID = ? AND CliType = 1", {atom}).toInt(), 3);
    EXPECT_EQ(dialog->bookedCount(), 3);
    EXPECT_EQ(dbgMain->rowCount(), 3);  // the members' lines; the group line is under the filter box

    // A day visitor with two persons, typed as new.
    whenModal<TfrmDayVisitor>([&](TfrmDayVisitor* form) {
        // The form starts with a party of one, so the test has to type the 2.
        EXPECT_EQ(form->edQTY->text(), "1");
        form->edPhone->setText("06-55 44");
        form->edName->setText("Kay");
        form->edLastName->setText("Low");
        form->edQTY->setText("2");
        form->grab().save("/tmp/a-day-visitor.png");
        form->bbOK->click();
    });
    QTest::mouseClick(dialog->findChild<QPushButton*>("btDayVis1"), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    // The short phone drops the dash and the space: "06-55 44" is found as "065544". The dialog's
    // held visitor, checked further down, keeps the phone as it was typed.
    const int visitor = scalar(d, "SELECT ID FROM DayVisitors WHERE PhoneShort = '065544'").toInt();
    ASSERT_GT(visitor, 0);
    EXPECT_EQ(scalar(d, "SELECT QtyBooked FROM ReservDetails WHERE AtomID = ? AND CliType = 2 AND DayVisNo = ?", {atom, visitor}).toInt(), 2);
    EXPECT_EQ(scalar(d, "SELECT Cliname FROM ReservDetails WHERE AtomID = ? AND CliType = 2", {atom}).toString(), "Low Kay");
    // Places and lines differ here: 3 members and a party of 2 make 5 places, while the table
    // gains one row for the whole party and shows 4.
    EXPECT_EQ(dialog->bookedCount(), 5);
    EXPECT_EQ(dbgMain->rowCount(), 4);
    EXPECT_EQ(dialog->heldDayVisitor().number, 0);  // forgotten after the booking
    EXPECT_EQ(dialog->heldDayVisitor().phone, "06-55 44");

    // Two more persons do not fit the one place left: asked 163, Yes opens the waiting list's
    // form preset with the phone just typed, and he waits there.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return mrYes; });
    QString presetPhone, foundName;
    whenModal<TfrmDayVisitor>([&](TfrmDayVisitor* form) {
        form->edPhone->setText("0611");
        form->edLastName->setText("Ray");
        form->edQTY->setText("2");
        // The second form, once the first has closed.
        QTimer::singleShot(0, [&presetPhone, &foundName] {
            // The wait for the second form is started from a zero timer because the first form has
            // the same type and is still the active modal window here. Started at once, it could
            // match the first form again.
            whenModal<TfrmDayVisitor>([&presetPhone, &foundName](TfrmDayVisitor* second) {
                presetPhone = second->edPhone->text();
                foundName = second->edLastName->text();  // found by that phone
                second->edQTY->setText("2");
                second->bbOK->click();
            });
        });
        form->bbOK->click();
    });
    // One click runs the whole chain of first form, question and second form, and returns when
    // both forms are closed. The question comes because 5 + 2 = 7 exceeds the 6 places.
    QTest::mouseClick(dialog->findChild<QPushButton*>("btDayVis1"), Qt::LeftButton);
    EXPECT_EQ(boxes, QList<int>{163});
    EXPECT_EQ(presetPhone, "0611");
    EXPECT_EQ(foundName, "Ray");
    // The party of two goes to the waiting list as one row, and the booked count below stays at 5.
    EXPECT_EQ(scalar(d, "SELECT QtyBooked FROM ReservWaitList WHERE AtomID = ? AND CliType = 2", {atom}).toInt(), 2);
    EXPECT_EQ(dialog->findChild<QTableWidget*>("dbgWait")->rowCount(), 1);
    EXPECT_EQ(dialog->bookedCount(), 5);
    dialog->grab().save("/tmp/a-booking-dialog.png");
    dialog->close();
}

// The next-slot key books the selected line's member on the following hour and the dialog moves
// there with him, whoever the program's current member is; on the last hour of the day it stays.
TEST_F(GroupVisitorBookingDialog, NextSlotBooksTheLinesMemberAndMovesTheDialog) {
    CurrentUser().AccessLevel = 4;
    CurrentUser().ManageItem1 = NoRightsString();
    QList<int> boxes;
    recordBoxes(boxes);
    const QSqlDatabase d = data_->database();
    const QDate today = QDate::currentDate();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) VALUES (1, 'Courts', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    // ResNext is set for this court, and the test later expects the next-slot button not to be
    // hidden. With hourly slots up to 23:00, a start at 21:00 leaves room for exactly one move.
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, "
               "PriceInclVat, ResNext) VALUES (5, 1, 'Court', 4, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 9, ?)",
            {true, true, false, false, true});
    for (const auto& [number, last] : {std::pair{31, "Vink"}, {32, "Roos"}})
        execSql(d, "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID) VALUES (?, 'Bo', ?, '0622', 0, 0, '1990-01-01', 0)",
                {number, last});
    // QtyBooked is 1 to match the single line inserted below. Both rows bypass the booking code,
    // so they have to be kept in step by hand.
    execSql(d, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
               "VALUES (5, ?, '21:00:00', '22:00:00', 4, 1, 0, 0, ?, ?)",
            {today, false, false});
    const int first = scalar(d, "SELECT ID FROM Reservations").toInt();
    execSql(d, "INSERT INTO ReservDetails (AtomID, CliType, CliNum, Cliname, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus) "
               "VALUES (?, 0, 31, 'Vink Bo', 5, ?, '21:00:00', 0, 1, 0)",
            {first, today});

    DeskProgram& program = startProgram();
    ws().MaxReservPerDay = 5;  // his line on the hour he leaves counts on the day
    // Member 32 is a decoy. If the key booked the current member instead of the one on the
    // selected line, the new line would be his and the checks on 31 and 32 below would fail.
    program.mainWindow().memberContext()->setCurrent(32);
    program.mainWindow().runCommand("atbReserv");
    TfrmResCell* dialog = openPlannerSlot("Court", "21:00");
    ASSERT_NE(dialog, nullptr);
    auto* next = dialog->findChild<QPushButton*>("fcResnext");
    // isHidden asks about the button itself, where isVisible would also depend on its parents
    // being on screen.
    ASSERT_FALSE(next->isHidden());
    // The selected row decides who is booked, so it is set before each press of the key.
    dialog->findChild<QTableWidget*>("dbgMain")->selectRow(0);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    const int second = scalar(d, "SELECT ID FROM Reservations WHERE StartTime = '22:00:00'").toInt();
    ASSERT_GT(second, 0);  // made for the booking
    // The same dialog object now shows the other slot, which is why the pointer is used on without
    // opening the planner slot again.
    EXPECT_EQ(dialog->atomId(), second);
    EXPECT_TRUE(dialog->windowTitle().endsWith("22:00")) << dialog->windowTitle().toStdString();
    EXPECT_EQ(scalar(d, "SELECT CliNum FROM ReservDetails WHERE AtomID = ?", {second}).toInt(), 31);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 32").toInt(), 0);
    // The table shows the new slot's line alone; the line at 21:00 belongs to the slot the dialog
    // has left.
    EXPECT_EQ(dialog->findChild<QTableWidget*>("dbgMain")->rowCount(), 1);
    EXPECT_TRUE(dialog->reloadPlanner());
    // 22:00 is the court's last hour: nothing more.
    dialog->findChild<QTableWidget*>("dbgMain")->selectRow(0);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(dialog->atomId(), second);
    // The two lines are the seeded one at 21:00 and the one booked at 22:00. The key adds a
    // booking and leaves the old one, and the second press added nothing, since 22:00 plus an hour
    // is the court's end time.
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails").toInt(), 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0);
    dialog->close();
}

// A member of the group the client rules refuse is told why with the amounts filled in.
TEST_F(GroupVisitorBookingDialog, AMemberLeftOutByTheClientRulesIsToldTheAmounts) {
    // Whole plans are recorded here instead of numbers, because the test compares the text.
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrOk); });
    const QSqlDatabase d = data_->database();
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?)", {false, false});
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, EndTime, ResComplete, PriceInclVat) VALUES (5, 1, 'Studio', 6, '23:00:00', ?, 9)",
            {false});
    execSql(d, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (5, ?, '20:00:00', '21:00:00', 6, 0, 0)",
            {QDate::currentDate().addDays(2)});
    const int atom = scalar(d, "SELECT ID FROM Reservations").toInt();
    // Member 31 has 50 minutes and 32 has none, while both have an amount of 0. One is therefore
    // expected to pass the client rules and the other to be refused.
    for (const auto& [number, minutes] : {std::pair{31, 50}, {32, 0}})
        execSql(d, "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID, Amount, Minutes) VALUES (?, 'Bo', ?, 0, 0, "
                   "'1990-01-01', 0, 0, ?)",
                {number, QStringLiteral("M%1").arg(number), minutes});
    const int team = SaveClientGroupName(*data_, 0, "Team", "").groupId;
    {
        Transaction tx(d);
        for (const int m : {31, 32}) InsertClientGroupMember(*data_, team, m, QDateTime::currentDateTime());
        tx.commit();
    }
    // The rules are switched on before the dialog exists, with the money variant off and no credit
    // allowed.
    ws().UseCliResRules = true;
    ws().MoneyCliResRules = false;
    ws().MinCardMaxCredit = 0;
    TfrmResCell dialog(*data_, atom, "Studio", "", "20:00", true, standardPlannerAtomWrites());
    whenModal<TfrmSelCliGroup>([&](TfrmSelCliGroup* picker) {
        picker->selectGroup(team);
        picker->bbSelect->click();
    });
    // The dialog is never shown in this test, so the button is pressed with click() instead of a
    // simulated mouse event.
    dialog.findChild<QPushButton*>("bbAddGr1")->click();
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0", {atom}).toInt(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The three values filled in are the price of 9, the resource's name and a zero amount, in
    // that order.
    const QString expected = GetMessageText(103).arg(FormatMoney(Money::fromDouble(9)), "Studio", FormatMoney(Money()));
    EXPECT_EQ(boxes[0].text, expected);
    // A placeholder left over in both texts would pass the comparison above, so a remaining
    // percent sign is checked separately.
    EXPECT_FALSE(boxes[0].text.contains('%')) << boxes[0].text.toStdString();
}
