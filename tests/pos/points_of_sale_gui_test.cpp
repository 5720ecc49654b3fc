// The points-of-sale screen from the main window: its session list with the cash due, the
// delete asked (No keeps everything, Yes removes it; point of sale 1 is never offered), the
// export and the A4 reprint of a past session; and a member's points history screen, opened from
// his payments overview.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "ledger/loyalty_points.h"
#include "memberships/ui/reduction_list_form.h"
#include "pos/ui/loyalty_points_form.h"
#include "pos/ui/payments_overview_form.h"
#include "pos/ui/pos_editor_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/xlsx_reader.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// count takes the first value of a query and turns it into an int. A NULL reads as 0, so a check
// for 0 cannot tell an empty count from a missing value.
class PointsOfSaleScreenTest : public DeskWindowTest {
protected:
    int count(const char* sql) { return scalar(d(), QString::fromLatin1(sql)).toInt(); }
};

}  // namespace

TEST_F(PointsOfSaleScreenTest, SessionsShownDeleteAskedAndAPastSessionReprinted) {
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar'), (2, 'Shop')");
    execSql(d(), "INSERT INTO Users (Number, Name) VALUES (7, 'Anna')");
    // The cash due checked later comes from this row: 50 at the start plus 12.5 registered is
    // 62.5.
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, TimeIn, DateOut, TimeOut, CashIn, Registered, UserIDOpen, Status, ZDay) "
                 "VALUES (2, ?, ?, ?, ?, 50, 12.5, 7, 0, 1)",
            {QDate(2026, 5, 4), QTime(8, 0), QDate(2026, 5, 4), QTime(18, 0)});
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (2, 5, 1, 1)");
    // The payment takes its sales day from MAX(SalesDay), so this insert must come after the
    // session's, or the reprint would find no sales in that session.
    execSql(d(), "INSERT INTO BookedPayments (\"type\", Name, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, PaymentMethod, "
                 "Salesday, \"date\", Pos, UserID, PaymentStatus) VALUES (5, 'Court', 12.5, 0, 12.5, 12.5, 1, "
                 "(SELECT MAX(SalesDay) FROM cashreg), ?, 2, 7, 1)",
            {QDate(2026, 5, 4)});
    ws().PrintCRstate = false;
    logIn(1, 3);
    // The box callback holds this variable by reference, so a later change to 6 turns the answer
    // of the next box into Yes without recording anew.
    int answer = 7;
    std::vector<int> boxes;
    recordBoxes(boxes, [&answer](const MessageBoxPlan&) { return answer; });
    TfrmMain& main = startMainWindow(0);
    QTemporaryDir dir;
    const QString path = dir.filePath("sessions.xlsx");
    // Set at the end of the callback. A failed ASSERT inside a lambda leaves just the lambda, and
    // a screen that never opened would check nothing; the flag makes both fail the test.
    bool checked = false;
    // Registered before msPOS runs, because the checks in it need the open screen, while those
    // after runCommand need it closed.
    whenShown<TfrmPointsOfSales>([&](TfrmPointsOfSales& form) {
        EXPECT_EQ(pointsOfSalesScreen(), &form);
        ASSERT_EQ(form.dbgPOS->rowCount(), 2);
        form.dbgPOS->setCurrentCell(0, 1);
        form.sbDelete->click();  // point of sale 1: nothing asked
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(form.dbgCashreg->rowCount(), 0);
        // isVisibleTo asks whether the button would show along with the form, so the answer does
        // not depend on the window being on screen.
        EXPECT_FALSE(form.bbMove->isVisibleTo(&form));

        form.dbgPOS->setCurrentCell(1, 1);
        ASSERT_EQ(form.dbgCashreg->rowCount(), 1);
        EXPECT_EQ(form.dbgCashreg->item(0, 2)->text(), QStringLiteral("Anna"));
        // The expected text is built with the default QLocale, so the decimal sign of the machine
        // running the test does not matter.
        EXPECT_EQ(form.dbgCashreg->item(0, 10)->text(), QLocale().toString(62.5, 'f', 2));
        EXPECT_TRUE(form.bbMove->isVisibleTo(&form));
        ASSERT_TRUE(form.selectedSession().has_value());

        TicketLayout shown;
        // The hook catches the report instead of showing it. The 210 mm page width below tells the
        // A4 report from a ticket.
        form.showReport = [&shown](const TicketLayout& t) { shown = t; };
        form.bbPrint->click();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_DOUBLE_EQ(shown.pageWidthMm, 210.0);

        // With PrintCRstate the Z tickets of the session go to the ticket printer.
        ws().PrintCRstate = true;
        ws().Preview1 = 0;
        std::vector<TicketLayout> printed;
        form.ticketSink = [&printed](const TicketLayout& t) {
            printed.push_back(t);
            return true;
        };
        // The same button on the same session takes the other way now: the setting is looked at on
        // the click, not when the screen opens.
        form.bbPrint->click();
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.front().bands.front().lines.front().text(), QStringLiteral("Z-State"));

        // A fixed path stands in for the file dialog. The export is made while the shop is still
        // selected, and the file is read back after the screen has closed.
        form.askExportPath = [&path] { return path; };
        form.bbExcel->click();

        form.sbDelete->click();  // No: everything stays
        EXPECT_EQ(boxes, std::vector<int>{36});
        EXPECT_EQ(form.dbgPOS->rowCount(), 2);
        answer = 6;
        form.sbDelete->click();
        EXPECT_EQ(form.dbgPOS->rowCount(), 1);
        form.dbgPOS->setCurrentCell(0, 1);
        // The remaining row is the bar, which is point of sale 1 as well as the last one. The two
        // boxes counted below are the No and the Yes for the shop.
        form.sbDelete->click();  // the last one: nothing asked
        EXPECT_EQ(boxes.size(), 2u);
        checked = true;
        form.sbClose->click();
    });
    main.runCommand("msPOS");
    EXPECT_TRUE(checked);
    EXPECT_EQ(pointsOfSalesScreen(), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PointsOfSales"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlay WHERE Pos = 2"), 0);
    // The delete takes the buttons of the shop but leaves its past session, whose sales must stay
    // on record.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashreg WHERE Pos = 2"), 1);
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    // One heading row and the one session of the shop.
    EXPECT_EQ(book[0].rows.size(), 2u);
}

