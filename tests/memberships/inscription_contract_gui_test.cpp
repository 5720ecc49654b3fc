// The contract page of the inscription form under the offscreen platform: Book opens the series
// booking window on the group for the inscription's period, the group's Tuesdays are booked and
// shown as contract rows, Unbook (after 106) takes them away again; OK on a contract inscription
// that still lacks a group tells 179 and keeps the form open on the contract page.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "memberships/ui/contract_page.h"
#include "memberships/ui/inscription_form.h"
#include "memberships/ui/inscription_save_ui.h"
#include "reservations/ui/series_booking_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// The SQL texts given to count() take no bound values and repeat this ID as a literal 70, so a
// change here must be made there too.
constexpr int kInscription = 70;

// The fixture stores one contract inscription of client 4, whose type has a right on two groups,
// Courts and Spinning. Only Courts gets a resource here, so a booking through the window can fill
// that group alone.
class ContractPageWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        // Every box plan is answered with 6 at once, and its text goes into texts_ while its
        // number goes into boxes_. The tests can so compare the exact sequence of boxes, and no
        // click waits for a user.
        recordBoxes(boxes_, [this](const MessageBoxPlan& p) {
            texts_ << p.text;
            return 6;  // Yes / OK
        });
        addAnnAndBo();
        // The four flags of each group are bound in column order: Visible is true, and Vertical,
        // SubscrRes and Racket are false, for Courts as for Spinning.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket) VALUES "
                     "(1, 'Courts', '01:00:00', ?, ?, ?, ?), (2, 'Spinning', '01:00:00', ?, ?, ?, ?)",
                {true, false, false, false, true, false, false, false});
        // Court A belongs to group 1 and is open from 09:00 to 22:00. With the group's tick of one
        // hour this gives the 19:00 slot that the booking test looks for.
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, "
                     "PriceInclVat) VALUES (5, 1, 'Court A', 4, '09:00:00', '22:00:00', 0, ?, ?, ?, ?, 1, 10)",
                {true, true, false, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Contract, Active, Type) VALUES (30, 'Court contract', ?, ?, 1)", {true, true});
        // ResID holds a group ID in this table: 1 and 2 are the groups stored above, while the
        // court has ID 5. Courts gets one visit a week, and Spinning has no weekly number.
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID, VisitsPerWeek) VALUES (30, 1, 1), (30, 2, NULL)");
        // Starting tomorrow keeps every slot in the future whatever the hour of the run. Both ends
        // count, so adding 27 days gives 28 dates, which hold each weekday exactly four times
        // whichever weekday comes first.
        from_ = QDate::currentDate().addDays(1);
        to_ = from_.addDays(27);  // four weeks: four Tuesdays
        // The total of 50 visits lies far above the four that get booked, so it cannot be what
        // limits the series.
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, Type, TypeDef, Status, StartDate, EndDate, MaxVisits) "
                     "VALUES (?, 4, 30, 1, 1, 1, ?, ?, 50)",
                {kInscription, from_, to_});
    }
    // One test sets the decimal separator to a point. It is reset here after each test, before the
    // base fixture takes down its own state, so that the setting does not reach the next test.
    void TearDown() override {
        setDecimalSeparator(QChar());
        DeskWindowTest::TearDown();
    }
    int count(const char* sql) { return scalar(d(), sql).toInt(); }
    QList<int> boxes_;
    QStringList texts_;
    QDate from_, to_;
};

}  // namespace

