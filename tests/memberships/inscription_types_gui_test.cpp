// The inscription type screens under the offscreen platform: the list, the editor and the
// wizard, driven as a user would, with the nested dialogs answered by a runner.
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "ledger/pos_dialogs.h"
#include "memberships/ui/inscr_type_editor.h"
#include "memberships/ui/inscr_type_wizard.h"
#include "memberships/ui/inscr_types_frame_module.h"
#include "memberships/ui/inscr_types_list.h"
#include "memberships/ui/season_forms.h"
#include "memberships/ui/type_dialogs.h"
#include "memberships/ui/type_forms_common.h"
#include "memberships/ui/type_setup_panel.h"
#include "pos/ui/payment_form_methods.h"
#include "pos/ui/product_picker_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace vd;
using namespace vd::test;

namespace {

// The tests build the forms directly on the fixture's database, fill their public fields, call the
// click handlers and then check the stored rows. No dialog waits for a person: nested type dialogs
// go to the function given to setTypeDialogRunner, and message boxes are recorded by number in
// boxes_ and answered with answer_. SetUp grants the right to manage inscription types, which a
// test may take away again. Since boxes_ keeps growing, tests with several steps clear it in
// between.
class TypeScreensTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        // Rights are numbered from 1 and the string is indexed from 0, hence the minus one. All
        // the other rights stay off.
        CurrentUser().ManageItem1[kRightInscriptionTypes - 1] = '1';
        // The answer is read each time a box appears, so a test can change answer_ between two
        // clicks.
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
    }
    void TearDown() override {
        // The runner and the opener often hold references to a test's local variables, so they are
        // removed before anything later can call them.
        setTypeDialogRunner({});
        setDesktopOpener({});
        DeskWindowTest::TearDown();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Key clicks pass through the field's validator and raise the signals of real typing, which
    // setText would partly bypass. Clearing first matters because keys are inserted into the text
    // already there.
    static void type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }

    std::vector<int> boxes_;
    int answer_ = mrYes;
};

