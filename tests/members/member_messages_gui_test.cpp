// The message screens under the offscreen platform: the group message's until-date, a sending
// to a search result of three members, an empty text that writes nothing, and the desk pop-up
// clearing the personal message while its block flag stays.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "desk/ui/manual_access_form.h"
#include "core/ui/message_boxes.h"
#include "members/group_messages.h"
#include "members/member_search.h"
#include "members/ui/member_messages_form.h"
#include "members/ui/member_search_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

class MemberMessagesWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        const QString m = "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, Status, Message, BlockMess) VALUES (?, ?, ?, 0, ?, 1, ?, ?)";
        execSql(d(), m, {4, "Bob", "Smith", 1004, "", false});
        execSql(d(), m, {8, "Ann", "Peeters", 1008, "Pay at the desk", true});
        execSql(d(), m, {12, "Carl", "Jansen", 2012, "", false});
    }
    int rows() { return scalar(d(), "SELECT COUNT(*) FROM GroupMessages").toInt(); }
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(MemberMessagesWindowTest, SendingToASearchResultOfThreeMembers) {
    ws().MessageLifeTime = 10;
    const QDate today(2031, 3, 28);
    TfrmGroupMess form(*data_, nullptr, {}, today);
    EXPECT_EQ(TfrmGroupMess::instance(), &form);
    EXPECT_EQ(form.dtpTo->date(), QDate(2031, 4, 7));
    EXPECT_FALSE(form.DBGrid1->isVisibleTo(&form));
    whenShown<TfrmSearch>([](TfrmSearch& s) { s.bbClose->click(); });
    form.sbSelGroupClick();
    ASSERT_TRUE(form.DBGrid1->isVisibleTo(&form));
    ASSERT_EQ(form.DBGrid1->rowCount(), 3);
    form.MemoMess->setPlainText("Pool closed on Monday");
    form.dtpTo->setDate(QDate::currentDate());
    form.sbSend->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(rows(), 3);
    for (int member : {4, 8, 12}) EXPECT_EQ(ShownGroupMessage(*data_, member, QDate::currentDate()), "Pool closed on Monday") << member;
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MemberMessagesWindowTest, AnEmptyTextOrACancelledSearchWritesNothing) {
    SendGroupMessage(*data_, {8}, "Earlier", QDate::currentDate());
    MemberSearchResult three = runMemberSearch(*data_, {}, false, SearchBy::LastName, {QDate::currentDate(), QTime::currentTime(), 0});
    ASSERT_EQ(three.size(), 3);
    TfrmGroupMess form(*data_, nullptr, [&] { return std::optional<MemberSearchResult>(three); });
    form.sbSelGroupClick();
    form.MemoMess->setPlainText("   ");
    form.sbSend->click();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(ShownGroupMessage(*data_, 8, QDate::currentDate()), "Earlier");
    TfrmGroupMess cancelled(*data_, nullptr, [] { return std::optional<MemberSearchResult>(); });
    cancelled.sbSelGroupClick();
    cancelled.MemoMess->setPlainText("Text");
    cancelled.sbSend->click();  // no result shown: nothing to send to
    EXPECT_EQ(rows(), 1);
}

