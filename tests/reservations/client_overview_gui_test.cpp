// The reservation overview under the offscreen platform: the main window's overview button lists
// the current member's bookings and cancels the selected one after message 101; the cancel key
// is there only with right 39; a client group's overview hides what a group has not.
#include "app/desk_program.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "reservations/ui/client_overview_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/preview_probe.h"
#include "tests/support/xlsx_reader.h"
#include "core/texts/captions.h"
#include "ledger/pos_dialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Each test starts with one member and one court and no bookings. Tests add what they need with
// line() and read the result from the database with lineValue(), so a change is proved by the
// stored row and not by what the form shows.
class ClientOverviewForm : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Tennis')");
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, CancelPeriod) VALUES (5, 1, 'Court 1', 4, 30)");
        // The texts come back in the checks: "Vink" must be in the window title, and "Court 1" in
        // the first column, in message 101 and in the workbook.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID) VALUES (31, 'Bo', 'Vink', 0, 0, '1990-01-01', 0)");
    }
    // Stores a slot and one booking line on it and returns the line's ID. Each call makes its own
    // slot, so no two lines share one. The defaults give a plain reserved line of member 31.
    int line(const QDate& day, const char* start, int cliType = 0, int cliNum = 31, int groupId = 0, int status = srRESERVED) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (5, ?, ?, '23:59:00', 4, 1, 0)",
                {day, start});
        // The line copies its resource, date and start from the slot just stored, found as the
        // highest ID. That holds only while nothing else adds a slot between the two statements.
        // The price of 12 is what the cancel test expects to find unchanged.
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, GroupID, Cliname, QtyBooked, Status, "
                     "ExtStatus, ResType, Price) SELECT ID, ResID, resDate, StartTime, ?, ?, ?, 'Vink Bo', 1, ?, 0, 0, 12 "
                     "FROM Reservations WHERE ID = (SELECT MAX(ID) FROM Reservations)",
                {cliType, cliNum, groupId, status});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    // The column name is put into the statement text because a name cannot be bound as a
    // parameter; pass only literal column names here. The ID is bound.
    QVariant lineValue(const char* col, int id) { return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id}); }
};

}  // namespace

TEST_F(ClientOverviewForm, MainWindowButtonListsAndCancelsOne) {
    logIn(7, 4, true);
    const QDate today = QDate::currentDate();
    // Three lines for member 31, 20 days back, 5 ahead and 12 ahead. With the newest date first
    // they take rows 2, 1 and 0.
    const int past = line(today.addDays(-20), "10:00:00", 0, 31, 0, srCANCELED);
    const int next = line(today.addDays(5), "18:00:00");
    const int later = line(today.addDays(12), "09:00:00");
    // With this line stored, the row count of 3 below also proves that the list is limited to the
    // current member.
    line(today.addDays(6), "18:00:00", 0, 32);  // another member's
    std::vector<MessageBoxPlan> boxes;
    // Answers each box with Yes, so the cancel's question lets it go on, and keeps the box for the
    // checks at the end.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrYes); });

    DeskProgram& program = startProgram();
    program.mainWindow().memberContext()->setCurrent(31);
    // The checks inside the callback count only if the form was really shown; this flag makes the
    // test fail when it was not.
    bool seen = false;
    // The callback has to be in place before the command runs, because the command is what shows
    // the form. It works through the form while it is open and closes it as its last step.
    whenShown<TfrmOverviewRes>([&](TfrmOverviewRes& form) {
        seen = true;
        EXPECT_TRUE(form.windowTitle().contains("Vink"));
        ASSERT_EQ(form.dbg->rowCount(), 3);
        EXPECT_EQ(form.dbg->item(0, 0)->text(), "Court 1");
        EXPECT_EQ(form.selectedLineId(), later);  // the newest first, and the list opens on it
        EXPECT_TRUE(form.fcCancel->isVisibleTo(&form));
        EXPECT_TRUE(form.DBGrid1->isVisibleTo(&form));
        // Only the cancelled lines, then all again.
        form.cbShowCancel->click();
        ASSERT_EQ(form.dbg->rowCount(), 1);
        EXPECT_EQ(form.shownLines().front().id, past);
        form.cbShowCancel->click();
        ASSERT_EQ(form.dbg->rowCount(), 3);
        form.dbg->selectRow(1);
        // An ASSERT, so that the cancel below is not pressed with another line selected.
        ASSERT_EQ(form.selectedLineId(), next);
        form.fcCancel->click();
        form.bbClose->click();
    });
    program.mainWindow().runCommand("sbOverviewRes");
    ASSERT_TRUE(seen);
    // Exactly one box: the filter clicks and the closing ask nothing, and the cancel asks once.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetMessageText(101).arg("Court 1"));
    EXPECT_EQ(lineValue("Status", next).toInt(), srCANCELED);
    EXPECT_EQ(lineValue("Price", next).toDouble(), 12);  // the overview keeps what it cost
    EXPECT_EQ(lineValue("Status", later).toInt(), srRESERVED);
}

