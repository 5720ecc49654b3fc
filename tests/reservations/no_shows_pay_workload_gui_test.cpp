// The planner's and the court grid's windows of a day's no-shows, of the bookings to pay and of a
// coach's workload under the offscreen platform: opened from their buttons for the shown day and
// racket group, a member punished from the no-show page, a line paid through the point of sale's
// payment screen, and the workload printed on A4 within its margins.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/users/rights.h"
#include "ledger/pos_dialogs.h"
#include "reservations/ui/court_grid_window.h"
#include "reservations/ui/day_no_shows_form.h"
#include "reservations/ui/planner_window.h"
#include "reservations/ui/reservations_to_pay_form.h"
#include "resources/ui/coach_choice_form.h"
#include "resources/ui/coach_workload_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/xlsx_reader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Works the real forms against rows written straight into the test database and reads the outcome
// from the widgets and then from the tables. The fixture seeds one booking group with a court and
// a studio, and each test adds the bookings or sessions it needs before it builds a form. A window
// opened by a button is checked in a whenShown callback, which has to be registered before the
// click because it runs during it. Clocks, file paths, the print preview and the payment screen
// are replaced by lambdas, so no test depends on the real date or waits for a person.
const QDate kToday(2026, 5, 31);
// An hour before the 10:00 start that line() gives its bookings, so a booking of today is still
// ahead and is not yet missed.
const QDateTime kNow(kToday, QTime(9, 0));

// Seeds what the planner, the court grid and the coach forms have in common; a test that needs
// coaches or agenda slots inserts them itself.
class DayWindowsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // Rights are numbered from 1 and the string's characters from 0, hence the minus one. All
        // rights start off and the cancelling of bookings is switched on alone, since punishing a
        // member also cancels his coming bookings.
        CurrentUser().AccessLevel = 2;
        CurrentUser().ManageItem = NoRightsString();
        CurrentUser().ManageItem[kRightCancelBookings - 1] = QLatin1Char('1');
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor) "
                     "VALUES (1, 'Courts', '01:00:00', ?, ?, ?, ?, ?)",
                {true, false, false, true, true});
        execSql(d(), "INSERT INTO RacketGroups (ID, Name) VALUES (3, 'Squash')");
        // Court 1 belongs to racket group 3 and Studio to group 0. A window limited to group 3
        // must therefore leave out the Studio's bookings, while the planner shows both.
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, RacketGroup, OrderNo) "
                     "VALUES (5, 1, 'Court 1', 4, '08:00:00', '22:00:00', 0, ?, ?, 3, 1), (6, 1, 'Studio', 10, '08:00:00', '22:00:00', 0, ?, ?, 0, 2)",
                {true, true, true, true});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (20, 'Ann', 'Peeters')");
    }
    // Writes one booking at 10:00 for one place and returns its ID. The defaults make it a booking
    // of member 20 without a price, so a test names just what differs.
    int line(int res, const QDate& day, int status, int extStatus, double price = 0, int cliType = 0, int cliNum = 20,
             const QString& name = "Ann Peeters") {
        execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus, Price) "
                     "VALUES (?, ?, '10:00:00', ?, ?, ?, 1, ?, ?, ?)",
                {res, day, cliType, cliNum, name, status, extStatus, price});
        // The line just inserted has the highest ID, as nothing else writes to the table in
        // between.
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
};

