// The schedule editors and the event editor under the offscreen platform: a cell ticked on the
// schedule grid and saved writes its schedule row; an item drawn on the agenda-look planner
// survives a zoom and is saved; the booking groups screen makes an event with its atom, and a
// new event closed unsaved leaves no row.
#include "agenda/ui/agenda_planner.h"
#include "agenda/ui/schedule_week_planner.h"
#include "core/db/sql.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"
#include "resources/ui/booking_groups_form.h"
#include "resources/ui/event_editor_form.h"
#include "resources/ui/resource_editor_form.h"
#include "resources/ui/schedule_editor_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Finds the editor a test has just opened by its type, since the call that opens it hands the test
// no pointer. Hidden forms are passed over, so a closed editor that still exists is not mistaken
// for the open one. The result is null when no such form is on screen, and callers assert on that
// before they touch a widget.
template <class Form>
Form* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// The Resourses rows the tests work on: the activity is mapped to the hall, and the hall's opening
// times and break decide which starts the grid offers.
constexpr int kHall = 3;
constexpr int kActivity = 5;

class ScheduleEditorsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = kFullAccessLevel;
        // Message boxes are answered with 6 instead of waiting for a user, and a number for each
        // lands in boxes_. A test can then assert which box came up, or that none did.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });
    }
    // Sets up group 1 with a hall open from 08:00 to 12:00 and an activity of ten places mapped to
    // it. The tick is a time written as text, so "01:00:00" is an hour. agendaLook is bound to
    // both AgendaMode and ResActGroups and decides which editor ShowResourceSchedule opens:
    // TfrmActWeekday for false, TfrmAgendaActweekdays for true.
    void makeActivity(bool agendaLook, const char* tick) {
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, AgendaMode, ResActGroups) VALUES (1, 'Lessons', ?, ?, ?)",
                {tick, agendaLook, agendaLook});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, StartTime, EndTime) VALUES (?, 'Hall', 1, '08:00:00', '12:00:00')",
                {kHall});
        // Today up to and including today + 27 is 28 days, so every weekday falls in the period
        // exactly four times, whatever day the test runs on. The count of atoms after a save rests
        // on this.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, Startdate, EndDate, MappedTo) "
                     "VALUES (?, 'Yoga', 1, 10, ?, ?, ?, ?)",
                {kActivity, true, QDate::currentDate(), QDate::currentDate().addDays(27), kHall});
        // With a Tick of an hour this break takes away the 10:00 start and leaves 08:00, 09:00 and
        // 11:00.
        SaveBreak(*data_, {0, kHall, QTime(10, 0), QTime(11, 0)});
    }
    std::vector<int> boxes_;
};

TEST_F(ScheduleEditorsScreenTest, TheGridTicksACellAndSavesIt) {
    makeActivity(false, "01:00:00");
    // An ASSERT that fails inside the callback leaves only the callback, so this flag tells the
    // test body that the checks in the editor were reached.
    bool checked = false;
    // ShowResourceSchedule returns only once its editor is closed. The callback is therefore
    // queued first and runs from the editor's own event loop, when the form is already visible.
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmActWeekday>();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->asg->columnCount(), 4);  // the weekdays, 08:00, 09:00, 11:00
        EXPECT_EQ(editor->asg->item(2, 2)->text(), QStringLiteral("09:00"));
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the table itself.
        const QRect cell = editor->asg->visualItemRect(editor->asg->item(2, 2));
        QTest::mouseClick(editor->asg->viewport(), Qt::LeftButton, {}, cell.center());
        // A trailing space in the text is what tells a ticked cell from a plain one.
        EXPECT_EQ(editor->asg->item(2, 2)->text(), QStringLiteral("09:00 "));
        // The keyboard ticks too: Space on the current cell, twice is none.
        editor->asg->setCurrentCell(0, 1);
        // Two presses cancel out, so the cell at 08:00 adds no row and the save below still writes
        // exactly one.
        QTest::keyClick(editor->asg, Qt::Key_Space);
        QTest::keyClick(editor->asg, Qt::Key_Space);
        EXPECT_EQ(editor->asg->item(0, 1)->text(), QStringLiteral("08:00"));
        checked = true;
        editor->bbSave->click();
    });
    EXPECT_TRUE(ShowResourceSchedule(nullptr, *data_, kActivity));
    EXPECT_TRUE(checked);
    const auto rows = ScheduleRowsOf(*data_, kActivity);
    ASSERT_EQ(rows.size(), 1u);
    // Row 2 of the grid is stored as weekday 2, column 2 gives the start, and the end is the start
    // plus the Tick: 09:00 + 1:00 = 10:00.
    EXPECT_EQ(rows[0].occurrence.weekday, 2);
    EXPECT_EQ(rows[0].occurrence.start, QTime(9, 0));
    EXPECT_EQ(rows[0].occurrence.end, QTime(10, 0));
    // One atom for each of the four weeks in the activity's period.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {kActivity}).toInt(), 4);

    // Without a place the grid does not open.
    execSql(d(), "UPDATE Resourses SET MappedTo = NULL WHERE ID = ?", {kActivity});
    // Emptied so that the comparison below sees only the box of the refused call.
    boxes_.clear();
    EXPECT_FALSE(ShowResourceSchedule(nullptr, *data_, kActivity));
    EXPECT_EQ(boxes_, std::vector<int>{65});
}

