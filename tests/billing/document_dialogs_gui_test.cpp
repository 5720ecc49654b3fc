// The small windows of the sales documents: a company's address list, the address picker of the
// document editor, the free-text line and the payment rule editor.
#include "billing/company_order.h"
#include "billing/ui/company_address_form.h"
#include "billing/ui/company_order_ui.h"
#include "billing/ui/document_editor_form.h"
#include "billing/ui/pay_rule_forms.h"
#include "core/db/columns.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "ledger/sales_documents.h"
#include "pos/register_sale.h"
#include "pos/sale_lines.h"
#include "pos/ui/product_picker_form.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the sales dialogs as a user would, by clicking their buttons and filling their fields,
// then checks the widgets and the tables behind them. The fixture seeds company 5 with two
// addresses and puts a presenter in place of the message boxes, so a question is answered at once
// from answer_ and its number is kept in shown_. A test therefore sets answer_ before the click
// that asks. For a dialog that another form opens, whenShown registers a callback first, because
// that callback has to work the dialog and close it while the opening click is still running.
class DocumentDialogsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without data_ there is no database to seed, so the set-up stops here.
        if (!data_) return;
        // Fixes the decimal sign, so texts such as "121.00" compare the same on a machine whose
        // locale uses a comma. TearDown hands back a null QChar to undo it.
        setDecimalSeparator(QLatin1Char('.'));
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        // Number 5 and ID 55 differ, and the addresses below hang on the Number: a lookup through
        // the ID would find none.
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (5, 55, 'Acme', 'Acme')");
        execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1, Zip, City) VALUES (5, 'Main 1', '9000', 'Gent')");
        execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1, Zip, City) VALUES (5, 'Side 2', '3000', 'Leuven')");
        // The lambda holds this fixture's pointer, so TearDown has to remove it before the fixture
        // is gone.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown_.push_back(plan.number);
            return answer_;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    // A NULL result becomes 0 through toInt(), so a missing value and a real zero look alike here.
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }

    std::vector<int> shown_;
    // 6 stands for yes and 7 for no in these tests; yes is the default.
    int answer_ = 6;
};

}  // namespace

TEST_P(DocumentDialogsTest, TheAddressListViewsEditsAndDeletesAfterAsking) {
    for (const bool invoice : {true, false}) {
        TfrmAddrInvoice form(*data_, 5, invoice);
        EXPECT_EQ(form.windowTitle(), GetCaption(invoice ? 877 : 881));
        EXPECT_EQ(form.bbClose->text(), GetCaption(176));
        // The form has not been shown yet, so isVisible() would be false in both modes;
        // isVisibleTo() tells whether the field would appear together with its form.
        EXPECT_EQ(form.edCompName->isVisibleTo(&form), !invoice);
    }
    TfrmAddrInvoice form(*data_, 5, true);
    form.show();
    ASSERT_EQ(form.rowCount(), 2);
    // View mode: read-only on the light blue, the list free to move.
    EXPECT_TRUE(form.edAddr1->isReadOnly());
    EXPECT_TRUE(form.edAddr1->styleSheet().contains("203, 225, 252"));
    EXPECT_TRUE(form.dbgAddr->isEnabled());
    EXPECT_EQ(form.edAddr1->text(), "Main 1");
    form.sbEdit->click();
    EXPECT_FALSE(form.edAddr1->isReadOnly());
    EXPECT_TRUE(form.edAddr1->styleSheet().isEmpty());
    // The list is disabled during an edit, so the current row cannot change under the typed text.
    EXPECT_FALSE(form.dbgAddr->isEnabled());
    form.edAddr1->setText("Main 1a");
    form.sbSave->click();
    EXPECT_FALSE(form.editing());
    // Looks for the new text in the table itself, because the field alone would show it without
    // any save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress WHERE IDComp = 5 AND Addr1 = 'Main 1a'"), 1);
    // Delete asks (177): no keeps the row, yes removes it.
    answer_ = 7;
    form.sbDeleteClick();
    EXPECT_EQ(shown_.back(), 177);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress WHERE IDComp = 5"), 2);
    answer_ = 6;
    form.sbDeleteClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress WHERE IDComp = 5"), 1);
    // The form's own count has to follow the delete, which shows that the list was refreshed and
    // not just the table.
    EXPECT_EQ(form.rowCount(), 1);
}

TEST_P(DocumentDialogsTest, TheAddressListNamesTheCountriesInTheWorkstationsLanguage) {
    execSql(d(), "INSERT INTO Countries (ID, English, German) VALUES (901, 'Germany', 'Deutschland')");
    execSql(d(), "INSERT INTO Countries (ID, English, German) VALUES (902, 'Peru', '')");
    // Builds a new form on each call, so each one fills its country list under the language set
    // just before.
    const auto names = [&] {
        TfrmAddrInvoice form(*data_, 5, true);
        QStringList out;
        // Only the two countries inserted above count, whatever other countries the table already
        // holds.
        for (int i = 0; i < form.cbCountry->count(); ++i)
            if (form.cbCountry->itemData(i).toInt() >= 901) out << form.cbCountry->itemText(i);
        return out;
    };
    data_->UILanguage = QStringLiteral("German");
    EXPECT_EQ(names(), (QStringList{"Deutschland", "Peru"}));  // English where German has none
    data_->UILanguage = QStringLiteral("English");
    EXPECT_EQ(names(), (QStringList{"Germany", "Peru"}));
}

