// The register's sale paid through its dialog under the offscreen platform: the quick-cash key
// books the whole amount without showing the screen; a voucher paid above the amount asks
// message 4600 and gives the rest back in cash only after the yes.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/payment_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Pays one sale of 42.30 through PayRegisterSaleDialog and compares what it returns with the
// payment rows and the till in the test database. SetUp opens the cash session and fills the lines
// that sale_ points to, so the two tests differ just in how they pay. Where the dialog shows its
// form, the call does not return until the form closes; the second test therefore queues its
// clicks on a timer before it makes the call.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class PaymentDialogsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // Point of sale 2 and user 7 come back in OpenCashSession and in sale_.userNo. The three
        // must agree, or the payment would not belong to the session opened here.
        ws().Pos = 2;
        CurrentUser().Number = 7;
        setFixedPayMethod(d(), 1, "Cash");
        execSql(d(), "INSERT INTO PaymentMethods (ID, Name, Type, deleted) VALUES (40, 'Voucher', 5, ?)", {false});
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat) VALUES ('Water', 15, 21)");
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat) VALUES ('Coffee', 12.30, 6)");
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
        // The slots name their products by the ids 1 and 2, which match the table if water and
        // then coffee are the first products inserted.
        ProductSlot water;
        water.ProductId = 1;
        water.Name = QStringLiteral("Water");
        water.UnitPrice = m("15.00");
        water.Vat = 21;
        ProductSlot coffee = water;
        coffee.ProductId = 2;
        coffee.Name = QStringLiteral("Coffee");
        coffee.UnitPrice = m("12.30");
        coffee.Vat = 6;
        // Water twice and coffee once: 15.00 + 15.00 + 12.30 = 42.30, the amount both tests
        // expect.
        for (const ProductSlot& s : {water, water, coffee}) lines_.addProduct(s, {});
        sale_.lines = &lines_;
        sale_.userNo = 7;
        sale_.sessionDate = QDateTime(QDate::currentDate(), QTime(8, 0));
    }
    Money registered() const {
        return Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}));
    }

    SaleLines lines_;
    RegisterSale sale_;
    int salesDay_ = 0;
};

}  // namespace

TEST_F(PaymentDialogsTest, QuickCashBooksTheWholeSaleUnseen) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    const RegisterPayResult r = PayRegisterSaleDialog(*data_, sale_, true);
    EXPECT_TRUE(r.booked);
    EXPECT_GT(r.orderNo, 0);
    EXPECT_EQ(TfrmCashPay::current(), nullptr);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Type = 0 AND SubsOrderNo = ? AND AmountPaid = 42.30",
                     {r.orderNo}).toInt(),
              1);
    EXPECT_EQ(registered(), m("42.30"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PaymentDialogsTest, AVoucherAboveTheAmountGivesTheRestBackOnlyAfterYes) {
    // The order matters: No books nothing, so the Yes pass still starts from an empty
    // BookedPayments and an untouched till. The other way round, No would find the three rows of
    // Yes.
    for (const int answer : {7, 6}) {  // No, then Yes
        SCOPED_TRACE(answer);
        std::vector<MessageBoxPlan> boxes;
        recordBoxes(boxes, [answer](const MessageBoxPlan&) { return answer; });
        QTimer::singleShot(0, [] {
            TfrmCashPay* form = TfrmCashPay::current();
            ASSERT_NE(form, nullptr);
            form->neAmountReceived->setText(QStringLiteral("50.00"));
            if (const QByteArray shot = qgetenv("VELDESK_PAYMENT_SHOT"); !shot.isEmpty())
                form->grab().save(QString::fromLocal8Bit(shot));
            form->SpecButtons[0]->click();
            // After No the form is still open with nothing booked. Rejecting it ends the dialog's
            // event loop, without which the call below would not return.
            if (form->isVisible()) form->reject();
        });
        const RegisterPayResult r = PayRegisterSaleDialog(*data_, sale_, false);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].number, kMsgConfirmCashBack);
        EXPECT_TRUE(boxes[0].text.contains(FormatMoney(m("7.70")))) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Voucher")));
        EXPECT_EQ(r.booked, answer == 6);
        const int rows = scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt();
        EXPECT_EQ(rows, answer == 6 ? 3 : 0);
        // The voucher's 50.00 does not enter the till; the 7.70 handed out in cash does, as a
        // negative amount.
        EXPECT_EQ(registered(), answer == 6 ? m("-7.70") : Money());
    }
}