TEST_F(PointsOfSaleScreenTest, ADayMadeByAMoveOffersNoMoveAndNoZTickets) {
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar'), (2, 'Shop')");
    // An ordinary closed session of the day before. It lands in row 0 of the list, above the day
    // made by the move.
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, DateOut, CashIn, Registered, UserIDOpen, Status, ZDay) VALUES (2, ?, ?, 0, 5, 7, 0, 1)",
            {QDate(2026, 5, 3), QDate(2026, 5, 3)});
    // Moved = 2 marks a day made by a move; a session whose own sales were moved away carries 1.
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, DateOut, Status, Moved) VALUES (2, ?, ?, 0, 2)", {QDate(2026, 5, 4), QDate(2026, 5, 4)});
    logIn(1, 3);
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 1; });
    TfrmMain& main = startMainWindow(0);
    bool checked = false;
    whenShown<TfrmPointsOfSales>([&](TfrmPointsOfSales& form) {
        // Reprints go to the ticket printer (the main window has read its settings by now).
        ws().PrintCRstate = true;
        ws().Preview1 = 0;
        form.dbgPOS->setCurrentCell(1, 1);
        ASSERT_EQ(form.dbgCashreg->rowCount(), 2);
        EXPECT_EQ(form.dbgCashreg->currentRow(), 1);  // the newest: the day made by the move
        EXPECT_TRUE(form.bbMove->isVisibleTo(&form));
        EXPECT_FALSE(form.bbMove->isEnabled());
        int printed = 0;
        form.ticketSink = [&printed](const TicketLayout&) {
            ++printed;
            return true;
        };
        form.bbPrint->click();
        // The refusal is told in one box and no ticket reaches the sink.
        EXPECT_EQ(boxes, std::vector<int>{6641});
        EXPECT_EQ(printed, 0);
        // The state of bbMove follows the selected row. The ordinary session can be moved and
        // printed, and the box count stays at 1 because it raises no refusal.
        form.dbgCashreg->setCurrentCell(0, 0);
        EXPECT_TRUE(form.bbMove->isEnabled());
        form.bbPrint->click();
        EXPECT_GT(printed, 0);
        EXPECT_EQ(boxes.size(), 1u);
        checked = true;
        form.sbClose->click();
    });
    main.runCommand("msPOS");
    EXPECT_TRUE(checked);
    EXPECT_EQ(count("SELECT Moved FROM cashreg WHERE Pos = 2 AND DateIn = '2026-05-04'"), 2);
}