TEST_F(TypeScreensTest, TypeMadeInTheEditorShowsInTheList) {
    execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, VisitDuration) VALUES ('Old', true, true, 0)");
    TfrmInscrTypes list(*data_);
    EXPECT_TRUE(list.rows().empty());  // a deleted type never shows
    int editorId = 0;
    // The runner stands in for showing the dialog: it fills the form, and the value it returns is
    // the dialog's result for the caller. Dialogs of another kind are turned down.
    setTypeDialogRunner([&](QDialog& dialog) {
        auto* editor = qobject_cast<TfrmInsTypesDet*>(&dialog);
        if (!editor) return int(QDialog::Rejected);
        editorId = editor->typeId();
        TypeSetupPanel& p = editor->panel();
        type(p.Name, "Gold");
        p.cbType->setCurrentIndex(1);
        type(p.neHrs, "1");
        // One hour and thirty minutes are stored as a single number of minutes, 1 * 60 + 30 = 90.
        type(p.neMin, "30");
        type(p.AmountInclVAT, "30.00");
        // The two amounts are added before rounding: 30.00 + 2.505 = 32.505. Rounding half up
        // would give 32.51, so the figure tells the two rules apart.
        type(p.AmountInclVat1, "2.505");
        p.sgWeek->setCurrentCell(0, 0);
        // Row and column count from 0, the stored visit and weekday from 1, so this cell becomes
        // WeekDay 1, Visit 1.
        p.sgWeekSelectCell(0, 0);  // the default morning window
        editor->bbSaveClick();     // no ledger number: asked, answered Yes
        return editor->result();
    });
    list.sbNewClick();
    ASSERT_EQ(boxes_, std::vector<int>{241});
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0].Name, "Gold");
    EXPECT_EQ(list.rows()[0].ID, editorId);
    const auto stored = loadInscriptionType(*data_, editorId);
    EXPECT_EQ(stored->VisitDuration, 90);
    EXPECT_EQ(stored->Type, 1);
    EXPECT_EQ(stored->AmountInclVat2, Money::fromString("32.50"));  // 32.505 to the even cent
    EXPECT_EQ(stored->PaymentMethod, 0);
    EXPECT_EQ(stored->BkNr, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InsTypeWeekly WHERE ID = ? AND WeekDay = 1 AND Visit = 1", {editorId}), 1);

    // Opened again, the duration shows as hours and minutes.
    execSql(d(), "UPDATE InscrTypes SET VisitDuration = 135 WHERE ID = ?", {editorId});
    TfrmInsTypesDet editor(*data_, nullptr, false, editorId);
    EXPECT_EQ(editor.panel().neHrs->text(), "2");
    EXPECT_EQ(editor.panel().neMin->text(), "15");
    EXPECT_EQ(editor.panel().sgWeek->item(0, 0)->text(), WeekCellText("09:00", "12:30"));
    // The keyboard goes through the head row by row.
    TypeSetupPanel& p = editor.panel();
    EXPECT_EQ(p.Name->nextInFocusChain(), p.CODE);
    EXPECT_EQ(p.CODE->nextInFocusChain(), p.Active);
    EXPECT_EQ(p.Active->nextInFocusChain(), p.cbType);
    editor.panel().sgWeek->setCurrentCell(0, 0);
    QTest::keyClick(editor.panel().sgWeek, Qt::Key_Delete);  // the current cell is emptied
    EXPECT_TRUE(editor.panel().sgWeek->item(0, 0)->text().isEmpty());
    // A window time needs its hour's last digit and both minute digits; the first digit may stay
    // blank, as on the inscription form.
    for (QLineEdit* e : {p.edMFrom, p.edMTo, p.edEFrom, p.edETo}) {
        e->setText("09:");
        EXPECT_FALSE(e->hasAcceptableInput()) << e->objectName().toStdString();
        e->setText("09:30");
        EXPECT_TRUE(e->hasAcceptableInput()) << e->objectName().toStdString();
    }
}

// The statistics group list carries each group's number: with a deleted group between two
// others, choosing the later one stores its number, and a type whose group is gone selects
// nothing and keeps its number when saved.
TEST_F(TypeScreensTest, StatisticsGroupIsStoredByItsNumber) {
    execSql(d(), "INSERT INTO AnalytGroups (ID, GrName) VALUES (7, 'Seven'), (9, 'Nine')");
    execSql(d(), "INSERT INTO InscrTypes (Name, Type, Active, Deleted, GroupID) VALUES ('Gone', 1, true, false, 8), "
                 "('Fixed', 1, true, false, 3)");
    const int gone = count("SELECT ID FROM InscrTypes WHERE Name = 'Gone'");
    const int fixed = count("SELECT ID FROM InscrTypes WHERE Name = 'Fixed'");
    {
        TfrmInsTypesDet editor(*data_, nullptr, false, gone);
        QComboBox* groups = editor.panel().cbGroups;
        ASSERT_EQ(groups->count(), 9);
        // Nine has number 9 but stands at index 8. Storing the index would write 8, the number of
        // the missing group.
        EXPECT_EQ(groups->itemText(8), "Nine");
        EXPECT_EQ(groups->currentIndex(), -1);
        editor.bbSaveClick();
        // With nothing selected the index is -1. The save must leave the old number alone and not
        // store that index or clear the field.
        EXPECT_EQ(count("SELECT GroupID FROM InscrTypes WHERE ID = ?", {gone}), 8);
    }
    {
        TfrmInsTypesDet editor(*data_, nullptr, false, fixed);
        QComboBox* groups = editor.panel().cbGroups;
        // Group 3 isn't in AnalytGroups; its text comes from the captions, so the list mixes fixed
        // entries with those of the table.
        EXPECT_EQ(groups->currentText(), GetCaption(1323));
        groups->setCurrentIndex(groups->findText("Nine"));
        editor.bbSaveClick();
        EXPECT_EQ(count("SELECT GroupID FROM InscrTypes WHERE ID = ?", {fixed}), 9);
    }
    TfrmInsTypesDet editor(*data_, nullptr, false, fixed);
    EXPECT_EQ(editor.panel().cbGroups->currentText(), "Nine");
}