TEST_F(DayWindowsTest, ThePlannersSearchOpensTheDayAndPunishesAMemberFromTheNoShowPage) {
    // Bob's line goes in before Ann's and in lower case. Finding him on the second row with a
    // capital B further down shows that the list does not follow the order of insertion and that
    // the search ignores case.
    line(6, kToday, srRESERVED, vsNOTCONFIRMED, 0, 0, 21, "bob");
    line(5, kToday, srRESERVED, vsNOTCONFIRMED);
    // Two missed lines before today, in two different states that both count as a no-show, and one
    // booking three days ahead that can still be cancelled.
    const int missed1 = line(6, kToday.addDays(-2), srRESERVED, vsNOTCONFIRMED);
    const int missed2 = line(6, kToday.addDays(-4), srRESERVED, vsNOTDONE);
    const int future = line(6, kToday.addDays(3), srRESERVED, vsNOTCONFIRMED);
    std::vector<MessageBoxPlan> boxes;
    // Each box is recorded and answered at once; a confirmation gets its own answer, with which
    // the punishment goes ahead.
    recordBoxes(boxes, [](const MessageBoxPlan& p) { return p.kind == MessageBoxKind::Confirmation ? 6 : 1; });

    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    planner.setClock([] { return kNow; });
    planner.setShownDate(kToday);
    bool opened = false;
    whenShown<TfrmdayShed>([&](TfrmdayShed& f) {
        opened = true;
        // Today's two bookings and no more: the two missed ones and the future one belong to other
        // days.
        EXPECT_EQ(f.dayRows().size(), 2u);
        EXPECT_EQ(f.dxDBGridShed->rowCount(), 2);
        // Three calendar months before 31 May would be 31 February, so the date falls back to that
        // month's last day, the 28th.
        EXPECT_EQ(f.DTPFrom->date(), QDate(2026, 2, 28));
        f.edSearch->setText("B");
        EXPECT_EQ(f.dxDBGridShed->currentRow(), 1);
        // Ann has exactly two missed lines in the period, so a threshold of 2 is the highest that
        // still finds her. Her booking of today at 10:00 is not missed at 09:00 and adds no row.
        f.neTimes->setText("2");
        f.btSelect->click();
        ASSERT_EQ(f.DBGrid1->rowCount(), 2);
        f.DBGrid1->selectRow(0);
        f.btCancel->click();
        // He leaves the list once his no-shows are marked.
        EXPECT_EQ(f.DBGrid1->rowCount(), 0);
        f.bbClose->click();
    });
    planner.findChild<QPushButton*>("fcSearch")->click();
    EXPECT_TRUE(opened);
    // One question before the punishment and one report after it; any further box would fail the
    // count.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].number, kMsgConfirmPunishNoShows);
    EXPECT_TRUE(boxes[1].text.startsWith("1")) << boxes[1].text.toStdString();
    // The two kinds of line are treated differently: the booking still ahead is cancelled, while
    // the missed ones are flagged as dealt with, which takes them off the no-show list.
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {future}).toInt(), srCANCELED);
    for (int id : {missed1, missed2}) EXPECT_TRUE(scalar(d(), "SELECT Refunded FROM ReservDetails WHERE ID = ?", {id}).toBool());
}

TEST_F(DayWindowsTest, TheCourtGridsSearchListsOnlyItsCourtsAndItsPayKeyOnlyTheirBookings) {
    // The two bookings share day, member, state and price and differ in the resource alone, so the
    // racket group is the one thing that can separate them.
    const int court = line(5, kToday, srRESERVED, vsNOTCONFIRMED, 12);
    line(6, kToday, srRESERVED, vsNOTCONFIRMED, 12);
    TfrmResSquash grid(*data_, 3, CourtGridHooks{});
    grid.setClock([] { return kNow; });
    grid.setShownDate(kToday);
    bool opened = false;
    whenShown<TfrmdayShed>([&](TfrmdayShed& f) {
        opened = true;
        ASSERT_EQ(f.dayRows().size(), 1u);
        EXPECT_EQ(f.dayRows()[0].id, court);
        f.bbClose->click();
    });
    grid.findChild<QPushButton*>("fcSearch")->click();
    EXPECT_TRUE(opened);

    // Cleared again, because the true left by the first window would hide a payment window that
    // never opened.
    opened = false;
    whenShown<TfrmReservPay>([&](TfrmReservPay& f) {
        opened = true;
        ASSERT_EQ(f.rows().size(), 1u);
        EXPECT_EQ(f.rows()[0].id, court);
        f.fcbClose->click();
    });
    grid.findChild<QPushButton*>("btPaym")->click();
    EXPECT_TRUE(opened);
}

