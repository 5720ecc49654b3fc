// The membership screens under the offscreen platform: selling from the main window's grid,
// the rights and the setting that show its buttons, and the type screens.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "memberships/membership_store.h"
#include "memberships/membership_delete.h"
#include "memberships/ui/membership_company.h"
#include "memberships/ui/membership_form.h"
#include "memberships/ui/membership_grid.h"
#include "memberships/ui/membership_types.h"
#include "memberships/ui/type_forms_common.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/test_db.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace vd;
using namespace vd::test;

namespace {

// Each test starts with a logged-in user who holds the three membership rights, member 12 and one
// stored type, Gold. Message boxes are answered with answer_ and their numbers kept in boxes_;
// dialogs go through the type dialog runner that a test installs. The main program starts only
// when a test calls grid().
class MembershipScreensTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Usemembership = true;
        logIn(0, 4);
        CurrentUser().ManageItem = NoRightsString();
        // The rights form a string with one character per right, counted from 1, hence the r - 1.
        // In the tests below 35 governs editing and 36 deleting.
        for (int r : {34, 35, 36}) CurrentUser().ManageItem[r - 1] = '1';
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
        execSql(d(), "INSERT INTO Members (Number, Name, LastName) VALUES (12, 'Ann', 'Meyer')");
        type_ = appendNewMembershipType(*data_, 21);
        // The new type is read back and then changed, so the fields not set here keep the values
        // it was created with.
        MembershipTypeRecord t = *readMembershipType(*data_, type_);
        t.Name = "Gold";
        t.MaxPeriod = 2;
        t.PeriodUnits = kUnitMonths;
        t.AmountInclVAT = Money::fromUnits(60);
        // This method is what makes the sale form preselect payment item 0.
        t.PaymentMethod = 2;
        saveMembershipType(*data_, t);
    }
    void TearDown() override {
        // The runner may hold a lambda that refers to a finished test's locals, so it is emptied
        // first.
        setTypeDialogRunner({});
        DeskWindowTest::TearDown();
    }
    // Returns the first value of the query as a number, so it also serves for MAX(ID). A null
    // result becomes 0.
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Starts the program with memberships switched on, makes member 12 current and returns the
    // grid on the inscriptions page. findChild gives null when there is none, so callers that use
    // the grid assert on it first.
    TMembershipGrid* grid() {
        QFile ini(db_->iniFile());
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nUsemembership=1\r\n");
        // Closing flushes the text to disk before the program starts. Opening with WriteOnly has
        // replaced whatever the file held.
        ini.close();
        TfrmMain& main = startProgram().mainWindow();
        main.memberContext()->setCurrent(12);
        return main.page(pgInscriptions)->findChild<TMembershipGrid*>();
    }

    std::vector<int> boxes_;
    int answer_ = mrYes;
    int type_ = 0;
};

TEST_F(MembershipScreensTest, SellsAMembershipFromTheMainWindow) {
    TMembershipGrid* g = grid();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->sbAddMS->isVisibleTo(g));
    std::vector<QString> shown;
    // Runs in place of showing the dialog, so the whole sale is played inside the button click
    // below.
    setTypeDialogRunner([&](QDialog& dialog) {
        shown.push_back(dialog.objectName());
        auto* form = qobject_cast<Tfrmmembership*>(&dialog);
        if (!form) return int(QDialog::Rejected);
        // Saving without a payment choice is refused; choosing the type preselects one.
        form->btOk->click();
        EXPECT_EQ(boxes_, std::vector<int>{222});
        form->DBLCBInsTypes->setCurrentIndex(form->DBLCBInsTypes->findText("Gold"));
        // Qt does not emit activated for an index set from code, so the handler that takes over
        // the type's values is called directly.
        form->DBLCBInsTypesClick();
        EXPECT_EQ(form->cbPayment->currentIndex(), 0);
        EXPECT_EQ(form->DBPriceInclVat->text(), FormatMoney(60.0));
        form->btOk->click();
        // Hands back the form's own result, so the grid sees whether the second OK closed it as
        // accepted.
        return form->result();
    });
    QTest::mouseClick(g->sbAddMS, Qt::LeftButton);
    EXPECT_EQ(shown, std::vector<QString>{"frmmembership"});
    // The sale must leave both the membership and one payment row for the member.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips WHERE ClientID = 12 AND PaymentPeriods = 0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE Type = 3 AND ClientID = 12"), 1);
    // The grid already shows the sale without a refresh from the test. A wrong count stops here,
    // before the first cell is read.
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->DBGridMShips->model()->index(0, 0).data().toString(), "Gold");

    // Deleting it: confirmed, it goes.
    boxes_.clear();
    QTest::mouseClick(g->sbDelMS, Qt::LeftButton);
    EXPECT_EQ(boxes_, std::vector<int>{52});
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips"), 0);
    EXPECT_EQ(g->rowCount(), 0);
}