// The grid is opened from the resource editor's own button. After the save the editor's table must
// show the new row without being opened again.
TEST_F(ScheduleEditorsScreenTest, TheResourceEditorsScheduleGridShowsWhatTheGridEditorSaved) {
    makeActivity(false, "01:00:00");
    TfrmEdResour editor(*data_, kActivity, false, nullptr);
    ASSERT_EQ(editor.dbgShedule->rowCount(), 0);
    // Queued before the click on btShedule, because that click does not return until the grid has
    // been closed.
    QTimer::singleShot(0, [&] {
        auto* grid = openForm<TfrmActWeekday>();
        ASSERT_NE(grid, nullptr);
        const QRect cell = grid->asg->visualItemRect(grid->asg->item(2, 2));  // Tuesday 09:00
        QTest::mouseClick(grid->asg->viewport(), Qt::LeftButton, {}, cell.center());
        grid->bbSave->click();
    });
    editor.btShedule->click();
    ASSERT_EQ(editor.dbgShedule->rowCount(), 1);
    EXPECT_EQ(editor.dbgShedule->item(0, 1)->text(), QStringLiteral("09:00"));
}

TEST_F(ScheduleEditorsScreenTest, TheGridCarriesAStoredSlotsAccessToItsMarkers) {
    makeActivity(false, "01:00:00");
    // The stored start must be one of the grid's starts to land on a cell. 11:00 is the third
    // start, so weekday 1 is marked at row 1, column 3.
    ASSERT_TRUE(InsertScheduleRow(*data_, kActivity, {1, QTime(11, 0), QTime(12, 0), 3}));
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmActWeekday>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->asg->item(1, 3)->text(), QStringLiteral("11:00 "));
        EXPECT_EQ(editor->asg->item(1, 3)->data(TfrmActWeekday::kAccessRole).toInt(), 3);
        // The neighbour on the same weekday keeps access 0: the flags belong to one cell, not to
        // the row.
        EXPECT_EQ(editor->asg->item(1, 2)->data(TfrmActWeekday::kAccessRole).toInt(), 0);
        // The marked cell is drawn wider than a plain one, so that its markers fit beside the time.
        EXPECT_GT(editor->asg->itemDelegate()->sizeHint(QStyleOptionViewItem(), editor->asg->model()->index(1, 3)).width(),
                  editor->asg->itemDelegate()->sizeHint(QStyleOptionViewItem(), editor->asg->model()->index(1, 2)).width());
        checked = true;
        // Closing without a save makes ShowResourceSchedule return false.
        editor->bbClose->click();
    });
    EXPECT_FALSE(ShowResourceSchedule(nullptr, *data_, kActivity));
    EXPECT_TRUE(checked);
}

