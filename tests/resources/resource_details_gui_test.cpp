// A resource's details, the rooms and the reservation statuses under the offscreen platform: a
// new band applies every day until its boxes are unticked, a stored mask of six characters opens
// unticked; a break needs both times, an option its text; the court grid's statuses button opens
// the statuses, whose built-in ones are not deleted; the main window's rooms command keeps rooms.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "reservations/ui/court_grid_window.h"
#include "resources/resource_prices.h"
#include "resources/resource_schedule.h"
#include "resources/rooms_statuses.h"
#include "resources/ui/coach_choice_form.h"
#include "resources/ui/resource_details_form.h"
#include "resources/ui/rooms_statuses_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

// Finds the dialog that a click has just opened: the first visible top-level widget of the wanted
// type, or null. The visibility test passes over a form of the same type that still exists but is
// closed. Callers assert on null first, as they go on to use the widgets inside the form.
template <class Form>
Form* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// Sets up one court, resource 3, in booking group 1 and racket group 3, for a user with full
// access. The click that opens a dialog returns only when that dialog is closed, so the tests
// queue a zero timer before the click; the timer's lambda then runs inside the open dialog, works
// its buttons and closes it.
class ResourceDetailsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = kFullAccessLevel;
        // Message boxes are answered here instead of being shown, since nobody is there to click
        // them; the number of each lands in boxes_.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });  // Yes
        execSql(d(), "INSERT INTO RacketGroups (ID, Name, Color) VALUES (3, 'Squash', ?)", {0xC0FFC0});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Racket) VALUES (1, 'Squash', '01:00:00', ?, ?)", {true, true});
        // IsActivity is false, which makes this a court, and its 21 % is the percentage the band
        // prices below are split at.
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Number, Name, MaxQty, StartTime, EndTime, Active, Visible, IsActivity, RacketGroup, "
                     "Panel, VatPercent) VALUES (3, 1, 1, 'Court 1', 2, '08:00:00', '22:00:00', ?, ?, ?, 3, 1, 21)",
                {true, true, false});
    }
    // The message numbers in the order they came up. Tests compare the whole vector, so an extra
    // box fails as well as a missing one; it is cleared between steps for that reason.
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(ResourceDetailsScreenTest, ANewBandTicksEveryDayAndASixCharacterMaskOpensUnticked) {
    TfrmResourceDetails details(*data_, 3, nullptr);
    details.show();
    ASSERT_NE(details.tsBreaks, nullptr);  // a court has breaks
    // An ASSERT inside a lambda leaves only that lambda, and a lambda that never runs asserts
    // nothing. The flags start false and are checked at the end, so either case still fails the
    // test.
    bool newTicked = false, sixUnticked = false;
    // Three dialogs deep: this lambda runs in the price list and queues the next one before it
    // opens the band editor. Queued after the click, it would come too late, because the click
    // waits for the dialog.
    QTimer::singleShot(0, [&] {
        auto* list = openForm<TfrmPriceDetails>();
        ASSERT_NE(list, nullptr);
        QTimer::singleShot(0, [&] {
            auto* editor = openForm<TfrmEdActPrices>();
            ASSERT_NE(editor, nullptr);
            newTicked = std::all_of(editor->cbDay.begin(), editor->cbDay.end(), [](QCheckBox* c) { return c->isChecked(); });
            // Unticking all the boxes gives a stored mask of 0000000, which cannot be mistaken for
            // the default of every day.
            for (QCheckBox* c : editor->cbDay) c->setChecked(false);
            editor->dbeStart->setTime(QTime(8, 0));
            editor->dbeEnd->setTime(QTime(12, 0));
            // At the court's 21 % this is 12.10 / 1.21 = 10.00 without VAT, the amount checked
            // below.
            editor->dbePrice[0]->setText("12.10");
            editor->bbSave->click();
        });
        list->sbNew->click();
        ASSERT_EQ(list->DBGrid1->rowCount(), 1);
        const int band = list->currentBand();
        ASSERT_GT(band, 0);
        EXPECT_EQ(scalar(d(), "SELECT days FROM ActTimePrices WHERE ID = ?", {band}).toString(), QStringLiteral("0000000"));
        EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceExclVat FROM ActTimePrices WHERE ID = ?", {band})), Money::fromUnits(10));

        // Written straight into the table to get a mask of the wrong length. The editor must treat
        // it as no days, not as six ticked ones.
        execSql(d(), "UPDATE ActTimePrices SET days = '111111' WHERE ID = ?", {band});
        QTimer::singleShot(0, [&] {
            auto* editor = openForm<TfrmEdActPrices>();
            ASSERT_NE(editor, nullptr);
            sixUnticked = std::none_of(editor->cbDay.begin(), editor->cbDay.end(), [](QCheckBox* c) { return c->isChecked(); });
            // Index 6 is the last day, so the saved mask is rewritten at its full seven characters
            // with a 1 at the end.
            editor->cbDay[6]->setChecked(true);
            editor->bbSave->click();
        });
        list->sbEdit->click();
        EXPECT_EQ(scalar(d(), "SELECT days FROM ActTimePrices WHERE ID = ?", {band}).toString(), QStringLiteral("0000001"));
        list->sbDelete->click();  // no question
        EXPECT_EQ(list->DBGrid1->rowCount(), 0);
        // Closing the list lets the btPrices click below return; the checks after it depend on
        // that.
        list->bbClose->click();
    });
    details.btPrices->click();
    EXPECT_TRUE(newTicked);
    EXPECT_TRUE(sixUnticked);
    // Saving twice and deleting the band brought up no box at all.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ResourceDetailsScreenTest, ABreakNeedsBothTimesAndAnOptionItsText) {
    TfrmResourceDetails details(*data_, 3, nullptr);
    details.show();
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmBreaksPer>();
        ASSERT_NE(editor, nullptr);
        // Save is disabled until something has been entered; one typed time is enough to enable
        // it, so the missing end is caught by the check on saving.
        EXPECT_FALSE(editor->bbSave->isEnabled());
        QTest::keyClicks(editor->dbeStart, "12:00");
        EXPECT_TRUE(editor->bbSave->isEnabled());
        editor->bbSave->click();
        // The refusal leaves the editor open with the cursor in the missing field, so the same
        // lambda can fill in the end and save again.
        EXPECT_EQ(boxes_, std::vector<int>{59});
        EXPECT_EQ(editor->focusWidget(), editor->dbeEnd);
        EXPECT_TRUE(editor->isVisible());
        QTest::keyClicks(editor->dbeEnd, "13:00");
        editor->bbSave->click();
    });
    details.sbAddBreak->click();
    const auto breaks = BreaksOf(*data_, 3);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].start, QTime(12, 0));
    EXPECT_EQ(breaks[0].end, QTime(13, 0));
    EXPECT_EQ(details.DBGBreaks->rowCount(), 1);

    boxes_.clear();
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmEdLinkedOpt>();
        ASSERT_NE(editor, nullptr);
        // Spaces alone count as no text: box 14 comes up and the editor stays open for the real
        // text.
        editor->dbeComment->setText("  ");
        editor->bbSave->click();
        EXPECT_EQ(boxes_, std::vector<int>{14});
        EXPECT_TRUE(editor->isVisible());
        editor->dbeComment->setText("Balls");
        editor->bbSave->click();
    });
    details.sbAddOpt->click();
    EXPECT_EQ(ResourceOptions(*data_, 3), QStringList{"Balls"});

    // A reduction's status is chosen when it is new only.
    execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Junior'), (2, 'Senior')");
    // Works on a new reduction, the one case where the status can be picked. It is picked by its
    // ID through findData, so the order of the list does not matter.
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmReductionRes>();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->dblcbStatus->isEnabled());
        editor->dblcbStatus->setCurrentIndex(editor->dblcbStatus->findData(2));
        editor->dbeReduction->setText("10");
        // The form's ranges count from 0 and the columns from 1: dbeTo[0] is stored in To1.
        editor->dbeFrom[0]->setText("65");
        editor->dbeTo[0]->setText("120");
        editor->dbeR[0]->setText("5");
        editor->bbSave->click();
    });
    details.sbAddRed->click();
    ASSERT_EQ(details.DBGReductions->rowCount(), 1);
    // The row holds the status by its ID, 2; the grid shows its name.
    EXPECT_EQ(details.DBGReductions->item(0, 0)->text(), QStringLiteral("Senior"));
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Reduction FROM resStatRed WHERE ResID = 3 AND Status = 2").toDouble(), 10.0);
    EXPECT_EQ(scalar(d(), "SELECT To1 FROM resStatRed WHERE ResID = 3 AND Status = 2").toInt(), 120);
    bool statusLocked = false;
    // The same reduction opened again: the status is shown but locked, and the stored values are
    // filled in. It is closed without saving.
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmReductionRes>();
        ASSERT_NE(editor, nullptr);
        statusLocked = !editor->dblcbStatus->isEnabled() && editor->dblcbStatus->currentData().toInt() == 2;
        EXPECT_EQ(editor->dbeR[0]->text(), QStringLiteral("5"));
        editor->bbClose->click();
    });
    details.sbEdred->click();
    EXPECT_TRUE(statusLocked);

    // Deleting a break asks first (Yes).
    boxes_.clear();
    details.sbDelBreak->click();
    EXPECT_EQ(boxes_, std::vector<int>{9});
    EXPECT_TRUE(BreaksOf(*data_, 3).empty());
    EXPECT_TRUE(details.changed());
}