// New and Change show the current member again afterwards; the grid's double click does not.
TEST_F(TypeScreensTest, NewAndChangeRefreshTheMemberTheDoubleClickDoesNot) {
    execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted) VALUES ('Gold', true, false)");
    TfrmInscrTypes list(*data_);
    ASSERT_EQ(list.rows().size(), 1u);
    // Change works on the selected row, so one is selected before sbEditClick.
    list.dxIns->selectRow(0);
    int refreshed = 0, opened = 0;
    list.memberRefresh = [&] { ++refreshed; };
    // The runner counts the dialog and rejects it, so the refreshes below happen even when the
    // user cancels.
    setTypeDialogRunner([&](QDialog&) { return ++opened, int(QDialog::Rejected); });
    list.sbNewClick();
    EXPECT_EQ(refreshed, 1);
    list.sbEditClick();
    EXPECT_EQ(refreshed, 2);
    // The signal is raised directly, in place of a real double click. The third dialog opens while
    // the refresh count stays at 2.
    emit list.dxIns->activated(list.dxIns->model()->index(0, 0));
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(refreshed, 2);
}

TEST_F(TypeScreensTest, RenameRefusedKeepsTheOldNameAndTheOtherChanges) {
    // BkNr 0 means no ledger number, which brings up question 241 on each save.
    execSql(d(), "INSERT INTO InscrTypes (Name, Type, Active, BkNr, MaxStop) VALUES ('Silver', 1, true, 0, 2)");
    const int id = scalar(d(), "SELECT ID FROM InscrTypes").toInt();
    TfrmInsTypesDet editor(*data_, nullptr, false, id);
    type(editor.panel().Name, "Platinum");
    type(editor.panel().MaxStop, "14");
    answer_ = mrNo;  // not without a ledger number: the save stops
    editor.bbSaveClick();
    EXPECT_EQ(boxes_, std::vector<int>{241});
    // The No stops the whole save, so MaxStop is still 2 although 14 was typed.
    EXPECT_EQ(scalar(d(), "SELECT MaxStop FROM InscrTypes").toInt(), 2);
    boxes_.clear();
    // The two questions now need different answers, so this presenter replaces the one from SetUp
    // and has to record the numbers itself.
    setMessageBoxPresenter([&](const MessageBoxPlan& p) {
        boxes_.push_back(p.number);
        return p.number == 241 ? mrYes : mrNo;  // without a ledger, but not under the new name
    });
    // The same editor is saved again: the stopped save left the typed name and 14 in their fields.
    editor.bbSaveClick();
    EXPECT_EQ(boxes_, (std::vector<int>{241, 305}));
    EXPECT_EQ(scalar(d(), "SELECT Name FROM InscrTypes").toString(), "Silver");
    // Refusing the rename drops only the name. The rest of the edit is stored, unlike after a No
    // to the ledger question.
    EXPECT_EQ(scalar(d(), "SELECT MaxStop FROM InscrTypes").toInt(), 14);
}