TEST_F(DayWindowsTest, ThePayKeyPaysTheLineThroughThePaymentScreenOnlyWhileItIsToPay) {
    const int member = line(6, kToday, srRESERVED, vsNOTCONFIRMED, 10);
    // A day visitor has no member number, so the line carries client number 0 and a typed name.
    const int visitor = line(6, kToday, srRESERVED, vsNOTCONFIRMED, 8, rtDAYVISITOR, 0, "Visitor");
    std::vector<std::pair<int, bool>> paid;
    // Takes the place of the payment screen: it notes which line was offered and with which flag,
    // then sets the status to booked. Without that update the line would stay on the to-pay list
    // and the loop below would pay the same one twice.
    data_->hooks().get<PosDialogHooks>().payReservationLine = [&](TData& data, QWidget*, int lineId, bool force) {
        paid.emplace_back(lineId, force);
        execSql(data.database(), "UPDATE ReservDetails SET Status = ? WHERE ID = ?", {srBOOKED, lineId});
        return true;
    };
    TfrmReservPay pay(*data_, false, false, 0, 0, nullptr, [] { return kNow; });
    ASSERT_EQ(pay.rows().size(), 2u);
    // With "today" ticked the start date is locked; unticking it below frees the field, and the
    // second click restores the day filter before the payments.
    EXPECT_TRUE(pay.chbToday->isChecked());
    EXPECT_FALSE(pay.dtpFrom->isEnabled());
    // "->Excel": the grid as it shows, under its titles.
    QTemporaryDir dir;
    const QString workbook = dir.filePath("topay.xlsx");
    pay.setXlsxPathAsker([&] { return workbook; });
    pay.Excel1->trigger();
    const std::vector<XlsxSheet> sheets = ReadXlsx(workbook);
    ASSERT_EQ(sheets.size(), 1u);
    // One row of titles and one for each of the two bookings.
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    EXPECT_EQ(sheets[0].rows[0][0].value, pay.dxDBG->horizontalHeaderItem(0)->text());
    QStringList names;
    for (std::size_t r = 1; r < 3; ++r) names << sheets[0].rows[r][0].value;
    // Sorted before the comparison, so the test does not fix the order of the rows in the grid.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Ann Peeters", "Visitor"}));
    pay.chbToday->click();
    EXPECT_TRUE(pay.dtpFrom->isEnabled());
    pay.chbToday->click();
    // Selects row 0 both times: once the first line is paid it leaves the list and the other moves
    // up, so row 1 no longer exists on the second pass.
    for (int row = 0; row < 2; ++row) {
        pay.dxDBG->selectRow(0);
        pay.fcbPay->click();
    }
    // The flag is false for the member's line and true for the day visitor's.
    EXPECT_EQ(paid, (std::vector<std::pair<int, bool>>{{member, false}, {visitor, true}}));
    EXPECT_TRUE(pay.rows().empty());
    // Paid lines show under "paid"; paying one again does nothing.
    pay.cbStatus->setCurrentIndex(2);
    pay.btSelect->click();
    ASSERT_EQ(pay.rows().size(), 2u);
    pay.dxDBG->selectRow(0);
    pay.fcbPay->click();
    // Still two calls, so the hook was not reached for a line that is already paid.
    EXPECT_EQ(paid.size(), 2u);
    // Without the point of sale's screen the key says so and writes nothing.
    data_->hooks().get<PosDialogHooks>().payReservationLine = {};
    QList<int> boxes;
    recordBoxes(boxes);
    // A fresh unpaid line, since the two earlier ones are booked by now and would not reach the
    // payment step.
    line(6, kToday, srRESERVED, vsNOTCONFIRMED, 10);
    pay.cbStatus->setCurrentIndex(1);
    pay.btSelect->click();
    pay.dxDBG->selectRow(0);
    pay.fcbPay->click();
    EXPECT_EQ(boxes, QList<int>{501});
}