TEST_F(ResourceDetailsScreenTest, TheStatusesButtonOpensTheStatusesWhoseBuiltInOnesStay) {
    // The IDs sit on both sides of the limit: 1 and 18 are built in, 19 is the first that may be
    // deleted. The list shows them in this order, so row 1 is 18 and row 2 is 19.
    for (int id : {1, 18, 19})
        execSql(d(), "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode) VALUES (?, ?, ?, 255, 'x')", {id, QString("S%1").arg(id), true});
    TfrmResSquash grid(*data_, 3, {});
    grid.show();
    auto* btStatuses = grid.findChild<QPushButton*>("btStatuses");
    ASSERT_NE(btStatuses, nullptr);
    QString title;
    int rows = 0;
    bool builtInNameLocked = false;
    QTimer::singleShot(0, [&] {
        auto* list = openForm<TfrmRStatuses>();
        ASSERT_NE(list, nullptr);
        title = list->windowTitle();
        rows = list->DBGrid1->rowCount();
        list->DBGrid1->selectRow(1);  // 18, built in
        // For a built-in status the editor shows the program's caption in a locked name field, not
        // the stored S18, while the code can still be changed.
        QTimer::singleShot(0, [&] {
            auto* editor = openForm<TfrmedRStatus>();
            ASSERT_NE(editor, nullptr);
            builtInNameLocked = !editor->dbeName->isEnabled() && editor->dbeName->text() == GetCaption(1418);
            editor->dbeCharCode->setText("B");
            editor->bbSave->click();
        });
        list->sbEdit->click();
        // The selection is still on 18, so this delete is refused with box 258 and the row stays.
        // Row 2 is therefore still 19 for the next delete.
        list->sbDelete->click();
        list->DBGrid1->selectRow(2);  // 19, the club's own
        list->sbDelete->click();
        list->bbClose->click();
    });
    btStatuses->click();
    EXPECT_EQ(title, GetCaption(1403));
    EXPECT_EQ(rows, 3);
    // A single box for two deletes: 18 is refused, and 19 goes without a question.
    EXPECT_EQ(boxes_, std::vector<int>{258});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM RStatuses").toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM RStatuses WHERE ID = 18").toInt(), 1);
    EXPECT_TRUE(builtInNameLocked);
    EXPECT_EQ(scalar(d(), "SELECT CharCode FROM RStatuses WHERE ID = 18").toString(), QStringLiteral("B"));
    // The caption shown in the editor has not been written over the stored name by the save.
    EXPECT_EQ(scalar(d(), "SELECT Name FROM RStatuses WHERE ID = 18").toString(), QStringLiteral("S18"));
}

