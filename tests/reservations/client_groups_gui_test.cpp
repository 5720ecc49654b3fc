// The client groups window under the offscreen platform: a cancelled member search adds nobody,
// one chosen with OK joins; a batch asks message 80 with the result's count; a blank name is
// refused with 8; a group with coming bookings is deleted and its bookings kept.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"
#include "members/client_groups.h"
#include "members/ui/member_search_form.h"
#include "reservations/client_group_bookings.h"
#include "reservations/ui/client_groups_form.h"
#include "reservations/ui/planner_window.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <algorithm>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

// Fixture for the window tests: three members, one empty group, and message boxes that are
// recorded and answered by the test instead of waiting for a user.
class ClientGroupsWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // answer_ is read when a box appears, so a test can change its reply between two clicks.
        // Boxes other than confirmations are answered with OK.
        recordBoxes(boxes_, [this](const MessageBoxPlan& plan) {
            return plan.kind == MessageBoxKind::Confirmation ? answer_ : int(mrOk);
        });
        // IDMethod holds the identification number that the printed list shows, such as 1008 for
        // Ann.
        const QString m = "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, Status) VALUES (?, ?, ?, 0, ?, 1)";
        execSql(d(), m, {4, "Bob", "Smith", 1004});
        execSql(d(), m, {8, "Ann", "Peeters", 1008});
        execSql(d(), m, {12, "Carl", "Jansen", 2012});
        group_ = SaveClientGroupName(*data_, 0, "Team", "").groupId;
    }
    std::vector<int> members() {
        std::vector<int> out;
        for (const ClientGroupMember& m : ReadClientGroupMembers(*data_, group_)) out.push_back(m.clientId);
        return out;
    }
    std::vector<MessageBoxPlan> boxes_;
    int answer_ = mrYes;
    int group_ = 0;
};

}  // namespace

TEST_F(ClientGroupsWindowTest, ACancelledSearchAddsNobodyAndOkAddsTheChosenMember) {
    TfrmClGroupNames form(*data_);
    ASSERT_EQ(form.currentGroup(), group_);
    // The handler has to be set before the click: the search is modal, so click() returns only
    // after the window has been closed.
    whenShown<TfrmSearch>([](TfrmSearch& s) {
        // A row is selected before cancelling too, so the two halves differ only in the button,
        // and a selection alone is shown to add nobody.
        s.selectRow(s.result().rowOfNumber(8));
        s.bbCancel->click();
    });
    form.bbAddClient->click();
    EXPECT_TRUE(members().empty());
    EXPECT_EQ(form.dxDBGrid1->rowCount(), 0);
    whenShown<TfrmSearch>([](TfrmSearch& s) {
        s.selectRow(s.result().rowOfNumber(8));
        s.bbClose->click();
    });
    form.bbAddClient->click();
    EXPECT_EQ(members(), std::vector<int>{8});
    ASSERT_EQ(form.dxDBGrid1->rowCount(), 1);
    EXPECT_EQ(form.dxDBGrid1->item(0, 1)->text(), "Peeters");
    // Leaving asks first; No keeps him.
    answer_ = mrNo;
    // The same click is made twice with a different answer, so the removal can be put down to the
    // Yes.
    form.bbDelClient->click();
    EXPECT_EQ(members(), std::vector<int>{8});
    EXPECT_EQ(boxes_.back().number, kMsgConfirmRemoveFromGroup);
    answer_ = mrYes;
    form.bbDelClient->click();
    EXPECT_TRUE(members().empty());
}

TEST_F(ClientGroupsWindowTest, ABatchAsksWithTheCountAndSkipsMembersInTheGroup) {
    AddMemberToClientGroup(*data_, group_, 4);
    // The function passed as result stands in for the search window and returns the members it
    // would have found.
    TfrmClGroupNames form(*data_, nullptr, {.result = [] { return std::optional<std::vector<int>>({4, 8, 12}); }});
    answer_ = mrNo;
    form.bbAddBatch->click();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, kMsgConfirmAddSearchResult);
    // The question gives the size of the search result, 3, though Bob is already in the group and
    // just two will join.
    EXPECT_TRUE(boxes_.back().text.contains("3")) << boxes_.back().text.toStdString();
    EXPECT_EQ(members(), std::vector<int>{4});
    answer_ = mrYes;
    form.bbAddBatch->click();
    // Jansen, Peeters, Smith gives 12, 8, 4, which is neither the order of the numbers nor that of
    // the batch.
    EXPECT_EQ(members(), (std::vector<int>{12, 8, 4}));  // by last name
    EXPECT_EQ(form.dxDBGrid1->rowCount(), 3);
    // Cancel in the search: nothing asked, nobody added.
    const size_t asked = boxes_.size();
    // An empty optional means the search was cancelled, which is different from a search that
    // found nobody.
    TfrmClGroupNames cancelled(*data_, nullptr, {.result = [] { return std::optional<std::vector<int>>(); }});
    cancelled.bbAddBatch->click();
    EXPECT_EQ(boxes_.size(), asked);
}