TEST_F(TypeScreensTest, CancelledNewTypeLeavesNoRowAnywhere) {
    // The service comes from the program's one product chooser, kept to services that are not
    // deleted.
    execSql(d(), "INSERT INTO Products (ID, Code, Name, Service, Deleted) VALUES (7, 'MASS', 'Massage', ?, ?), "
                 "(8, 'AAA', 'Towel', ?, ?), (9, 'AAB', 'Old sauna', ?, ?)",
            {true, false, false, false, true, true});
    installPosDialogHooks(data_->hooks().get<PosDialogHooks>());
    QStringList offered;  // codes
    int id = 0;
    {
        // The constructor already inserts a row for the new type, so detail rows have a number to
        // refer to before the first save. Cancel must therefore delete and not merely skip saving.
        TfrmInsTypesDet editor(*data_, nullptr, true);
        id = editor.typeId();
        ASSERT_GT(id, 0);
        setTypeDialogRunner([&](QDialog& dialog) {
            if (auto* m = qobject_cast<TfrmEdMonthRed*>(&dialog)) {
                m->cbMonth->setCurrentIndex(2);
                type(m->edReduction, "10");
                m->bbSaveClick();
            } else if (auto* f = qobject_cast<TfrmEdInsTypeFollUp*>(&dialog)) {
                type(f->Descr, "Call after a month");
                type(f->Shift, "1");
                f->cbUnits->setCurrentIndex(1);
                f->cbAction->setCurrentIndex(0);
                f->bbSaveClick();
            } else if (auto* r = qobject_cast<TfrmReduction*>(&dialog)) {
                type(r->Reduction, "5");
                r->bbSaveClick();
            }
            // The save handlers set the dialog's result. A dialog that no branch recognizes still
            // has the default, which is Rejected.
            return dialog.result();
        });
        editor.sbMRedNewClick();
        editor.btaddfollowupClick();
        // The product chooser doesn't pass through the runner and blocks in its own event loop.
        // The answer must be queued before btAddServiceClick; the timer then fires inside that
        // loop and finds the chooser among the open windows.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* picker = qobject_cast<TfrmselProd1*>(w)) {
                    for (int r = 0; r < picker->DBGrid1->model()->rowCount(); ++r)
                        offered << picker->DBGrid1->model()->index(r, 0).data().toString();
                    picker->bbOK->click();
                }
        });
        editor.btAddServiceClick();
        // Towel is no service and Old sauna is deleted, so Massage is the one product left.
        EXPECT_EQ(offered, QStringList{"MASS"});
        editor.sbAddRedClick();
        // One row in each grid shows that the details really were added; without this the zero
        // counts after the cancel would prove nothing.
        EXPECT_EQ(editor.dbgMonthRed->rowCount(), 1);
        EXPECT_EQ(editor.dbgFollowUps->rowCount(), 1);
        EXPECT_EQ(editor.dbgServices->rowCount(), 1);
        EXPECT_EQ(editor.dbgReductions->rowCount(), 1);
        editor.bbCancelClick();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypes"), 0);
    for (const char* sql : {"SELECT COUNT(*) FROM InsMonthRed", "SELECT COUNT(*) FROM InsTypeFollowUps",
                            "SELECT COUNT(*) FROM InsTypeServices", "SELECT COUNT(*) FROM InsTypeStatusReductions"})
        EXPECT_EQ(count(sql), 0) << sql;

    // Closed with the window's close box, the same.
    {
        TfrmInsTypesDet editor(*data_, nullptr, true);
        // The dialog is shown first, since QDialog treats a close as a rejection only while it is
        // visible.
        editor.show();
        editor.close();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypes"), 0);
}