TEST_F(ClientOverviewForm, CancelOnlyWithRight39AndAGroupSeesLess) {
    logIn(7, 1, false);
    // Takes the management rights away, right 39 among them, which is the one the cancel key
    // depends on.
    CurrentUser().ManageItem = NoRightsString();
    const QDate today = QDate::currentDate();
    const int own = line(today.addDays(5), "18:00:00");
    // A line of client group 4 at another hour. The group's overview must list this one and leave
    // out the member's.
    line(today.addDays(5), "19:00:00", rtGROUP, 4, 4);
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrYes); });

    // The form is built but not shown. isVisibleTo() still works then: it tells whether the key
    // would be visible if the form were.
    TfrmOverviewRes member(*data_, {OverviewClientKind::Member, 31});
    EXPECT_FALSE(member.fcCancel->isVisibleTo(&member));
    member.fcCancelClick();  // even called, nothing without the right
    // The recorder would have answered Yes, so an empty list shows that the call stopped before
    // any question.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lineValue("Status", own).toInt(), srRESERVED);
    // Checked before the group's form is built, while this is the only overview there is.
    EXPECT_EQ(TfrmOverviewRes::openInstance(), &member);

    TfrmOverviewRes group(*data_, {OverviewClientKind::Group, 4});
    ASSERT_EQ(group.dbg->rowCount(), 1);
    EXPECT_FALSE(group.Panel1->isVisibleTo(&group));
    EXPECT_FALSE(group.fcbPay->isVisibleTo(&group));
    EXPECT_TRUE(group.dbg->isColumnHidden(4));
    EXPECT_TRUE(group.dbg->isColumnHidden(5));
    // The resource column stays, so hiding goes by column and does not empty the group's list.
    EXPECT_FALSE(group.dbg->isColumnHidden(0));
    // No light relays: no light columns.
    EXPECT_TRUE(member.dbg->isColumnHidden(15));

    // Ticking only future clears visits done and the other way round.
    member.chbVisitsDone->click();
    // The order matters: the first click ticks the visits done, so that this one has something to
    // clear. The print options must then follow the boxes as they stand.
    member.chbOnlyFut->click();
    EXPECT_FALSE(member.chbVisitsDone->isChecked());
    EXPECT_TRUE(member.printOptions().onlyFuture);
    EXPECT_FALSE(member.printOptions().visitsDone);
}

// The pay key hands the selected line to the point of sale's payment screen (not forced) and
// shows the list as it is afterwards; the ticket and print keys open their previews when the
// workstation has no printer; "->Excel" writes the list as it shows.
TEST_F(ClientOverviewForm, PayTicketPrintAndExcelKeys) {
    logIn(7, 4, true);
    const QDate today = QDate::currentDate();
    const int next = line(today.addDays(5), "18:00:00");
    line(today.addDays(12), "09:00:00");
    std::vector<std::pair<int, bool>> paid;
    // Stands in for the payment screen: it notes the line and the force flag, then sets the status
    // in the database only. The form can show the new status only by reading the list again.
    data_->hooks().get<PosDialogHooks>().payReservationLine = [&](TData& data, QWidget*, int lineId, bool force) {
        paid.emplace_back(lineId, force);
        execSql(data.database(), "UPDATE ReservDetails SET Status = ? WHERE ID = ?", {srBOOKED, lineId});
        return true;
    };
    TfrmOverviewRes form(*data_, {OverviewClientKind::Member, 31});
    ASSERT_EQ(form.dbg->rowCount(), 2);
    form.dbg->selectRow(1);
    ASSERT_EQ(form.selectedLineId(), next);
    form.fcbPay->click();
    EXPECT_EQ(paid, (std::vector<std::pair<int, bool>>{{next, false}}));
    // Looks the line up by ID, so the check does not depend on its row after the list was read
    // again.
    const auto shown = std::find_if(form.shownLines().begin(), form.shownLines().end(), [&](const OverviewLine& l) { return l.id == next; });
    ASSERT_NE(shown, form.shownLines().end());
    EXPECT_EQ(shown->status, srBOOKED);  // read again after the payment
    // Without the point of sale's screen the key says so.
    data_->hooks().get<PosDialogHooks>().payReservationLine = {};
    QList<int> boxes;
    recordBoxes(boxes);
    form.fcbPay->click();
    EXPECT_EQ(boxes, QList<int>{501});

    QString previewed;
    // Must be set before the click that opens the preview. It serves one preview, so it is set
    // again for the print key.
    closeNextPreview(previewed);
    form.fcTicket->click();
    EXPECT_EQ(previewed, "ticketPreview");
    previewed.clear();
    closeNextPreview(previewed);
    form.fcBprint->click();
    EXPECT_EQ(previewed, "TQROverRes");

    QTemporaryDir dir;
    const QString workbook = dir.filePath("overview.xlsx");
    // Gives the path in place of a file question, inside a temporary folder that is removed when
    // the test ends.
    form.setXlsxPathAsker([&] { return workbook; });
    form.MenuItem1Click();
    const std::vector<XlsxSheet> sheets = ReadXlsx(workbook);
    ASSERT_EQ(sheets.size(), 1u);
    // A heading row and the two lines. Row 2 holds the earlier booking, whose start is 18:00, so
    // the sheet keeps the order of the list.
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    EXPECT_EQ(sheets[0].rows[0][0].value, GetCaption(479));
    EXPECT_EQ(sheets[0].rows[1][0].value, "Court 1");
    EXPECT_EQ(sheets[0].rows[2][3].value, "18:00");

    const OpenpyxlRead read = ReadWithOpenpyxl(workbook);
    // The skip comes after the checks with the test's own reader, so those have run even where the
    // second reader is missing.
    if (!read.installed) GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const QStringList& rows = read.rows;
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(GetCaption(479) + "|")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("Court 1|")) << rows[1].toStdString();
}
