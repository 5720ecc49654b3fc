// The payments overview from the main window under the offscreen platform: sbOverPay opens it
// on the member shown with his closed payments newest first, a cash sale is credited from it
// through the payment screen, and today's purchases open from it and from the manual desk.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/table_report.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "desk/ui/manual_access_form.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "pos/ui/payment_form.h"
#include "pos/ui/payments_overview_form.h"
#include "pos/ui/todays_purchases_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/preview_probe.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 10;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Each test arms handlers for the forms it expects and then drives the real main window. boxes_
// collects the message boxes that come up, and the tests that check it expect none.
class PaymentsOverviewWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        addAnnAndBo();
        logIn(7, 2, true);
        ws().Pos = 2;
        // Opened on today's date and not a fixed day, because the purchases form shows what was
        // bought on the current day.
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
        recordBoxes(boxes_);
    }
    // A cash sale of 2 x 3.50 to the member, booked as the register books it; its booked payment.
    int bookCashSale() {
        // A fresh state for each call, so two calls book two separate sales and not two parts of
        // one.
        PaymentScreenState screen;
        PaymentInput in;
        in.paymentMethod = 1;
        // Due, original and tendered amounts are equal: the sale is settled in one go with no
        // change.
        in.amount = in.origAmount = in.tendered = m("7.00");
        in.date = QDate::currentDate();
        in.memberNumber = kMember;
        in.sale.lines = {{-1, "Water", 2, m("7.00"), m("3.50"), 21}};
        EXPECT_EQ(BookPayment(*data_, screen, in).result, BookingResult::Booked);
        // The payment just booked has the highest ID, so this must be read before anything else is
        // booked.
        return scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    }
    // The main window on the member; the program reads the workstation's settings as it starts.
    TfrmMain& start(int member) {
        TfrmMain& main = startMainWindow(member);
        // Brings back SetUp's value, so that what the window books goes to the cash session opened
        // for 2.
        ws().Pos = 2;
        return main;
    }
    // The cash counted for this test's session: 7.00 after one sale, and zero again once that sale
    // is paid back.
    Money registered() const {
        return Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}));
    }
    QList<int> boxes_;
    int salesDay_ = 0;
};

