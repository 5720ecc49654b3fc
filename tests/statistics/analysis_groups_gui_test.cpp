// The analysis groups' list and editor: a new group saved gets 7, an editor closed unsaved
// leaves no row, an edit keeps the number, a delete asks nothing.
#include "statistics/ui/analysis_groups_form.h"

#include "core/db/sql.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class AnalysisGroupsWindowTest : public DeskWindowTest {};

TEST_F(AnalysisGroupsWindowTest, NewEditDeleteAndAnEditorClosedUnsaved) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmAnalGroups list(*data_);
    EXPECT_EQ(list.windowTitle(), "Analysis groups");

    whenShown<Tfrmedanalgroups>([](Tfrmedanalgroups& e) {
        e.DBEdit1->setText("Unsaved");
        e.bbClose->click();
    });
    list.sbNew->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AnalytGroups").toInt(), 0);

    whenShown<Tfrmedanalgroups>([](Tfrmedanalgroups& e) {
        EXPECT_EQ(e.DBEdit1->maxLength(), 32);
        e.DBEdit1->setText("Water");
        e.btSave->click();
    });
    list.sbNew->click();
    EXPECT_EQ(scalar(d(), "SELECT GrName FROM AnalytGroups WHERE ID = 7").toString(), "Water");
    ASSERT_EQ(list.DBGrid1->rowCount(), 1);
    EXPECT_EQ(list.DBGrid1->item(0, 0)->text(), "Water");

    whenShown<Tfrmedanalgroups>([](Tfrmedanalgroups& e) {
        EXPECT_EQ(e.DBEdit1->text(), "Water");
        e.DBEdit1->setText("Pool");
        e.btSave->click();
    });
    list.sbEdit->click();
    EXPECT_EQ(scalar(d(), "SELECT GrName FROM AnalytGroups WHERE ID = 7").toString(), "Pool");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AnalytGroups").toInt(), 1);

    list.sbDel->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AnalytGroups").toInt(), 0);
    EXPECT_EQ(list.DBGrid1->rowCount(), 0);
    EXPECT_TRUE(boxes.empty());
    list.sbEdit->click();  // nothing to edit: nothing opens
    list.sbDel->click();
}

// A rename of a group deleted meanwhile (at another desk) stores nothing, says so and keeps the
// editor open with the typed name.
TEST_F(AnalysisGroupsWindowTest, RenameOfAGroupGoneMeanwhileSaysSoAndStaysOpen) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    execSql(d(), "INSERT INTO AnalytGroups (ID, GrName) VALUES (7, 'Water')");
    Tfrmedanalgroups editor(*data_, {7, "Water"});
    execSql(d(), "DELETE FROM AnalytGroups WHERE ID = 7");
    editor.DBEdit1->setText("Pool");
    editor.btSave->click();
    EXPECT_EQ(boxes, std::vector<int>{kMsgAnalysisGroupGone});
    EXPECT_FALSE(editor.saved());
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(editor.DBEdit1->text(), "Pool");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AnalytGroups").toInt(), 0);
}

}  // namespace
