// The balance and the dues tabs of the pay control window, opened from the main window: a balance
// built, its footer summed, a member without an account named, the balance saved as a workbook and
// read back; the dues built, filtered by how they are paid, and a basket purchase's sale lines.
#include "billing/ui/billing_frame_module.h"

#include "billing/ui/balance_tab.h"
#include "billing/ui/dues_tab.h"
#include "billing/ui/overview_grids.h"
#include "billing/ui/pay_control_form.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the billing module inside a real main window. SetUp builds the window and the context and
// installs the module in both, inPayControl drives the modal form, and each message box ends up in
// `shown` and `texts` instead of on the screen.
class BalanceDuesTabsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only marks the test and returns here, so this method has to
        // leave by itself before it uses data_.
        if (IsSkipped()) return;
        // Number and text of a box are stored at the same index of the two lists, and each box is
        // answered with 1. The lambda captures `this`, so TearDown has to take the presenter out
        // again before the fixture goes.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            texts << plan.text;
            return 1;
        });
        // The order counts: the context is made from the frame's commands, and the module is
        // installed with that context.
        frame = std::make_unique<TfrmMain>(*data_);
        context = std::make_unique<AppContext>(AppContext{*data_, ws(), CurrentUser(), member, frame->commands(), hooks, {}});
        module.install(*context);
        module.installWindow(*frame, *context);
    }
    void TearDown() override {
        // Reverse of SetUp: the context was made from the frame's commands and the frame was built
        // on *data_, so both go before the base class tears the data down.
        context.reset();
        frame.reset();
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    // Opens the pay control from the main window, runs `work` on it and closes it.
    void inPayControl(const std::function<void(TfrmPayControl&)>& work) {
        // Counts the forms that were driven. Without the check at the end, a window that did not
        // open would let the test pass with none of the expectations in `work` having run.
        int opened = 0;
        QTimer driver;
        // The command does not return while the modal form is open, so the work is done from a
        // timer that fires inside the form's own event loop. A tick that finds no pay control as
        // the active modal window does nothing, and the next one, 20 ms later, looks again.
        QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
            auto* form = qobject_cast<TfrmPayControl*>(QApplication::activeModalWidget());
            if (!form) return;
            // Stopped before `work` runs: an event loop started in there would otherwise let the
            // timer fire and enter `work` a second time.
            driver.stop();
            ++opened;
            work(*form);
            // Ends the modal loop so that the command returns. A failed ASSERT in `work` leaves
            // only that lambda, so the form is closed in that case too.
            form->bbClose->click();
        });
        driver.start(20);
        frame->commands().run(QStringLiteral("msPayCont"));
        driver.stop();
        EXPECT_EQ(opened, 1);
    }
    std::vector<int> shown;
    QStringList texts;
    MemberContext member;
    LoginHooks hooks;
    std::unique_ptr<TfrmMain> frame;
    std::unique_ptr<AppContext> context;
    BillingFrameModule module;
};

// Reads the display text, so amounts are compared in the form the grid shows them.
QString cellText(const QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

}  // namespace

TEST_P(BalanceDuesTabsTest, ABalanceIsBuiltSummedAndSavedAsAWorkbook) {
    const QDate today = QDate::currentDate();
    // The number of row 1 is put before a member's IDMethod: '4' and 12 give account 412. For
    // member 6 it would be 4999999999, more than the 2147483647 a 32-bit integer holds. Row 2
    // gives 8000, the account of the payment without a member.
    execSql(d(), "INSERT INTO BalanceBkNr (Nr, BkNr) VALUES (1, '4'), (2, '8000')");
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (5, 'Jansen', 'Jan', 12), (6, 'Vries', 'Anna', 999999999)");
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name) VALUES (1, 'Squash')");
    // 121 including 21% VAT is 100 without it. With 21 paid, 100 of the 121 is still open.
    execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartDate, EndDate, PriceInclVat, VATPercent, Amountpaid) "
                 "VALUES (5, 1, ?, ?, 121, 21, 21)",
            {today.addMonths(-2), today.addMonths(1)});
    // PersNo 0 is a payment that belongs to no member. The other payment is member 6's, who gets
    // no account, so its 3.67 must not turn up in the totals.
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, \"date\", Name, AmountInclVat, AmountPaid, AmountExclVat, AmountVAT) "
                 "VALUES (0, 0, ?, 'Day ticket', 8, 8, 7.34, 0.66), (6, 0, ?, 'Towel', 4, 4, 3.67, 0.33)",
            {today.addDays(-3), today.addDays(-3)});
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("balance.xlsx");

    inPayControl([&](TfrmPayControl& form) {
        ASSERT_NE(form.tsBalance, nullptr);
        EXPECT_EQ(form.PC->tabText(form.PC->indexOf(form.tsBalance)), GetCaption(1726));
        form.PC->setCurrentWidget(form.tsBalance);
        BalanceTab& tab = *form.tsBalance;
        // Twelve months back to today is what the tab starts with. The rows above, two months and
        // three days old, lie inside it, so the test sets no dates.
        EXPECT_EQ(tab.DTPfromBal->date(), today.addMonths(-12));
        EXPECT_EQ(tab.DTPToBal->date(), today);
        tab.btmakebalance->click();
        ASSERT_EQ(tab.dxDBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(cellText(tab.dxDBGrid1, 0, 0), "412");
        EXPECT_EQ(cellText(tab.dxDBGrid1, 0, 2), "Squash");
        EXPECT_EQ(cellText(tab.dxDBGrid1, 1, 0), "8000");
        EXPECT_EQ(cellText(tab.dxDBGrid1, 1, 1), GetCaption(443));
        // 100 for the membership and 7.34 for the day ticket; 111.01 would mean that the skipped
        // member's 3.67 was counted.
        EXPECT_EQ(tab.dxDBGrid1Footer->sum(5), FormatMoney(Money::fromDouble(107.34)));
        // The membership leaves 121 - 21 = 100, the day ticket 8 - 8 = 0.
        EXPECT_EQ(tab.dxDBGrid1Footer->sum(9), FormatMoney(Money::fromUnits(100)));
        // The member whose account is too long for a number is named.
        ASSERT_EQ(shown, std::vector<int>{kMsgBalanceMembersSkipped});
        EXPECT_TRUE(texts[0].contains("Anna Vries")) << texts[0].toStdString();
        // Stands in for the question where to save, so that no file dialog waits for an answer
        // during the test.
        tab.askExportFile = [path] { return path; };
        tab.bbExport->click();
    });

    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    // The header and the two accounts; the grid's footer is not written as a row.
    ASSERT_EQ(book[0].rows.size(), 3u);
    EXPECT_EQ(book[0].rows[0][0].value, "BkNr");
    EXPECT_EQ(book[0].rows[0][9].value, "Difference");
    EXPECT_EQ(book[0].rows[1][0].value, "412");
    EXPECT_EQ(book[0].rows[1][3].format, "yyyy-mm-dd");
    EXPECT_EQ(book[0].rows[1][4].format, "yyyy-mm-dd");
    // The cell holds the bare number and the two decimals come from its format, unlike the grid,
    // where the amount is already formatted text.
    EXPECT_EQ(book[0].rows[1][5].value, "100");
    EXPECT_EQ(book[0].rows[1][5].format, "0.00");
    EXPECT_EQ(book[0].rows[1][9].value, "100");
    EXPECT_EQ(book[0].rows[2][1].value, GetCaption(443));
    EXPECT_EQ(book[0].rows[2][5].value, "7.34");

    // Opened again, the tab shows the balance this copy built.
    inPayControl([&](TfrmPayControl& form) { EXPECT_EQ(form.tsBalance->dxDBGrid1->model()->rowCount(), 2); });
}

