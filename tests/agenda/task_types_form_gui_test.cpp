// The task types' list and editor: a new type closed without saving leaves no row, saved it is
// listed with its colour; a delete asks 9 first.
#include "agenda/task_types.h"
#include "agenda/ui/task_types_form.h"
#include "core/db/sql.h"
#include "pos/cash_layout_colors.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

TEST_F(DeskWindowTest, ANewTaskTypeIsStoredOnlyWhenSavedAndListedWithItsColour) {
    std::vector<int> boxes;
    int answer = 7;
    recordBoxes(boxes, [&answer](const MessageBoxPlan&) { return answer; });
    TfrmAgTaskTypes list(*data_);
    whenShown<TfrmedAgTaskTypes>([](TfrmedAgTaskTypes& e) {
        QTest::keyClicks(e.dbeName, "Intake");
        e.bbClose->click();
    });
    list.sbNew->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AgendaTaskTypes").toInt(), 0);
    EXPECT_EQ(list.DBGrid1->rowCount(), 0);

    whenShown<TfrmedAgTaskTypes>([](TfrmedAgTaskTypes& e) {
        QTest::keyClicks(e.dbeName, "Intake");
        e.chooseColor = [](const QColor&, QWidget*) { return QColor(0xFF, 0xFF, 0x97); };
        e.btColor->click();
        e.bbSave->click();
    });
    list.sbNew->click();
    ASSERT_EQ(list.DBGrid1->rowCount(), 1);
    EXPECT_EQ(list.DBGrid1->item(0, 0)->text(), "Intake");
    EXPECT_EQ(list.DBGrid1->item(0, 1)->background().color(), QColor(0xFF, 0xFF, 0x97));
    EXPECT_EQ(scalar(d(), "SELECT Color FROM AgendaTaskTypes").toInt(), 0x97FFFF);

    list.sbDel->click();  // No
    EXPECT_EQ(boxes, std::vector<int>{9});
    EXPECT_EQ(list.DBGrid1->rowCount(), 1);
    answer = 6;
    list.sbDel->click();
    EXPECT_EQ(list.DBGrid1->rowCount(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AgendaTaskTypes").toInt(), 0);
}
