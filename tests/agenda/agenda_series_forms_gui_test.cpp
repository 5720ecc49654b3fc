// The agenda's small windows: the repeat dialog of a series, the item search, the appointments
// overview of a participant and the reminder's alert window.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/ui/agenda_reminder_form.h"
#include "agenda/ui/agenda_search_form.h"
#include "agenda/ui/agenda_series_dialog.h"
#include "agenda/ui/appointments_overview_form.h"
#include "core/db/sql.h"
#include "core/users/current_user.h"
#include "platform/sound_player.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the agenda's small windows by their own widgets: tests set fields and click buttons, then
// look at the widgets, the result and the tables. Appointments come in through the fixture's
// add(), for user 3 on one fixed day. Windows that depend on the time get a clock function, so no
// test waits for or depends on the real time. A dialog that the code under test opens itself is
// answered by a whenShown handler, which must be in place before the call.
const QDate kDay(2024, 6, 10);

class AgendaFormsTest : public DeskWindowTest {
protected:
    // The tests look for these names in window titles, grid cells and alert texts, so the rows
    // must exist before a form is built.
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 2);
        CurrentUser().Name = QStringLiteral("Anna");
        execSql(d(), QStringLiteral("INSERT INTO Users (Number, Name) VALUES (3, 'Anna')"));
        execSql(d(), QStringLiteral("INSERT INTO AgendaTaskTypes (ID, Name, Color) VALUES (1, 'Intake', 0)"));
    }
    // Returns the row's ID, which the participant calls need. A zero reminder or task type leaves
    // the field unset instead of storing a 0.
    int add(QTime start, QTime end, const QString& description, int remind = 0, int taskType = 0) {
        AgendaSave s;
        s.user = 3;
        s.item.date = kDay;
        s.item.start = start;
        s.item.end = end;
        s.item.caption = start.toString("HH:mm");
        s.item.description = description;
        if (remind) s.item.remind = remind;
        if (taskType) s.item.taskType = taskType;
        return SaveAgendaItem(*data_, s).id;
    }
};

TEST_F(AgendaFormsTest, TheRepeatDialogConfirmsOnlyAChosenCondition) {
    TfrmperiodicBooking dialog(kDay);
    EXPECT_EQ(dialog.dtFrom->date(), kDay);
    EXPECT_EQ(dialog.dtUntil->date(), kDay);
    // The dialog is never shown here, so isVisible() would be false for each widget; isHidden()
    // tells whether the box itself was hidden.
    EXPECT_TRUE(dialog.cbExcludeWeekends->isHidden());
    dialog.bbSave->click();  // no condition yet
    EXPECT_FALSE(dialog.Confirmed);
    // A QDialog starts out with this result, so it shows that the click did not accept the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    for (int i = 0; i < kAgendaRepeatCount; ++i) {
        dialog.rgCondition->button(i)->click();
        // The weekend box belongs to the first three conditions, buttons 0 to 2; from button 3 on
        // it is hidden.
        EXPECT_EQ(dialog.cbExcludeWeekends->isHidden(), i > 2) << i;
    }
    // Back from the last condition to button 1, the even days, which brings the weekend box back.
    dialog.rgCondition->button(1)->click();
    dialog.cbExcludeWeekends->setChecked(true);
    dialog.dtUntil->setDate(kDay.addDays(10));
    dialog.bbSave->click();
    EXPECT_TRUE(dialog.Confirmed);
    const AgendaRepeatChoice c = dialog.choice();
    EXPECT_EQ(c.repeat, AgendaRepeat::EvenDays);
    EXPECT_TRUE(c.excludeWeekends);
    EXPECT_EQ(c.until, kDay.addDays(10));

    // A fresh dialog, as the first is confirmed by now. Choosing a condition is not enough: Cancel
    // leaves Confirmed false.
    TfrmperiodicBooking cancelled(kDay);
    cancelled.rgCondition->button(6)->click();
    cancelled.bbCancel->click();
    EXPECT_FALSE(cancelled.Confirmed);
}