TEST_F(TypeScreensTest, TypesNeedTheManagementRight) {
    CurrentUser().ManageItem1 = NoRightsString();
    CurrentUser().AccessLevel = 4;
    bool opened = false;
    setTypeDialogRunner([&](QDialog&) {
        opened = true;
        return int(QDialog::Rejected);
    });
    // Through the main window's menu entry and its toolbar button.
    TfrmMain frame(*data_);
    MemberContext member;
    LoginHooks hooks;
    // The module registers its commands on the frame's own table, so run() below reaches them by
    // name as the menu and the toolbar do.
    AppContext context{*data_, ws(), CurrentUser(), member, frame.commands(), hooks, {}};
    InscriptionTypesFrameModule module;
    module.installWindow(frame, context);
    // The command reports Done even when the right is missing: it ran, and the refusal is a
    // message box, not a failed command.
    EXPECT_EQ(frame.commands().run("msInsTypes"), CommandTable::Outcome::Done);
    EXPECT_EQ(frame.commands().run("atbInscrTypes"), CommandTable::Outcome::Done);
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgNoTypeRight, kMsgNoTypeRight}));

    // An editor opened anyway saves nothing without the right.
    boxes_.clear();
    execSql(d(), "INSERT INTO InscrTypes (Name, Type, Active) VALUES ('Silver', 1, true)");
    const int id = scalar(d(), "SELECT ID FROM InscrTypes").toInt();
    // Building the editor directly goes round the check at the menu, so the save has to test the
    // right by itself.
    TfrmInsTypesDet editor(*data_, nullptr, false, id);
    type(editor.panel().Name, "Changed");
    editor.bbSaveClick();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgNoTypeRight});
    EXPECT_EQ(scalar(d(), "SELECT Name FROM InscrTypes").toString(), "Silver");

    CurrentUser().ManageItem1[kRightInscriptionTypes - 1] = '1';
    // The commands were installed while the right was missing and now open the list, so the right
    // is looked up at each run and not once at installation.
    EXPECT_EQ(frame.commands().run("msInsTypes"), CommandTable::Outcome::Done);
    EXPECT_TRUE(opened);
}

TEST_F(TypeScreensTest, WizardMakesACompleteTypePageByPage) {
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (4, 'Squash')");
    TfrmWizInsType wizard(*data_);
    const int id = wizard.typeId();
    TypeSetupPanel& p = wizard.panel();
    const auto next = [&] { wizard.sbNext->click(); };
    // The loop is bounded by the number of pages: a page that refuses to go on makes the caller's
    // assertion fail and doesn't hang the test.
    const auto nextUntil = [&](int page) {
        for (int i = 0; i < kWizardPageCount && wizard.currentPage() != page; ++i) next();
        return wizard.currentPage() == page;
    };

    next();  // no name yet
    // A refused page stays where it is and names the reason in a box.
    EXPECT_EQ(wizard.currentPage(), 0);
    EXPECT_EQ(boxes_, std::vector<int>{kMsgFieldRequired});
    type(p.Name, "Yearly");
    next();
    p.cbType->setCurrentIndex(1);  // the visits page is skipped for this kind
    next();
    next();  // not a season type: straight to the period
    ASSERT_EQ(wizard.currentPage(), 5);
    type(p.MaxPeriod, "12");
    next();
    ASSERT_EQ(wizard.currentPage(), 6);
    boxes_.clear();
    // Twelve months can't be split into five equal periods. Four payments work, 12 / 4 = 3, and
    // that 3 is the PaymentPeriod checked at the end.
    type(wizard.neNrOfPay, "5");
    next();
    EXPECT_EQ(wizard.currentPage(), 6);
    EXPECT_EQ(boxes_, std::vector<int>{kMsgPaymentsDontDivide});
    type(wizard.neNrOfPay, "4");
    next();
    type(p.Expdays, "1");
    next();
    next();  // bonus days
    ASSERT_EQ(wizard.currentPage(), 10);
    wizard.sbBack->click();
    // Page 9 doesn't apply here and is left out in both directions: forward goes from 8 to 10 and
    // back from 10 to 8.
    EXPECT_EQ(wizard.currentPage(), 8);
    next();
    type(p.AmountInclVAT, "240");
    next();  // no ledger: asked, Yes
    // The stored value is not the list index: index 1 is saved as PaymentMethod 2.
    p.cbPayment->setCurrentIndex(1);
    next();  // no companies: straight to the first month
    ASSERT_EQ(wizard.currentPage(), 14);
    ASSERT_TRUE(nextUntil(20));
    // The tick brings the activities page, 21, into the route, so it must be set before going on.
    wizard.cbUseWithRes->setChecked(true);
    next();
    ASSERT_EQ(wizard.currentPage(), 21);
    // One booking group gives two entries; as in the rights list, another stands before the
    // groups. Item 1 is Squash, stored as ResID 4.
    ASSERT_EQ(p.cbActivities->topLevelItemCount(), 2);
    p.cbActivities->topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(nextUntil(27));
    // The arguments are the row and the column from 0: row 1 is visit 2 and column 6 is weekday 7,
    // as the last count of this test confirms.
    p.sgWeekSelectCell(1, 6);  // Sunday evening
    ASSERT_TRUE(nextUntil(30));
    // On the last page the same button finishes the wizard and carries another caption.
    EXPECT_EQ(wizard.sbNext->text(), GetCaption(1856));
    next();
    EXPECT_TRUE(wizard.saved());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    const auto t = loadInscriptionType(*data_, id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name, "Yearly");
    EXPECT_EQ(t->PaymentPeriod, 3);
    EXPECT_EQ(t->Months, 12);
    EXPECT_EQ(t->PaymentMethod, 2);
    // The second amount was never filled in and adds nothing, so the total equals the 240 typed.
    EXPECT_EQ(t->AmountInclVat2, Money::fromUnits(240));
    EXPECT_EQ(t->ToUpload, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypeReserv WHERE ID = ? AND ResID = 4", {id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InsTypeWeekly WHERE ID = ? AND WeekDay = 7 AND Visit = 2", {id}), 1);
}

