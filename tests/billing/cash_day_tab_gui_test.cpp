// The pay control window's cash tab: shown only after the overview access code; a day's bookings
// with cash chosen, narrowed to or without take-away, moved a day at a time, a product sale's
// order lines, and a booking's method corrected from the tab.
#include "billing/ui/cash_day_tab.h"
#include "billing/ui/pay_control_form.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kCard = 4;  // a card terminal

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Handed to the window through hooks(), so the tests do not depend on the clock.
const QDate kToday(2026, 3, 14);

// Three bookings on kToday (cash 5 with an order, card 8, cash take-away 3) and one of 20 in cash
// the day before, all in one open session. Each booking has its own name, since the tests tell
// rows apart by names().
class CashDayTabTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // Records the number of each message box and answers 1 in place of a dialog, which would
        // wait for a user. The lambda holds this, so TearDown has to clear the presenter before
        // the fixture is gone.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return 1;
        });
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (10, 'Jansen', 'Jan', 4711)");
        salesDay_ = OpenCashSession(*data_, 1, 7, Money(), kToday);
        execSql(d(), "INSERT INTO Orders (OrderNo) VALUES (501)");
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductName, Amount, PriceInclVAT) VALUES (501, 'Cola', 2, 5.00)");
        // Order 501 ties the sale to the line in OrdersList that DBGrid3 shows; the other bookings
        // pass 0, no order.
        sale_ = book(10, pmCash, 5, 501, false, kToday, "Cola");
        book(0, kCard, 8, 0, false, kToday, "Card sale");
        book(0, pmCash, 3, 0, true, kToday, "Take-away");
        // 5 + 3, the two cash bookings of the day; the card sale does not count.
        AddToRegistered(*data_, salesDay_, Money::fromUnits(8));  // today's cash in the till
        book(0, pmCash, 20, 0, false, kToday.addDays(-1), "Yesterday");
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    int book(int persNo, int method, int paid, int order, bool takeAway, const QDate& day, const char* name) {
        NewBookedPayment b;
        b.PersNo = persNo;
        b.Date = day;
        b.Type = kBookedProduct;
        b.SubsOrderNo = order;
        b.Name = QString::fromLatin1(name);
        b.PaymentStatus = 1;
        b.PaymentMethod = method;
        b.Salesday = salesDay_;
        b.AmountInclVat = b.AmountPaid = Money::fromUnits(paid);
        return AppendBookedPaymentWith(*data_, b, {{QStringLiteral("TakeAway"), takeAway ? 1 : 0}});
    }
    PayControlHooks hooks(bool access) {
        PayControlHooks h;
        h.today = kToday;
        // access is captured by value because the hook is called after this function has returned.
        h.overviewAccess = [access] { return access; };
        return h;
    }
    static QStringList names(const CashDayTab& tab) {
        QStringList out;
        // In this function m is the model and hides the Money helper of the same name.
        const QAbstractItemModel* m = tab.dxDBTrans->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
        return out;
    }
    std::vector<int> shown;
    int salesDay_ = 0, sale_ = 0;
};

}  // namespace

TEST_P(CashDayTabTest, WithoutTheAccessCodeTheTabIsNotShownAndReadsNothing) {
    TfrmPayControl form(*data_, hooks(false));
    form.show();
    ASSERT_TRUE(form.tsCashTrans);
    EXPECT_FALSE(form.PC->isTabVisible(form.PC->indexOf(form.tsCashTrans)));
    EXPECT_EQ(form.tsCashTrans->dxDBTrans->model()->rowCount(), 0);
}