TEST_F(AgendaFormsTest, ThePeriodicButtonWritesTheSeriesOrNothingWhenCancelled) {
    AgendaSeries base;
    base.user = 3;
    base.item.start = QTime(9, 0);
    base.item.end = QTime(10, 0);
    // Set up before the call, because MakeAgendaSeries does not return until its dialog is closed.
    whenShown<TfrmperiodicBooking>([](TfrmperiodicBooking& f) { f.bbCancel->click(); });
    EXPECT_FALSE(MakeAgendaSeries(*data_, base, kDay, nullptr));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Agenda").toInt(), 0);
    // Button 3 repeats weekly: with an until date 14 days on, the series has 10, 17 and 24 June,
    // three rows.
    whenShown<TfrmperiodicBooking>([](TfrmperiodicBooking& f) {
        f.rgCondition->button(3)->click();
        f.dtUntil->setDate(kDay.addDays(14));
        f.bbSave->click();
    });
    const std::optional<AgendaSeriesResult> made = MakeAgendaSeries(*data_, base, kDay, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->rows.size(), 3u);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Agenda WHERE GroupID = ?", {made->groupId}).toInt(), 3);
    // A refused series tells why and writes nothing.
    std::vector<int> boxes;
    // Records the message boxes from here on, so the refusal can be checked by its message number.
    recordBoxes(boxes);
    base.item.end = QTime(8, 0);
    whenShown<TfrmperiodicBooking>([](TfrmperiodicBooking& f) {
        f.rgCondition->button(0)->click();
        f.bbSave->click();
    });
    // The dialog was confirmed this time, yet the result is empty: a refused series looks the same
    // to the caller as a cancelled one, apart from the message.
    EXPECT_FALSE(MakeAgendaSeries(*data_, base, kDay, nullptr));
    EXPECT_EQ(boxes, std::vector<int>{kMsgAgendaEndBeforeStart});
    // Still the three rows of the series made above.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Agenda").toInt(), 3);
}

TEST_F(AgendaFormsTest, TheSearchEnablesSelectOnlyWithAFoundAppointment) {
    add(QTime(10, 0), QTime(11, 0), QStringLiteral("Knee INTAKE"), 0, 1);
    add(QTime(12, 0), QTime(13, 0), QStringLiteral("Massage"));
    TfrmSearchAgItem form(*data_, nullptr, 3, kDay);
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(": Anna")));
    // Select is off before the first search and after one without results; it needs a row to stand
    // on.
    EXPECT_FALSE(form.bbSelect->isEnabled());
    form.edKeyWord->setText(QStringLiteral("nothing like it"));
    form.bbSearch->click();
    EXPECT_EQ(form.dbgResult->rowCount(), 0);
    EXPECT_FALSE(form.bbSelect->isEnabled());
    // Typed in lower case, while the item has INTAKE in its description and Intake as its task
    // type: letter case does not count.
    form.edKeyWord->setText(QStringLiteral("intake"));
    emit form.edKeyWord->returnPressed();  // Enter searches
    ASSERT_EQ(form.dbgResult->rowCount(), 1);
    EXPECT_TRUE(form.bbSelect->isEnabled());
    EXPECT_EQ(form.mmDescription->toPlainText(), "Knee INTAKE");
    EXPECT_EQ(form.dbgResult->item(0, 2)->text(), "Intake");
    // A task type, then cleared for the next search.
    form.edKeyWord->clear();
    // Looks the type up by its ID, so its place in the list does not matter.
    form.cbTaskType->setCurrentIndex(form.cbTaskType->findData(1));
    form.bbSearch->click();
    EXPECT_EQ(form.dbgResult->rowCount(), 1);
    // This button clears the conditions: the keyword was empty already and the task type goes too,
    // so the next search finds both appointments.
    form.BitBtn12->click();
    form.bbSearch->click();
    EXPECT_EQ(form.dbgResult->rowCount(), 2);
    // The second row is the 12:00 appointment, and selected() must give that one rather than the
    // first.
    form.dbgResult->setCurrentCell(1, 0);
    form.bbSelect->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(form.selected());
    EXPECT_EQ(form.selected()->start, QTime(12, 0));
    EXPECT_FALSE(form.selected()->key.isEmpty());
}