// Covers the whole path of a planner item: drawn by a right click, deleted from its menu, drawn
// again, kept through the zoom and written as a schedule row.
TEST_F(ScheduleEditorsScreenTest, TheAgendaLookPlannerKeepsANewItemThroughAZoomAndSavesIt) {
    makeActivity(true, "00:07:00");
    // Has to come before the editor opens: the cast to TAgendaPlanner below relies on the editor
    // holding the installed planner.
    InstallScheduleWeekPlanner(*data_);
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmAgendaActweekdays>();
        ASSERT_NE(editor, nullptr);
        // A Tick of 7 minutes is not a display unit; the largest unit that fits in it is taken.
        EXPECT_EQ(editor->unitIndex(), 1);  // 5 minutes
        EXPECT_EQ(editor->dxTime1->time(), QTime(7, 0));
        // A right click on chosen cells draws an item on them, one on the item offers Delete.
        auto* planner = qobject_cast<QAbstractScrollArea*>(editor->planner().widget());
        ASSERT_NE(planner, nullptr);
        editor->planner().setSelectedCells({2, QTime(7, 10), QTime(7, 20)});
        // Slots count from midnight in units of 5 minutes: 07:10 is 430 minutes, and 430 / 5 = 86.
        const QPoint inCells = static_cast<TAgendaPlanner*>(planner)->slotCentre(2, 86);  // 07:10
        QContextMenuEvent onCells(QContextMenuEvent::Mouse, inCells, planner->viewport()->mapToGlobal(inCells));
        // sendEvent handles the event before it returns, so the items can be checked on the next
        // line.
        QApplication::sendEvent(planner->viewport(), &onCells);
        ASSERT_EQ(editor->planner().items().size(), 1u);
        EXPECT_EQ(editor->planner().items()[0].weekday, 2);
        EXPECT_EQ(editor->planner().items()[0].end, QTime(7, 20));
        // The same point as before, but the new item now covers it. The click selects that item,
        // index 0, and opens its menu instead of drawing a second one.
        QContextMenuEvent onItem(QContextMenuEvent::Mouse, inCells, planner->viewport()->mapToGlobal(inCells));
        QApplication::sendEvent(planner->viewport(), &onItem);
        EXPECT_EQ(editor->planner().selectedItem(), 0);
        // The menu does not block the sender, so the test can trigger its first action, Delete,
        // and then close it.
        editor->itemMenu->actions().at(0)->trigger();
        editor->itemMenu->close();
        EXPECT_TRUE(editor->planner().items().empty());

        editor->planner().setSelectedCells({1, QTime(9, 0), QTime(10, 15)});
        // The slot is called directly here; the selected cells alone decide where the item goes,
        // without a mouse position.
        editor->PlannerPlannerRightClick();
        editor->planner().setSelectedCells({1, QTime(9, 30), QTime(9, 45)});
        editor->PlannerPlannerRightClick();  // overlaps: not added
        ASSERT_EQ(editor->planner().items().size(), 1u);
        // The unit index goes 1, 2, 1 and stays at 1, because the last click is already at the
        // finest unit. On the way the unit is 10 minutes, which 10:15 does not fit, yet the saved
        // end is still 10:15: zooming changes the display and not the item's times.
        editor->sbPlus->click();  // "-": coarser
        editor->sbMinus->click();
        editor->sbMinus->click();
        EXPECT_EQ(editor->unitIndex(), 1);
        EXPECT_EQ(editor->planner().items().size(), 1u);
        editor->bbSave->click();
    });
    EXPECT_TRUE(ShowResourceSchedule(nullptr, *data_, kActivity));
    const auto rows = ScheduleRowsOf(*data_, kActivity);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].occurrence.weekday, 1);
    EXPECT_EQ(rows[0].occurrence.start, QTime(9, 0));
    EXPECT_EQ(rows[0].occurrence.end, QTime(10, 15));
    // The activity was made without a StartTime. The save stores the 07:00 that the editor showed
    // in dxTime1.
    EXPECT_EQ(scalar(d(), "SELECT StartTime FROM Resourses WHERE ID = ?", {kActivity}).toTime(), QTime(7, 0));
}

