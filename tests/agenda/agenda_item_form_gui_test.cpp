// The agenda item editor on both engines: nothing is written until Save, which writes the dialog
// once (the reminder time derived, only the fields it changed); an end before the start and a
// field another desk changed are refused; the moved item's end follows its start; work hours
// hide the appointment's sheets; the participant and product sheets book at once.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/ui/agenda_booking_commands.h"
#include "agenda/ui/agenda_item_form.h"
#include "agenda/ui/agenda_series_dialog.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the real editor dialog against a test database and checks both the widgets and the rows
// left behind. A test builds a request, either for a new item or through stored() for a saved one,
// constructs the form from it, operates the widgets in code, and reads the outcome from
// editorResult() and the tables. Message boxes and search dialogs are replaced by functions that
// answer at once, so no test waits for a person. Field edits reach the tables through Save, while
// participants, products and ticked tasks are written as soon as their command runs.
constexpr int kOwner = 3;
const QDate kDay(2024, 3, 11);

// Each test gets an owner whose agenda is edited and a different user who sits at the desk, so
// that a mix-up of the two shows in the stored rows.
class AgendaItemFormTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp ends that function but not this one, so it has to be
        // asked for before the database is used.
        if (IsSkipped()) return;
        // User 7 does the editing and user 3 owns the items: new rows carry 3 as UserID and name
        // "Desk" as their creator.
        CurrentUser().Number = 7;
        // No start or end of day is stored for the owner, so the editor falls back to 08:00 to
        // 18:00, which the shift test depends on.
        insertRow(*data_, "Users", {{"Number", kOwner}, {"Name", "Eva"}, {"MinutesStep", 1}});
        insertRow(*data_, "Users", {{"Number", 7}, {"Name", "Desk"}});
        // Every box is recorded by its number and answered Yes without being shown. A test that
        // needs another answer installs its own presenter over this one.
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            return mrYes;
        });
    }
    void TearDown() override {
        // The presenter holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    AgendaItem item(QTime start, QTime end) const {
        AgendaItem i;
        i.date = kDay;
        i.start = start;
        i.end = end;
        i.description = "Intake";
        return i;
    }
    // A stored item, as the page hands it to the editor.
    AgendaEditorRequest stored(QTime start, QTime end, AgendaLayer layer = AgendaLayer::Appointments) {
        // The row is written through the same save function the editor uses, so it has the key and
        // derived fields of a real item.
        AgendaSave s;
        s.layer = layer;
        s.user = kOwner;
        s.item = item(start, end);
        const AgendaSaveResult r = SaveAgendaItem(*data_, s);
        EXPECT_TRUE(r.saved());
        AgendaEditorRequest q;
        q.layer = layer;
        q.owner = kOwner;
        q.item = s.item;
        // The key may be chosen during the save, so it is taken from the result; without it the
        // request would not name the stored row.
        q.item.key = r.key;
        return q;
    }
    QVariantMap row(int id, const char* table = "Agenda") const {
        const std::vector<QVariantMap> rows = selectRows(*data_, table, "ID = ?", {id});
        // A missing row gives an empty map, so a wrong ID shows up as failed comparisons and not
        // as a crash on front().
        return rows.empty() ? QVariantMap() : rows.front();
    }
    // Takes the first value of the query as a number. Besides counting, it fetches the ID of an
    // item where the table holds just that one.
    int count(const char* sql, const QVariantList& params = {}) const { return scalar(d(), sql, params).toInt(); }
    // Asks the tab widget and not the sheet, because a widget in a form that was never shown
    // reports itself as not visible. For the same reason the tests use isHidden() on single
    // controls.
    static bool shown(QTabWidget* tabs, QWidget* sheet) { return tabs->isTabVisible(tabs->indexOf(sheet)); }
    // The search dialogs are function slots kept with the data module's hooks. A test fills the
    // slot with a fixed choice, and an empty optional stands for a cancelled search.
    AgendaBookingPickers& pickers() { return data_->hooks().get<AgendaBookingPickers>(); }

    std::vector<int> boxes_;
};

