// The booking dialog's pay key under the offscreen platform, from the planner the main window
// opens: another member's line makes him the current member; without a point of sale or an open
// cash session nothing is paid and the line stays as it was; with them the line is paid 12.50 in
// cash on the register's payment screen, and its Trans finds the booked payment.
#include "app/desk_program.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/payment_form.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/planner_window.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

class BookingDialogPay : public DeskWindowTest {};

TEST_F(BookingDialogPay, PaysTheSelectedLineOnThePaymentScreen) {
    CurrentUser().AccessLevel = 4;
    CurrentUser().ManageItem1 = NoRightsString();
    CurrentUser().Number = 7;
    QList<int> boxes;
    recordBoxes(boxes);
    const QSqlDatabase d = data_->database();
    setFixedPayMethod(d, 1, "Cash");
    execSql(d, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    execSql(d, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, "
               "PriceInclVat, VatPercent) VALUES (5, 1, 'Studio', 4, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 9, 21)",
            {true, true, false, false});
    execSql(d, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
               "VALUES (5, ?, '22:00:00', '23:00:00', 4, 1, 0, 0, ?, ?)",
            {QDate::currentDate(), false, false});
    const int atom = scalar(d, "SELECT ID FROM Reservations").toInt();
    execSql(d, "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID) VALUES (31, 'Bo', 'Vink', 0, 0, '1990-01-01', 0)");
    execSql(d, "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID) VALUES (32, 'Ann', 'Roos', 0, 0, '1990-01-01', 0)");
    execSql(d, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus, Price) "
               "VALUES (?, 5, ?, '22:00:00', 0, 32, 'Roos Ann', 1, 0, 0, 12.50)",
            {atom, QDate::currentDate()});
    const int line = scalar(d, "SELECT ID FROM ReservDetails").toInt();
    const auto trans = [&] { return scalar(d, "SELECT COALESCE(Trans, 0) FROM ReservDetails WHERE ID = ?", {line}).toInt(); };
    const auto status = [&] { return scalar(d, "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(); };

    DeskProgram& program = startProgram();
    MemberContext* current = program.mainWindow().memberContext();
    current->setCurrent(31);
    program.mainWindow().runCommand("atbReserv");
    TfrmReserv* planner = TfrmReserv::instance();
    ASSERT_NE(planner, nullptr);
    auto* asg = planner->findChild<QTableWidget*>("asg");
    int row = -1, col = -1;
    for (int r = 0; r < asg->rowCount(); ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(0, c) && asg->item(0, c)->text() == "22:00" && asg->item(r, 0) && asg->item(r, 0)->text().startsWith("Studio"))
                row = r, col = c;
    ASSERT_GE(row, 0);
    planner->openCell(row, col);
    TfrmResCell* dialog = planner->openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* dbgMain = dialog->findChild<QTableWidget*>("dbgMain");
    ASSERT_EQ(dbgMain->rowCount(), 1);
    auto* fcbPay = dialog->findChild<QPushButton*>("fcbPay");

    bool screenShown = false;
    const auto pay = [&](bool payCash, int gridRow = 0) {
        screenShown = false;
        // Stopped with this call: a screen that never opened leaves no pending press behind.
        QTimer press;
        press.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [&, payCash] {
            TfrmCashPay* screen = TfrmCashPay::current();
            if (!screen) return;
            screenShown = true;
            if (payCash) {
                screen->neAmountReceived->setText(QStringLiteral("12.50"));
                screen->grab().save(QStringLiteral("/tmp/d-booking-pay.png"));
                QTest::mouseClick(screen->fcSBCash, Qt::LeftButton);
            }
            if (screen->isVisible()) QTest::mouseClick(screen->sbClose, Qt::LeftButton);
        });
        press.start(0);
        dbgMain->selectRow(gridRow);
        QTest::mouseClick(fcbPay, Qt::LeftButton);
    };

    // No point of sale at this workstation: the member becomes current, nothing else happens.
    ws().Pos = 0;
    pay(true);
    EXPECT_FALSE(screenShown);
    EXPECT_EQ(current->current(), 32);
    EXPECT_EQ(trans(), 0);
    EXPECT_EQ(status(), srRESERVED);
    // A point of sale without an open cash session: the cashier is offered to count the drawer
    // and open one; declined, nothing is paid.
    ws().Pos = 2;
    bool offered = false;
    whenShown<TfrmCash>([&](TfrmCash& count) {
        offered = true;
        count.bbCancel->click();
    });
    pay(true);
    EXPECT_TRUE(offered);
    EXPECT_FALSE(screenShown);
    EXPECT_EQ(trans(), 0);
    EXPECT_EQ(status(), srRESERVED);
    EXPECT_TRUE(IsCashSessionClosed(*data_, CashSessionScope::ofWorkstation()));
    // The screen left without paying leaves the line as it was.
    OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    pay(false);
    EXPECT_TRUE(screenShown);
    EXPECT_EQ(trans(), 0);
    EXPECT_EQ(status(), srRESERVED);
    // Paid in cash: the line is booked and its Trans is its payment's.
    pay(true);
    EXPECT_TRUE(screenShown);
    EXPECT_EQ(status(), srBOOKED);
    ASSERT_GT(trans(), 0);
    QSqlQuery q = execSql(d, "SELECT AmountPaid, Type, PaymentMethod, PersNo FROM BookedPayments WHERE Trans = ?", {trans()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromCents(1250));
    EXPECT_EQ(q.value(1).toInt(), ptRESERVATION);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 32);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(current->current(), 32);
    EXPECT_FALSE(boxes.contains(501));
    // A paid line is not paid again.
    pay(true);
    EXPECT_FALSE(screenShown);
    // A day visitor's line at no price still opens the screen.
    execSql(d, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, DayVisNo, Cliname, QtyBooked, Status, ExtStatus, Price) "
               "VALUES (?, 5, ?, '22:00:00', 2, 0, 3, 'Visitor', 1, 0, 0, 0)",
            {atom, QDate::currentDate()});
    auto* cbOnly = dialog->findChild<QCheckBox*>("cbOnly");  // the list read again
    cbOnly->toggle();
    cbOnly->toggle();
    ASSERT_EQ(dbgMain->rowCount(), 2);
    pay(false, 1);
    EXPECT_TRUE(screenShown);
    EXPECT_EQ(current->current(), 32);
    // A day visitor who pays here with guest tables in use leaves his guest table: its line for
    // the booking goes and the table's open bill drops by it.
    ws().AutoCreateGuestsTables = true;
    execSql(d, "UPDATE ReservDetails SET Price = 12.50 WHERE CliType = 2");
    const int visitorLine = scalar(d, "SELECT ID FROM ReservDetails WHERE CliType = 2").toInt();
    execSql(d, "INSERT INTO tables (ID, POS, Name, OpenedAmount) VALUES (4, 2, 'Visitor', 30)");
    execSql(d, "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (2, 4, ?, 5, 1, 12.50)", {visitorLine});
    execSql(d, "INSERT INTO TableList (Pos, TableNo, ProductsNo, PType, Amount, PriceInclVAT) VALUES (2, 4, 0, 0, 1, 17.50)");
    cbOnly->toggle();
    cbOnly->toggle();
    int visitorRow = -1;
    for (int r = 0; r < dbgMain->rowCount(); ++r)
        for (int c = 0; c < dbgMain->columnCount(); ++c)
            if (dbgMain->item(r, c) && dbgMain->item(r, c)->text().contains("Visitor")) visitorRow = r;
    ASSERT_GE(visitorRow, 0);
    pay(true, visitorRow);
    EXPECT_TRUE(screenShown);
    EXPECT_EQ(scalar(d, "SELECT Status FROM ReservDetails WHERE ID = ?", {visitorLine}).toInt(), srBOOKED);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM TableList WHERE ProductsNo = ? AND PType = 5", {visitorLine}).toInt(), 0);
    EXPECT_DOUBLE_EQ(scalar(d, "SELECT OpenedAmount FROM tables WHERE ID = 4").toDouble(), 17.5);
}