// Three rounds through the same editor: a new event closed unsaved, a new event saved, and that
// event opened again and closed.
TEST_F(ScheduleEditorsScreenTest, TheBookingGroupsScreenMakesAnEventWithItsAtom) {
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Vertical) VALUES (1, 'Events', ?, ?)", {true, true});
    TfrmBookGrNames screen(*data_, nullptr);
    screen.show();
    ASSERT_EQ(screen.currentGroup(), 1);

    // Closed without a save: the row the screen stored goes again, with a reduction added meanwhile.
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmResEvent>();
        ASSERT_NE(editor, nullptr);
        editor->edName->setText("Quiz");
        // The new event already has its row while the editor is open, so MAX(ID) finds it and the
        // reduction hangs on a real resource.
        execSql(d(), "INSERT INTO resStatRed (ResID, Status, Reduction) SELECT MAX(ID), 2, 10 FROM Resourses");
        editor->bbClose->click();
    });
    // The click blocks until the callback has closed the editor, so the counts below see the final
    // state.
    screen.sbNew->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM resStatRed").toInt(), 0);

    // The book-keeping number is chosen from those of reservations only.
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, ProdType) VALUES (7000, 'Events', ?, 5)", {false});
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, ProdType) VALUES (7001, 'Drinks', ?, 1)", {false});

    // Next year's date lies ahead on whatever day the test runs, while day and month stay fixed.
    const QDate march12(QDate::currentDate().year() + 1, 3, 12);
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmResEvent>();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isNew());
        editor->edName->setText("Gala");
        editor->dtpDate->setDate(march12);
        editor->edTime->setTime(QTime(19, 30));
        editor->seMaxQty->setValue(20);
        editor->edPrice->setText("15.00");
        editor->seVatPercent->setValue(21);
        // findData gives -1 for a value that is not in the list: 7001 has ProdType 1 and is left
        // out, 7000 has ProdType 5 and is offered.
        EXPECT_EQ(editor->edBookKeepNo->findData(7001), -1);
        editor->edBookKeepNo->setCurrentIndex(editor->edBookKeepNo->findData(7000));
        editor->bbSave->click();
    });
    screen.sbNew->click();
    // Covers both rounds so far: neither the unsaved close nor the save brought up a box.
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(scalar(d(), "SELECT COUNT(*) FROM Resourses").toInt(), 1);
    const int event = scalar(d(), "SELECT ID FROM Resourses").toInt();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE ResID = ?", {event}).toInt(), 1);
    // An atom is found by resource, day and start. The event has no end of its own in the editor;
    // the atom lasts an hour, so 19:30 gives 20:30, and its places come from seMaxQty.
    const auto atom = FindAtom(*data_, {event, march12, QTime(19, 30)});
    ASSERT_TRUE(atom.has_value());
    EXPECT_EQ(atom->end, QTime(20, 30));
    EXPECT_EQ(atom->qtyMax, 20);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT PriceInclvatStud FROM Resourses WHERE ID = ?", {event}).toDouble(), 15.0);
    EXPECT_EQ(scalar(d(), "SELECT BookKeepNo FROM Resourses WHERE ID = ?", {event}).toInt(), 7000);

    // Opened again and closed: the event and its atom stay as they were; a reduction row is
    // deleted without a question.
    execSql(d(), "INSERT INTO resStatRed (ResID, Status, Reduction) VALUES (?, 2, 10)", {event});
    boxes_.clear();
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmResEvent>();
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isNew());
        EXPECT_EQ(editor->dtpDate->date(), march12);
        EXPECT_EQ(editor->edBookKeepNo->currentData().toInt(), 7000);
        ASSERT_EQ(editor->grdReductions->rowCount(), 1);
        // The reduction goes from the database at once and not with a save: it is gone at the end
        // although the editor is closed with bbClose. The changed number of places, 5, is dropped
        // by that same close.
        editor->sbDelred->click();
        EXPECT_EQ(editor->grdReductions->rowCount(), 0);
        editor->seMaxQty->setValue(5);
        editor->bbClose->click();
    });
    screen.sbEdit->click();
    EXPECT_EQ(scalar(d(), "SELECT MaxQty FROM Resourses WHERE ID = ?", {event}).toInt(), 20);
    // Read again by ID, because atom still holds the values from before the editor was reopened.
    EXPECT_EQ(ReadAtom(*data_, atom->id)->qtyMax, 20);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM resStatRed").toInt(), 0);
}

}  // namespace
