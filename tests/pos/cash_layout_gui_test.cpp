// The layout, colour and point-of-sale screens from the main window's menu: who may open them,
// and that what they show is what the logic stores.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "pos/catalogue.h"
#include "pos/ui/cash_layout_form.h"
#include "pos/ui/pos_choice_form.h"
#include "pos/ui/payment_form_methods.h"
#include "pos/ui/pos_editor_form.h"
#include "pos/ui/product_form.h"
#include "pos/ui/product_picker_form.h"
#include "core/ui/ret_reason_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Opens the screens mostly through main window commands, as the menu does, and compares what they
// show with the rows and settings they store. A modal form holds up the command that opened it, so
// each test queues its work with whenShown or a similar zero timer before running the command, and
// that work must also close the form. The user's level set by logIn and the workstation's point of
// sale in ws() decide which commands get through. Refusals are checked by the recorded message
// numbers.
class CashLayoutScreenTest : public DeskWindowTest {
protected:
    // Runs the work once, on the first visible form of the given type. If there is none when the
    // timer fires, nothing runs and nothing fails, so callers check a value that the work sets.
    // The function is copied into the timer, but variables it captures by reference must outlive
    // the modal form.
    template <typename Form>
    static void whenShown(std::function<void(Form&)> work) {
        QTimer::singleShot(0, [work] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<Form*>(w); form && form->isVisible()) {
                    work(*form);
                    return;
                }
        });
    }
    // Returns the first column of the first row, whatever it holds, so it also fetches a single
    // PosNo or ID. -1 means no row, which keeps it apart from a count of 0.
    int count(const char* sql) {
        QSqlQuery q = execSql(d(), QString::fromLatin1(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

}  // namespace

TEST_F(CashLayoutScreenTest, LayoutOpensOnlyWithAPointOfSaleAndSavesThePageShown) {
    const int drinks = InsertProductType(*data_, "Drinks");
    InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    execSql(d(), "INSERT INTO CashLayType (POS, Type, PosNo) VALUES (1, ?, 1)", {drinks});
    logIn(1, 7);
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);

    // No point of sale here, none in the club: message 35, then where they are made.
    main.runCommand("msCRlayout");
    // Stops the test here if a message is missing, as both are indexed below.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].number, 35);
    EXPECT_EQ(boxes[1].number, 5282);

    ws().Pos = 1;
    // Starts as false, so the check after the command also fails when the layout form never
    // opened.
    bool copyShown = false;
    whenShown<TfrmCashLayout>([&](TfrmCashLayout& form) {
        copyShown = form.pnCopy->isVisibleTo(&form);
        EXPECT_EQ(form.sbClear->text(), GetCaption(4650));  // never the "Cancel" it once read
        EXPECT_EQ(form.tpb[0]->text(), QStringLiteral("Drinks"));
        form.sbProducts->click();
        EXPECT_TRUE(form.pnProducts->isVisible());
        ASSERT_EQ(form.sgList->rowCount(), 1);
        // Cola is the one candidate and goes onto the button without being picked in the list
        // first. Index 4 is button 5, hence PosNo 5 in the last check.
        form.shb[4]->click();
        EXPECT_EQ(form.shb[4]->text(), QStringLiteral("Cola"));
        EXPECT_EQ(form.sgList->rowCount(), 0);
        form.sbSave->click();
        form.sbClose->click();
    });
    main.runCommand("msCRlayout");
    EXPECT_TRUE(copyShown);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, GetCaption(356));
    // One product placed still stores the whole page of 40 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlay WHERE Pos = 1"), 40);
    EXPECT_EQ(count("SELECT PosNo FROM cashlay WHERE ID > 0"), 5);
}

