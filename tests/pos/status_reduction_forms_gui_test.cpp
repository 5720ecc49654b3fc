// The reduction dialog chooses a status only for a new row and refuses a second row of one
// status by message; the grid calculates a line's price from its reduction and saves every
// status at once.
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "pos/catalogue.h"
#include "pos/status_reductions.h"
#include "pos/ui/status_reduction_forms.h"
#include "tests/support/desk_window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

class StatusReductionForms : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Adult'), (2, 'Student'), (4, 'Senior')");
        type_ = InsertProductType(*data_, "Drinks");
        product_ = InsertProduct(*data_, {{"Type", type_}, {"Name", "Tonic"}, {"PriceInclVAT", 9.99}, {"Vat", 21.0}}, true);
    }
    int rows() { return scalar(d(), "SELECT COUNT(*) FROM StatRed WHERE ProdID = ?", {product_}).toInt(); }
    int type_ = 0, product_ = 0;
};

}  // namespace

TEST_F(StatusReductionForms, TheDialogChoosesAStatusOnlyForANewRowAndStoresItsBands) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmReductionProd add(*data_, product_, type_, 0);
    EXPECT_TRUE(add.Status->isEnabled());
    ASSERT_EQ(add.Status->count(), 3);
    add.Status->setCurrentIndex(add.Status->findData(2));
    add.Reduction->setText("10");
    add.From[1]->setText("15");
    add.To[1]->setText("30");
    add.R[1]->setText("50");
    add.bbSaveClick();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(rows(), 1);

    // A second new row of that status is refused by message, the dialog stays open.
    TfrmReductionProd again(*data_, product_, type_, 0);
    again.Status->setCurrentIndex(again.Status->findData(2));
    again.Reduction->setText("40");
    again.bbSaveClick();
    EXPECT_EQ(boxes, std::vector<int>{kMsgReductionStatusTaken});
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(rows(), 1);

    // The stored row opens with its values and keeps its status.
    TfrmReductionProd edit(*data_, product_, type_, 2);
    EXPECT_FALSE(edit.Status->isEnabled());
    EXPECT_EQ(edit.Status->currentData().toInt(), 2);
    EXPECT_EQ(edit.Reduction->text(), "10");
    EXPECT_EQ(edit.R[1]->text(), "50");
    EXPECT_TRUE(edit.From[0]->text().isEmpty());
    edit.Status->setCurrentIndex(edit.Status->findData(4));  // not reachable by the user; ignored
    edit.To[1]->setText("40");
    edit.bbSaveClick();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(ReadProductReduction(*data_, product_, 2)->to[1], 40);
    EXPECT_FALSE(ReadProductReduction(*data_, product_, 4));

    // Two dialogs on the row: the later one is told of the other's change to the reduction, keeps
    // what was typed, and its second save stores it.
    TfrmReductionProd first(*data_, product_, type_, 2), second(*data_, product_, type_, 2);
    first.Reduction->setText("20");
    first.bbSaveClick();
    second.Reduction->setText("30");
    second.bbSaveClick();
    EXPECT_EQ(boxes, (std::vector<int>{kMsgReductionStatusTaken, kMsgReductionChanged}));
    EXPECT_NE(second.result(), QDialog::Accepted);
    EXPECT_EQ(ReadProductReduction(*data_, product_, 2)->reduction, 20.0);
    EXPECT_EQ(second.Reduction->text(), "30");
    second.bbSaveClick();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(ReadProductReduction(*data_, product_, 2)->reduction, 30.0);
}

TEST_F(StatusReductionForms, TheGridCalculatesFromTheReductionAndSavesEveryStatusAtOnce) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    ProductReduction banded;
    banded.status = 4;
    banded.reduction = 10;
    banded.from[0] = 60, banded.to[0] = 99, banded.r[0] = 20;
    ASSERT_EQ(SaveProductReduction(*data_, product_, type_, std::nullopt, banded), 0);

    TfrmStatReduct grid(*data_, product_);
    EXPECT_EQ(grid.edPriceInclVat->text(), "9.99");
    EXPECT_TRUE(grid.edPriceInclVat->isReadOnly());
    ASSERT_EQ(grid.sgReductions->rowCount(), 3);
    EXPECT_EQ(grid.sgReductions->item(2, 0)->text(), "Senior");
    EXPECT_EQ(grid.sgReductions->item(2, 2)->text(), "8.99");
    EXPECT_FALSE(grid.sgReductions->item(0, 2)->flags() & Qt::ItemIsEditable);  // the price follows

    grid.sgReductions->item(0, 1)->setText("15");
    grid.sgReductions->setCurrentCell(0, 1);
    grid.bbCalculateClick();
    EXPECT_EQ(grid.sgReductions->item(0, 2)->text(), "8.49");
    grid.bbSaveClick();
    EXPECT_EQ(grid.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(ReadProductReduction(*data_, product_, 1)->price, Money::fromString("8.49"));
    EXPECT_EQ(ReadProductReduction(*data_, product_, 4)->from[0], 60);  // the bands stay

    // All reductions emptied: all prices empty, and the product has no rows left.
    TfrmStatReduct clear(*data_, product_);
    for (int row = 0; row < clear.sgReductions->rowCount(); ++row) clear.sgReductions->item(row, 1)->setText("");
    for (int row = 0; row < clear.sgReductions->rowCount(); ++row) EXPECT_TRUE(clear.sgReductions->item(row, 2)->text().isEmpty());
    clear.bbSaveClick();
    EXPECT_EQ(rows(), 0);
}