TEST_F(PointsOfSaleScreenTest, WorkstationPointOfSaleSavedFromTheChoice) {
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar'), (2, 'Shop')");
    logIn(1, 3);
    TfrmMain& main = startMainWindow(0);
    // Set after the main window has started, since the window reads its settings then and could
    // overwrite an earlier value.
    ws().Pos = 1;
    whenShown<TfrmPointsOfSales>([&](TfrmPointsOfSales& form) {
        EXPECT_EQ(form.cbPos->currentData().toInt(), 1);
        EXPECT_FALSE(form.bbSavePos->isEnabled());
        form.cbPos->setCurrentIndex(1);
        // Qt sends activated for a choice by the user, not for setCurrentIndex, so the test sends
        // it itself; the index change alone would not stand for a user's choice.
        emit form.cbPos->activated(1);
        EXPECT_TRUE(form.bbSavePos->isEnabled());
        form.bbSavePos->click();
        // Once saved, the choice equals the stored point of sale again and there is nothing left
        // to save.
        EXPECT_FALSE(form.bbSavePos->isEnabled());
        form.sbClose->click();
    });
    main.runCommand("msPOS");
    EXPECT_EQ(ws().Pos, 2);
}

TEST_F(PointsOfSaleScreenTest, PointsHistoryAndReductionsOpenFromTheMembersPaymentsOverview) {
    execSql(d(), "INSERT INTO Members (Number, Lastname, Points) VALUES (5, 'Meyer', 0)");
    // The member starts at 0 points: the sale brings him to 12, and the correction of -5 below to
    // 7.
    ASSERT_TRUE(AddPointsHistory(*data_, 5, kPointsSale, 12, 90, QStringLiteral("Sale 90")));
    ASSERT_TRUE(AddPointsHistory(*data_, 5, 14, -5, 0, QStringLiteral("by hand")));
    logIn(1, 3);
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 1; });
    TfrmMain& main = startMainWindow(5);
    QTemporaryDir dir;
    const QString path = dir.filePath("points.xlsx");
    bool shown = false;
    bool reductionsShown = false;
    whenShown<TfrmOverPay>([&](TfrmOverPay& overview) {
        // Each inner callback is registered just before the click that opens its form; afterwards
        // would be too late to catch it.
        whenShown<TfrmOverpoints>([&](TfrmOverpoints& form) {
            EXPECT_EQ(form.windowTitle(), GetCaption(1442));
            ASSERT_EQ(form.DBGrid1->rowCount(), 2);
            EXPECT_EQ(form.DBGrid1->horizontalHeaderItem(4)->text(), GetCaption(966));
            // Row 1 is the correction: column 2 holds the balance before it, 12, and column 4 the
            // balance after it, 12 - 5 = 7.
            EXPECT_EQ(form.DBGrid1->item(1, 2)->text(), QStringLiteral("12"));
            EXPECT_EQ(form.DBGrid1->item(1, 4)->text(), QStringLiteral("7"));
            EXPECT_EQ(form.DBGrid1->item(1, 5)->text(), QStringLiteral("by hand"));
            form.askExportPath = [&path] { return path; };
            form.exportHistory();
            shown = true;
            form.bbClose->click();
        });
        overview.bbPoints->click();
        whenShown<TfrmReduc>([&](TfrmReduc& form) {
            reductionsShown = true;
            form.bbClose->click();
        });
        overview.btReduct->click();
        // Checked before the next click, so that the one box recorded afterwards is known to come
        // from bbUnb and not from the two forms opened earlier.
        EXPECT_TRUE(boxes.empty());
        overview.bbUnb->click();  // not available yet
        EXPECT_EQ(boxes, std::vector<int>{501});
        overview.bbClose->click();
    });
    main.runCommand(QStringLiteral("sbOverPay"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(reductionsShown);
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    // One heading row and the two history entries.
    EXPECT_EQ(book[0].rows.size(), 3u);
}