TEST_F(CashLayoutScreenTest, PointsOfSaleNeedLevelThreeAndANewOneIsAMainGate) {
    logIn(1, 2);
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    main.runCommand("msPOS");
    EXPECT_EQ(boxes, std::vector<int>{48});

    logIn(1, 3);
    int rowsAfter = -1;
    whenShown<TfrmPointsOfSales>([&](TfrmPointsOfSales& list) {
        // Queued before New is clicked, since that click does not return until the edit form is
        // closed.
        whenShown<TfrmEdPOS>([&boxes](TfrmEdPOS& edit) {
            EXPECT_TRUE(edit.DBCheckBox1->isChecked());
            EXPECT_FALSE(edit.cbMemberIDForPDA->isChecked());
            // Without a name the save gives message 11 and the form stays open, so the same form
            // can be completed and saved. The 48 in the list is left from the refused command.
            edit.bbSave->click();  // a point of sale needs a name
            EXPECT_EQ(boxes, (std::vector<int>{48, 11}));
            edit.DBEdit1->setText("Bar");
            edit.bbSave->click();
        });
        list.sbNew->click();
        rowsAfter = list.dbgPOS->rowCount();
        list.sbClose->click();
    });
    main.runCommand("msPOS");
    EXPECT_EQ(rowsAfter, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PointsOfSales WHERE Name = 'Bar' AND Maingate = true"), 1);
}

TEST_F(CashLayoutScreenTest, ColourEditorStoresOnlyOnSave) {
    // The colours are shared by the whole program, so a known state is set before anything is
    // compared.
    cashRegisterColors() = DefaultCashRegisterColors();
    // Takes the place of the colour dialog and always picks pure red.
    const auto red = [](const QColor&, QWidget*) { return QColor(255, 0, 0); };
    {
        TfrmCRbtnColors form(red);
        // Each preview is labelled like the key it colours, in the user's language.
        EXPECT_EQ(form.slotButtons[19]->text(), GetCaption(4800));
        EXPECT_EQ(form.slotButtons[2]->text(), QStringLiteral("< >"));
        form.slotClicked(5);
        form.bbCancel->click();
    }
    // Slots count from 1 and the array from 0, so slot 5 is button[4]. Cancel leaves both the
    // colours in memory and the ini file untouched.
    EXPECT_EQ(cashRegisterColors().button[4], DefaultCashRegisterColors().button[4]);
    EXPECT_FALSE(IniFile::load(iniFilePath()).value("CRColors", "BtnColor5"));
    TfrmCRbtnColors form(red);
    form.rbFont->setChecked(true);
    form.slotClicked(6);
    form.bbSave->click();
    // Red is kept in the lowest byte, so RGB 255, 0, 0 becomes 0x0000FF, written to the ini file
    // as decimal 255.
    EXPECT_EQ(cashRegisterColors().font[5], 0x0000FF);
    EXPECT_EQ(ReadCashRegisterColors().font[5], 0x0000FF);
    EXPECT_EQ(IniFile::load(iniFilePath()).value("CRColors", "FontColor6"), QStringLiteral("255"));
    // Saving writes the colours that were not touched as well: button 1 is stored with its grey
    // 0xC0C0C0.
    EXPECT_EQ(IniFile::load(iniFilePath()).value("CRColors", "BtnColor1"), QString::number(0xC0C0C0));
}

TEST_F(CashLayoutScreenTest, ReturnReasonMustBeChosenWhereTheReturnAsksForOne) {
    execSql(d(), "INSERT INTO Returns (GroupID, Reason) VALUES (1, 'Broken'), (2, 'Moved away')");
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmRetReason form(*data_, 1, nullptr, true);
    // Two reasons exist, but the one of group 2 is not offered.
    ASSERT_EQ(form.DBLookupComboBox1->count(), 1);
    // Nothing is preselected, even though the list has a single entry, so OK is refused with
    // message 14.
    form.bbOK->click();
    EXPECT_EQ(boxes, std::vector<int>{14});
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.DBLookupComboBox1->setCurrentIndex(0);
    form.bbOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.reasonId(), count("SELECT ID FROM Returns WHERE Reason = 'Broken'"));
}

TEST_F(CashLayoutScreenTest, SettingsMenusOpenTheCatalogueAndPaymentScreens) {
    const int drinks = InsertProductType(*data_, "Drinks");
    InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar')");
    logIn(1, 7);
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmMain& main = startMainWindow(0);
    // No point of sale here: the club's are offered; none chosen, nothing to lay out.
    bool offered = false;
    whenShown<TfrmChoosePos>([&offered](TfrmChoosePos& f) {
        offered = true;
        f.reject();
    });
    main.runCommand("msPaycardlayout");
    EXPECT_TRUE(offered);
    EXPECT_EQ(boxes, std::vector<int>{35});
    // Without a chosen point of sale the command must not store any payment layout.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PmPos"), 0);
    boxes.clear();
    ws().Pos = 1;
    QStringList opened;
    // Notes the modal form that opened and closes it; the product chooser chooses its first row,
    // which opens the product form next.
    std::function<void()> closeNext = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            opened << w->objectName();
            if (auto* picker = qobject_cast<TfrmselProd1*>(w)) {
                closeNext();
                picker->DBGrid1->selectRow(0);
                picker->bbOK->click();
                return;
            }
            qobject_cast<QDialog*>(w)->reject();
        });
    };
    for (const char* command :
         {"msSetProducts", "msCRlayout", "msPDACRlayout", "msCRcolors", "msPOS", "msSpecPay", "msPaycardlayout"}) {
        closeNext();
        main.runCommand(QString::fromLatin1(command));
    }
    // Seven commands give eight names, as the first one opens the picker and then the product
    // form. The order is checked too.
    EXPECT_EQ(opened, (QStringList{"frmselProd1", "frmEdProd", "frmCashLayout", "frmCashLayoutPPC", "frmCRbtnColors",
                                   "frmPointsOfSales", "frmSpecPayList", "frmPayCardLayout"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CashLayoutScreenTest, HandheldLayoutSavesOnlyForAPointOfSaleInItsCombo) {
    const int drinks = InsertProductType(*data_, "Drinks");
    execSql(d(), "INSERT INTO CashLayTypePPC (POS, Type, PosNo) VALUES (1, ?, 1)", {drinks});
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar')");
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmCashLayoutPPC nowhere(*data_, 0, 7);  // this workstation has no point of sale
    nowhere.sbSave->click();
    EXPECT_EQ(boxes, std::vector<int>{14});
    // The refused save leaves the one row inserted above as it was.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CashLayTypePPC"), 1);

    nowhere.cbPOS->setCurrentIndex(0);
    // The editor moves to the point of sale chosen in the combo when this button is clicked; the
    // type placed there then shows on the first button.
    nowhere.sbGo->click();  // the editor now works on point of sale 1
    EXPECT_EQ(nowhere.tpb[0]->text(), QStringLiteral("Drinks"));
    nowhere.sbProducts->click();
    EXPECT_TRUE(nowhere.tpb[0]->isChecked());
    nowhere.sbSave->click();
    // The handheld product list is stored whole, 512 rows, although the type has no products.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlayPPC WHERE Pos = 1"), 512);
}