TEST_P(AgendaItemFormTest, ANewItemIsWrittenOnlyBySaveWithItsReminderTime) {
    AgendaEditorRequest q;
    q.owner = kOwner;
    q.item = item(QTime(10, 0), QTime(11, 0));
    q.isNew = true;
    q.allowPeriodic = true;
    {
        TfrmAgendaItem form(*data_, q);
        EXPECT_TRUE(form.windowTitle().endsWith(": Eva")) << form.windowTitle().toStdString();
        // Nothing has been changed yet, so there is nothing to save, even though the item itself
        // is new.
        EXPECT_FALSE(form.bbSave->isEnabled());
        // A new item has no row ID that participants or tasks could be linked to, so these sheets
        // stay away until it is stored.
        EXPECT_FALSE(shown(form.pcItem, form.tsPart));
        EXPECT_FALSE(shown(form.pcItem, form.tsTasks));
        EXPECT_FALSE(form.btSpecifyperiodic->isHidden());
        form.bbSave->click();  // disabled: nothing happens
        form.bbClose->click();
        EXPECT_FALSE(form.editorResult().saved);
    }
    {
        // Escape closes without saving what was typed.
        TfrmAgendaItem form(*data_, q);
        form.memDescription->setPlainText("Typed");
        ASSERT_TRUE(form.bbSave->isEnabled());
        // The key goes to the form itself, where QDialog turns Escape into a reject.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_FALSE(form.editorResult().saved);
    }
    // Counted after both forms were closed, so neither the close button nor Escape may have
    // written a row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);

    // The task type has to be stored before the form is built, because the test then looks it up
    // in the form's combo box. Its green 0x00FF00 reads the same in either byte order.
    execSql(d(), "INSERT INTO AgendaTaskTypes (ID, Name, Color) VALUES (4, 'Intake', ?)", {0x00FF00});
    TfrmAgendaItem form(*data_, q);
    // The task type gives the item its colour; both go with the one save.
    form.dblbtasktype->setCurrentIndex(form.dblbtasktype->findData(4));
    // Setting the index from code does not count as a user's choice for QComboBox, so the handler
    // is called directly. It is what carries the colour of the type over to the item.
    form.dblbtasktypeClick();
    // Entry 1 means a quarter of an hour ahead: with a start of 10:00 the save has to store 09:45,
    // although the dialog never shows that time.
    form.cbReminder->setCurrentIndex(1);
    ASSERT_TRUE(form.bbSave->isEnabled());
    form.bbSave->click();
    const AgendaEditorResult& r = form.editorResult();
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);
    const QVariantMap saved = row(r.id);
    EXPECT_EQ(storedTime(valueOf(saved, "RemindTime")), QTime(9, 45));
    EXPECT_EQ(valueOf(saved, "Remind").toInt(), 1);
    EXPECT_EQ(valueOf(saved, "TaskType").toInt(), 4);
    EXPECT_EQ(valueOf(saved, "Color").toInt(), 0x00FF00);
    EXPECT_EQ(valueOf(saved, "UserID").toInt(), kOwner);
    EXPECT_EQ(valueOf(saved, "Description").toString(), "Intake");
    // The column is a number and the result's key is text, so the stored value is turned into text
    // before comparing.
    EXPECT_EQ(QString::number(valueOf(saved, "DBkey").toLongLong()), r.key);
    EXPECT_TRUE(boxes_.empty());
}

TEST_P(AgendaItemFormTest, ThePeriodicButtonWritesTheSeriesInsteadOfTheItemOrKeepsTheEditorOpen) {
    AgendaEditorRequest q;
    q.owner = kOwner;
    q.item = item(QTime(10, 0), QTime(11, 0));
    q.isNew = true;
    q.allowPeriodic = true;
    TfrmAgendaItem form(*data_, q);
    // Typed before the series is made, so the rows can prove that they take the dialog's current
    // text and not the "Intake" of the request.
    form.memDescription->setPlainText("Back school");
    // Cancelled: nothing written, the editor still open on its unsaved item.
    whenShown<TfrmperiodicBooking>([](TfrmperiodicBooking& f) { f.bbCancel->click(); });
    // The click opens the series dialog from within, so the function that operates it had to be
    // registered beforehand.
    form.btSpecifyperiodic->click();
    EXPECT_FALSE(form.editorResult().saved);
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 0);
    // Every week for two weeks: three rows of one series, the item itself not a fourth.
    whenShown<TfrmperiodicBooking>([&](TfrmperiodicBooking& f) {
        // Button 3 is the weekly choice. From 11 March until 14 days later, both ends included,
        // that gives the 11th, 18th and 25th.
        f.rgCondition->button(3)->click();
        f.dtUntil->setDate(q.item.date.addDays(14));
        f.bbSave->click();
    });
    form.btSpecifyperiodic->click();
    const AgendaEditorResult& r = form.editorResult();
    // The editor counts as saved although its own item was not written: the series replaces it,
    // and the caller gets the group number to find the rows.
    ASSERT_TRUE(r.saved);
    EXPECT_GT(r.groupId, 0);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda WHERE GroupID = ? AND Description = 'Back school'", {r.groupId}), 3);
}