TEST_F(TypeScreensTest, WizardClosedBeforeTheEndLeavesNoType) {
    {
        TfrmWizInsType wizard(*data_);
        // The wizard, like the editor for a new type, inserts its row when it is built, so there
        // is something to remove if it is closed early.
        ASSERT_EQ(count("SELECT COUNT(*) FROM InscrTypes"), 1);
        type(wizard.panel().Name, "Half done");
        wizard.sbNext->click();
        wizard.show();
        wizard.close();  // the window's close box
        EXPECT_FALSE(wizard.saved());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM InscrTypes"), 0);
}

TEST_F(TypeScreensTest, SeasonPickedOnceAndDocumentsOnlyFromTheirFolder) {
    execSql(d(), "INSERT INTO Seasons (ID, Description, StartMn, EndMn, StartDay, EndDay) VALUES (1, 'Winter', 11, 2, 1, 28), "
                 "(12, 'Summer', 6, 8, 1, 31)");
    TfrmInsTypesDet editor(*data_, nullptr, true);
    // The runner holds this by reference, so changing it before a click chooses another row.
    int pick = 0;
    setTypeDialogRunner([&](QDialog& dialog) {
        auto* seasons = qobject_cast<TfrmSeas*>(&dialog);
        if (!seasons) return int(QDialog::Rejected);
        // When a season is being picked, the New button is hidden. isVisibleTo is needed because
        // the dialog itself is never shown, and isVisible would then be false for any button.
        EXPECT_FALSE(seasons->sbNew->isVisibleTo(seasons));
        seasons->dbgSeasons->selectRow(pick);  // by description: Summer, Winter
        seasons->bbClose->click();
        return seasons->result();
    });
    pick = 1;
    editor.panel().sbAddSeasonClick();
    pick = 0;
    editor.panel().sbAddSeasonClick();
    editor.panel().sbAddSeasonClick();  // Summer again: listed once
    ASSERT_EQ(editor.panel().lv->topLevelItemCount(), 2);
    editor.panel().cbType->setCurrentIndex(3);
    editor.bbSaveClick();
    // Each number takes three characters, padded on the left, in the order picked: Winter (1)
    // gives "  1" and Summer (12) gives " 12". The order is not that of the descriptions.
    EXPECT_EQ(scalar(d(), "SELECT SeasonsList FROM InscrTypes WHERE ID = ?", {editor.typeId()}).toString(), "  1 12");

    // A document name that leaves the mail-documents folder is never handed to the desktop.
    boxes_.clear();
    bool handed = false;
    // The opener reports success if it is called, so the box expected below can come only from a
    // refusal before the hand-over.
    setDesktopOpener([&](const QString&, bool) { return handed = true; });
    execSql(d(), "INSERT INTO InsTypeFollowUps (IType, Nr, Descr, Docname) VALUES (?, 1, 'Letter', '../../etc/passwd')",
            {editor.typeId()});
    // The follow-up was inserted with SQL behind the first editor, so a new editor is opened to
    // load it.
    TfrmInsTypesDet again(*data_, nullptr, false, editor.typeId());
    // The follow-ups grid names each one's document.
    ASSERT_EQ(again.dbgFollowUps->columnCount(), 5);
    EXPECT_EQ(again.dbgFollowUps->horizontalHeaderItem(4)->text(), GetCaption(1284));
    EXPECT_EQ(again.dbgFollowUps->item(0, 0)->text(), "Letter");
    // The grid shows the name exactly as stored; the check on the folder applies when the document
    // is opened.
    EXPECT_EQ(again.dbgFollowUps->item(0, 4)->text(), "../../etc/passwd");
    // Opening works on the current row, so one must be chosen or the test would not reach the name
    // check.
    again.dbgFollowUps->setCurrentCell(0, 0);
    again.btOpenAttachClick();
    EXPECT_FALSE(handed);
    EXPECT_EQ(boxes_, std::vector<int>{kMsgDocumentNotOpened});
}

TEST_F(TypeScreensTest, PickerOffersActiveTypesAndGivesTheChosenOne) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Active, Deleted) VALUES (3, 'Gold', true, false), (4, 'Gone', true, true), "
                 "(5, 'Asleep', false, false), (6, 'Bronze', true, NULL)");
    // Gone is deleted and Asleep inactive. Bronze has a NULL Deleted, which counts as not deleted,
    // so two rows remain.
    TfrmSelInsTypes picker(*data_, true);
    ASSERT_EQ(picker.DBGrid1->model()->rowCount(), 2);
    picker.DBGrid1->selectRow(1);
    picker.bbSel->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    ASSERT_TRUE(picker.selected());
    EXPECT_EQ(picker.selected()->ID, 3);  // by name: Bronze, Gold
}