TEST_F(MembershipScreensTest, SettingAndRightsShowTheButtons) {
    // The edit right is taken away before the program builds its window, so the grid must start
    // without that button.
    CurrentUser().ManageItem[35 - 1] = '0';
    TMembershipGrid* g = grid();
    ASSERT_NE(g, nullptr);
    // Visibility is asked relative to the grid, so it does not matter whether its page is in
    // front.
    QWidget* w = g;
    EXPECT_TRUE(g->sbAddMS->isVisibleTo(w));
    EXPECT_FALSE(g->sbEdMS->isVisibleTo(w));
    EXPECT_TRUE(g->sbDelMS->isVisibleTo(w));
    // Without the edit right a double-click opens nothing.
    execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartDate, Restarted) VALUES (12, ?, ?, ?)",
            {type_, QDate::currentDate(), false});
    // The row was inserted behind the grid's back. Without the refresh there might be no
    // membership to edit, and the missing dialog would prove nothing about the right.
    g->refresh();
    bool opened = false;
    setTypeDialogRunner([&](QDialog&) {
        opened = true;
        return int(QDialog::Rejected);
    });
    // The button is hidden, so the handler is called directly; it has to check the right itself.
    g->sbEdMSClick();
    EXPECT_FALSE(opened);
    // A changed setting reaches the grid through SetMembershipEnDis, which hides the grid and its
    // buttons although the user still has the rights to add and delete.
    ws().Usemembership = false;
    g->SetMembershipEnDis();
    EXPECT_TRUE(g->isHidden());
    for (QWidget* b : {static_cast<QWidget*>(g->sbAddMS), static_cast<QWidget*>(g->sbDelMS)}) EXPECT_FALSE(b->isVisibleTo(w));
}

TEST_F(MembershipScreensTest, RenewalFromTheMenuAsksAndReportsTheCount) {
    // Called for starting the program; the grid itself is not used here.
    grid();
    TfrmMain& main = program_->mainWindow();
    ASSERT_TRUE(main.commands().hasHandler("msRestartMemship"));
    // The membership ends on 1 March with Restart set and Restarted not, and the dates are given
    // in full because the follow-up period is worked out from them.
    execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartDate, EndDate, ExpirDate, StartPayDate, Restart, Restarted, "
                 "PaymentPeriods, PriceInclVat) VALUES (12, ?, ?, ?, ?, ?, ?, ?, 0, 60)",
            {type_, QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 2, 1), QDate(2026, 1, 1), true, false});
    // Access level 2 is turned away with one box and no question; level 3, set below, is enough.
    CurrentUser().AccessLevel = 2;
    main.commands().run("msRestartMemship");
    EXPECT_EQ(boxes_, std::vector<int>{48});
    CurrentUser().AccessLevel = 3;
    boxes_.clear();
    std::vector<QString> texts;
    // Replaces the fixture's presenter, which keeps only numbers, because the report at the end is
    // checked by its text.
    setMessageBoxPresenter([&](const MessageBoxPlan& p) {
        boxes_.push_back(p.number);
        texts.push_back(p.text);
        return mrYes;
    });
    main.commands().run("msRestartMemship");
    // Box 95 is the question and the box with number 0 the report. The assertion also makes sure
    // that texts has a last entry.
    ASSERT_EQ(boxes_, (std::vector<int>{95, 0}));
    EXPECT_TRUE(texts.back().startsWith("1 ")) << texts.back().toStdString();
    // The old period ended on 1 March, so its follow-up starts the day after.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips WHERE StartDate = ?", {QDate(2026, 3, 2)}), 1);
}

TEST_F(MembershipScreensTest, CompanyEditTakesTheEditRightAndOpenPaymentsBlockDeletes) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (15, 15, 'Acme')");
    // A company appears as a client under 1000000 plus its number, so company 15 becomes 1000015.
    execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartDate, Restarted) VALUES (1000015, ?, ?, ?)",
            {type_, QDate::currentDate(), false});
    const int id = count("SELECT MAX(ID) FROM MemberShips");
    // An open payment of 60 tied to the membership by its ID; this is what stops the delete
    // further down.
    execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, AmountInclVat, AmountPaid, PaymentStatus) "
                 "VALUES (3, ?, 1000015, 60, 0, 0)", {id});
    TfrmCompMShip window(*data_, 15);
    EXPECT_EQ(window.dbeCompany->text(), "Acme");
    ASSERT_EQ(window.rowCount(), 1);
    std::vector<QString> opened;
    setTypeDialogRunner([&](QDialog& dialog) {
        opened.push_back(dialog.objectName());
        return int(QDialog::Rejected);
    });
    CurrentUser().ManageItem[35 - 1] = '0';
    // Unlike the hidden button in the main window's grid, this window answers a missing right with
    // a message.
    window.fcbEditClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(boxes_, std::vector<int>{3454});
    CurrentUser().ManageItem[35 - 1] = '1';
    window.fcbEditClick();
    EXPECT_EQ(opened, std::vector<QString>{"frmmembership"});
    boxes_.clear();
    window.fcbDelClick();
    // The question comes first and is answered Yes; only then does the open payment block the
    // delete, so the membership is still there.
    EXPECT_EQ(boxes_, (std::vector<int>{52, 118}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips"), 1);
    // Without the right to delete the window refuses before asking.
    execSql(d(), "DELETE FROM BookedPayments");
    // With the payment gone, the missing right is the only thing left that can stop the delete.
    CurrentUser().ManageItem[36 - 1] = '0';
    boxes_.clear();
    window.fcbDelClick();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgNoRightDeleteMembership});
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips"), 1);
}