TEST_P(DocumentDialogsTest, ThePickerClosedKeepsTheDocumentsAddressSelectTakesTheRow) {
    CompanyDocumentRequest r;
    r.docType = dtInvoice;
    r.companyNumber = 5;
    const DocumentSession session = CreateDocument(*data_, r, QDate(2026, 5, 4));
    TfrmInvoices editor(*data_, session);
    editor.show();
    // A lambda and not a stored value: the header is read anew after each picker.
    const auto address = [&] { return valueOf(editor.editor().header(), tbl::Invoices::InvAddress1).toString(); };
    ASSERT_EQ(address(), "Main 1");
    int seen = 0;
    // Registered before the click, since the next statement after click() runs only once the
    // picker is closed.
    whenShown<TfrmCompAddr>([&](TfrmCompAddr& picker) {
        ++seen;
        EXPECT_EQ(picker.windowTitle(), GetCaption(48));
        // Moves to the second address, "Side 2", before closing. The next picker makes the same
        // move, so the button alone decides whether the document's address changes.
        picker.dbgAddresses->setCurrentIndex(picker.dbgAddresses->model()->index(1, 0));
        picker.bbClose->click();
    });
    editor.sbInvAddress->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(address(), "Main 1");
    // The second click needs its own registration. That seen ends at 2 and not 3 shows that the
    // first callback did not run again.
    whenShown<TfrmCompAddr>([&](TfrmCompAddr& picker) {
        ++seen;
        picker.dbgAddresses->setCurrentIndex(picker.dbgAddresses->model()->index(1, 0));
        picker.bbSelect->click();
    });
    editor.sbInvAddress->click();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(address(), "Side 2");
    answer_ = 6;
    editor.reject();
}

TEST_P(DocumentDialogsTest, TheEditorsProductKeyPutsThePickedProductOnTheDocument) {
    // The two prices agree at 21%: 12.40 * 1.21 = 15.004, which is 15.00 in cents.
    execSql(d(), "INSERT INTO Products (Name, Price, PriceInclVAT, Vat, PricePur, IsCounted, Stock, Deleted) "
                 "VALUES ('Shirt', 12.40, 15.00, 21, 4.00, false, 0, false)");
    const int shirt = count("SELECT MAX(ID) FROM Products");
    CompanyDocumentRequest r;
    // A credit note turns the sign of the picked price, so the 12.40 of the product is expected as
    // -12.40 on the line.
    r.docType = dtCreditNote;
    r.companyNumber = 5;
    const DocumentSession session = CreateDocument(*data_, r, QDate(2026, 5, 4));
    TfrmInvoices editor(*data_, session);
    editor.show();
    ASSERT_TRUE(editor.bbNewLine->isVisibleTo(&editor));  // the program's product key by default
    // Cancelled: no line.
    whenShown<TfrmselProd1>([&](TfrmselProd1& picker) { picker.bbCancel->click(); });
    editor.bbNewLine->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {session.documentId}), 0);
    whenShown<TfrmselProd1>([&](TfrmselProd1& picker) {
        ASSERT_GT(picker.DBGrid1->model()->rowCount(), 0);
        picker.DBGrid1->selectRow(0);
        picker.bbOK->click();
    });
    editor.bbNewLine->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?", {session.documentId, shirt}), 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PricePerUnitExcl FROM InvoiceList WHERE InvoiceNo = ?", {session.documentId})),
              Money::fromString("-12.40"));
    EXPECT_EQ(editor.dbgLines->model()->rowCount(), 1);
    answer_ = 6;
    editor.reject();
}