TEST_P(CashDayTabTest, TheDaysCashBookingsNarrowedMovedAndTheSalesOrderLines) {
    TfrmPayControl form(*data_, hooks(true));
    form.show();
    CashDayTab& tab = *form.tsCashTrans;
    ASSERT_TRUE(form.PC->isTabVisible(form.PC->indexOf(&tab)));
    EXPECT_EQ(tab.dxDBTrans->model()->rowCount(), 0);  // nothing read before the tab is shown
    // Making the tab current is what loads it; it starts on the day from the hooks and on cash.
    form.PC->setCurrentWidget(&tab);

    // Today, cash: the sale and the take-away.
    EXPECT_EQ(tab.DTP->date(), kToday);
    EXPECT_EQ(tab.DBCBpaymethod->currentData().toInt(), pmCash);
    EXPECT_EQ(names(tab), (QStringList{"Cola", "Take-away"}));
    EXPECT_EQ(tab.dxDBTrans->model()->index(0, 1).data().toString(), "4711");
    EXPECT_EQ(tab.edTot->text(), FormatMoney(Money::fromUnits(8)));
    // The sale's order lines.
    EXPECT_FALSE(tab.DBGrid3->isHidden());
    ASSERT_EQ(tab.DBGrid3->model()->rowCount(), 1);
    EXPECT_EQ(tab.DBGrid3->model()->index(0, 0).data().toString(), "Cola");
    // Row 1 is the take-away, booked with order 0, so moving to it hides the order grid.
    tab.dxDBTrans->setCurrentIndex(tab.dxDBTrans->model()->index(1, 0));
    EXPECT_TRUE(tab.DBGrid3->isHidden());  // no order

    // The buttons are indexed 0 all, 1 without take-away, 2 take-away only; with cash chosen the
    // totals are 8, 5 and 3.
    tab.rgshowItems[1]->click();
    EXPECT_EQ(names(tab), QStringList{"Cola"});
    EXPECT_EQ(tab.edTot->text(), FormatMoney(Money::fromUnits(5)));
    tab.rgshowItems[2]->click();
    EXPECT_EQ(names(tab), QStringList{"Take-away"});
    EXPECT_EQ(tab.edTot->text(), FormatMoney(Money::fromUnits(3)));
    tab.rgshowItems[0]->click();
    tab.BitBtn4->click();  // every method
    EXPECT_EQ(names(tab), (QStringList{"Cola", "Card sale", "Take-away"}));

    tab.fcWeekMinus->click();
    EXPECT_EQ(tab.DTP->date(), kToday.addDays(-1));
    EXPECT_EQ(names(tab), QStringList{"Yesterday"});
    tab.fcWeekPlus->click();
    EXPECT_EQ(tab.DTP->date(), kToday);
    // Three rows, not two: the choice of every method has survived the step back and forth.
    EXPECT_EQ(names(tab).size(), 3);
}

TEST_P(CashDayTabTest, ABookingsMethodIsCorrectedFromTheTabUntilItsSessionIsClosed) {
    TfrmPayControl form(*data_, hooks(true));
    form.show();
    CashDayTab& tab = *form.tsCashTrans;
    form.PC->setCurrentWidget(&tab);
    ASSERT_EQ(names(tab).first(), "Cola");
    // Works on the current row, which after loading is the first, the cola sale.
    tab.btChange->click();
    ASSERT_FALSE(tab.DBCBChange->isHidden());
    // Methods with books of their own are not offered.
    for (const int own : {pmCLUBCARD, pmMONTHLY, pmBASKET}) EXPECT_EQ(tab.DBCBChange->findData(own), -1) << own;
    tab.DBCBChange->setCurrentIndex(tab.DBCBChange->findData(kCard));
    // Setting an index in code is not a user's pick, for which Qt emits activated, so the handler
    // is called directly.
    tab.DBCBChangeClick();
    EXPECT_TRUE(tab.DBCBChange->isHidden());
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE ID = ?", {sale_}).toInt(), kCard);
    // 8 in the till less the 5 of the sale that is now on card.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_})), m("3.00"));
    // The list stays as loaded until the next load.
    EXPECT_EQ(names(tab), (QStringList{"Cola", "Take-away"}));
    EXPECT_TRUE(shown.empty());

    // Closes the session directly in the table while the tab stays open, so the next correction is
    // refused although the chooser still opens.
    execSql(d(), "UPDATE cashreg SET Status = 0, ZDay = SalesDay WHERE SalesDay = ?", {salesDay_});
    tab.btChange->click();
    tab.DBCBChange->setCurrentIndex(tab.DBCBChange->findData(pmCash));
    tab.DBCBChangeClick();
    EXPECT_EQ(shown, std::vector<int>{5722});
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE ID = ?", {sale_}).toInt(), kCard);
}

TEST_P(CashDayTabTest, TheDaysListIsSavedAsAWorkbook) {
    TfrmPayControl form(*data_, hooks(true));
    form.show();
    CashDayTab& tab = *form.tsCashTrans;
    form.PC->setCurrentWidget(&tab);
    QTemporaryDir dir;
    const QString path = dir.filePath("cash.xlsx");
    // Supplies the path in place of a file dialog.
    tab.askExportFile = [&path] { return path; };
    tab.actExcel->trigger();
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    // The workbook follows the tab's list, cash on kToday: neither the card sale nor yesterday's
    // booking is in it.
    ASSERT_EQ(book[0].rows.size(), 3u);  // titles and the two cash bookings
    EXPECT_EQ(book[0].rows[0][2].value, GetCaption(406));
    EXPECT_EQ(book[0].rows[1][0].value, "Cola");
    EXPECT_EQ(book[0].rows[1][1].value, "4711");
    // The amount is stored as the number 5 with a two-decimal format, not as the text 5.00, so the
    // workbook can calculate with it.
    EXPECT_EQ(book[0].rows[1][2].value, "5");
    EXPECT_EQ(book[0].rows[1][2].format, "0.00");
    EXPECT_EQ(book[0].rows[2][0].value, "Take-away");
}

VELDESK_INSTANTIATE_ENGINES(CashDayTabTest);