TEST_F(PaymentsOverviewWindowTest, SbOverPayOpensTheShownMembersPaymentsAndTodaysPurchases) {
    const int first = bookCashSale();
    const int second = bookCashSale();
    TfrmMain& main = start(kMember);
    std::vector<int> listed;
    // Stays at -1 if the inner form never opens, which the check at the end tells apart from a
    // form that shows no rows.
    int todaysRows = -1;
    bool creditOffered = false;
    // The handler is armed before runCommand, since the command returns only after the form has
    // closed; the inner handler is armed before its button for the same reason. Results go to
    // locals and are checked once all forms are gone.
    whenShown<TfrmOverPay>([&](TfrmOverPay& overview) {
        for (const PaymentsOverviewRow& r : overview.rows()) listed.push_back(r.id);
        // isHidden() tells whether the button itself was hidden, whatever the state of the windows
        // around it.
        creditOffered = !overview.btCredit->isHidden();
        whenShown<TfrmTodayList>([&](TfrmTodayList& today) {
            todaysRows = today.dxDBGrid->rowCount();
            today.bbClose->click();
        });
        overview.bbtodayProd->click();
        overview.bbClose->click();
    });
    main.runCommand(QStringLiteral("sbOverPay"));
    EXPECT_EQ(listed, (std::vector<int>{second, first}));
    EXPECT_TRUE(creditOffered);
    // Two sales of one line each, paid in one part, give two rows.
    EXPECT_EQ(todaysRows, 2);
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(PaymentsOverviewWindowTest, ACashSaleIsCreditedFromTheOverview) {
    const int sale = bookCashSale();
    ASSERT_EQ(registered(), m("7.00"));
    TfrmMain& main = start(kMember);
    bool creditGone = false;
    whenShown<TfrmOverPay>([&](TfrmOverPay& overview) {
        // The one sale is selected as the form opens. With no current row the comparison gets 0,
        // so a missing selection fails the test instead of dereferencing null.
        ASSERT_EQ(overview.currentRow() ? overview.currentRow()->id : 0, sale);
        // The payment screen in credit mode pays the credit out in cash.
        QTimer::singleShot(0, [] {
            // Runs from the event loop of the payment screen, which opens within the btCredit
            // click below. The timer has to be queued before that click, because the click does
            // not return while the screen is open.
            TfrmCashPay* pay = TfrmCashPay::current();
            ASSERT_NE(pay, nullptr);
            pay->fcSBCash->click();
            // If paying did not close the screen, it is closed here; otherwise the btCredit click
            // would never return.
            if (pay->isVisible()) pay->reject();
        });
        overview.btCredit->click();
        // Read again, on the credited row itself (the new credit row comes first): no credit any more.
        int credited = -1;
        // The sale is looked up by ID because the reread list has moved it: the new credit row now
        // stands above it.
        for (size_t r = 0; r < overview.rows().size(); ++r)
            if (overview.rows()[r].id == sale) credited = int(r);
        ASSERT_GE(credited, 0);
        // The sale itself and the credit row booked against it.
        EXPECT_EQ(overview.rows().size(), 2u);
        overview.dbgPay->setCurrentCell(credited, 0);
        ASSERT_EQ(overview.currentRow() ? overview.currentRow()->id : 0, sale);
        creditGone = overview.btCredit->isHidden();
        overview.bbClose->click();
    });
    main.runCommand(QStringLiteral("sbOverPay"));
    EXPECT_TRUE(boxes_.isEmpty()) << (boxes_.isEmpty() ? 0 : boxes_.front());
    EXPECT_TRUE(creditGone);
    // The two rows point at each other: the sale gets the credit's number in CNNo, and the credit
    // row names the sale in CNfrom with -7.00 paid. The register goes from 7.00 back to zero.
    EXPECT_GT(scalar(d(), "SELECT CNNo FROM BookedPayments WHERE ID = ?", {sale}).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM BookedPayments WHERE CNfrom = ?", {sale})), m("-7.00"));
    EXPECT_EQ(registered(), Money());
}

TEST_F(PaymentsOverviewWindowTest, ASalesRowShowsItsOrderLinesAndTheReasonOfAReturn) {
    const int sale = bookCashSale();
    const int topUp = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt() + 1;
    // A closed payment that is no sale, written straight into the table. It is dated yesterday and
    // so comes after the sale in the list despite its higher ID.
    execSql(d(), "INSERT INTO BookedPayments (ID, PersNo, Type, PaymentStatus, PaymentMethod, AmountInclVat, AmountPaid, Date) "
                 "VALUES (?, ?, 2, 1, 1, 20, 20, ?)",
            {topUp, kMember, QDate::currentDate().addDays(-1)});
    execSql(d(), "INSERT INTO Returns (ID, Reason) VALUES (3, 'Broken bottle')");
    // The reason hangs on the order, not on the payment, so the order is reached through the
    // payment's SubsOrderNo.
    execSql(d(), "UPDATE Orders SET \"return\" = 3 WHERE OrderNo = (SELECT SubsOrderNo FROM BookedPayments WHERE ID = ?)", {sale});
    TfrmMain& main = start(kMember);
    struct Seen {
        bool panel = false, memo = false;
        int lines = -1;
        QString product, reason;
    } onSale, onTopUp;
    whenShown<TfrmOverPay>([&](TfrmOverPay& overview) {
        for (size_t r = 0; r < overview.rows().size(); ++r) {
            // Selecting the row makes the form refill its order panel, so the widgets must be read
            // after this and before the next row is chosen.
            overview.dbgPay->setCurrentCell(int(r), 0);
            Seen& s = overview.rows()[r].id == sale ? onSale : onTopUp;
            s.panel = !overview.pnLines->isHidden();
            s.memo = !overview.meReturn->isHidden();
            s.lines = overview.dbgLines->rowCount();
            // Guards against an empty cell, for which item() returns null.
            if (s.lines > 0 && overview.dbgLines->item(0, 0)) s.product = overview.dbgLines->item(0, 0)->text();
            s.reason = overview.meReturn->toPlainText();
        }
        overview.bbClose->click();
    });
    main.runCommand(QStringLiteral("sbOverPay"));
    EXPECT_TRUE(onSale.panel);
    EXPECT_EQ(onSale.lines, 1);
    EXPECT_EQ(onSale.product, "Water");
    EXPECT_TRUE(onSale.memo);
    EXPECT_EQ(onSale.reason, "Broken bottle");
    EXPECT_FALSE(onTopUp.panel);
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(PaymentsOverviewWindowTest, TheListPrintsTheMembersPaymentsUnderHisName) {
    // The printed text is read back with an external program; without it there is nothing to
    // compare, so the test is skipped.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    bookCashSale();
    TfrmMain& main = start(kMember);
    QString previewed;
    OverviewReport report;
    whenShown<TfrmOverPay>([&](TfrmOverPay& overview) {
        // Armed before the print button is clicked, so that the preview is closed and its name
        // noted while the click is still running.
        closeNextPreview(previewed);
        overview.btPrintOverview->click();
        // Built while the form is open, because its rows go with it.
        report = BuildOverviewReport(QStringLiteral("Ann Other"), overview.rows());
        overview.bbClose->click();
    });
    main.runCommand(QStringLiteral("sbOverPay"));
    EXPECT_EQ(previewed, "QROverPay");
    // The same report is written to a PDF of its own. The preview check covers which report the
    // button opens, and this one covers what ends up on paper.
    TableReport table;
    table.title = report.title;
    table.headers = report.headers;
    table.rows = report.rows;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("overview.pdf"));
    ASSERT_TRUE(WriteTableReportPdf(table, pdf));
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    for (const QString& expected : {GetCaption(163) + QStringLiteral(": Ann Other"), GetCaption(170), GetCaption(136), GetCaption(406),
                                    GetCaption(320), FormatMoney(m("7.00"))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(PaymentsOverviewWindowTest, TheManualDeskShowsWhatTheMemberFoundBoughtToday) {
    bookCashSale();
    // The window starts on a different member, so the single row below has to come from the member
    // the desk looked up and not from the one the main window shows.
    TfrmMain& main = start(4);
    TfrmManAccess* desk = openDesk(main, "1010");
    ASSERT_NE(desk, nullptr);
    int rows = -1;
    whenShown<TfrmTodayList>([&](TfrmTodayList& today) {
        rows = today.dxDBGrid->rowCount();
        today.bbClose->click();
    });
    desk->findChild<QPushButton*>(QStringLiteral("bbtodayProd"))->click();
    EXPECT_EQ(rows, 1);
    desk->close();
}

}  // namespace