TEST_F(ResourceDetailsScreenTest, ANewStatusKeepsItsRowsColourWhenTheColourIsNotChosen) {
    // ID 0 stands for a new status. The save is called directly on an editor that was never shown,
    // so no timer is needed here.
    TfrmedRStatus editor(*data_, 0);
    editor.dbeName->setText("Paid");
    editor.bbSaveClick();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM RStatuses WHERE Name = 'Paid' AND Color = 0").toInt(), 1);  // not white
}

TEST_F(ResourceDetailsScreenTest, TheRoomsCommandKeepsRoomsAndAsksBeforeADelete) {
    TfrmMain& main = startProgram().mainWindow();
    // Asserted before the handler is fetched and called below, so a command that was not
    // registered stops the test here.
    ASSERT_TRUE(main.commands().hasHandler(QStringLiteral("sbRooms")));
    QString title;
    QTimer::singleShot(0, [&] {
        auto* rooms = openForm<TfrmRooms>();
        ASSERT_NE(rooms, nullptr);
        title = rooms->windowTitle();
        QTimer::singleShot(0, [&] {
            auto* editor = openForm<TfrmRoomsDetails>();
            ASSERT_NE(editor, nullptr);
            // A new room opens with this box ticked, without the test having set it.
            EXPECT_TRUE(editor->dbcbInUse->isChecked());
            editor->dbeNumber->setValue(2);
            editor->dbeName->setText("Studio");
            editor->dbeCapacity->setValue(20);
            editor->bbSave->click();
        });
        rooms->sbNew->click();
        EXPECT_EQ(rooms->DBGrid1->rowCount(), 1);
        EXPECT_EQ(rooms->DBGrid1->item(0, 3)->text(), GetCaption(84));
        rooms->sbDelete->click();
        EXPECT_EQ(rooms->DBGrid1->rowCount(), 0);
        rooms->bbClose->click();
    });
    // Runs the command as the main window would and returns once the rooms window has been closed
    // by the lambda above.
    main.commands().handler(QStringLiteral("sbRooms"))();
    EXPECT_EQ(title, GetCaption(87));
    // One box in the whole run: saving the room asked nothing, and the delete asked once and was
    // answered Yes.
    EXPECT_EQ(boxes_, std::vector<int>{kMsgConfirmDeleteRoom});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Rooms").toInt(), 0);
}