TEST_F(TypeScreensTest, SeasonEditorOffersTheDaysOfTheMonth) {
    // The record has no ID, so the save below inserts a new season.
    TfrmEdSeasons editor(*data_, SeasonRecord{std::nullopt, "", 1, 1, 1, 1});
    editor.cbEndMn->setCurrentIndex(1);
    // The change handler refills the list of days for the month at index 1, February, which gets
    // 28 days and no 29th.
    editor.cbEndMnChange();
    EXPECT_EQ(editor.cbEndDay->count(), 28);
    type(editor.edDescription, "Winter");
    editor.cbStartMN->setCurrentIndex(10);
    editor.cbStartMNChange();
    // The lists count from 0 and the record from 1: index 10 is stored as month 11 and index 27 as
    // day 28.
    editor.cbEndDay->setCurrentIndex(27);
    editor.bbSaveClick();
    const auto seasons = listSeasons(*data_);
    ASSERT_EQ(seasons.size(), 1u);
    EXPECT_EQ(seasons[0].StartMn, 11);
    EXPECT_EQ(seasons[0].EndMn, 2);
    EXPECT_EQ(seasons[0].EndDay, 28);
    // Reopening turns the stored numbers back into list positions. The day list must be filled for
    // February before day 28 can be selected in it.
    TfrmEdSeasons reopened(*data_, seasons[0]);
    EXPECT_EQ(reopened.cbStartMN->currentIndex(), 10);
    EXPECT_EQ(reopened.cbEndDay->currentIndex(), 27);
}

}  // namespace
