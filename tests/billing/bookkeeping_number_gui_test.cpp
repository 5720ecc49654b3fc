// The editor of a new bookkeeping number as the point of sale opens it through its hooks.
#include "app/desk_program.h"
#include "billing/ui/bookkeeping_number_form.h"
#include "core/db/sql.h"
#include "pos/pos_hooks.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vd;
using namespace vd::test;

TEST_F(DeskWindowTest, ANewBookkeepingNumberIsTypedCheckedAndHandedBack) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    startProgram();
    const auto& open = data_->hooks().get<PosHooks>().newBookkeepingNumber;
    ASSERT_TRUE(open);

    whenShown<TfrmEdBookKeepNo>([&boxes](TfrmEdBookKeepNo& f) {
        // A product's number: nothing chosen but what it is for.
        EXPECT_EQ(f.cbType->currentIndex(), -1);
        EXPECT_EQ(f.DBCBPos->currentData().toInt(), -1);
        EXPECT_FALSE(f.DBCBUse->isChecked());
        EXPECT_EQ(f.cbprodType->currentIndex(), 0);
        QTest::keyClicks(f.DBEdID, "8000");
        QTest::keyClicks(f.DBEdDescription, "Bar");
        f.bbSave->click();
        EXPECT_EQ(boxes, std::vector<int>{14});
        EXPECT_TRUE(f.isVisible());
        f.cbType->setCurrentIndex(1);
        f.bbSave->click();
    });
    EXPECT_EQ(open(nullptr, 0), 8000);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedKeepNo WHERE ID = 8000 AND Type = 1 AND Pos = -1 AND ProdType = 0").toInt(), 1);

    // The same number again is refused; closing hands back none.
    whenShown<TfrmEdBookKeepNo>([&boxes](TfrmEdBookKeepNo& f) {
        QTest::keyClicks(f.DBEdID, "8000");
        f.cbType->setCurrentIndex(0);
        f.bbSave->click();
        EXPECT_EQ(boxes, (std::vector<int>{14, 281}));
        f.bbClose->click();
    });
    EXPECT_EQ(open(nullptr, 0), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedKeepNo").toInt(), 1);
}