TEST_F(DayWindowsTest, TheWorkloadShowsNothingUntilACoachIsChosenAndPrintsOnA4WithinItsMargins) {
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (7, 'Ann Coach', ?), (8, 'Bob', ?)", {true, true});
    // The 10:00 session is written before the 08:00 one, so finding 08:00 in the first row proves
    // that the list is sorted by start time.
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, UserID) VALUES (6, ?, '10:00:00', '11:00:00', 7), "
                 "(5, ?, '08:00:00', '09:00:00', 7)",
            {kToday, kToday});
    TfrmCoachWorkload w(*data_, kToday);
    int previews = 0;
    TableReport printed;
    // Stands in for the preview window: it counts the calls and keeps a copy of the report, which
    // is turned into a PDF further down.
    w.setPreviewer([&](const TableReport& r) {
        ++previews;
        printed = r;
    });
    EXPECT_EQ(w.DBG->rowCount(), 0);
    EXPECT_EQ(w.dtp->date(), kToday);
    w.bbprint->click();
    EXPECT_EQ(previews, 0);
    w.DBCB->setCurrentIndex(w.DBCB->findText("Bob"));
    EXPECT_EQ(w.DBG->rowCount(), 0);
    w.bbprint->click();  // an empty list prints nothing
    EXPECT_EQ(previews, 0);
    w.DBCB->setCurrentIndex(w.DBCB->findText("Ann Coach"));
    ASSERT_EQ(w.DBG->rowCount(), 2);
    EXPECT_EQ(w.DBG->item(0, 0)->text(), "08:00");
    EXPECT_EQ(w.DBG->item(0, 2)->text(), "Court 1");
    // Changing the date reloads the list by itself; the next day has no sessions, and going back
    // brings the two rows in again for printing.
    w.dtp->setDate(kToday.addDays(1));
    EXPECT_EQ(w.DBG->rowCount(), 0);
    w.dtp->setDate(kToday);
    w.bbprint->click();
    ASSERT_EQ(previews, 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("workload.pdf");
    ASSERT_TRUE(WriteTableReportPdf(printed, pdf));
    const QString info = RunPdfTool("pdfinfo", {pdf});
    // A4 is 210 x 297 mm, or about 595.28 x 841.89 points, which the tool may print with decimals
    // or rounded to 841 or 842.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]\\b"))) << info.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Ann Coach"));
    EXPECT_TRUE(text.contains("Court 1"));
    EXPECT_TRUE(text.indexOf("08:00") < text.indexOf("10:00"));
    // Every word lies within 10 mm of the left and top and 20 mm of the right edge.
    const QString boxes = RunPdfTool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\"");
    // Start values beyond any page, so the first word found replaces them.
    double minX = 1e9, minY = 1e9, maxX = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        minX = std::min(minX, m.captured(1).toDouble());
        minY = std::min(minY, m.captured(2).toDouble());
        maxX = std::max(maxX, m.captured(3).toDouble());
    }
    // PDF positions are in points, 72 to the inch of 25.4 mm, so 10 mm is about 28.3 points.
    const double mm = 72.0 / 25.4;
    // The title stands in the middle of the text width (10 mm to 20 mm from the right).
    const QRegularExpression titleWord(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">%1<")
                                           .arg(GetCaption(579).split(' ').first()));
    // The tool lists every word with its own box, so the title is looked up by its first word.
    const QRegularExpressionMatch title = titleWord.match(boxes);
    ASSERT_TRUE(title.hasMatch()) << boxes.toStdString();
    EXPECT_GT(title.captured(1).toDouble(), 150.0);  // a title at the line's start would begin at 10 mm
    // Half a point is allowed for rounding. The upper bound of 16 mm on the next line makes sure
    // that text really begins near the left margin and is not merely somewhere to the right of it.
    EXPECT_GE(minX, 10 * mm - 0.5);
    EXPECT_LE(minX, 16 * mm);
    EXPECT_GE(minY, 10 * mm - 0.5);
    EXPECT_LE(maxX, 595.3 - 20 * mm);
}

TEST_F(DayWindowsTest, TheAgendaCoachChoiceShowsEachCoachsBookedCount) {
    // Two agenda slots at the same hour: the choice is opened for the first, and both coaches are
    // already booked on the second, which is item + 1.
    execSql(d(), "INSERT INTO ResAgenda (ResID, \"date\", StartTime, EndTime) VALUES (6, ?, '10:00:00', '11:00:00'), (6, ?, '10:00:00', '11:00:00')",
            {kToday, kToday});
    const int item = scalar(d(), "SELECT MIN(ID) FROM ResAgenda").toInt();
    // The two coaches get the same working hours, activity and clashing booking below, so
    // MultBooking alone decides. Ann may be booked twice and stays with a count of 1; Bob drops
    // out.
    execSql(d(), "INSERT INTO Users (Number, Name, MultBooking) VALUES (7, 'Ann', ?), (8, 'Bob', ?)", {true, false});
    for (int user : {7, 8}) {
        execSql(d(), "INSERT INTO AgendaWorkHours (UserID, \"date\", StartTime, EndTime, bAllowRes) VALUES (?, ?, '09:00:00', '12:00:00', ?)",
                {user, kToday, true});
        execSql(d(), "INSERT INTO UserActivities (UserID, BookID) VALUES (?, 1)", {user});
        execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) VALUES (?, 4, ?, ?)", {item + 1, user, kToday});
    }
    TfrmSelCoach choice(*data_, TfrmSelCoach::AgendaSlot{item, 1});
    ASSERT_EQ(choice.DBGCoaches->rowCount(), 1);
    EXPECT_EQ(choice.DBGCoaches->item(0, 0)->text(), "Ann");
    EXPECT_EQ(choice.DBGCoaches->item(0, 1)->text(), "1");
    choice.bbSel->click();
    EXPECT_EQ(choice.SelectedCoach(), 7);
    // No slot has this number, so the select button finds no coach and the answer stays -1.
    TfrmSelCoach none(*data_, TfrmSelCoach::AgendaSlot{item + 1000, 1});
    none.bbSel->click();
    EXPECT_EQ(none.SelectedCoach(), -1);
}

}  // namespace
