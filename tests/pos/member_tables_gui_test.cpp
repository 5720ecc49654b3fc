// The member tables screen: a member seated nowhere here sees that he is not at a table and
// the key that seats him; seated, the add key books the register's sale on his card and the
// lines show under him; leaving the table is asked first.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "ledger/cash_sessions.h"
#include "pos/cash_layout.h"
#include "pos/member_tables.h"
#include "pos/register_sale.h"
#include "pos/sale_lines.h"
#include "pos/cash_register.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/member_tables_form.h"
#include "pos/ui/table_screen_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

class MemberTablesScreen : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Pos = 2;
        // With 10.00 on the card and a credit of 25, the balance may go down to -25.00.
        ws().MaxCredit = 25;
        ws().KitchenPrinter = -1;
        ws().TablePrinter = -1;
        logIn(7, 2);
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, LastName, Amount) VALUES (21, 4021, 'Ann', 'Other', 10)");
        OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, Guest) VALUES (2, 'Window', 1, ?, ?)", {false, false});
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted) VALUES ('Beer', 2.5, 21, ?)", {false});
        ProductSlot s;
        s.ProductId = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
        s.Name = QStringLiteral("Beer");
        s.UnitPrice = Money::fromUnits(2) + Money::fromCents(50);
        s.Vat = 21;
        // Adding the same product twice gives one line of two, 5.00 in all; the expected balances
        // and row counts below rest on this.
        lines_.addProduct(s, sale_.client);
        lines_.addProduct(s, sale_.client);
        sale_.lines = &lines_;
        sale_.memberNo = 21;
        sale_.userNo = 7;
        sale_.sessionDate = QDateTime::currentDateTime();
    }
    SaleLines lines_;
    RegisterSale sale_;
};

}  // namespace

TEST_F(MemberTablesScreen, AMemberSeatedNowhereIsSeatedAndHisRoundIsBookedOnHisCard) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    // The form takes 4021, the member's IDMethod, while the sale carries his Number, 21; the two
    // are not interchangeable.
    TfrmStolymembID form(*data_, nullptr, true, "Ann Other", "Eva", 4021, QDateTime::currentDateTime(), 7, 0, sale_);
    EXPECT_EQ(form.lbPutClient->text(), GetCaption(kCaptionNotSeatedHere));
    EXPECT_FALSE(form.fcAddClient->isHidden());
    EXPECT_TRUE(form.btPlus->isHidden());
    ASSERT_EQ(form.dxTables->rowCount(), 1);

    form.fcAddClient->click();
    EXPECT_TRUE(form.fcAddClient->isHidden());
    EXPECT_FALSE(form.btPlus->isHidden());
    EXPECT_EQ(form.lbPutClient->text(), "Ann Other");
    ASSERT_EQ(form.dxDBGridClient->rowCount(), 1);

    form.btPlus->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(form.linesTaken());
    EXPECT_TRUE(form.btPlus->isHidden());
    EXPECT_EQ(form.dxProd->rowCount(), 1);  // one line of two beers
    // 10.00 less two beers at 2.50 leaves 5.00, a value a double holds exactly.
    EXPECT_EQ(scalar(d(), "SELECT Amount FROM Members WHERE Number = 21").toDouble(), 5.0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PaymentMethod = 2 AND PaymentStatus = 1").toInt(), 1);

    // Leaving the table is asked; No keeps him and his lines.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 7; });
    form.fcRemoveClient->click();
    EXPECT_EQ(boxes, std::vector<int>{kMsgRemoveMemberFromTable});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList").toInt(), 1);
    boxes.clear();
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });
    form.fcRemoveClient->click();
    // This time the question is answered the other way: the line moves from TableList to DelProd
    // and the member leaves the grid.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM DelProd").toInt(), 1);
    EXPECT_EQ(form.dxDBGridClient->rowCount(), 0);
}

TEST_F(MemberTablesScreen, ARoundOverTheCardsCreditIsRefusedByMessage) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    // The sale of 5.00 would take -22.00 to -27.00, past the limit of -25.00, so only 3.00 is left
    // to spend.
    execSql(d(), "UPDATE Members SET Amount = -22");
    // He is seated before the form is built, so it opens with his name and the add key can be
    // clicked at once.
    SeatMemberAtTable(*data_, scalar(d(), "SELECT MAX(ID) FROM tables").toInt(), 4021);
    TfrmStolymembID form(*data_, nullptr, true, "Ann Other", "Eva", 4021, QDateTime::currentDateTime(), 7, 0, sale_);
    EXPECT_EQ(form.lbPutClient->text(), "Ann Other");
    form.btPlus->click();
    EXPECT_EQ(boxes, std::vector<int>{kMsgClubCardCreditExceeded});
    // A refused round leaves the lines untaken, so the sale remains with the register, and no
    // order is written.
    EXPECT_FALSE(form.linesTaken());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Orders").toInt(), 0);
}

// At a point of sale that works per member, the register's table key opens the member tables
// screen for the register's member; the round booked there clears the register.
TEST_F(MemberTablesScreen, TheRegistersTableKeyOpensTheMemberTablesAtAPointOfSaleThatWorksPerMember) {
    ws().AutoUsersLoadInCash = true;
    execSql(d(), "INSERT INTO Users (Number, UserName, Name, AccessLevel) VALUES (7, 'eva', 'Eva', 2)");
    logIn(7, 2);
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name, Maingate, MemberIDForPDA) VALUES (2, 'Bar', ?, ?)", {true, true});
    SeatMemberAtTable(*data_, scalar(d(), "SELECT MAX(ID) FROM tables").toInt(), 4021);
    // The hook outlives the register form, so it is set before the form is built and cleared once
    // the form's scope has ended.
    registerTableKeyHooks().openMemberTables = OpenMemberTablesScreen;
    std::vector<int> boxes;
    recordBoxes(boxes);
    {
        TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
        reg.show();
        ASSERT_TRUE(reg.cashRegister().selectClientByNumber("21"));
        ProductSlot s;
        s.ProductId = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
        s.Name = QStringLiteral("Beer");
        s.UnitPrice = Money::fromCents(250);
        s.Vat = 21;
        reg.cashRegister().lines().addProduct(s, SaleClient{});
        reg.cashRegister().lines().refresh();
        // The expectations inside the callback count only if it runs; this flag makes the test
        // fail when the screen never opens.
        bool shown = false;
        // Registered before the table key is pressed, because the key's call returns only after
        // the screen has closed; the callback therefore has to book the round and close the form
        // itself.
        whenShown<TfrmStolymembID>([&](TfrmStolymembID& form) {
            shown = true;
            EXPECT_NE(form.lbPutClient->text(), GetCaption(kCaptionNotSeatedHere));
            EXPECT_EQ(form.memberNumber(), 21);
            form.btPlus->click();
            form.sbClose->click();
        });
        reg.shbTableClick();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(reg.cashRegister().lines().empty());
    }
    registerTableKeyHooks().openMemberTables = nullptr;
    EXPECT_EQ(boxes, std::vector<int>{});
    // One beer this time: 10.00 less 2.50.
    EXPECT_EQ(scalar(d(), "SELECT Amount FROM Members WHERE Number = 21").toDouble(), 7.5);
    // ClientID on a table line holds the IDMethod, not the member's Number.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList WHERE ClientID = 4021").toInt(), 1);
}
