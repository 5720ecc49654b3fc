// The predefined comments from the main window's settings menu: a group chosen by its name, a
// new comment saved in it, a blank one refused, a deletion asked first and kept on No.
#include "core/db/sql.h"
#include "core/texts/return_reasons.h"
#include "core/ui/comment_list_form.h"
#include "core/ui/main_window.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class CommentListScreenTest : public DeskWindowTest {
protected:
    // Runs `work` on the visible form of that kind once the event loop of a modal one runs.
    template <typename Form>
    static void whenShown(std::function<void(Form&)> work) {
        QTimer::singleShot(0, [work] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<Form*>(w); form && form->isVisible()) {
                    work(*form);
                    return;
                }
            ADD_FAILURE() << "the form was not shown";
        });
    }
    static QStringList shownComments(const TfrmComList& list) {
        QStringList out;
        for (int r = 0; r < list.dbgComments->rowCount(); ++r) out << list.dbgComments->item(r, 0)->text();
        return out;
    }
    int count(const char* sql) { return scalar(d(), QString::fromLatin1(sql)).toInt(); }
};

TEST_F(CommentListScreenTest, AGroupsCommentsAreAddedAndDeletedFromTheSettingsMenu) {
    execSql(d(), "INSERT INTO Returns (GroupID, Reason) VALUES (1, 'Broken'), (2, 'Too expensive')");
    logIn(1, 7, true);
    int answerToDelete = 7;  // the first deletion is answered No
    std::vector<int> boxes;
    recordBoxes(boxes, [&answerToDelete](const MessageBoxPlan& p) { return p.number == kMsgConfirmDeleteComment ? answerToDelete : 1; });
    TfrmMain& main = startMainWindow(0);
    auto* setup = main.findChild<QMenu*>("msSetup");
    ASSERT_TRUE(setup);
    ASSERT_TRUE(setup->actions().contains(main.command("msComments")));

    bool listed = false;
    whenShown<TfrmComList>([&](TfrmComList& list) {
        listed = true;
        // The fixed groups by name, the first chosen.
        ASSERT_EQ(list.cbGroups->count(), 3);
        EXPECT_EQ(list.cbGroups->itemText(1), "Closing reasons");
        EXPECT_EQ(list.currentGroup(), kCommentGroupReturn);
        EXPECT_EQ(shownComments(list), QStringList{"Broken"});
        list.cbGroups->setCurrentIndex(1);
        EXPECT_EQ(list.currentGroup(), kCommentGroupClosing);
        EXPECT_EQ(shownComments(list), QStringList{"Too expensive"});

        // New: blanks are refused and the editor stays; the text is saved in the chosen group.
        bool edited = false;
        whenShown<TfrmEdComment>([&](TfrmEdComment& editor) {
            edited = true;
            editor.dbeReason->setText("   ");
            editor.bbSave->click();
            EXPECT_TRUE(editor.isVisible());
            editor.dbeReason->setText("Moved away");
            editor.bbSave->click();
            EXPECT_FALSE(editor.isVisible());
        });
        list.sbNew->click();
        EXPECT_TRUE(edited);
        EXPECT_EQ(shownComments(list), (QStringList{"Moved away", "Too expensive"}));
        EXPECT_EQ(list.dbgComments->currentRow(), 0);

        // Delete asks; No keeps the comment, Yes deletes it.
        list.sbDelete->click();
        EXPECT_EQ(shownComments(list).size(), 2);
        answerToDelete = 6;
        list.sbDelete->click();
        EXPECT_EQ(shownComments(list), QStringList{"Too expensive"});
        list.bbClose->click();
    });
    main.runCommand("msComments");
    EXPECT_TRUE(listed);
    EXPECT_EQ(boxes, (std::vector<int>{kMsgCommentEmpty, kMsgConfirmDeleteComment, kMsgConfirmDeleteComment}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Returns WHERE Reason = 'Moved away'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Returns WHERE GroupID = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Returns WHERE GroupID = 1"), 1);
}

TEST_F(CommentListScreenTest, AnEditClosedUnsavedWritesNothingAndASavedOneChangesTheText) {
    execSql(d(), "INSERT INTO Returns (GroupID, Reason) VALUES (1, 'Broken')");
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmComList list(*data_);
    whenShown<TfrmEdComment>([](TfrmEdComment& editor) {
        EXPECT_EQ(editor.dbeReason->text(), "Broken");
        editor.dbeReason->setText("Torn");
        editor.bbClose->click();
    });
    list.sbEdit->click();
    EXPECT_EQ(shownComments(list), QStringList{"Broken"});
    whenShown<TfrmEdComment>([](TfrmEdComment& editor) {
        editor.dbeReason->setText("Torn");
        editor.bbSave->click();
    });
    list.sbEdit->click();
    EXPECT_EQ(shownComments(list), QStringList{"Torn"});
    EXPECT_EQ(scalar(d(), "SELECT Reason FROM Returns").toString(), "Torn");
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
