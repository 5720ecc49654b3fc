// The desk's end of a stop under the offscreen platform: a failure while the end is written is
// told by message, and the stop stays as it was.
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/ui/manual_access_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/test_db.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the desk window against a database and makes one write fail, to see what the user is told
// and what stays stored. The statement observer that causes the failure is set outside the window
// and the fixture, so TearDown removes it before the base class cleans up, even if the test ends
// early.
class StopPeriodDeskGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3);
        addAnnAndBo();
    }
    void TearDown() override {
        setStatementObserver({});
        DeskWindowTest::TearDown();
    }
};

}  // namespace

TEST_F(StopPeriodDeskGuiTest, AFailedEndIsToldAndLeavesTheStop) {
    const QDate today = QDate::currentDate();
    // The stop covers today, so the desk shows the member as held.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin) VALUES (10, ?, ?, false)",
            {today.addDays(-3), today.addDays(20)});
    MemberContext member;
    TfrmManAccess desk(*data_, member, nullptr);
    desk.ActivateDesk();
    desk.edNum->setText("1010");
    desk.btGet->click();
    ASSERT_EQ(desk.lbValid->text(), GetCaption(1177));
    std::vector<int> boxes;
    // Every box is answered with yes, so the question about ending the stop leads on to the write.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return int(mrYes); });
    // Throws for the one statement that writes the end; the lookups still run.
    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE StopPeriods SET DateUntil"))) throw std::runtime_error("disk gone");
    });
    QTest::mouseClick(desk.lbValid, Qt::LeftButton);
    setStatementObserver({});
    // The order matters: first the question, then the failure message.
    EXPECT_EQ(boxes, (std::vector<int>{127, kMsgSaveFailed}));
    EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM StopPeriods WHERE ClientNo = 10").toDate(), today.addDays(20));
    EXPECT_EQ(desk.lbValid->text(), GetCaption(1177));  // still held by the stop
}