TEST_P(BalanceDuesTabsTest, TheDuesAreBuiltFilteredByHowTheyArePaidAndShowABasketPurchasesSale) {
    const QDate today = QDate::currentDate();
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (5, 'Jansen', 'Jan', 12), (6, 'Bakker', 'Piet', 3)");
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name) VALUES (1, 'Squash')");
    // 50 due and 20 paid leave 30. Five days ago lies within the month the tab starts with.
    execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartPayDate, AmountInclVat2, Amountpaid) VALUES (5, 1, ?, 50, 20)",
            {today.addDays(-5)});
    execSql(d(), "INSERT INTO Orders (OrderNo) VALUES (31)");
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VATproc, VAT) "
                 "VALUES (31, 'Cola', 2, 5, 4.13, 21, 0.87)");
    // SubsOrderNo 31 ties this payment to the order above, and that is how its Cola line is found.
    // Nothing is paid, so the whole 5 is open.
    execSql(d(), "INSERT INTO BookedPayments (PersNo, \"date\", PaymentStatus, PaymentMethod, AmountInclVat, AmountPaid, Name, "
                 "SubsOrderNo, Type) VALUES (6, ?, 0, 777, 5, 0, 'Drinks', 31, 0)",
            {today.addDays(-2)});

    inPayControl([&](TfrmPayControl& form) {
        ASSERT_NE(form.tsDuesOverview, nullptr);
        EXPECT_EQ(form.PC->tabText(form.PC->indexOf(form.tsDuesOverview)), GetCaption(1518));
        form.PC->setCurrentWidget(form.tsDuesOverview);
        DuesTab& tab = *form.tsDuesOverview;
        EXPECT_EQ(tab.DTPFrom5->date(), today.addMonths(-1));
        // The first entry filters nothing: both rows are listed after the build.
        EXPECT_EQ(tab.cbPaymethod->currentIndex(), 0);
        tab.bbselect1->click();
        QTableView* grid = tab.dxDBOver;
        ASSERT_EQ(grid->model()->rowCount(), 2);
        // By client name: Bakker's basket purchase, then Jansen's membership.
        EXPECT_EQ(cellText(grid, 0, 1), "Bakker Piet");
        EXPECT_EQ(cellText(grid, 0, 7), GetCaption(142));
        EXPECT_EQ(cellText(grid, 1, 2), "Squash");
        EXPECT_EQ(cellText(grid, 1, 6), FormatMoney(Money::fromUnits(30)));
        // 5 for the basket purchase and 30 for the membership.
        EXPECT_EQ(tab.dxDBOverFooter->sum(6), FormatMoney(Money::fromUnits(35)));
        // The first row is current: its sale's lines are shown.
        EXPECT_FALSE(tab.DBGrid5->isHidden());
        EXPECT_EQ(cellText(tab.DBGrid5, 0, 0), "Cola");
        // The membership has no sale behind it, so the lower grid goes away as soon as its row
        // becomes current. isHidden reads the grid's own state, whatever its parents show.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        EXPECT_TRUE(tab.DBGrid5->isHidden());

        // Choosing an entry is enough to filter the rows; the build button is not clicked again.
        tab.cbPaymethod->setCurrentIndex(2);  // cash: PM = 0
        ASSERT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(cellText(grid, 0, 2), "Drinks");
        // Going straight from cash to bank brings the membership back, so the filter works on all
        // the rows built and not on those the last choice left.
        tab.cbPaymethod->setCurrentIndex(1);  // bank: PM = 1
        ASSERT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(cellText(grid, 0, 2), "Squash");
    });
    // Neither the build nor the filters may put up a message box.
    EXPECT_TRUE(shown.empty());
}

VELDESK_INSTANTIATE_ENGINES(BalanceDuesTabsTest);