TEST_F(ContractPageWindowTest, BookBooksTheGroupsTuesdaysAndUnbookTakesThemAway) {
    startProgram().mainWindow();
    // The last number of the braces is the inscription to open. Here it is a stored one with the
    // first flag false; a new inscription is opened with that flag true and 0 as its ID.
    TfrmInscr form(*data_, false, false, {4, 0, kInscription});
    ASSERT_TRUE(form.PC->isTabVisible(form.PC->indexOf(form.tsContract)));
    EXPECT_EQ(form.PC->tabText(form.PC->indexOf(form.tsContract)), "Contract");
    TContractPage* page = form.contractPage;
    form.PC->setCurrentWidget(form.tsContract);
    form.show();
    // The row count is asserted before any cell is read, because item() returns null for a missing
    // row and the text() call would then crash.
    ASSERT_EQ(page->dbgInsTypeRes->rowCount(), 2);
    EXPECT_EQ(page->dbgInsTypeRes->item(0, 0)->text(), "Courts");
    EXPECT_EQ(page->dbgInsTypeRes->item(0, 3)->text(), "1");
    EXPECT_TRUE(page->btBook->isVisible());
    EXPECT_FALSE(page->btUnbook->isVisible());

    bool seen = false;
    // The click on Book does not return until the modal window has closed. The work inside that
    // window is therefore queued before the click and runs from the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* series = qobject_cast<TfrmMultires*>(QApplication::activeModalWidget());
        // If another window, or none, is active, the lambda leaves without setting seen, and the
        // assertion after the click reports it.
        if (!series) return;
        seen = true;
        EXPECT_EQ(series->dtpFrom->date(), from_);
        EXPECT_EQ(series->dtpTo->date(), to_);
        EXPECT_EQ(series->edCli->text().isEmpty(), false);
        ASSERT_TRUE(series->selectResource(5));
        QTableWidget* asg = series->asg;
        // Row 2 is the Tuesday row, as the booked rows confirm later. Its 19:00 column is searched
        // by text, since its place depends on the court's opening hour; cells without an item are
        // skipped, and -1 remains if the hour is not found.
        int col = -1;
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(2, c) && asg->item(2, c)->text() == "19:00") col = c;
        ASSERT_GT(col, 0);
        series->asgClickCell(2, col);
        // The contract's series closes the window once it has run.
        QTest::mouseClick(series->btBook, Qt::LeftButton);
        // A window that is still open is closed here, so that the modal loop ends and the click on
        // Book can return. One that has closed itself gets no further click.
        if (series->isVisible()) QTest::mouseClick(series->bbClose, Qt::LeftButton);
    });
    QTest::mouseClick(page->btBook, Qt::LeftButton);
    ASSERT_TRUE(seen);

    // Rows of status 2 are left out here and in the count after Unbook. The later zero thus holds
    // whether Unbook deletes the lines or gives them that status.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 4 AND CliType = 0 AND Status <> 2"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv WHERE InscrID = 70 AND GroupID = 1 AND Status = 1"), 4);
    ASSERT_EQ(page->dbgResContr->rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(page->dbgResContr->item(r, 0)->text(), "Tuesday");
        EXPECT_EQ(page->dbgResContr->item(r, 2)->text(), "19:00");
        EXPECT_EQ(page->dbgResContr->item(r, 3)->text(), "Court A");
        EXPECT_EQ(page->dbgResContr->item(r, 4)->text(), "OK");
    }
    EXPECT_EQ(page->lbBooked->text(), "4 OK");
    EXPECT_EQ(page->lbNotBooked->text(), "0 not booked");
    // The two buttons exclude each other: Book is shown while the contract has no rows, Unbook
    // once it has them, and Unbook below turns them back.
    EXPECT_FALSE(page->btBook->isVisible());
    EXPECT_TRUE(page->btUnbook->isVisible());
    EXPECT_EQ(page->dbgInsTypeRes->item(0, 5)->text(), "Court A");

    // Boxes recorded during the booking are dropped, so the comparison below covers just what
    // Unbook asks.
    boxes_.clear();
    QTest::mouseClick(page->btUnbook, Qt::LeftButton);
    EXPECT_EQ(boxes_, QList<int>{106});
    // This count has no status filter, unlike the one on ReservDetails: the contract rows
    // themselves must be gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ContractReserv"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = 4 AND Status <> 2"), 0);
    // SUM over no rows gives NULL, which COALESCE turns into 0. The check so accepts both emptied
    // and deleted reservation rows, but not a quantity left behind on the court.
    EXPECT_EQ(count("SELECT COALESCE(SUM(QtyBooked), 0) FROM Reservations WHERE ResID = 5"), 0);
    EXPECT_EQ(page->dbgResContr->rowCount(), 0);
    EXPECT_TRUE(page->btBook->isVisible());
    EXPECT_FALSE(page->btUnbook->isVisible());
}

