// The member page's follow-ups on both engines: the list holds the member's own follow-ups (not
// a company's under the same number) and follows the member shown; new, edit, details and a
// double click open the editor through its hook in modes 0, 1, 2; delete asks 175 and deletes
// on yes only; without right 38 new, edit and delete are hidden and refused, also after the main
// window becomes active again.
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "members/ui/company_page.h"
#include "members/ui/member_page.h"
#include "members/ui/member_page_install.h"
#include "core/ui/main_window.h"
#include "tests/support/test_db.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

struct EditorCall {
    int member;
    int followUpId;
    int mode;
    bool operator==(const EditorCall&) const = default;
};

class MemberFollowUpsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 3;
        CurrentUser().ManageItem = AllRightsString();
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (5, 'Ann', 'Other'), (6, 'Bo', 'Berg')");
        execSql(d(), "INSERT INTO Relations (ID, IDComp, CliType, Subject, PlanStDate) VALUES "
                     "(11, 5, 1, 'first call', '2024-03-01'), (12, 5, 1, 'visit', '2024-04-01'), "
                     "(13, 5, 0, 'company offer', '2024-05-01'), (14, 6, 1, 'Bo''s call', '2024-03-02')");
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            return answer_;
        });
        // The editor as a recorder; a new follow-up it "saves" is the member's.
        data_->hooks().get<CompanyWindowHooks>().openMemberFollowUp = [this](QWidget*, int member, int id, int mode) {
            calls_.push_back({member, id, mode});
            if (mode == 0)
                execSql(d(), "INSERT INTO Relations (IDComp, CliType, Subject, PlanStDate) VALUES (?, 1, 'new', '2024-06-01')",
                        {member});
        };
        context_.setCurrent(5);
        page_ = std::make_unique<TMemberPage>(*data_, context_);
    }
    void TearDown() override {
        page_.reset();
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    QSqlDatabase d() const { return data_->database(); }
    QStringList subjects() const {
        QStringList out;
        for (int r = 0; r < page_->dbgRelClients->rowCount(); ++r) out << page_->dbgRelClients->item(r, 1)->text();
        return out;
    }
    int count(const char* sql) { return scalar(d(), sql).toInt(); }

    MemberContext context_;
    std::unique_ptr<TMemberPage> page_;
    std::vector<EditorCall> calls_;
    std::vector<int> boxes_;
    int answer_ = mrYes;
};

TEST_P(MemberFollowUpsTest, TheListHoldsTheShownMembersOwnFollowUps) {
    EXPECT_EQ(subjects(), QStringList({"visit", "first call"}));  // newest planned first
    context_.setCurrent(6);
    EXPECT_EQ(subjects(), QStringList({"Bo's call"}));
    context_.setCurrent(99);  // no such member
    EXPECT_TRUE(subjects().isEmpty());
    context_.setCurrent(5);
    page_->sbNewClick();  // a member being made has none
    EXPECT_TRUE(subjects().isEmpty());
    page_->sbNewRel1Click();
    EXPECT_TRUE(calls_.empty());
}

TEST_P(MemberFollowUpsTest, TheButtonsOpenTheEditorOnTheMemberAndTheListIsReadAgain) {
    page_->sbNewRel1->click();
    EXPECT_EQ(subjects(), QStringList({"new", "visit", "first call"}));
    page_->dbgRelClients->selectRow(1);
    page_->sbEdRel1->click();
    page_->dbgRelClients->selectRow(2);
    page_->btShowDet1->click();
    page_->dbgRelClients->selectRow(1);
    page_->dbgRelClientsDblClick();
    EXPECT_EQ(calls_, std::vector<EditorCall>({{5, 0, 0}, {5, 12, 1}, {5, 11, 2}, {5, 12, 1}}));

    // Edit, details and delete act on nothing when the member has no follow-ups.
    context_.setCurrent(6);
    execSql(d(), "DELETE FROM Relations WHERE IDComp = 6");
    page_->ShowMember();
    calls_.clear();
    page_->sbEdRel1->click();
    page_->btShowDet1->click();
    page_->sbDelRel1->click();
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_P(MemberFollowUpsTest, DeleteAsksFirstAndDeletesOnYesOnly) {
    page_->dbgRelClients->selectRow(1);  // "first call"
    answer_ = mrNo;
    page_->sbDelRel1->click();
    EXPECT_EQ(boxes_, std::vector<int>({175}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations"), 4);
    answer_ = mrYes;
    page_->sbDelRel1->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations WHERE ID = 11"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations"), 3);  // the company's stays
    EXPECT_EQ(subjects(), QStringList({"visit"}));
}

TEST_P(MemberFollowUpsTest, WithoutRight38OnlyTheDetailsAreOpen) {
    CurrentUser().ManageItem = NoRightsString();
    CurrentUser().ManageItem[0] = QLatin1Char('1');
    page_->applyFollowUpRights();
    page_->PageControl2->setCurrentWidget(page_->tsRelations);
    for (QToolButton* b : {page_->sbNewRel1, page_->sbEdRel1, page_->sbDelRel1}) EXPECT_FALSE(b->isVisibleTo(page_.get()));
    EXPECT_TRUE(page_->btShowDet1->isVisibleTo(page_.get()));
    // Asked directly, they refuse too; a double click only shows the details.
    page_->sbNewRel1Click();
    page_->sbEdRel1Click();
    page_->sbDelRel1Click();
    page_->dbgRelClientsDblClick();
    EXPECT_EQ(calls_, std::vector<EditorCall>({{5, 12, 2}}));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations"), 4);

    CurrentUser().ManageItem[37] = QLatin1Char('1');
    page_->applyFollowUpRights();
    for (QToolButton* b : {page_->sbNewRel1, page_->sbEdRel1, page_->sbDelRel1}) EXPECT_TRUE(b->isVisibleTo(page_.get()));
}

// In the main window the buttons follow the user's rights each time the window becomes active.
TEST_P(MemberFollowUpsTest, TheMainWindowsActivationAppliesTheRightsAgain) {
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    ASSERT_TRUE(page);
    page->PageControl2->setCurrentWidget(page->tsRelations);
    EXPECT_TRUE(page->sbNewRel1->isVisibleTo(page));
    CurrentUser().ManageItem = NoRightsString();
    frm.FormActivate();
    for (QToolButton* b : {page->sbNewRel1, page->sbEdRel1, page->sbDelRel1}) EXPECT_FALSE(b->isVisibleTo(page));
    EXPECT_TRUE(page->btShowDet1->isVisibleTo(page));
}

VELDESK_INSTANTIATE_ENGINES(MemberFollowUpsTest);

}  // namespace