TEST_F(MembershipScreensTest, TypeEditorSavesAndAbandonedTypesGo) {
    execSql(d(), "INSERT INTO prodType (Name) VALUES ('Shop')");
    const int shop = count("SELECT MAX(Type) FROM prodType");
    execSql(d(), "INSERT INTO Products (Type, Name) VALUES (?, 'Towel')", {shop});
    TfrmMShipTypes list(*data_);
    // A new type given up leaves nothing behind.
    setTypeDialogRunner([](QDialog& dialog) {
        dialog.reject();
        return int(QDialog::Rejected);
    });
    list.sbNewClick();
    list.sbWizardClick();
    // The one type left is Gold from the fixture.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MShipsTypes"), 1);

    // One runner serves two nested dialogs: adding a product inside the editor opens the picker,
    // which comes back through this same function before the editor is saved.
    setTypeDialogRunner([&](QDialog& dialog) -> int {
        if (auto* picker = qobject_cast<TfrmSelProd*>(&dialog)) {
            // A product type keeps the picker open; the product is taken.
            QTreeWidgetItem* typeNode = picker->tvProducts->topLevelItem(0);
            picker->tvProducts->setCurrentItem(typeNode);
            picker->bbSelectClick();
            // A result of 0 means that the picker has not been accepted; the product chosen next
            // is what closes it.
            EXPECT_EQ(picker->result(), 0);
            picker->tvProducts->setCurrentItem(typeNode->child(0));
            picker->bbSelectClick();
            return picker->result();
        }
        auto* editor = qobject_cast<TfrmMShipTypesDet*>(&dialog);
        if (!editor) return int(QDialog::Rejected);
        editor->fields.edName->setText("Silver");
        editor->fields.edMaxPeriod->setText("1");
        editor->fields.edPrice->setText("30");
        editor->fields.edAmount1->setText("5");
        // The stored method is one above the list index, so index 2 is saved as 3.
        editor->fields.cbPayment->setCurrentIndex(2);
        editor->products->sbAddProdClick();
        editor->bbSave->click();  // no bookkeeping number: asked, answered Yes
        return editor->result();
    });
    boxes_.clear();
    list.sbNewClick();
    EXPECT_EQ(boxes_, std::vector<int>{241});
    // The total is the sum of the two amounts entered, 30 + 5 = 35.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MShipsTypes WHERE Name = 'Silver' AND AmountInclVat2 = 35 AND PaymentMethod = 3"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MShipProducts WHERE ProdName = 'Towel' AND QTY = 1"), 1);
}

TEST_F(MembershipScreensTest, WizardChecksItsPagesAndSkipsPointsWithoutThem) {
    TfrmWzMsTypes wizard(*data_);
    // Next on an empty name shows a message and stays on page 0, so each page is checked before it
    // is left.
    wizard.bbNextClick();
    EXPECT_EQ(boxes_, std::vector<int>{14});
    EXPECT_EQ(wizard.page(), 0);
    wizard.fields.edName->setText("Bronze");
    wizard.bbNextClick();
    wizard.fields.edMaxPeriod->setText("3");
    wizard.bbNextClick();
    wizard.bbNextClick();
    EXPECT_EQ(wizard.page(), 3);
    wizard.bbNextClick();
    EXPECT_EQ(wizard.page(), 5);  // no points page while purchases earn none
    wizard.bbBackClick();
    // Going back skips page 4 as well, so both directions follow the same path.
    EXPECT_EQ(wizard.page(), 3);
    // The limit of six clicks ends the loop even if a page refuses to go on; the check below then
    // fails instead of the test hanging.
    for (int i = 0; i < 6 && !wizard.finished(); ++i) wizard.bbNextClick();
    EXPECT_TRUE(wizard.finished());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MShipsTypes WHERE Name = 'Bronze' AND MaxPeriod = 3"), 1);
}

}  // namespace
