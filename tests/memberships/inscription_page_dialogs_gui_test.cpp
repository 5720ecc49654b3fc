// The two questions of a close: the stop reason from the predefined texts of one group, and the
// stop date with its optional pay-back choice.
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "memberships/ui/stop_inscription_form.h"
#include "core/ui/ret_reason_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class CloseDialogsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 1; });
    }
    std::vector<int> boxes_;
};

TEST_F(CloseDialogsTest, TheReasonListHoldsOnlyItsGroupAndNoChoiceIsMinusOne) {
    execSql(data_->database(), "INSERT INTO Returns (GroupID, Reason) VALUES (2, 'Moved away'), (1, 'Broken'), (2, 'Injury')");
    TfrmRetReason form(*data_, 2);
    ASSERT_EQ(form.DBLookupComboBox1->count(), 2);
    EXPECT_EQ(form.DBLookupComboBox1->itemText(0), QStringLiteral("Injury"));
    QTimer::singleShot(0, &form, [&] { form.bbOK->click(); });
    form.exec();
    EXPECT_EQ(form.reasonId(), -1);  // OK without a choice
    form.DBLookupComboBox1->setCurrentIndex(1);
    QTimer::singleShot(0, &form, [&] { form.bbOK->click(); });
    form.exec();
    EXPECT_EQ(form.reasonId(), scalar(data_->database(), "SELECT ID FROM Returns WHERE Reason = 'Moved away'").toInt());
    QTimer::singleShot(0, &form, [&] { form.bbCancel->click(); });
    form.exec();
    EXPECT_EQ(form.reasonId(), -1);
}

TEST_F(CloseDialogsTest, TheStopDateIsOfferedAndAShownPayBackChoiceIsRequired) {
    TfrmStopInscr form(QDate(2027, 1, 5));
    EXPECT_EQ(form.stopDate(), QDate(2027, 1, 5));
    EXPECT_TRUE(form.rgPay->isHidden());
    form.setPayChoiceShown(true);
    form.bbOKClick();
    EXPECT_EQ(boxes_, std::vector<int>{117});
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.rbNoPayBack->setChecked(true);
    form.DTP->setDate(QDate(2027, 1, 15));
    form.bbOKClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.stopDate(), QDate(2027, 1, 15));
}

}  // namespace
