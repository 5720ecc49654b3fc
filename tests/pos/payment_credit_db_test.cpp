// The payment screen in credit mode: opened on a paid sale it shows minus what the credit pays
// out (a split sale whole) and the member, and the method picked books the credit through the
// ledger (its order, its rows, the drawer or the club card); a refused credit shows nothing booked.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "ledger/payment_corrections.h"
#include "pos/payment_service.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kCard = 10;
const QDate kDay(2026, 5, 4);

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class PaymentCreditTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = 2;
        CurrentUser().Number = 7;
        setFixedPayMethod(d(), kCard, "Card");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount) VALUES (?, 'Ann', 'Other', 5)", {kMember});
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kDay);
        NewOrder o;
        o.PersNo = kMember;
        o.SaleDate = kDay;
        o.POS = 2;
        o.PaymentMethod = kCard;
        o.SalesDay = salesDay_;
        OrderLineInput l;
        l.ProductName = QStringLiteral("Water");
        l.Amount = 2;
        l.Price = m("15.00");
        l.PriceInclVAT = m("30.00");
        l.VATproc = 21;
        o.lines.push_back(l);
        orderNo_ = WriteOrder(*data_, o).OrderNo;
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    int part(int method, const char* amount) {
        namespace bp = tbl::BookedPayments;
        return insertRow(*data_, bp::TABLE,
                         {{bp::PersNo, kMember}, {bp::Type, ptPRODUCT}, {bp::SubsOrderNo, orderNo_}, {bp::PaymentStatus, psCLOSED},
                          {bp::PaymentMethod, method}, {bp::AmountInclVat, m("30.00").toVariant()}, {bp::AmountPaid, m(amount).toVariant()},
                          {bp::Salesday, salesDay_}, {bp::Pos, 2}, {bp::Name, "Water"}})
            .toInt();
    }
    PaymentSession creditScreen(int id) {
        PaymentSession s = CreditPayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, kMember, false), id, {});
        s.service->attach(&s.screen);
        return s;
    }
    Money money(const char* sql) const { return Money::fromVariant(scalar(d(), sql)); }
    Money registered() const { return money("SELECT Registered FROM cashreg"); }

    int salesDay_ = 0;
    int orderNo_ = 0;
};

TEST_P(PaymentCreditTest, TheCashKeyPaysTheWholeSaleBackOnce) {
    part(kCard, "18.00");
    const int cash = part(pmCash, "12.00");
    PaymentSession s = creditScreen(cash);
    EXPECT_TRUE(s.screen.CreditMode);
    EXPECT_EQ(s.screen.BookedPaymentRow, cash);
    EXPECT_EQ(s.screen.Kind, ptPRODUCT);
    EXPECT_EQ(s.screen.Amount, m("-30.00"));
    EXPECT_EQ(s.screen.clientName, QStringLiteral("Ann Other"));
    EXPECT_FALSE(s.screen.buttons.invoiceVisible);

    s.screen.fcSBCashClick();
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE CNfrom > 0"), m("-30.00"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE CNNo > 0").toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Orders").toInt(), 2);
    EXPECT_EQ(registered(), m("-30.00"));

    // Credited: a second screen has nothing to pay out and its key books nothing.
    PaymentSession again = creditScreen(cash);
    EXPECT_EQ(again.screen.Amount, Money());
    again.screen.amountCashText = QStringLiteral("-12.00");
    again.screen.fcSBCashClick();
    EXPECT_FALSE(again.screen.Booked);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 4);
}

TEST_P(PaymentCreditTest, TheClubCardKeyPaysTheCreditOntoTheMembersCard) {
    const int card = part(kCard, "30.00");
    PaymentSession s = creditScreen(card);
    s.screen.fcSBClubcardClick();
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_EQ(money("SELECT Amount FROM Members"), m("35.00"));
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments WHERE CNfrom > 0").toInt(), pmCLUBCARD);
    EXPECT_EQ(registered(), Money());
}

VELDESK_INSTANTIATE_ENGINES(PaymentCreditTest);

}  // namespace