TEST_P(DocumentDialogsTest, TheFreeLineFillsThePricesAndAsksWithoutABookkeepingNumber) {
    // The list offers one bookkeeping number, 700; the combo box puts it at index 1, behind the
    // entry for no choice.
    TfrmAddFreeProd dialog({{700, QStringLiteral("Sales")}});
    dialog.show();
    dialog.activateWindow();
    // The prices are worked out when a field loses the focus, and focus moves reliably only in an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), GetCaption(1139));
    dialog.neVat->setFocus();
    // The VAT has to be there before a price is left: 100 with 21% gives 121.00, and 242 / 1.21
    // gives 200.00 the other way.
    QTest::keyClicks(dialog.neVat, "21");
    dialog.nePrice->setFocus();
    QTest::keyClicks(dialog.nePrice, "100");
    dialog.nePriceIncl->setFocus();  // leaving the price
    EXPECT_EQ(dialog.nePriceIncl->text(), "121.00");
    dialog.nePriceIncl->setText("242");
    dialog.nePrice->setFocus();  // leaving the price with VAT
    EXPECT_EQ(dialog.nePrice->text(), "200.00");
    // OK without a bookkeeping number asks (241); no keeps the dialog open on the list.
    answer_ = 7;
    dialog.bbOK->click();
    // Compares the whole list, so a second message before or after 241 would fail here too.
    EXPECT_EQ(shown_, std::vector<int>{241});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.dblcBookkeep);
    answer_ = 6;
    dialog.bbOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Answering yes accepts the line with a null number, not with 0 or the first number of the
    // list.
    EXPECT_TRUE(dialog.input().bkNr.isNull());
    // With a number chosen nothing is asked.
    TfrmAddFreeProd chosen({{700, QStringLiteral("Sales")}});
    chosen.show();
    chosen.dblcBookkeep->setCurrentIndex(1);
    chosen.bbOK->click();
    // Still the two questions of the first dialog; this one added none.
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_EQ(chosen.result(), QDialog::Accepted);
    EXPECT_EQ(chosen.input().bkNr.toInt(), 700);
}

TEST_P(DocumentDialogsTest, TheFreeLineStaysOpenOnTheFieldThatIsNoNumber) {
    TfrmAddFreeProd dialog({{700, QStringLiteral("Sales")}});
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.edProd->setText("Room hire");
    dialog.neVat->setText("21");
    dialog.nePrice->setText("100");
    dialog.nePurch->setText("4,x");
    // With a number chosen the 241 question stays out, so 5070 is the only message this OK can
    // bring.
    dialog.dblcBookkeep->setCurrentIndex(1);
    dialog.bbOK->click();
    EXPECT_EQ(shown_, std::vector<int>{5070});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.nePurch);
    // What was typed is all still there; the first bad field of several gets the cursor.
    EXPECT_EQ(dialog.edProd->text(), "Room hire");
    EXPECT_EQ(dialog.nePurch->text(), "4,x");
    // Now both the VAT and the purchase price are bad. One OK gives one message, and the cursor
    // goes to the VAT.
    dialog.neVat->setText("x");
    dialog.bbOK->click();
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), dialog.neVat);
    dialog.neVat->setText("21");
    dialog.nePurch->setText("4");
    dialog.bbOK->click();
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.input().name, "Room hire");
}

TEST_P(DocumentDialogsTest, TheRegisterRefusesACompanyOrderOfAnInscriptionTypeWithItsMessage) {
    SaleLines lines;
    ProductSlot water;
    water.ProductId = 1;
    water.Name = QStringLiteral("Water");
    water.UnitPrice = Money::fromString("2.50");
    water.Vat = 21;
    lines.addProduct(water, SaleClient{});
    CompositeComponent type;
    type.kind = CompositeComponent::InscriptionType;
    type.productId = 3;
    type.name = QStringLiteral("Course");
    lines.addComposite(1, {type}, SaleClient{});
    RegisterSale sale;
    // The sale keeps only a pointer, so lines has to live at least as long as sale.
    sale.lines = &lines;
    sale.companyNo = 5;
    EXPECT_FALSE(PlaceCompanyOrderHere(nullptr, *data_, sale, QStringLiteral("Anna")));
    EXPECT_EQ(shown_, std::vector<int>{kMsgCompanyOrderWithType});
    // The refusal comes before anything is written: no document row exists afterwards.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), 0);
    EXPECT_EQ(lines.lines().size(), 2u);  // the sale stays on the register
}

TEST_P(DocumentDialogsTest, ThePaymentRuleEditorSaves) {
    // An empty PayRule opens the editor for a new rule; its ID is known only after saving, through
    // savedId().
    TfrmEdpayRule form(*data_, PayRule{});
    form.show();
    EXPECT_EQ(form.windowTitle(), GetCaption(874));
    QTest::keyClicks(form.edName, "30 days");
    QTest::keyClicks(form.edDays, "30");
    form.bbSave->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // An ASSERT, because the reads below need a real ID.
    ASSERT_GT(form.savedId(), 0);
    EXPECT_EQ(count("SELECT days FROM payRules WHERE ID = ?", {form.savedId()}), 30);
    // Editing it again and closing keeps nothing of the edit.
    const auto rule = readPayRule(*data_, form.savedId());
    ASSERT_TRUE(rule);
    TfrmEdpayRule again(*data_, *rule);
    again.show();
    again.edDays->setText("60");
    again.bbClose->click();
    // The 60 typed in the second editor was never saved, so the table still says 30.
    EXPECT_EQ(count("SELECT days FROM payRules WHERE ID = ?", {form.savedId()}), 30);
}

VELDESK_INSTANTIATE_ENGINES(DocumentDialogsTest);