TEST_F(AgendaFormsTest, TheOverviewStandsOnTheNextAppointment) {
    // User 8 takes part in two appointments that are Anna's, so the form has to find them by
    // participant and not by owner.
    AddAgendaParticipant(*data_, add(QTime(9, 0), QTime(10, 0), QStringLiteral("morning")), kPartStaff, 8);
    AddAgendaParticipant(*data_, add(QTime(14, 0), QTime(15, 0), QStringLiteral("afternoon")), kPartStaff, 8);
    execSql(d(), QStringLiteral("INSERT INTO Users (Number, Name) VALUES (8, 'Cor')"));
    // At 11:00 the 09:00 appointment is over and the one at 14:00 is next.
    TfrmOverApps form(*data_, nullptr, 8, kPartStaff, [] { return QDateTime(kDay, QTime(11, 0)); });
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(": Cor")));
    ASSERT_EQ(form.dbgApps->rowCount(), 2);
    EXPECT_EQ(form.dbgApps->currentRow(), 0);
    // The 14:00 appointment stands above the one of 09:00.
    EXPECT_EQ(form.dbgApps->item(0, 1)->text(), "14:00");
    // This column names the owner of the appointment, not the participant the form was opened for.
    EXPECT_EQ(form.dbgApps->item(0, 3)->text(), "Anna");
    EXPECT_EQ(form.mmDescription->toPlainText(), "afternoon");
    EXPECT_FALSE(form.dbgApps->isHidden());
}

TEST_F(AgendaFormsTest, TheReminderCollectsItsAlertsInTheAlertWindow) {
    add(QTime(10, 20), QTime(10, 50), QStringLiteral("Room 2"), 1);
    add(QTime(10, 20), QTime(10, 50), QStringLiteral("Room 3"), 1);
    // The window, the player and the clock are declared before the reminder that uses them, so
    // they are destroyed after it.
    TAgendaAlertWindow alerts;
    RecordingSoundPlayer sound;
    QDateTime now(kDay, QTime(10, 5));
    // The clock function reads now by reference, so assigning to it moves the reminder's time. The
    // tests call Timer1Timer themselves instead of waiting five seconds for a tick.
    TfrmReminder reminder(*data_, &alerts, &sound, nullptr, [&] { return now; });
    EXPECT_EQ(reminder.Timer1->interval(), 5000);
    EXPECT_TRUE(reminder.Timer1->isActive());
    reminder.Timer1Timer();
    reminder.Timer1Timer();  // the same mark: nothing more
    // Both appointments start at 10:20 with the same reminder, yet this mark brings one alert,
    // that of Room 2; the second follows at 10:10.
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_TRUE(alerts.isVisible());
    EXPECT_EQ(alerts.size(), QSize(300, 100));
    EXPECT_EQ(alerts.currentText(), "Anna: 10:20\r\nRoom 2");
    now = QDateTime(kDay, QTime(10, 10));
    reminder.Timer1Timer();
    EXPECT_EQ(alerts.count(), 2);
    EXPECT_EQ(alerts.lbPosition->text(), "2 of 2");
    // A new alert comes to the front as 2 of 2, so the test goes back to the first before
    // deleting.
    alerts.btPrevious->click();
    EXPECT_EQ(alerts.positionText(), "1 of 2");
    // Deletes the alert on view, Room 2, after which the window shows the one that is left.
    alerts.btDelete->click();
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_TRUE(alerts.currentText().endsWith("Room 3"));
    alerts.btDelete->click();
    // The window closes itself when its last alert is deleted.
    EXPECT_FALSE(alerts.isVisible());
    EXPECT_TRUE(sound.played.empty());  // no wave file set
}

}  // namespace