TEST_F(MemberMessagesWindowTest, ThePopUpClearsThePersonalMessageAndKeepsTheBlockFlag) {
    SendGroupMessage(*data_, {8}, "Team day", QDate::currentDate());
    TfrmPopMess popup(*data_, 8, true);
    EXPECT_EQ(popup.windowTitle(), "Ann Peeters");
    EXPECT_EQ(popup.mePers->toPlainText(), "Pay at the desk");
    EXPECT_TRUE(popup.DBCBBlock->isChecked());
    EXPECT_TRUE(popup.meGroup->isVisibleTo(&popup));
    popup.sbDel1->click();
    EXPECT_EQ(scalar(d(), "SELECT Message FROM Members WHERE Number = 8").toString(), "");
    EXPECT_TRUE(scalar(d(), "SELECT BlockMess FROM Members WHERE Number = 8").toBool());
    popup.sbDel2->click();
    EXPECT_EQ(ShownGroupMessage(*data_, 8, QDate::currentDate()), "");
    popup.sbClose->click();
    EXPECT_EQ(popup.result(), QDialog::Accepted);
    EXPECT_TRUE(scalar(d(), "SELECT BlockMess FROM Members WHERE Number = 8").toBool());
    // Without the desk's group message the pop-up shows the personal part only.
    TfrmPopMess personal(*data_, 4, false);
    EXPECT_FALSE(personal.meGroup->isVisibleTo(&personal));
    EXPECT_TRUE(boxes_.empty());
}

// Another desk changed the personal message meanwhile: the clear is refused with 530, which
// names the field and what the other desk saved, and his text stays.
TEST_F(MemberMessagesWindowTest, AMessageAnotherDeskChangedIsNotClearedAndTheRefusalNamesIt) {
    std::vector<MessageBoxPlan> plans;
    recordBoxes(plans);
    TfrmPopMess popup(*data_, 8, false);
    execSql(d(), "UPDATE Members SET Message = 'Card blocked' WHERE Number = 8");
    popup.sbDel1->click();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans.back().number, 530);
    EXPECT_FALSE(plans.back().text.contains("%1")) << plans.back().text.toStdString();
    EXPECT_TRUE(plans.back().text.contains("Card blocked")) << plans.back().text.toStdString();
    EXPECT_EQ(scalar(d(), "SELECT Message FROM Members WHERE Number = 8").toString(), "Card blocked");
}

TEST_F(MemberMessagesWindowTest, TheMainWindowsGroupMessageButtonOpensTheSendingWindow) {
    logIn(3, 7, true);  // right 11 among them
    TfrmMain& main = startMainWindow(4);
    bool opened = false;
    whenShown<TfrmGroupMess>([&](TfrmGroupMess& form) {
        opened = true;
        form.bbClose->click();
    });
    main.runCommand("sbGroupMess");
    EXPECT_TRUE(opened);
    EXPECT_EQ(TfrmGroupMess::instance(), nullptr);
    EXPECT_TRUE(boxes_.empty());
}

// The manual desk with its pop-up on: a member found with a group message shown opens it, and
// what the desk clears there is gone from the desk too.
class DeskMessagesPopupTest : public DeskWindowTest {
protected:
    std::vector<int> boxes_;
};

TEST_F(DeskMessagesPopupTest, TheDeskOpensThePopUpAndShowsWhatIsLeft) {
    logIn(3, 7, true);
    recordBoxes(boxes_);
    addAnnAndBo();
    execSql(d(), "UPDATE Members SET Message = 'See the manager', BlockMess = ? WHERE Number = 10", {true});
    SendGroupMessage(*data_, {10}, "Team day on Sunday", QDate::currentDate());
    TfrmMain& main = startMainWindow(10);
    ws().popupManual = true;  // after the start, which reads the workstation's settings
    bool opened = false;
    whenShown<TfrmPopMess>([&](TfrmPopMess& popup) {
        opened = popup.meGroup->isVisibleTo(&popup) && popup.meGroup->toPlainText() == "Team day on Sunday";
        popup.sbDel1->click();
        popup.sbClose->click();
    });
    TfrmManAccess* desk = openDesk(main, "1010");
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(opened);
    EXPECT_EQ(scalar(d(), "SELECT Message FROM Members WHERE Number = 10").toString(), "");
    EXPECT_TRUE(scalar(d(), "SELECT BlockMess FROM Members WHERE Number = 10").toBool());
    EXPECT_FALSE(desk->mePers->isVisibleTo(desk));
    EXPECT_TRUE(desk->meGroup->isVisibleTo(desk));
    EXPECT_TRUE(boxes_.empty());
}