TEST_P(AgendaItemFormTest, AnEditWritesItsOwnFieldsAndRefusesAnotherDesksChangeOfThem) {
    const AgendaEditorRequest q = stored(QTime(10, 0), QTime(11, 0));
    {
        TfrmAgendaItem form(*data_, q);
        // An editor for an existing item reads the row again by the request, and found() tells
        // whether it is still there.
        ASSERT_TRUE(form.found());
        EXPECT_TRUE(shown(form.pcItem, form.tsPart));
        // A series can be started from a new item that allows it; this request sets neither flag,
        // so the button is hidden.
        EXPECT_TRUE(form.btSpecifyperiodic->isHidden());
        EXPECT_EQ(form.dbeCreatedBy->text(), "Desk");
        // Another desk changes the text and the reminder meanwhile; this edit changes the end only.
        execSql(d(), "UPDATE Agenda SET Description = 'Moved by the desk', Remind = 2");
        // The form was filled before the update, so it still holds the old text and reminder.
        // Writing all its fields back would undo the other desk's work.
        form.speedEndTime->setTime(QTime(11, 30));
        form.bbSave->click();
        ASSERT_TRUE(form.editorResult().saved);
    }
    const int id = count("SELECT ID FROM Agenda");
    EXPECT_EQ(storedTime(valueOf(row(id), "EndTime")), QTime(11, 30));
    // The dialog left this field alone, so the other desk's text survives the save.
    EXPECT_EQ(valueOf(row(id), "Description").toString(), "Moved by the desk");
    EXPECT_EQ(valueOf(row(id), "Remind").toInt(), 2);

    // Two desks change the end: the second is told and writes nothing.
    TfrmAgendaItem form(*data_, q);
    // Runs after the form has read the row, so the form's idea of the old end no longer matches
    // the table.
    execSql(d(), "UPDATE Agenda SET EndTime = '12:00:00'");
    form.speedEndTime->setTime(QTime(12, 30));
    // This field is not in conflict on its own, yet it must not be written either: one conflict
    // stops the whole save.
    form.memDescription->setPlainText("Mine");
    form.bbSave->click();
    EXPECT_EQ(boxes_, std::vector<int>({kMsgAgendaItemConflict}));
    EXPECT_FALSE(form.editorResult().saved);
    // Nothing was saved, but the page still shows the old end and has to read the item again.
    EXPECT_TRUE(form.editorResult().needsRefresh);
    EXPECT_EQ(storedTime(valueOf(row(id), "EndTime")), QTime(12, 0));
    EXPECT_EQ(valueOf(row(id), "Description").toString(), "Moved by the desk");
}

