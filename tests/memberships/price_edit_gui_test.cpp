// The price-edit dialog from the keyboard: the booked box only for level 4 and up, the invoice
// field only for a row on a document, a typed amount saved in the row's own split, and a row with
// money paid refused before the dialog opens.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/ui/price_edit_dialog.h"
#include "tests/support/desk_window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

namespace mp = tbl::MonthlyPayments;

// Drives the price-edit dialog against one stored, unpaid payment row of 50.00 and reads the table
// back afterwards. The row exists twice: the inserted record, which holds the split 41.32 + 8.68,
// and row_, the copy handed to the dialog, which a test can alter without touching the table.
// Message box numbers are collected in boxes_, and each box is answered with 1, so no test waits
// for a user. The access level is global state and is set before the form is built.
class PriceEditDialogTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 1; });
        row_.ID = insertRow(*data_, mp::TABLE,
                            {{mp::Type, 1}, {mp::OrderNoSubscrID, 7}, {mp::ClientID, 4}, {mp::PeriodVisit, 1},
                             {mp::ActDate, QDate(2026, 3, 1)}, {mp::AmountInclVAT, 50.0}, {mp::AmountExclvat, 41.32},
                             {mp::AmountVAT, 8.68}, {mp::AmountPaid, 0.0}, {mp::Booked, false}})
                      .toInt();
        row_.ActDate = QDate(2026, 3, 1);
        row_.AmountInclVAT = RoundToCents(50.0);
    }
    std::vector<int> boxes_;
    InscriptionPaymentRow row_;
};

TEST_F(PriceEditDialogTest, TypedAmountIsSavedInTheRowsSplit) {
    CurrentUser().AccessLevel = 3;
    TfrmEdPrice form(*data_, 4, row_);
    EXPECT_EQ(form.windowTitle(), GetCaption(777));
    EXPECT_EQ(form.bbSave->text(), GetCaption(29));
    EXPECT_EQ(form.bbClose->text(), GetCaption(92));
    EXPECT_EQ(form.chbBooked->text(), GetCaption(203));
    EXPECT_EQ(form.lbInvoice->text(), GetCaption(877));
    EXPECT_FALSE(form.chbBooked->isEnabled());
    // The form is never shown, so isVisible() would be false for every widget; isHidden() tells
    // whether the field itself was hidden.
    EXPECT_TRUE(form.edInvoice->isHidden());
    EXPECT_TRUE(form.lbInvoice->isHidden());
    // Typing replaces the selected text; without the selection 60.00 would be mixed into the
    // amount already there.
    form.edAmount->selectAll();
    QTest::keyClicks(form.edAmount, "60.00");
    form.bbSave->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    QSqlQuery q = execSql(data_->database(), "SELECT AmountExclvat, AmountVAT FROM MonthlyPayments WHERE ID = ?", {row_.ID});
    ASSERT_TRUE(q.next());
    // 60.00 * 41.32 / 50.00 = 49.584, so 49.58, which leaves 10.42 for the VAT. Dividing by 1.21
    // would give 49.59, so the pair shows that the stored proportion is used and not a rate.
    EXPECT_EQ(Money::fromVariant(q.value(0)), RoundToCents(49.58));
    EXPECT_EQ(Money::fromVariant(q.value(1)), RoundToCents(10.42));
}

TEST_F(PriceEditDialogTest, LevelFourMayBookAndTextThatIsNoAmountIsRefused) {
    CurrentUser().AccessLevel = 4;
    row_.Invoice = 3;
    row_.InvoiceStr = QStringLiteral("F 3/2026");
    TfrmEdPrice form(*data_, 4, row_);
    EXPECT_TRUE(form.chbBooked->isEnabled());
    EXPECT_FALSE(form.edInvoice->isHidden());
    EXPECT_EQ(form.edInvoice->text(), QStringLiteral("F 3/2026"));
    form.edAmount->clear();
    QTest::keyClicks(form.edAmount, "sixty");
    form.bbSave->click();
    EXPECT_EQ(boxes_, std::vector<int>{5481});
    QSqlQuery q = execSql(data_->database(), "SELECT AmountInclVAT FROM MonthlyPayments WHERE ID = ?", {row_.ID});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), RoundToCents(50.0));
}

TEST_F(PriceEditDialogTest, RowWithMoneyPaidIsRefusedBeforeTheDialog) {
    // Only row_ gets the cent. The stored row still has 0.0 paid, so the refusal has to come from
    // the row passed in.
    row_.AmountPaid = Money::fromCents(1);
    EXPECT_FALSE(EditPaymentRowPrice(*data_, 4, row_, nullptr));
    EXPECT_EQ(boxes_, std::vector<int>{125});
}

}  // namespace