TEST_F(ClientGroupsWindowTest, ABlankNameIsRefusedAndADeletedGroupKeepsItsBookings) {
    // Group 0 opens the editor for a new group; its result stays 0 as long as nothing has been
    // saved.
    TfrmEdClGrNames editor(*data_, 0);
    editor.dbeName->setText("   ");
    editor.bbSave->click();
    EXPECT_EQ(boxes_.back().number, kMsgClientGroupNameMissing);
    EXPECT_EQ(editor.result(), 0);
    EXPECT_EQ(ReadClientGroups(*data_).size(), 1u);

    // A line of the group itself, three days ahead, gives the group a coming booking before it is
    // deleted.
    execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, GroupID, ResID, resDate, StartTime, QtyBooked, Status) "
                 "VALUES (?, ?, ?, 5, ?, '10:00:00', 0, 0)",
            {rtGROUP, group_, group_, QDate::currentDate().addDays(3)});
    TfrmClGroupNames form(*data_);
    // The refusal above has already been recorded, so the boxes of the deletion are counted from
    // here.
    const size_t shown = boxes_.size();
    form.btnDel->click();
    EXPECT_FALSE(ReadClientGroup(*data_, group_));
    EXPECT_EQ(form.DBGGroups->rowCount(), 0);
    // The line still carries the number of a group that no longer exists.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliType = ? AND CliNum = ?", {rtGROUP, group_}).toInt(), 1);
    // Only the confirmation was shown.
    ASSERT_EQ(boxes_.size(), shown + 1);
}

TEST_F(ClientGroupsWindowTest, ThePlannersClientGroupButtonOpensTheWindow) {
    TfrmReserv planner(*data_, standardPlannerAtomWrites());
    planner.show();
    // Starts as false, so the test also fails if the button opens no window at all.
    bool opened = false;
    whenShown<TfrmClGroupNames>([&](TfrmClGroupNames& form) {
        opened = form.currentGroup() == group_;
        form.bbClose->click();
    });
    planner.findChild<QPushButton*>("bbClientGroup")->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes_.empty());
}

// The printed member list: the group's name as its title, first name, last name and
// identification number of every member, in the grid's order; the preview opens from bbPrint.
TEST_F(ClientGroupsWindowTest, ThePrintedListNamesTheGroupAndItsMembers) {
    AddMembersToClientGroup(*data_, group_, {8, 4});
    TfrmClGroupNames form(*data_);
    const TableReport report = form.memberListReport();
    EXPECT_EQ(report.title, "Team");
    ASSERT_EQ(report.headers.size(), 3);
    ASSERT_EQ(report.rows.size(), 2u);
    std::vector<QStringList> rows = report.rows;
    // The report follows the grid's order, which this test does not fix; sorting a copy puts Ann
    // before Bob whatever that order is.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows[0], (QStringList{"Ann", "Peeters", "1008"}));
    EXPECT_EQ(rows[1], (QStringList{"Bob", "Smith", "1004"}));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("group.pdf");
    ASSERT_TRUE(WriteTableReportPdf(report, pdf));
    // Reading the text back from the PDF checks that the title, a name and a number reach the
    // printed page, not just the report's data.
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Team"));
    EXPECT_TRUE(text.contains("Peeters"));
    EXPECT_TRUE(text.contains("1004"));

    bool previewed = false;
    // The preview is modal too. It is recognised by its object name and then rejected, so that the
    // click on bbPrint can return.
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        previewed = preview.objectName() == QLatin1String("TQRClGroup");
        preview.reject();
    });
    form.bbPrint->click();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(boxes_.empty());
}
