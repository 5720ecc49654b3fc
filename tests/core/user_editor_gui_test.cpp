// The user editor shows the rights that the editing user lacks but does not let him change them,
// and stays open with what was typed when the database refuses the save.
#include "core/users/rights.h"
#include "core/db/sql.h"
#include "core/ui/edit_fields.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/user_editor.h"
#include "core/ui/users_list.h"
#include "core/users/users.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace vd;
using namespace vd::test;

namespace {

class UserScreensTest : public DeskWindowTest {
protected:
    void SetUp() override {
        setFastPasswordHashing(true);
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {1, "boss", "Boss", hashPassword("b"), 6});
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {2, "clerk", "Clerk", hashPassword("c"), 2});
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem = NoRightsString();
        CurrentUser().ManageItem[1] = '1';  // right 2 only
        CurrentUser().ManageItem1 = NoRightsString();
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return int(mrYes); });
    }
    void TearDown() override {
        DeskWindowTest::TearDown();
        setFastPasswordHashing(false);
    }
    std::vector<int> boxes_;
};

TEST_F(UserScreensTest, OnlyTheEditorsOwnRightsCanBeChanged) {
    TfrmUserEdit editor(*data_, *findUserByNumber(*data_, 2), false, false);
    ASSERT_EQ(editor.clbRights->count(), 41);
    ASSERT_EQ(editor.clbManage->count(), 52);
    EXPECT_TRUE(editor.clbRights->item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(editor.clbRights->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(editor.clbManage->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(editor.edPassword->text().isEmpty());  // the stored password is never shown
    EXPECT_FALSE(editor.bbSave->isEnabled());
    editor.clbRights->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(editor.bbSave->isEnabled());
    editor.seLevel->setValue(5);
    editor.bbSaveClick();
    ASSERT_EQ(boxes_, std::vector<int>{6});  // not above his own level
    editor.seLevel->setValue(3);
    editor.bbSaveClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const UserRecord saved = *findUserByNumber(*data_, 2);
    EXPECT_EQ(saved.AccessLevel, 3);
    EXPECT_EQ(saved.ManageItem.at(1), QLatin1Char('1'));
}

// From the keyboard: Tab goes down the fields as the screen shows them, and Enter in a field
// saves instead of opening the colour chooser.
TEST_F(UserScreensTest, TabFollowsTheScreenAndEnterSaves) {
    TfrmUserEdit editor(*data_, *findUserByNumber(*data_, 2), false, false);
    editor.show();
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.edUserName->setFocus();
    std::vector<QString> visited;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName());
    }
    // The club number is hidden outside a multi-club installation.
    const std::vector<QString> expected{"edName", "edPassword", "seLevel", "cbDepartment", "edEmail", "cbCoach", "cbMultBooking"};
    EXPECT_EQ(visited, expected);

    bool colourChooser = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible()) {
                colourChooser = true;
                d->reject();
            }
    });
    editor.edName->setFocus();
    QTest::keyClicks(editor.edName, "y");
    QTest::keyClick(editor.edName, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(colourChooser);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(findUserByNumber(*data_, 2)->Name, QStringLiteral("Clerky"));
}

// Escape on an edited user asks before the changes are dropped; an unedited one just closes.
TEST_F(UserScreensTest, EscapeOnAnEditedUserAsksFirst) {
    TfrmUserEdit untouched(*data_, *findUserByNumber(*data_, 2), false, false);
    untouched.show();
    QTest::keyClick(&untouched, Qt::Key_Escape);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(untouched.result(), QDialog::Rejected);
    EXPECT_FALSE(untouched.isVisible());

    TfrmUserEdit editor(*data_, *findUserByNumber(*data_, 2), false, false);
    editor.show();
    editor.edName->setFocus();
    QTest::keyClicks(editor.edName, "y");
    setMessageBoxPresenter([this](const MessageBoxPlan& p) {
        boxes_.push_back(p.number);
        return mrNo;
    });
    QTest::keyClick(editor.edName, Qt::Key_Escape);
    EXPECT_EQ(boxes_, std::vector<int>{kMsgDropChanges});
    EXPECT_TRUE(editor.isVisible()) << "kept open with what was typed";
    EXPECT_EQ(editor.edName->text(), QStringLiteral("Clerky"));
    setMessageBoxPresenter([this](const MessageBoxPlan& p) {
        boxes_.push_back(p.number);
        return mrYes;
    });
    QTest::keyClick(editor.edName, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(findUserByNumber(*data_, 2)->Name, QStringLiteral("Clerk"));
}

// Another workstation holds the database's write lock while a new user is saved: the editor
// shows the message of a change not saved and stays open with what was typed; once the lock is
// given back the same editor saves him.
TEST_F(UserScreensTest, TheEditorSurvivesAWriteLockHeldElsewhere) {
    auto otherDesk = db_->openData();
    QSqlDatabase other = otherDesk->database();
    execSql(other, "BEGIN IMMEDIATE");
    execSql(other, "UPDATE Users SET Name = 'Boss' WHERE Number = 1");
    execSql(data_->database(), "PRAGMA busy_timeout = 0");  // fail at once instead of waiting for the lock

    TfrmUserEdit editor(*data_, newUserRecord(*data_), true, false);
    editor.show();
    editor.edUserName->setText("desk");
    editor.edName->setText("Front desk");
    editor.edPassword->setText("pw");
    editor.seLevel->setValue(2);
    editor.bbSaveClick();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgSaveFailed});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.edUserName->text(), "desk");
    EXPECT_EQ(editor.edName->text(), "Front desk");
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM Users").toInt(), 2);

    execSql(other, "ROLLBACK");
    editor.bbSaveClick();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_EQ(editor.savedNumber(), 3);
    EXPECT_EQ(findUserByNumber(*data_, 3)->Name, "Front desk");
}

TEST_F(UserScreensTest, TheListRefusesHigherUsers) {
    TfrmUsers list(*data_, nullptr, false, false, 2);
    ASSERT_EQ(list.dbgUsers->model()->rowCount(), 2);
    list.edSearchChange("bo");
    ASSERT_TRUE(list.currentUser());
    EXPECT_EQ(list.currentUser()->Number, 1);
    list.sbEditClick();
    list.sbDeleteClick();
    list.sbCardClick();
    EXPECT_EQ(boxes_, (std::vector<int>{7, 3, 47}));
    list.edSearchChange("cl");
    list.sbDeleteClick();  // confirmed with Yes
    EXPECT_EQ(boxes_.back(), 2);
    EXPECT_FALSE(findUserByNumber(*data_, 2));
}

TEST_F(UserScreensTest, ASelectingListHandsBackTheChosenUser) {
    TfrmUsers list(*data_, nullptr, false, true, 2);
    EXPECT_FALSE(list.sbNew->isVisibleTo(&list));
    list.edSearchChange("clerk");
    list.sbEditClick();
    EXPECT_EQ(list.selectedNumber(), 2);
}

}  // namespace
