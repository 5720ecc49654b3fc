// The kiosk's day screen under the offscreen platform: the grid of the chosen group and day with
// its names, times and cell colours, a touched cell booked through the booking road (the
// member's line written, the cell drawn again), Enter on the current cell, and the list of a
// list group booked from its Book column.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "reservations/ui/client_option_dialog.h"
#include "reservations/ui/kiosk_day_grid_form.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kGroup = 1;
constexpr int kCourt = 6;

class KioskDayGridWindow : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                     "VALUES (?, 521, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Tanning, UseWithIns, UseEnd, Vertical, Client, Visible) "
                     "VALUES (?, 'Tennis', '01:00:00', ?, ?, ?, ?, ?, ?, ?)",
                {kGroup, false, false, false, false, false, true, true});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, StartTime, EndTime, Active, Visible, minutes, OrderNo, "
                     "PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, ClubcardRes, ResComplete, PriorRes) "
                     "VALUES (?, 'Court 1', ?, 2, '09:00:00', '12:00:00', ?, ?, 0, 1, 12, 20, 8, 6, ?, ?, ?)",
                {kCourt, kGroup, true, true, false, false, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5)", {false, false, false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?)", {kGroup});
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, 3, ?, ?, 0, 10, 0, 1, 1)",
                {kMember, day_.addDays(-10), day_.addDays(60)});
        session_.memberNumber = kMember;
        session_.ChosenDate = day_;
        session_.ChosenGroup = kGroup;
        session_.KioskStep = kKioskStepActivity;
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            return answer_ ? answer_(p.number) : 6;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    int lines() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {kMember}).toInt(); }
    std::function<QDateTime()> clock() { return [this] { return now_; }; }

    QDate day_{2026, 3, 11};
    QDateTime now_{QDate(2026, 3, 10), QTime(18, 0)};
    KioskSession session_;
    std::vector<int> boxes_;
    std::function<int(int message)> answer_;  // 6 Yes, 7 No; none: Yes
};

TEST_P(KioskDayGridWindow, ShowsTheGroupsDayAndBooksATouchedCell) {
    TfrmCliActRes form(*data_, session_, {kGroup}, nullptr, clock());
    ASSERT_EQ(TfrmCliActRes::instance(), &form);
    form.show();
    auto* asg = form.findChild<QTableWidget*>("asg");
    ASSERT_TRUE(asg);
    EXPECT_TRUE(asg->isVisible());
    EXPECT_FALSE(form.findChild<QTableWidget*>("dxDBVert")->isVisible());
    for (const char* name : {"fcUp", "fcDown", "fcBook", "DBLCGroup", "btAll", "cbAllday", "DTP", "lbBookGroup", "lbDate"})
        EXPECT_FALSE(form.findChild<QWidget*>(name)->isVisible()) << name;
    ASSERT_EQ(asg->rowCount(), 2);
    EXPECT_EQ(asg->item(0, 0)->text(), "Tennis");
    EXPECT_EQ(asg->item(0, 1)->text(), "09:00");
    EXPECT_EQ(asg->item(0, 3)->text(), "11:00");
    EXPECT_EQ(asg->item(1, 0)->text(), "Court 1");
    EXPECT_EQ(asg->item(1, 2)->text(), "2");
    EXPECT_EQ(asg->item(1, 2)->background().color(), QColor(0x87, 0xD6, 0x8E));

    // A touch on the name does nothing; one on the 10:00 slot books it.
    form.cellClicked(1, 0);
    EXPECT_EQ(lines(), 0);
    form.cellClicked(1, 2);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM ReservDetails WHERE CliNum = ?", {kMember}).toString().left(5), "10:00");
    // Booked by the member: the screens closed unless the slot is drawn again.
    if (TfrmCliActRes::instance() == &form) EXPECT_EQ(asg->item(1, 2)->text(), "1");
}

