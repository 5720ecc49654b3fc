// The series booking from the planner under the offscreen platform: bbPeriodBook opens the
// window, a member is chosen, the Tuesday 19:00 cells of a month are selected and booked, and
// the planner's grid follows.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "reservations/ui/planner_window.h"
#include "reservations/ui/series_booking_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Seeds one bookable court and answers message boxes in code, so the test can drive the planner
// without a person at the screen.
class SeriesBookingWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        // The recorder answers each box with the same value, so no prompt waits for input; the
        // test later looks for box numbers in boxes_.
        recordBoxes(boxes_, [this](const MessageBoxPlan& p) {
            texts_ << p.text;
            return 6;  // Yes / OK
        });
        addAnnAndBo();
        // The one-hour Tick spaces the bookable times: from the court's 09:00 start, ten ticks
        // lead to 19:00.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket) VALUES (1, 'Courts', '01:00:00', ?, ?, ?, ?)",
                {true, false, false, false});
        // IDBook 1 ties the court to the group above, and ID 5 is what the test selects and totals
        // by.
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, "
                     "PriceInclVat) VALUES (5, 1, 'Court A', 4, '09:00:00', '22:00:00', 0, ?, ?, ?, ?, 1, 10)",
                {true, true, false, false});
    }
    QList<int> boxes_;
    QStringList texts_;
};

}  // namespace

TEST_F(SeriesBookingWindowTest, PeriodBookFromThePlannerBooksTheTuesdays) {
    startProgram();
    program_->mainWindow().runCommand("atbReserv");
    TfrmReserv* planner = TfrmReserv::instance();
    ASSERT_NE(planner, nullptr);
    auto* bbPeriodBook = planner->findChild<QPushButton*>("bbPeriodBook");
    ASSERT_NE(bbPeriodBook, nullptr);

    const QDate from = QDate::currentDate().addDays(1);
    // Both ends count, so the range spans 28 days and holds each weekday exactly four times,
    // whatever day the test runs. Starting tomorrow keeps every 19:00 slot in the future.
    const QDate to = from.addDays(27);  // four weeks: four Tuesdays
    bool seen = false;
    // Queued before the click because the click blocks while the modal window is open; this lambda
    // runs inside that window's event loop. The captured locals stay alive for the same reason.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmMultires*>(QApplication::activeModalWidget());
        if (!form) return;
        seen = true;
        // Replaces the member lookup with a fixed answer, so clicking sbSearch yields member 4,
        // the CliNum queried below.
        form->setMemberSearch([] { return 4; });
        QTest::mouseClick(form->sbSearch, Qt::LeftButton);
        EXPECT_FALSE(form->edCli->text().isEmpty());
        form->neQty->setText("1");
        form->dtpFrom->setDate(from);
        form->dtpTo->setDate(to);
        ASSERT_TRUE(form->selectResource(5));
        QTableWidget* asg = form->asg;
        // Row 2 is Tuesday; 19:00 is the eleventh time from 09:00.
        int col = -1;
        // Column 0 is skipped, and the exact text match finds only an unselected cell, since
        // selecting adds a trailing space.
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(2, c) && asg->item(2, c)->text() == "19:00") col = c;
        ASSERT_GT(col, 0);
        form->asgClickCell(2, col);
        EXPECT_EQ(asg->item(2, col)->text(), "19:00 ");
        QTest::mouseClick(form->btBook, Qt::LeftButton);
        // Booking builds the grid again: the selection is gone.
        EXPECT_EQ(form->asg->item(2, col)->text(), "19:00");
        // Closing ends the modal loop, which lets the planner click below return.
        QTest::mouseClick(form->bbClose, Qt::LeftButton);
    });
    QTest::mouseClick(bbPeriodBook, Qt::LeftButton);
    // Stays false if the active modal widget was not the booking form, so a skipped lambda body
    // cannot pass unnoticed.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(boxes_.contains(93));
    EXPECT_TRUE(boxes_.contains(94));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 4 AND CliType = 0 AND StartTime = '19:00:00'").toInt(), 4);
    // The count alone would accept four bookings on wrong days, so each stored date is checked
    // too.
    QSqlQuery q = execSql(d(), "SELECT resDate FROM ReservDetails WHERE CliNum = 4 ORDER BY resDate");
    while (q.next()) EXPECT_EQ(q.value(0).toDate().dayOfWeek(), Qt::Tuesday);
    // Four Tuesdays at quantity 1 add up to 4 booked places on the court.
    EXPECT_EQ(scalar(d(), "SELECT SUM(QtyBooked) FROM Reservations WHERE ResID = 5").toInt(), 4);
}
