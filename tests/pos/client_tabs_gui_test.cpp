// The tab screens as staff work them: the client tab shows the key's battery and lock, adds the
// check-out penalty, deletes a line only after asking, and lets the key go back as its group and
// lock allow; the key list puts the register's sale on the chosen key once and, closing on an
// empty tab, offers to take the key back.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "desk/key_links.h"
#include "pos/register_sale.h"
#include "pos/ui/client_tabs_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kYes = 6;

class ClientTabsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Pos = 2;
        CurrentUser().Number = 7;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Amount) VALUES (21, 'Ann', 'Other', 1, 12.5)");
        KeyLinkValues v;
        v.trNo = "77";
        v.clientId = 21;
        v.name = "Ann Other";
        link_ = AddKeyLink(*data_, v);
        args_.clientName = "Ann Other";
        args_.clientNo = 21;
        args_.userNo = 7;
        args_.pos = 2;
    }
    int lines() const { return scalar(d(), "SELECT COUNT(*) FROM ClientList").toInt(); }
    int link_ = 0;
    TabScreenArgs args_;
};

}  // namespace

TEST_F(ClientTabsTest, TheClientTabShowsTheKeyAndLetsItGoBackAsItsLockAllows) {
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return kYes; });
    TabKeyState key;
    key.battery = 158;
    key.lockState = 2;
    key.group = 3;
    TfrmClient tab(*data_, args_, link_, key, true);
    EXPECT_FALSE(tab.lbBattery->isHidden());
    EXPECT_FALSE(tab.lbClosed->isHidden());
    EXPECT_FALSE(tab.DBEdClubcard->isHidden());
    EXPECT_TRUE(tab.btPlus->isHidden());   // no sale to put on
    EXPECT_TRUE(tab.cbGroup->isHidden());  // a key of no group
    ASSERT_FALSE(tab.fcpenalty->isHidden());
    tab.fcpenalty->click();
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(tab.dxProd->rowCount(), 1);
    EXPECT_EQ(tab.lbTotal->text(), FormatMoney(ws().PenaltyAmount));
    tab.sbDigInput->click();
    EXPECT_EQ(boxes, std::vector<int>{kMsgDeleteTabLine});
    EXPECT_EQ(lines(), 0);
    tab.sbClose->click();
    // Lock closed, group 3, NotCheckLock "2": the key may not go back.
    EXPECT_FALSE(tab.CheckoutAllowed);

    key.battery = 159;
    key.group = 2;
    TfrmClient again(*data_, args_, link_, key, true);
    EXPECT_TRUE(again.lbBattery->isHidden());
    again.sbClose->click();
    EXPECT_TRUE(again.CheckoutAllowed);
}

TEST_F(ClientTabsTest, TheKeyListTakesTheSaleOnceAndOffersTheKeyBackOnAnEmptyTab) {
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return kYes; });
    execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted, Stock) VALUES ('Cola', 2.5, 21, false, 0)");
    const int cola = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    SaleLines sale;
    ProductSlot s;
    s.ProductId = cola;
    s.Name = "Cola";
    s.UnitPrice = Money::fromDouble(2.5);
    s.Vat = 21;
    sale.addProduct(s, SaleClient());
    sale.addProduct(s, SaleClient());
    RegisterSale register_;
    register_.lines = &sale;
    register_.userNo = 7;
    args_.sale = &register_;
    {
        TfrmClientKeys keys(*data_, args_, link_);
        ASSERT_EQ(keys.dxDBGridCli->rowCount(), 1);
        ASSERT_FALSE(keys.btPlus->isHidden());
        keys.btPlus->click();
        EXPECT_TRUE(keys.LinesMoved);
        EXPECT_TRUE(keys.btPlus->isHidden());
        EXPECT_EQ(keys.lbTotal->text(), FormatMoney(Money::fromDouble(5)));
        keys.sbClose->click();
        EXPECT_TRUE(boxes.empty());  // the tab holds lines: the key stays
    }
    EXPECT_EQ(lines(), 1);
    execSql(d(), "DELETE FROM ClientList");
    args_.sale = nullptr;
    TfrmClientKeys keys(*data_, args_, link_);
    keys.sbClose->click();
    EXPECT_EQ(boxes, std::vector<int>{kMsgTakeKeyBack});
    EXPECT_FALSE(FindKeyLink(*data_, link_));
}