TEST_P(KioskDayGridWindow, EnterBooksTheCurrentCell) {
    execSql(d(), "UPDATE BookGroupNames SET BlueColor = ?", {true});
    TfrmCliActRes form(*data_, session_, {kGroup}, nullptr, clock());
    form.show();
    auto* asg = form.findChild<QTableWidget*>("asg");
    asg->setFocus();
    asg->setCurrentCell(1, 1);
    QTest::keyClick(asg, Qt::Key_Right);
    QTest::keyClick(asg, Qt::Key_Right);
    EXPECT_EQ(asg->currentColumn(), 3);
    QTest::keyClick(asg, Qt::Key_Return);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM ReservDetails WHERE CliNum = ?", {kMember}).toString().left(5), "11:00");
}

TEST_P(KioskDayGridWindow, AListGroupShowsItsListAndBooksFromIt) {
    execSql(d(), "UPDATE BookGroupNames SET Vertical = ?", {true});
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) "
                 "VALUES (?, ?, '10:00:00', '11:00:00', 2, 0, 0, 0)",
            {kCourt, day_});
    TfrmCliActRes form(*data_, session_, {kGroup}, nullptr, clock());
    form.show();
    auto* list = form.findChild<QTableWidget*>("dxDBVert");
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(form.findChild<QTableWidget*>("asg")->isVisible());
    EXPECT_TRUE(form.findChild<QPushButton*>("fcUp")->isVisible());
    // The build made the slots the grid would show: the list has all three.
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(1, 0)->text(), "Court 1");
    EXPECT_EQ(list->item(1, 2)->text(), "10:00");
    form.listBookClicked(1);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM ReservDetails WHERE CliNum = ?", {kMember}).toString().left(5), "10:00");
}

// A resource that offers its following slots: after the 09:00 booking the member is asked for
// 10:00 (Yes, booked without another confirmation) and then for 11:00 (No, the offer ends).
TEST_P(KioskDayGridWindow, TheFollowingSlotsAreOfferedWhileTheMemberSaysYes) {
    execSql(d(), "UPDATE Resourses SET ResNext = ?", {true});
    int offers = 0;
    answer_ = [&](int message) { return message == kMsgBookNextSlot && ++offers == 2 ? 7 : 6; };
    TfrmCliActRes form(*data_, session_, {kGroup}, nullptr, clock());
    form.show();
    form.cellClicked(1, 1);
    EXPECT_EQ(offers, 2);
    EXPECT_EQ(std::count(boxes_.begin(), boxes_.end(), kMsgBookNextSlot), 2);
    QStringList starts;
    QSqlQuery q = execSql(d(), "SELECT StartTime FROM ReservDetails WHERE CliNum = ? ORDER BY StartTime", {kMember});
    while (q.next()) starts << q.value(0).toString().left(5);
    EXPECT_EQ(starts, (QStringList{"09:00", "10:00"}));
}

// A resource with options lets the member pick one on the kiosk's option window; the pick goes
// on the slot's memo.
TEST_P(KioskDayGridWindow, TheMemberPicksAnOptionOnTheOptionWindow) {
    execSql(d(), "INSERT INTO ResSelections (ResID, Comment) VALUES (?, 'Beginners'), (?, 'Advanced')", {kCourt, kCourt});
    TfrmCliActRes form(*data_, session_, {kGroup}, nullptr, clock());
    form.show();
    int shown = 0;
    whenShown<TfrmCliSelOpt>([&](TfrmCliSelOpt& f) {
        ++shown;
        EXPECT_EQ(f.dxShedule->rowCount(), 2);
        f.dxShedule->selectRow(1);
        f.btSelect->click();
    });
    form.cellClicked(1, 2);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(lines(), 1);
    EXPECT_TRUE(scalar(d(), "SELECT R.Memo FROM Reservations R JOIN ReservDetails D ON D.AtomID = R.ID WHERE D.CliNum = ?", {kMember})
                    .toString()
                    .contains("Advanced"));
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(KioskDayGridWindow);
