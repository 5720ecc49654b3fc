// The payments overview's corrections as the desk asks for them, under the offscreen platform:
// the credit opens the payment screen on minus the sale and its cash key pays it back; the
// unbooking asks message 106 and a No writes nothing; the write-off asks first; a user without
// the right is told so before anything is asked.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "ledger/payment_corrections.h"
#include "pos/ui/payment_corrections_ui.h"
#include "pos/ui/payment_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

class PaymentCorrectionsGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Pos = 2;
        CurrentUser().Number = 7;
        CurrentUser().AccessLevel = 3;
        setFixedPayMethod(d(), 1, "Cash");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount) VALUES (21, 'Ann', 'Other', 0)");
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    }
    int paid(int type, int object, double amount, int status = psCLOSED) {
        namespace bp = tbl::BookedPayments;
        return insertRow(*data_, bp::TABLE,
                         {{bp::PersNo, 21}, {bp::Type, type}, {bp::SubsOrderNo, object}, {bp::PaymentStatus, status},
                          {bp::PaymentMethod, pmCash}, {bp::AmountInclVat, amount}, {bp::AmountPaid, status == psCLOSED ? amount : 0.0},
                          {bp::Salesday, salesDay_}, {bp::Pos, 2}, {bp::Name, "paid"}})
            .toInt();
    }
    Money registered() const {
        return Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}));
    }
    int rows() const { return scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(); }
    int salesDay_ = 0;
};

}  // namespace

TEST_F(PaymentCorrectionsGuiTest, TheCreditOpensThePaymentScreenOnMinusTheSaleAndCashPaysItBack) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    NewOrder o;
    o.PersNo = 21;
    o.SaleDate = QDate::currentDate();
    o.POS = 2;
    o.PaymentMethod = pmCash;
    o.SalesDay = salesDay_;
    OrderLineInput l;
    l.ProductName = QStringLiteral("Water");
    l.Amount = 2;
    l.Price = RoundToCents(3.5);
    l.PriceInclVAT = RoundToCents(7);
    l.VATproc = 21;
    o.lines.push_back(l);
    const int id = paid(ptPRODUCT, WriteOrder(*data_, o).OrderNo, 7);
    QString shown;
    QTimer::singleShot(0, [&shown] {
        TfrmCashPay* pay = TfrmCashPay::current();
        if (!pay) return;
        shown = pay->neAmountCash->text() + '|' + pay->edName->text();
        QTest::mouseClick(pay->fcSBCash, Qt::LeftButton);
        if (pay->isVisible()) QTest::mouseClick(pay->sbClose, Qt::LeftButton);
    });
    EXPECT_TRUE(AskAndCreditPayment(nullptr, *data_, ws(), id));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("-7"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Ann Other"))) << shown.toStdString();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(registered(), RoundToCents(-7));
    EXPECT_GT(scalar(d(), "SELECT CNNo FROM BookedPayments WHERE ID = ?", {id}).toInt(), 0);
    // Credited: the key is refused with a message, nothing more is written.
    const int before = rows();
    EXPECT_FALSE(AskAndCreditPayment(nullptr, *data_, ws(), id));
    EXPECT_EQ(boxes, std::vector<int>{kMsgCannotCredit});
    EXPECT_EQ(rows(), before);
}

TEST_F(PaymentCorrectionsGuiTest, UnbookAndWriteOffAskFirstAndNeedTheRight) {
    const int topUp = paid(cCARD, 1, 20);
    const int open = paid(ptPRODUCT, 0, 12, psOPENED);
    std::vector<MessageBoxPlan> boxes;
    int answer = kNo;
    recordBoxes(boxes, [&answer](const MessageBoxPlan&) { return answer; });
    EXPECT_FALSE(AskAndUnbookPayment(nullptr, *data_, ws(), topUp));
    EXPECT_FALSE(AskAndWriteOffPayment(nullptr, *data_, ws(), open));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].number, kMsgConfirmUnbook);
    EXPECT_EQ(boxes[1].number, kMsgConfirmWriteOff);
    EXPECT_EQ(rows(), 2);

    answer = kYes;
    EXPECT_TRUE(AskAndUnbookPayment(nullptr, *data_, ws(), topUp));
    EXPECT_TRUE(AskAndWriteOffPayment(nullptr, *data_, ws(), open));
    EXPECT_EQ(rows(), 3);  // the top-up's reversal; the write-off books no money
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Amount FROM Members WHERE Number = 21")), RoundToCents(-20));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM UnBook").toInt(), 2);

    boxes.clear();
    CurrentUser().AccessLevel = 1;
    const int other = paid(cMINCARD, 1, 5);
    EXPECT_FALSE(AskAndUnbookPayment(nullptr, *data_, ws(), other));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].number, kMsgCorrectionNotAllowed);
}
