// The desk's visit corrections from the keyboard and mouse: a removal with several visit rows
// asks which one and deletes nothing when closed; the by-group clear keeps a key with an open
// tab; the give-key dialog refuses a locker number taken elsewhere.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "desk/key_links.h"
#include "desk/lockers.h"
#include "desk/ui/lockers_forms.h"
#include "desk/ui/visit_maintenance_forms.h"
#include "members/member_fields.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include "core/settings/workstation_settings.h"

using namespace vd;
using namespace vd::test;

namespace {

class VisitMaintenanceScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_, [](const MessageBoxPlan& plan) { return plan.kind == MessageBoxKind::Confirmation ? mrYes : mrOk; });
        execSql(d(), "INSERT INTO Members (Number, LastName, Name, Status, Sex) VALUES (5, 'Lee', 'Ann', 0, 0)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
        ins_ = insertRow(*data_, "Inscriptions", {{"ClientID", 5}, {"SubscrID", 1}, {"StartDate", QDate::currentDate().addDays(-10)},
                                                  {"EndDate", QDate::currentDate().addDays(10)}, {"Status", 1}, {"VisitsDone", 3}})
                   .toInt();
    }
    std::vector<int> boxes_;
    int ins_ = 0;
};

}  // namespace

TEST_F(VisitMaintenanceScreenTest, ARemovalAmongThreeVisitsAsksAndClosingDeletesNothing) {
    for (int h = 8; h < 11; ++h)
        insertRow(*data_, "Visits", {{"ClientID", 5}, {"SubscrID", ins_}, {"VisitDate", QDate::currentDate()}, {"Checkin", QTime(h, 0)}});
    TfrmActVisits dialog(*data_, 5, ins_);
    ASSERT_EQ(dialog.lines()->rowCount(), 1);
    EXPECT_EQ(dialog.lines()->item(0, 1)->text(), "3");
    dialog.lines()->selectRow(0);
    int listed = 0;
    whenShown<TfrmDeleteVisit>([&](TfrmDeleteVisit& del) {
        listed = del.list()->rowCount();
        del.findChild<QPushButton*>("BtClose")->click();
    });
    dialog.findChild<QPushButton*>("bbMinus")->click();
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins_}).toInt(), 3);
    // Now the second one is chosen: that row and one visit go.
    whenShown<TfrmDeleteVisit>([&](TfrmDeleteVisit& del) {
        del.list()->selectRow(1);
        del.findChild<QPushButton*>("btDel")->click();
    });
    dialog.findChild<QPushButton*>("bbMinus")->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE Checkin = ?", {QTime(9, 0)}).toInt(), 0);
    EXPECT_EQ(dialog.lines()->item(0, 1)->text(), "2");
}

TEST_F(VisitMaintenanceScreenTest, TheByGroupClearKeepsAKeyWithAnOpenTab) {
    KeyLinkValues k;
    k.trNo = "11";
    k.groupNo = 3;
    const int tabbed = AddKeyLink(*data_, k);
    k.trNo = "12";
    AddKeyLink(*data_, k);
    execSql(d(), "INSERT INTO ClientList (TrNo, IDLink, ProductName) VALUES ('x', ?, 'Cola')", {tabbed});
    TfrmByGroup dialog(*data_);
    ASSERT_EQ(dialog.list()->rowCount(), 1);
    EXPECT_EQ(dialog.list()->item(0, 1)->text(), "2");
    dialog.findChild<QPushButton*>("bbDel")->click();
    EXPECT_EQ(boxes_, (std::vector<int>{129, kMsgKeyLinksKeptOpenTab}));  // staff are told a key stayed
    EXPECT_EQ(dialog.list()->item(0, 1)->text(), "1");
    EXPECT_TRUE(FindKeyLink(*data_, tabbed));
}

TEST_F(VisitMaintenanceScreenTest, TheGiveKeyDialogRefusesANumberTakenElsewhere) {
    AddLockerRange(*data_, 1, 2, 0, 1);
    AddLockerRange(*data_, 1, 1, 0, 2);
    ClaimLocker(*data_, FindLockerByNumber(*data_, 2, 0, 1)->id, 8);
    TfrmGivekey1 dialog(*data_, 5);
    ASSERT_EQ(dialog.list()->count(), 2);
    dialog.list()->setCurrentRow(0);  // locker 1 of point of sale 1
    dialog.enter();
    EXPECT_EQ(boxes_, (std::vector<int>{154}));
    EXPECT_FALSE(dialog.keyGiven());
    dialog.list()->setCurrentRow(1);
    dialog.enter();
    ASSERT_TRUE(dialog.keyGiven());
    EXPECT_EQ(FindKeyLink(*data_, dialog.linkId())->values.trNo, "2");
    EXPECT_EQ(FindKeyLink(*data_, dialog.linkId())->values.name, MemberFullNameOf(*data_, 5));
}

TEST_F(VisitMaintenanceScreenTest, TheLockerKeypadTakesATypedLockerAndSaysWhyNot) {
    ws().Pos = 1;
    AddLockerRange(*data_, 1, 3, 0, 1);
    ClaimLocker(*data_, FindLockerByNumber(*data_, 1, 0, 2)->id, 8);
    TfrmselLockers keypad(*data_, 0, 5);
    keypad.show();
    QTest::keyClicks(&keypad, "9");
    QTest::keyClick(&keypad, Qt::Key_Return);  // no such locker
    QTest::keyClick(&keypad, Qt::Key_Backspace);
    QTest::keyClicks(&keypad, "2");
    QTest::keyClick(&keypad, Qt::Key_Return);  // taken
    EXPECT_EQ(boxes_, (std::vector<int>{284, 285}));
    EXPECT_EQ(keypad.lockerId(), 0);
    keypad.findChild<QPushButton*>("sbClearRow")->click();
    keypad.findChild<QPushButton*>("sb3")->click();
    keypad.findChild<QPushButton*>("sbEnter")->click();
    EXPECT_EQ(keypad.lockerId(), FindLockerByNumber(*data_, 1, 0, 3)->id);
    EXPECT_EQ(FindLockerByNumber(*data_, 1, 0, 3)->cliNum, 5);
}
