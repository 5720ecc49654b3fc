// The move button of the sales statistics as a manager meets it: the question with the counts,
// No moves nothing, Yes moves and tells what it did; a user without the bookkeeping numbers'
// right is told so and nothing moves.
#include "statistics/ui/sales_stat_form.h"

#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "statistics/sales_move.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QDateEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 3, 10);

class SalesStatMoveWindowTest : public DeskWindowTest {
protected:
    // A cola of bookkeeping number 400, whose point of sale is the shop (2), sold at the bar (1).
    void addBarSale() {
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar'), (2, 'Shop')");
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, Pos) VALUES (400, 'Shop', ?, 2)", {false});
        execSql(d(), "INSERT INTO Products (ID, Name, BkNr) VALUES (1, 'Cola', 400)");
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Status) VALUES (1, ?, 1)", {kDay});
        execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, SalesDay, POS) VALUES (1, ?, 1, 1)", {kDay});
        execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, Pos, SalesDay) VALUES (1, 1, 1, 1)");
    }
    int linePos() const { return scalar(d(), "SELECT Pos FROM OrdersList WHERE OrderNo = 1").toInt(); }
    int shopDays() const { return scalar(d(), "SELECT COUNT(*) FROM cashreg WHERE Pos = 2").toInt(); }
    // The move of the one date, from the form opened through the main window's Sales entry.
    void moveFromTheForm(TfrmMain& main) {
        bool opened = false;
        whenShown<TfrmSalesStat>([&](TfrmSalesStat& form) {
            opened = true;
            EXPECT_TRUE(form.bbMove->isVisible());
            form.rbDate->setChecked(true);
            form.dtpDate->setDate(kDay);
            form.bbMove->click();
            form.bbClose->click();
        });
        main.commands().run(QStringLiteral("msSales"));
        EXPECT_TRUE(opened);
    }
};

TEST_F(SalesStatMoveWindowTest, TheMoveIsAskedFirstAndNoMovesNothing) {
    addBarSale();
    TfrmMain& main = startMainWindow(0);
    logIn(5, 3);
    std::vector<MessageBoxPlan> boxes;
    int answer = mrNo;
    recordBoxes(boxes, [&](const MessageBoxPlan& p) { return p.number == kMsgMoveSalesQuestion ? answer : int(mrOk); });
    moveFromTheForm(main);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].number, kMsgMoveSalesQuestion);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Confirmation);
    SalesMoveCounts c;
    c.lines = 1;
    c.cashDays = 1;
    EXPECT_EQ(boxes[0].text, SalesMoveText(kMsgMoveSalesQuestion, c));
    EXPECT_EQ(linePos(), 1);
    EXPECT_EQ(shopDays(), 0);

    answer = mrYes;
    boxes.clear();
    moveFromTheForm(main);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].number, kMsgMoveSalesDone);
    EXPECT_EQ(boxes[1].text, SalesMoveText(kMsgMoveSalesDone, c));
    EXPECT_EQ(linePos(), 2);
    EXPECT_EQ(shopDays(), 1);
}

// Cancel in the progress window while the move waits for the database: rolled back, and said so.
TEST_F(SalesStatMoveWindowTest, ACancelledMoveMovesNothing) {
    addBarSale();
    TfrmMain& main = startMainWindow(0);
    logIn(5, 3);
    std::vector<int> boxes;
    recordBoxes(boxes, [&](const MessageBoxPlan& p) {
        if (p.number != kMsgMoveSalesQuestion) return int(mrOk);
        // Another desk writes: the move waits for it behind its progress window, whose Cancel
        // is pressed before the other desk is done.
        execSql(d(), "BEGIN IMMEDIATE");
        QTimer::singleShot(100, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                for (auto* progress : w->findChildren<QProgressDialog*>(QStringLiteral("salesMoveProgress"))) progress->findChild<QPushButton*>()->click();
            execSql(d(), "ROLLBACK");
        });
        return int(mrYes);
    });
    moveFromTheForm(main);
    EXPECT_EQ(boxes, (std::vector<int>{kMsgMoveSalesQuestion, kMsgMoveSalesCancelled}));
    EXPECT_EQ(linePos(), 1);
    EXPECT_EQ(shopDays(), 0);
}

TEST_F(SalesStatMoveWindowTest, WithoutTheBookkeepingRightNothingIsAskedOrMoved) {
    addBarSale();
    TfrmMain& main = startMainWindow(0);
    logIn(5, 3);
    QString rights = AllRightsString();
    rights[kRightMoveSales - 1] = QLatin1Char('0');
    CurrentUser().ManageItem1 = rights;
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrYes); });
    moveFromTheForm(main);
    EXPECT_EQ(boxes, std::vector<int>{kMsgMoveSalesNoRight});
    EXPECT_EQ(linePos(), 1);
}

}  // namespace
