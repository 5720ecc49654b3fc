// The change of payment method from the cash register, under the offscreen platform: the T key
// lists the day's card sale, the cashier picks cash for it, and the sale is booked over to cash
// in the open session; a user without the right is told so and sees no list.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "ledger/payment_corrections.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/cash_register_module.h"
#include "pos/ui/change_pay_method_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// SetUp registers this number under the name "Card". The order, the payment row and the queries
// share it, so a change here moves them all together.
constexpr int kCard = 4;

// Each test logs in itself before calling openRegisterWithCardSale(), because the right is what
// differs: logIn(3, 3) reaches the list, logIn(3, 1) is refused.
class ChangePayMethodGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        addAnnAndBo();
        setFixedPayMethod(d(), kCard, QStringLiteral("Card"));
        CashRegisterProgramHooks& hooks = cashRegisterProgramHooks();
        // Answers a request for a cash session by opening one directly for point of sale 1 and
        // user 3, with nobody asked.
        hooks.openSession = [](TData& data, const std::optional<CashSession>&) {
            OpenCashSession(data, 1, 3, Money(), QDate::currentDate());
            return true;
        };
    }
    void TearDown() override {
        // The hooks are reached through a reference to shared state that outlives the fixture, so
        // a fresh value keeps this lambda out of later tests.
        cashRegisterProgramHooks() = CashRegisterProgramHooks();
        DeskWindowTest::TearDown();
    }
    // The register opened on an open session of point of sale 1 holding a card sale of 42.30 to
    // Ann; that sale's booked payment.
    TfrmCashRegister* openRegisterWithCardSale() {
        startProgram();
        // Set after startProgram(), since starting the program reads the workstation's settings
        // and would replace an earlier value.
        ws().Pos = 1;
        // Opened before the sale is written: the order, its payment and the later queries all need
        // this sales day.
        salesDay_ = OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
        NewOrder o;
        o.PersNo = 4;
        o.SaleDate = QDate::currentDate();
        o.POS = 1;
        o.PaymentMethod = kCard;
        o.SalesDay = salesDay_;
        OrderLineInput l;
        l.ProductName = QStringLiteral("Shake");
        l.Amount = 1;
        l.Price = l.PriceInclVAT = RoundToCents(42.3);
        l.VATproc = 21;
        o.lines.push_back(l);
        orderNo_ = WriteOrder(*data_, o).OrderNo;
        namespace bp = tbl::BookedPayments;
        // The row goes straight into the table, so no payment screen runs. SubsOrderNo ties it to
        // the order just written, and the returned ID lets the test find its reversal later.
        payment_ = insertRow(*data_, bp::TABLE,
                             {{bp::PersNo, 4}, {bp::Type, ptPRODUCT}, {bp::SubsOrderNo, orderNo_}, {bp::PaymentStatus, psCLOSED},
                              {bp::PaymentMethod, kCard}, {bp::AmountInclVat, 42.3}, {bp::AmountPaid, 42.3},
                              {bp::Salesday, salesDay_}, {bp::Pos, 1}, {bp::Name, "Shake"}})
                       .toInt();
        program_->mainWindow().findChild<QToolButton*>("atbCashReg")->click();
        return TfrmCashRegister::instance();
    }
    // Read afresh from the database on each call, for the fixture's own sales day.
    Money registered() const {
        return Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}));
    }

    QList<int> boxes_;
    int salesDay_ = 0;
    int orderNo_ = 0;
    int payment_ = 0;
};

}  // namespace

TEST_F(ChangePayMethodGuiTest, TheTKeyBooksTheDaysCardSaleOverToCash) {
    logIn(3, 3);
    TfrmCashRegister* reg = openRegisterWithCardSale();
    ASSERT_NE(reg, nullptr);
    ASSERT_TRUE(reg->shbT->isVisible());
    QStringList listed;
    QStringList methods;
    QStringList after;
    // Set up before the click on the T key, because the form is worked while that click is still
    // running; the lists are complete once it returns.
    whenShown<TfrmChangePayMethod>([&](TfrmChangePayMethod& form) {
        // Column 0 holds the order number and column 3 the method's name, so order 12 would read
        // "12|Card".
        for (int r = 0; r < form.dxPM->rowCount(); ++r) listed << form.dxPM->item(r, 0)->text() + '|' + form.dxPM->item(r, 3)->text();
        for (int i = 0; i < form.dbPaymethods->count(); ++i) methods << form.dbPaymethods->itemText(i);
        EXPECT_FALSE(form.dbPaymethods->isVisible());
        QTest::mouseClick(form.shbChange, Qt::LeftButton);
        EXPECT_TRUE(form.dbPaymethods->isVisible());
        // Looked up by the method's number rather than its text or position; findData gives -1
        // when cash is not offered.
        const int cash = form.dbPaymethods->findData(pmCash);
        ASSERT_GE(cash, 0);
        form.dbPaymethods->setCurrentIndex(cash);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends
        // it by hand.
        emit form.dbPaymethods->activated(cash);
        EXPECT_FALSE(form.dbPaymethods->isVisible());
        for (int r = 0; r < form.dxPM->rowCount(); ++r) after << form.dxPM->item(r, 3)->text();
        QTest::mouseClick(form.sbClose, Qt::LeftButton);
    });
    QTest::mouseClick(reg->shbT, Qt::LeftButton);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.size();
    EXPECT_EQ(listed, QStringList{QString::number(orderNo_) + QStringLiteral("|Card")});
    EXPECT_FALSE(methods.isEmpty());
    EXPECT_EQ(after.size(), 1);
    // The card sale stays; a card reversal and a cash row are booked in the open session.
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE ID = ?", {payment_}).toInt(), kCard);
    // CNfrom links the reversal to the original payment: 42.30 and its negative cancel out on the
    // card. Only the sign is checked here, not the amount.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE CNfrom = ? AND PaymentMethod = ? AND AmountPaid < 0",
                     {payment_, kCard})
                  .toInt(),
              1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PaymentMethod = ? AND AmountPaid > 0 AND Salesday = ?",
                     {pmCash, salesDay_})
                  .toInt(),
              1);
    // The 42.30 now counts in the session's registered amount.
    EXPECT_EQ(registered(), RoundToCents(42.3));
    // Unlike the payment row, which keeps the card, the order itself changes to cash.
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM Orders WHERE OrderNo = ?", {orderNo_}).toInt(), pmCash);
}

TEST_F(ChangePayMethodGuiTest, WithoutTheRightTheTKeyShowsNoList) {
    logIn(3, 1);
    TfrmCashRegister* reg = openRegisterWithCardSale();
    ASSERT_NE(reg, nullptr);
    QTest::mouseClick(reg->shbT, Qt::LeftButton);
    // Comparing the whole list also proves that no second message followed.
    EXPECT_EQ(std::vector<int>(boxes_.begin(), boxes_.end()), std::vector<int>{kMsgCorrectionNotAllowed});
    // Only the fixture's own payment is left; a change would have added a reversal and a cash row,
    // making three.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 1);
}
