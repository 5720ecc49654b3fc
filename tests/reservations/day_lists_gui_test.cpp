// The printed lists and the ticket from the planner and the booking dialog under the offscreen
// platform: each button opens its preview (Preview1 on), a slot with nothing booked answers 60,
// and the dialog's ticket button shows the line's ticket.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/planner_window.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/xlsx_reader.h"
#include "core/texts/captions.h"
#include "core/ui/table_report.h"
#include "reservations/day_lists.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Clicks the real print and export controls of the planner and the booking dialog and checks what
// comes out: the preview's object name, the message number, the written workbook or the text of a
// PDF. The fixture seeds one activity, Studio, with two slots today: 21:00 is empty and 22:00
// holds Ann's three places. Message boxes are collected in a list, so a test can tell a silent
// success from a refusal.
class DayListsWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        // Boxes land in the list as numbers, which lets a test compare them with the exact message
        // it expects.
        recordBoxes(boxes_);
        ws().Preview1 = true;
        const QSqlDatabase db = data_->database();
        execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) VALUES (1, 'Fitness rooms', '01:00:00', ?, ?, ?, ?, ?)",
                {true, false, false, false, true});
        execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo) "
                    "VALUES (5, 1, 'Studio', 4, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1)",
                {true, true, false, false});
        // Both slots carry the real current date, which is the date the planner is set to later.
        // Only the 22:00 one counts places as booked.
        for (const char* start : {"21:00:00", "22:00:00"})
            execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
                        "VALUES (5, ?, ?, '23:00:00', 4, ?, 0, 0, ?, ?)",
                    {QDate::currentDate(), start, QString(start) == "22:00:00" ? 3 : 0, false, false});
        // The start alone identifies the slot, as only one row has 22:00.
        atom_ = scalar(db, "SELECT ID FROM Reservations WHERE StartTime = '22:00:00'").toInt();
        // The three places match the slot's QtyBooked, and the PDF test looks for this 3 in the
        // counts.
        execSql(db, "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus) "
                    "VALUES (?, 5, ?, '22:00:00', 0, 3, 'Ann', 3, 0, 1)",
                {atom_, QDate::currentDate()});
    }

    // The preview the click opens, closed again; empty when none opened.
    QString previewOf(QPushButton* button) {
        QString name;
        // Has to be set up before the click: a modal preview keeps click() from returning until
        // something closes it.
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
            name = preview.objectName();
            preview.reject();
        });
        button->click();
        return name;
    }

    QList<int> boxes_;
    int atom_ = 0;
};

}  // namespace

TEST_F(DayListsWindowTest, ThePlannersPrintButtonsPreviewTheirLists) {
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    planner.show();
    // Going to tomorrow first makes the next call a real change of date, whatever day the planner
    // opened on.
    planner.setShownDate(QDate::currentDate().addDays(1));
    planner.setShownDate(QDate::currentDate());
    auto* asg = planner.findChild<QTableWidget*>("asg");
    // -1 stands for not found and is checked before a cell is chosen.
    int row = -1, col21 = -1, col22 = -1;
    // Column 0 holds the resource names and row 0 the start times, so the columns are searched
    // from 1. item() gives null for a cell that was not filled, hence the tests before text() is
    // read.
    for (int r = 0; r < asg->rowCount(); ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(r, 0) && asg->item(r, 0)->text().startsWith("Studio") && asg->item(0, c)) {
                row = r;
                if (asg->item(0, c)->text() == "21:00") col21 = c;
                if (asg->item(0, c)->text() == "22:00") col22 = c;
            }
    ASSERT_GE(row, 0);
    ASSERT_GE(col22, 0);
    // The planner redraws its grid when it is active again after each preview: the cell is
    // chosen anew before each button.
    const std::pair<const char*, const char*> buttons[] = {
        {"bbprintday", "QRResDay"}, {"bbprintWait", "QRResDayWait"}, {"bbprintAll", "QRResDayAll"}, {"bbPrint", "QRResCell"}};
    for (const auto& [button, preview] : buttons) {
        asg->setCurrentCell(row, col22);
        EXPECT_EQ(previewOf(planner.findChild<QPushButton*>(button)), preview) << button;
    }
    // Checked before the empty slot is tried, because that click adds a box.
    EXPECT_TRUE(boxes_.isEmpty());
    // A slot with nothing booked prints nothing.
    ASSERT_GE(col21, 0);
    asg->setCurrentCell(row, col21);
    // Clicked directly, without waiting for a preview, since a message is the expected answer.
    planner.findChild<QPushButton*>("bbPrint")->click();
    EXPECT_EQ(boxes_, QList<int>{60});
}

TEST_F(DayListsWindowTest, TheBookingDialogPrintsItsSlotAndTheLinesTicket) {
    TfrmResCell dialog(*data_, atom_, "Studio", "", "22:00", true, standardPlannerAtomWrites());
    dialog.show();
    EXPECT_EQ(previewOf(dialog.findChild<QPushButton*>("btPrintcell")), "QRResCell");
    // The ticket is for one line, so a row is selected first; the slot's list above needed no
    // selection.
    dialog.findChild<QTableWidget*>("dbgMain")->selectRow(0);
    EXPECT_EQ(previewOf(dialog.findChild<QPushButton*>("bbPrint")), "ticketPreview");
    EXPECT_TRUE(boxes_.isEmpty());

    // "->Excel" writes the grid's lines as it shows them.
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.xlsx");
    // Stands in for the file chooser, which would otherwise wait for a user.
    dialog.askExportFile = [&] { return path; };
    auto* excel = dialog.findChild<QAction*>("Excel1");
    ASSERT_NE(excel, nullptr);
    excel->trigger();
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    // One heading row and Ann's line.
    ASSERT_EQ(sheets[0].rows.size(), 2u);
    EXPECT_EQ(sheets[0].rows[1][0].value, "Ann");
}

// The day list drawn to PDF reads back with its start, line, total and counts.
TEST_F(DayListsWindowTest, TheDayListReadsBackFromItsPdf) {
    // The note is written before the list is read, as the report is built from what the database
    // holds then.
    execSql(data_->database(), "UPDATE Reservations SET Memo = 'Lights on' WHERE ID = ?", {atom_});
    const TableReport report = DayListReport(ResourceDayList(*data_, 5, "Studio", QDate::currentDate()));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("day.pdf");
    ASSERT_TRUE(WriteTableReportPdf(report, pdf));
    const QString text = PdfText(pdf);
    for (const QString& expected : {QString("Studio"), QString("22:00"), QString("Lights on"), QString("Ann"), GetCaption(1450) + ": 3",
                                    GetCaption(569) + ": 0", GetCaption(166)})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}
