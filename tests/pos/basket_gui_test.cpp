// The member's basket paid through its dialog under the offscreen platform: the screen opens with
// every open item, the cash key pays them all; nothing open shows no screen.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/payment_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Each test starts at desk 2 as user 7, with a cash session already open and one member in debt.
// The session is dated with the real current date because the basket call under test takes no
// date.
class BasketDialogTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Pos = 2;
        CurrentUser().Number = 7;
        setFixedPayMethod(d(), 1, "Cash");
        // The balance of -5 is a club-card debt, so the member owes 5.00 before a test adds
        // anything.
        execSql(d(), "INSERT INTO Members (Number, Lastname, Amount) VALUES (?, 'Peeters', -5)", {kMember});
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    int salesDay_ = 0;
};

TEST_F(BasketDialogTest, CashPaysEveryOpenItemOfTheMember) {
    // Open here is 50 - 20 = 30.00; with the card debt of 5.00 the dialog must ask for 35.00.
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, ActDate, AmountExclvat, AmountVAT, AmountInclVAT, "
                 "AmountPaid, Booked) VALUES (1, 4, ?, 'Fitness', ?, 41.32, 8.68, 50, 20, ?)",
            {kMember, QDate::currentDate(), false});
    QString shown;
    // Queued before the paying call, which blocks while its dialog is open; the dialog's event
    // loop then runs this. A failed assertion leaves only the lambda, and `shown` stays empty.
    QTimer::singleShot(0, [&shown] {
        TfrmCashPay* form = TfrmCashPay::current();
        ASSERT_NE(form, nullptr);
        shown = form->neAmountCash->text();
        if (const QByteArray shot = qgetenv("VELDESK_BASKET_SHOT"); !shot.isEmpty()) form->grab().save(QString::fromLocal8Bit(shot));
        // 40.00 is handed over for 35.00 due, so the sums checked below must leave out the 5.00
        // change.
        form->neAmountReceived->setText(QStringLiteral("40.00"));
        form->fcSBCash->click();
        // Closing a dialog that is still open lets the paying call return, so a refused payment
        // fails the test instead of hanging it.
        if (form->isVisible()) form->reject();
    });
    EXPECT_TRUE(PayCurrentClientBasket(*data_, kMember));
    EXPECT_EQ(shown, FormatMoney(m("35.00")));
    EXPECT_TRUE(scalar(d(), "SELECT Booked FROM MonthlyPayments").toBool());
    EXPECT_EQ(money("SELECT Amount FROM Members WHERE Number = ?", {kMember}), Money());
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments"), m("35.00"));
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), m("35.00"));
    // Paid: the next basket is empty and shows no screen.
    EXPECT_FALSE(PayCurrentClientBasket(*data_, kMember));
    EXPECT_EQ(TfrmCashPay::current(), nullptr);
}

TEST_F(BasketDialogTest, NoPointOfSaleNoPayment) {
    // The session and the debt from the setup remain, so only the missing desk number can stop the
    // payment.
    ws().Pos = 0;
    EXPECT_FALSE(PayCurrentClientBasket(*data_, kMember));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 0);
}

}  // namespace