TEST_P(AgendaItemFormTest, AnEndBeforeTheStartIsRefusedAndTheDialogStays) {
    const AgendaEditorRequest q = stored(QTime(10, 0), QTime(11, 0));
    TfrmAgendaItem form(*data_, q);
    // The form must really be shown here, since the test later asks whether it is still visible
    // after the refusal.
    form.show();
    // This editor is not in shift mode, so the end can be set freely and the order of the times is
    // checked when saving.
    form.speedEndTime->setTime(QTime(9, 30));
    form.memDescription->setPlainText("Changed");
    form.bbSave->click();
    EXPECT_EQ(boxes_, std::vector<int>({kMsgAgendaEndBeforeStart}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.editorResult().saved);
    const int id = count("SELECT ID FROM Agenda");
    EXPECT_EQ(storedTime(valueOf(row(id), "EndTime")), QTime(11, 0));
    EXPECT_EQ(valueOf(row(id), "Description").toString(), "Intake");
}

TEST_P(AgendaItemFormTest, AMovedItemsEndFollowsItsStartWithinTheWorkingDay) {
    AgendaEditorRequest q = stored(QTime(10, 0), QTime(11, 0));
    // Shift mode makes the end follow the start and swaps the fixed date for a date field that can
    // be changed.
    q.shiftMode = true;
    TfrmAgendaItem form(*data_, q);
    EXPECT_FALSE(form.dtp->isHidden());
    EXPECT_TRUE(form.dbeDate->isHidden());
    form.speedStartTime->setTime(QTime(17, 30));
    // The item was opened with one hour, so 17:30 would lead to 18:30, which is cut to the end of
    // the day.
    EXPECT_EQ(form.speedEndTime->time(), QTime(18, 0));
    // The owner has no start of day: 08:00 is the earliest.
    form.speedStartTime->setTime(QTime(7, 0));
    EXPECT_EQ(form.speedStartTime->time(), QTime(8, 0));
    // The duration comes from the times at opening, not from the last ones shown. Otherwise the
    // half hour left by the step before would give 08:30 here.
    EXPECT_EQ(form.speedEndTime->time(), QTime(9, 0));
    form.dtp->setDate(kDay.addDays(2));
    form.bbSave->click();
    ASSERT_TRUE(form.editorResult().saved);
    const QVariantMap moved = row(form.editorResult().id);
    EXPECT_EQ(storedDate(valueOf(moved, "Date")), kDay.addDays(2));
    EXPECT_EQ(storedTime(valueOf(moved, "StartTime")), QTime(8, 0));
    EXPECT_EQ(storedTime(valueOf(moved, "EndTime")), QTime(9, 0));
    // The row itself was moved; the old day keeps no copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Agenda"), 1);
}

TEST_P(AgendaItemFormTest, AWorkHoursBlockShowsOnlyItsReservationsBox) {
    const AgendaEditorRequest q = stored(QTime(9, 0), QTime(12, 0), AgendaLayer::WorkHours);
    TfrmAgendaItem form(*data_, q);
    // The suffix marks the layer, so the same owner's two kinds of item can be told apart by the
    // title.
    EXPECT_TRUE(form.windowTitle().endsWith(" - Work hours")) << form.windowTitle().toStdString();
    // These sheets belong to appointments. A stored work-hours row hides them just the same, so
    // the row's existence does not bring them back.
    EXPECT_FALSE(shown(form.pcItem, form.tsPart));
    EXPECT_FALSE(shown(form.pcItem, form.tsTasks));
    EXPECT_FALSE(shown(form.pcItem, form.tsRel));
    EXPECT_TRUE(form.cbReminder->isHidden());
    EXPECT_FALSE(form.cbBlockRes->isHidden());
    form.cbBlockRes->setChecked(true);
    form.bbSave->click();
    ASSERT_TRUE(form.editorResult().saved);
    // Ticking the box also changes the image returned to the page, next to the flag stored in the
    // table of work hours.
    EXPECT_EQ(form.editorResult().image, kImageReservations);
    EXPECT_TRUE(valueOf(row(form.editorResult().id, "AgendaWorkHours"), "bAllowRes").toBool());
}

TEST_P(AgendaItemFormTest, TheParticipantSheetBooksAtOnce) {
    // The member has to exist under the number the search will return, so the sheet has a person
    // to list.
    insertRow(*data_, "Members", {{"Number", 12}, {"LastName", "Berg"}});
    pickers().member = [](QWidget*) { return std::optional<int>(12); };
    const AgendaEditorRequest q = stored(QTime(10, 0), QTime(11, 0));
    TfrmAgendaItem form(*data_, q);
    EXPECT_EQ(form.editorResult().image, kImageNone);
    EXPECT_FALSE(form.editorResult().needsRefresh);
    // The row is written during this call, with no save in between, which is why the image and the
    // refresh mark change at once.
    form.member1->trigger();
    ASSERT_EQ(form.dbgPart->rowCount(), 1);
    EXPECT_EQ(form.editorResult().image, kImageParticipants);
    EXPECT_TRUE(form.editorResult().needsRefresh);  // the page shows the new image however the dialog closes
    form.member1->trigger();  // already there: no second row, nothing asked
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE PartType = 0 AND PartID = 12"), 1);
    EXPECT_TRUE(boxes_.empty());
    form.dayvisitor1->trigger();
    // This entry raises message 501 and books nothing: the count after closing is still one.
    EXPECT_EQ(boxes_, std::vector<int>({501}));
    // Closed unsaved, the participant stays.
    form.bbClose->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants"), 1);

    // A second form on the same request reads the sheet from the table, which shows that the
    // booking outlived the first form.
    TfrmAgendaItem again(*data_, q);
    ASSERT_EQ(again.dbgPart->rowCount(), 1);
    // The delete button works on the selected row, so a selection has to be made first.
    again.dbgPart->selectRow(0);
    again.sbdelPart->click();
    EXPECT_EQ(again.dbgPart->rowCount(), 0);
    EXPECT_TRUE(again.editorResult().needsRefresh);
    // With the last participant gone the image goes back to none; it follows the number of
    // participants and not the fact that some were booked.
    EXPECT_EQ(again.editorResult().image, kImageNone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants"), 0);
}

TEST_P(AgendaItemFormTest, AServiceBookedTwiceLengthensTheItemByBothTimes) {
    const int service = insertRow(*data_, "Products", {{"Name", "Massage"}, {"Service", true}, {"ServiceTime", "00:30:00"}}).toInt();
    pickers().product = [service](QWidget*, bool serviceOnly) {
        // The service entry must ask the search for services alone, as a product without a service
        // time would not lengthen the item.
        EXPECT_TRUE(serviceOnly);
        return std::optional<int>(service);
    };
    const AgendaEditorRequest q = stored(QTime(10, 0), QTime(10, 15));
    TfrmAgendaItem form(*data_, q);
    form.addserv1->trigger();
    form.addserv1->trigger();
    // The second booking finds the line of the first and raises its quantity, so the grid keeps
    // one row.
    ASSERT_EQ(form.dbgProd->rowCount(), 1);
    EXPECT_TRUE(form.editorResult().needsRefresh);  // the page shows the new end
    EXPECT_EQ(form.dbgProd->item(0, 1)->text(), "2");
    // Two times 30 minutes from 10:00 ends at 11:00. The 15 minutes the item had are used up by
    // the services and not added on top, which would give 11:15.
    EXPECT_EQ(form.speedEndTime->time(), QTime(11, 0));
    const int id = form.editorResult().id;
    EXPECT_EQ(storedTime(valueOf(row(id), "EndTime")), QTime(11, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE Qty = 2"), 1);
    // The end the booking wrote is no change of the dialog's: a save of the text keeps it.
    form.memDescription->setPlainText("Two massages");
    // The form has to take the end written by the booking as its new starting point. With 10:15
    // still remembered, this save would see a conflict or put the old end back.
    form.bbSave->click();
    ASSERT_TRUE(form.editorResult().saved);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(storedTime(valueOf(row(id), "EndTime")), QTime(11, 0));

    // Removing the line gives the time back, down to what other services leave.
    TfrmAgendaItem again(*data_, q);
    again.dbgProd->selectRow(0);
    // Like adding, removing a line is written at once and asks for a refresh.
    again.bbdel1->click();
    EXPECT_EQ(again.dbgProd->rowCount(), 0);
    EXPECT_TRUE(again.editorResult().needsRefresh);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts"), 0);
}

TEST_P(AgendaItemFormTest, TasksAndFollowUpsAreTickedOffAndOpenedForTheirClientKind) {
    const AgendaEditorRequest q = stored(QTime(10, 0), QTime(11, 0));
    const int id = count("SELECT ID FROM Agenda");
    const int task = insertRow(*data_, "GeneratedTasks", {{"UserID", kOwner}, {"Date", kDay}, {"AgendaID", id}}).toInt();
    // Follow-ups and tasks hang on the appointment through AgendaID; the client is the pair of its
    // kind, here 0, and its number, 40.
    const int rel = insertRow(*data_, "Relations", {{"IDComp", 40}, {"CliType", 0}, {"Subject", "Offer"}, {"AgendaID", id}}).toInt();
    TfrmAgendaItem form(*data_, q);
    std::vector<std::pair<int, int>> opened;
    // The editor does not open the follow-up itself but calls this function, so the test can
    // record the kind and the row it was asked for.
    form.openFollowUp = [&](QWidget*, int cliType, int client, int followUpId) {
        opened.emplace_back(cliType, followUpId);
        EXPECT_EQ(client, 40);
    };
    ASSERT_EQ(form.dxDBGridTasks->rowCount(), 1);
    // The colour is stored with red in the lowest byte: 0xCCCCFF has red FF, green CC and blue CC,
    // which Qt writes as FFCCCC. The mask drops the alpha byte that rgb() adds.
    EXPECT_EQ(form.dxDBGridTasks->item(0, 0)->background().color().rgb() & 0xFFFFFF, 0xFFCCCCu);  // 0xCCCCFF as BGR
    const QString toDo = form.btMark->text();
    form.btMark->click();
    EXPECT_TRUE(valueOf(row(task, "GeneratedTasks"), "Done").toBool());
    // The button offers the opposite of the row's state, so its text changes once the task is
    // done.
    EXPECT_NE(form.btMark->text(), toDo);
    ASSERT_EQ(form.dxDBGridrel->rowCount(), 1);
    form.btmark1->click();
    EXPECT_TRUE(valueOf(row(rel, "Relations"), "bDone").toBool());
    form.sbEdRel1->click();
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{0, rel}}));
    EXPECT_TRUE(form.editorResult().needsRefresh);
    // Ticking off is written without Save, so the editor reports a refresh but no save.
    EXPECT_FALSE(form.editorResult().saved);
}

TEST_P(AgendaItemFormTest, TheBookingCommandsAskAboutOtherAppointmentsAndRefuseABusyProduct) {
    const AgendaEditorRequest q = stored(QTime(10, 0), QTime(11, 0));
    const int id = count("SELECT ID FROM Agenda");
    // The commands work without a form: the target names the layer, the owner and the row, and its
    // item gives the times checked for overlap.
    AgendaBookingTarget target{AgendaLayer::Appointments, kOwner, id, q.item};
    int chosen = kOwner;
    // The choice is captured by reference, so changing the variable later changes whom the staff
    // search returns.
    pickers().staff = [&](QWidget*) { return std::optional<int>(chosen); };
    pickers().company = [](QWidget*) { return std::optional<int>(40); };
    pickers().member = [](QWidget*) { return std::optional<int>(); };  // the search cancelled

    // The owner as staff: his own item is no conflict with itself, so he is added unasked.
    EXPECT_EQ(AddAgendaParticipantCommand(nullptr, *data_, target, kPartStaff), AgendaBookingOutcome::Added);
    EXPECT_TRUE(boxes_.empty());
    // Another staff user with an overlapping item of his own is asked about; No adds nothing.
    AgendaSave other;
    other.user = 9;
    // 10:30 to 11:30 overlaps the target's 10:00 to 11:00 by half an hour, which is enough to be
    // asked about.
    other.item = item(QTime(10, 30), QTime(11, 30));
    ASSERT_TRUE(SaveAgendaItem(*data_, other).saved());
    chosen = 9;
    // Answers No in place of the fixture's Yes, since with Yes a busy colleague could not be told
    // apart from a free one by the result.
    setMessageBoxPresenter([this](const MessageBoxPlan& p) {
        boxes_.push_back(p.number);
        return mrNo;
    });
    EXPECT_EQ(AddAgendaParticipantCommand(nullptr, *data_, target, kPartStaff), AgendaBookingOutcome::NotAdded);
    EXPECT_EQ(boxes_, std::vector<int>({kMsgAgendaParticipantBusy}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE PartID = 9"), 0);
    boxes_.clear();
    EXPECT_EQ(AddAgendaParticipantCommand(nullptr, *data_, target, kPartCompany), AgendaBookingOutcome::Added);
    EXPECT_EQ(AddAgendaParticipantCommand(nullptr, *data_, target, kPartMember), AgendaBookingOutcome::NotAdded);
    EXPECT_TRUE(boxes_.empty());
    // The owner and the company; the colleague who was refused and the cancelled member search
    // left no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants"), 2);

    // A counted rental with one unit, rented out on the overlapping item: 343, nothing booked.
    const int rental = insertRow(*data_, "Products", {{"Name", "Racket"}, {"IsCounted", true}, {"Rental", true}, {"Stock", 1}}).toInt();
    pickers().product = [rental](QWidget*, bool) { return std::optional<int>(rental); };
    const int otherId = count("SELECT ID FROM Agenda WHERE UserID = 9");
    // Booked through the function below the command, which takes the single unit before the
    // command under test asks for it.
    ASSERT_EQ(AddAgendaProduct(*data_, otherId, rental).status, AgendaProductStatus::Added);
    EXPECT_EQ(AddAgendaProductCommand(nullptr, *data_, target, false), AgendaBookingOutcome::NotAdded);
    EXPECT_EQ(boxes_, std::vector<int>({kMsgAgendaProductBusy}));
    // Counted for this appointment alone, because the other item's rental is meant to be there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaProducts WHERE AgendaID = ?", {id}), 0);
}

// The tests above are parameterised and run through this line, which supplies the database engines
// as their parameter.
VELDESK_INSTANTIATE_ENGINES(AgendaItemFormTest);

}  // namespace