TEST_F(ContractPageWindowTest, OkOnAContractWithoutEveryGroupTells179AndStaysOnTheContractPage) {
    // Courts gets its row and Spinning does not, so the message has to name Spinning. Status 0 is
    // enough for a group to count as provided for, since the form later closes with both rows at
    // 0.
    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (70, 5, 1, ?, '19:00:00', 0)",
            {from_});
    TfrmInscr form(*data_, false, false, {4, 0, kInscription});
    int saves = 0;
    // The handler stores nothing and reports success. It counts the calls, which shows that the
    // first OK saves before it checks the groups and that the second one skips the save.
    form.setSaveHandler([&](TfrmInscr&) {
        ++saves;
        return true;
    });
    form.show();
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(boxes_, QList<int>{179});
    ASSERT_FALSE(texts_.isEmpty());
    EXPECT_TRUE(texts_.last().contains("Spinning")) << texts_.last().toStdString();
    EXPECT_TRUE(form.inContractStep());
    EXPECT_EQ(form.PC->currentWidget(), form.tsContract);
    EXPECT_EQ(form.btOk->text(), "OK");
    EXPECT_TRUE(form.isVisible());

    // Once the second group has its row, OK closes the form without saving again.
    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (70, 5, 2, ?, '19:00:00', 0)",
            {from_});
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    // The size is still 1, so the second OK told nothing more.
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// A new contract inscription saved through the form with RelinkRes on: 327 with the two open
// reservations its right of 2 a week takes (asked before anything is stored, Yes links them),
// then 179 for the group still without contract reservations, the form staying on its contract
// page until the group has them.
TEST_F(ContractPageWindowTest, ANewContractInscriptionLinksItsOpenReservationsAndAsksForItsGroups) {
    // The separator is fixed for the amounts the form handles; TearDown resets it.
    setDecimalSeparator(QLatin1Char('.'));
    ws().RelinkRes = true;
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Contract, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                 "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent, Expdays, ExpPeriodUnits) "
                 "VALUES (31, 'Year contract', ?, ?, ?, 1, 0, 12, 600, 600, 1, 1, 21, 2, 1)",
            {true, true, false});
    // This type has a right on one group only. The message 179 can therefore name just Courts, and
    // a single contract row is enough to let the form close.
    execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID, VisitsPerWeek) VALUES (31, 1, 2)");
    // Monday to Wednesday of next week, 10:00 on Court A.
    const QDate monday = QDate::currentDate().addDays(8 - QDate::currentDate().dayOfWeek());
    // Next Monday is 8 minus today's weekday ahead: 7 days on a Monday, 1 on a Sunday. The three
    // dates thus lie in the future and in one ISO week, so a right of two a week takes Monday and
    // Tuesday and leaves Wednesday.
    for (int i = 0; i < 3; ++i)
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, Price) "
                     "VALUES (0, 5, ?, '10:00:00', 0, 4, 1, 0, 10)",
                {monday.addDays(i)});

    TfrmInscr form(*data_, true, false, {4, 0, 0});
    // This test uses the real save instead of a counter, because the checks below read the stored
    // inscription and the changed reservations from the database.
    attachStandardInscriptionSave(form, *data_);
    form.show();
    ASSERT_TRUE(form.setSubscrID(31));
    // The combo's click handler is called directly once the type is set, in the order of a user's
    // choice.
    form.DBLCBInsTypesClick();
    QTest::keyClick(form.cbPayment, Qt::Key_Down);
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_EQ(boxes_, (QList<int>{327, 179}));
    ASSERT_EQ(texts_.size(), 2);
    EXPECT_TRUE(texts_[0].startsWith("2 open reservations")) << texts_[0].toStdString();
    EXPECT_TRUE(texts_[1].contains("Courts")) << texts_[1].toStdString();
    // The new ID is not known beforehand, so it is looked up by client and type. It is needed
    // below for the contract row.
    const int id = scalar(d(), "SELECT ID FROM Inscriptions WHERE ClientID = 4 AND SubscrID = 31").toInt();
    ASSERT_GT(id, 0);
    // Linking changes the line as well as its owner: status goes from 0 to 1 and the price from 10
    // to 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID > 0 AND Status = 1 AND Price = 0"), 2);
    // Wednesday's line was stored without a SubscrID, and an empty value reads as 0 through
    // toInt().
    EXPECT_EQ(scalar(d(), "SELECT SubscrID FROM ReservDetails WHERE resDate = ?", {monday.addDays(2)}).toInt(), 0);
    EXPECT_TRUE(form.inContractStep());
    EXPECT_EQ(form.PC->currentWidget(), form.tsContract);
    // The two linked reservations do not count as contract reservations: 179 was told in spite of
    // them, and Book is still offered.
    EXPECT_TRUE(form.contractPage->btBook->isVisible());

    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (?, 5, 1, ?, '19:00:00', 1)",
            {id, monday});
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The inscription was stored by the first OK. A second save would show here as a second row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 4 AND SubscrID = 31"), 1);
}