TEST_F(ResourceDetailsScreenTest, TheCoachChoiceOffersNobodyForASlotAcrossBothWorkingPeriods) {
    const QDate day(2026, 3, 2);
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (7, 'Ann', ?)", {true});
    // The two periods meet at 10:30, so together they cover 08:00 to 12:00 without a gap. The slot
    // from 10:00 to 11:00 lies within that, but in neither period alone, and so Ann is not
    // offered. The slot from 11:00 to 12:00 lies wholly in the second period, up to its very end.
    execSql(d(), "INSERT INTO UsShed (UserID, WDate, P1Start, P1End, P2Start, P2End) VALUES (7, ?, '08:00:00', '10:30:00', '10:30:00', '12:00:00')",
            {day});
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime) VALUES (3, ?, '10:00:00', '11:00:00')", {day});
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime) VALUES (3, ?, '11:00:00', '12:00:00')", {day});
    const int across = scalar(d(), "SELECT ID FROM Reservations WHERE StartTime = '10:00:00'").toInt();
    const int inSecond = scalar(d(), "SELECT ID FROM Reservations WHERE StartTime = '11:00:00'").toInt();

    TfrmSelCoach nobody(*data_, across, nullptr);
    EXPECT_EQ(nobody.DBGCoaches->rowCount(), 0);
    // Choosing from an empty list leaves the result at -1, the value for no coach.
    nobody.bbSel->click();
    EXPECT_EQ(nobody.SelectedCoach(), -1);

    TfrmSelCoach ann(*data_, inSecond, nullptr);
    ASSERT_EQ(ann.DBGCoaches->rowCount(), 1);
    // Being listed is not being chosen: the result stays -1 until the button is clicked, and then
    // it is the coach's user number.
    EXPECT_EQ(ann.SelectedCoach(), -1);
    ann.bbSel->click();
    EXPECT_EQ(ann.SelectedCoach(), 7);
}
