// The product editor: one price typed, the other derived on leaving the field, the stored row
// as the posting rule makes it; its save checks; its pages by the settings; a price mode that
// rules the editor alone; components; and a new product given up that leaves nothing.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "pos/catalogue.h"
#include "memberships/ui/type_dialogs.h"
#include "memberships/ui/type_forms_common.h"
#include "pos/ui/product_form.h"
#include "pos/ui/product_picker_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTabBar>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Gives -1 when there is no row. It reads whatever the first column holds, so some tests below use
// it for a plain value and not a count.
int count(const QSqlDatabase& db, const char* sql) {
    QSqlQuery q = execSql(db, QString::fromLatin1(sql));
    return q.next() ? q.value(0).toInt() : -1;
}

// The widget Tab goes to from `w`.
QWidget* nextTabStop(QWidget* w) {
    // Skips widgets that Tab cannot reach, such as those focused by click only. Coming back to `w`
    // ends the walk, so a form with no other stop gives `w` itself instead of looping for ever.
    QWidget* next = w->nextInFocusChain();
    while (next != w && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

// setText() does not emit editingFinished, which Qt sends on Enter or on loss of focus. It is
// emitted by hand so that the other price is derived as when a user leaves the field.
void leave(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->editingFinished();
}

}  // namespace

TEST_F(DeskWindowTest, EditorEntersOnePriceAndStoresThePostedOne) {
    std::vector<int> boxes;
    // Each box is answered with 6, which is Yes, and its message number lands in `boxes`, so the
    // order of the questions can be checked as well.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });
    const int drinks = InsertProductType(*data_, "Drinks");
    // Product 0 opens the editor on a new product, with `drinks` as its type and 21 as its VAT.
    // The 3 is the user who turns up in DelUser after the delete.
    TfrmEdProd form(*data_, 0, drinks, true, 21.0, 3);
    ProductFields& f = *form.fields;
    EXPECT_TRUE(f.DBEdPrice->isReadOnly());
    EXPECT_EQ(f.DBEdVat->text(), QStringLiteral("21"));
    leave(f.DBEdPriceInclVat, "10.00");
    // 10.00 / 1.21 = 8.264, rounded to 8.26.
    EXPECT_EQ(f.DBEdPrice->text(), QStringLiteral("8.26"));
    form.bbSaveClick();
    EXPECT_EQ(boxes, std::vector<int>{11});  // no name
    // The refusal comes before anything is written, so not even a provisional row is there.
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Products"), 0);
    f.DBEdName->setText("Cola");
    f.DBEdCode->setText("cl1");
    form.bbSaveClick();
    EXPECT_EQ(boxes, (std::vector<int>{11, 241}));  // no bookkeeping number, saved on yes
    ASSERT_GT(form.productId(), 0);
    QSqlQuery q = execSql(d(), "SELECT Price, Type, Code, Deleted FROM Products WHERE ID = ?", {form.productId()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromDouble(8.26));
    EXPECT_EQ(q.value(1).toInt(), drinks);
    // Typed as cl1: the code is stored in capitals.
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("CL1"));
    EXPECT_FALSE(q.value(3).toBool());

    // Editing a stored product writes what changed; the picture shows; Delete marks it.
    boxes.clear();
    TfrmEdProd again(*data_, form.productId(), 0, true, 21.0, 3);
    EXPECT_EQ(again.fields->DBEdName->text(), QStringLiteral("Cola"));
    // Larger than the picture box, so the 50 by 50 below shows that it was scaled down.
    QImage(120, 120, QImage::Format_RGB32).save(data_->AppDir + "c.jpg", "JPG");
    again.fields->importPicture(data_->AppDir + "c.jpg");
    EXPECT_EQ(again.fields->imgPicture->pixmap().size(), QSize(50, 50));
    again.deleteProduct();
    EXPECT_EQ(boxes, std::vector<int>{4550});
    // The row can still be read because a delete only sets the mark and the user; the picture, by
    // contrast, is no longer found.
    q = execSql(d(), "SELECT Deleted, DelUser FROM Products WHERE ID = ?", {form.productId()});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_TRUE(ProductPicturePath(*data_, form.productId()).isEmpty());
}

TEST_F(DeskWindowTest, ProductOfATypeThatIsGoneKeepsItsTypeWhenSaved) {
    // Written as an old database may hold it: the catalogue writes no product into a missing type.
    execSql(d(), "INSERT INTO Products (Type, Name, Price, PriceInclVAT, Vat, BkNr) VALUES (99, 'Orphan', 1.65, 2.0, 21.0, 8000)");
    const int id = scalar(d(), "SELECT ID FROM Products WHERE Name = 'Orphan'").toInt();
    // The list of types now has an entry, but none for type 99. A save that wrote back what the
    // list shows would lose the 99.
    InsertProductType(*data_, "Drinks");
    TfrmEdProd form(*data_, id, 0, true, 21.0, 3);
    form.fields->DBEdName->setText("Orphan 2");
    // Only the field changed is written, so another desk's change of the rest stays.
    QStringList updates;
    // Collects each UPDATE sent while the save runs, so a second write or an extra column shows
    // up. It refers to the local `updates` and has to be emptied before that goes out of scope.
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive)) updates << sql;
    });
    form.bbSaveClick();
    setStatementObserver({});
    ASSERT_EQ(updates.size(), 1) << updates.join('\n').toStdString();
    // Cuts out what stands between SET and WHERE and drops the quotes: UPDATE "Products" SET
    // "Name" = ? WHERE ... leaves Name = ?.
    EXPECT_EQ(updates.front().section(QStringLiteral(" SET "), 1).section(QStringLiteral(" WHERE "), 0, 0).remove(QLatin1Char('"')),
              QStringLiteral("Name = ?"));
    QSqlQuery q = execSql(d(), "SELECT Type, Name, BkNr FROM Products WHERE ID = ?", {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 99);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Orphan 2"));
    EXPECT_EQ(q.value(2).toInt(), 8000);
}

TEST_F(DeskWindowTest, EditorPriceFieldsFollowTheEditorsOwnModeOnly) {
    const int drinks = InsertProductType(*data_, "Drinks");
    // The setting starts as the opposite of the mode clicked below, so a click that wrote through
    // to it would show.
    ws().PriceInclVat = true;
    TfrmEdProd form(*data_, 0, drinks, true, 21.0, 3);
    ProductFields& f = *form.fields;
    f.rbExclVat->click();
    EXPECT_TRUE(ws().PriceInclVat) << "the program's setting stays";
    EXPECT_TRUE(f.DBEdPriceInclVat->isReadOnly());
    EXPECT_FALSE(f.DBEdPrice->isReadOnly());
    leave(f.DBEdPrice, "8.26");
    // 8.26 x 1.21 = 9.9946, so 9.99. Typing 10.00 on the other side also gives 8.26, which is why
    // it matters which of the two prices was typed.
    EXPECT_EQ(f.DBEdPriceInclVat->text(), QStringLiteral("9.99"));
    // The purchase side counts an empty rate as 0.
    leave(f.DBEdPricePur, "4.00");
    EXPECT_EQ(f.DBEdPriceInclVatPur->text(), QStringLiteral("4.00"));
    f.DBEdName->setText("Cola");
    // With a bookkeeping number chosen, the save has no reason to ask 241; this test sets up no
    // answer for a box.
    form.fields->cbBookkeeping[0]->addItem("8000", 8000);
    form.fields->cbBookkeeping[0]->setCurrentIndex(form.fields->cbBookkeeping[0]->count() - 1);
    form.bbSaveClick();
    // Saved as the editor's mode derives it: the price typed excluding VAT stays.
    QSqlQuery q = execSql(d(), "SELECT Price, PriceInclVAT FROM Products WHERE ID = ?", {form.productId()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromDouble(8.26));
    EXPECT_EQ(Money::fromVariant(q.value(1)), Money::fromDouble(9.99));
}

TEST_F(DeskWindowTest, EditorSaveChecksAndTheValuesItStores) {
    ws().UseGetonsSystem = true;
    const int drinks = InsertProductType(*data_, "Drinks");
    // Sex is stored as 2, which is entry 1 of the list, since stored values are one higher than
    // the index.
    const int id = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Token"}, {"Vat", 21.0}, {"Sex", 2}}, true);
    std::vector<int> boxes;
    int answer = 7;
    // `answer` is taken by reference, so setting it to 6 further down changes the reply of this
    // same recorder from No to Yes.
    recordBoxes(boxes, [&](const MessageBoxPlan&) { return answer; });
    TfrmEdProd form(*data_, id, 0, true, 21.0, 3);
    ProductFields& f = *form.fields;
    EXPECT_EQ(f.cbSex->currentIndex(), 1);
    f.DBEdGetons->setText("2");
    f.DBEdVat->setText(" ");
    f.cbSex->setCurrentIndex(-1);
    // No bookkeeping number, answered No: the bookkeeping page, nothing stored.
    form.bbSaveClick();
    // 321 warns of tokens without a sales price and comes first; 241 asks about the missing
    // bookkeeping number. The No to the second one stops the save.
    EXPECT_EQ(boxes, (std::vector<int>{321, 241}));
    EXPECT_EQ(form.pcProduct->currentWidget(), form.tsBookkeeping);
    // Reads the tokens of the single product, not a number of rows; a null counts as 0.
    EXPECT_EQ(count(d(), "SELECT COALESCE(Getons, 0) FROM Products"), 0);
    // Yes saves: the tokens with no sales price, the VAT of the opening, no sex rule.
    boxes.clear();
    answer = 6;
    form.bbSaveClick();
    // Both questions come again: the first attempt stored nothing and left the fields as they
    // were.
    EXPECT_EQ(boxes, (std::vector<int>{321, 241}));
    QSqlQuery q = execSql(d(), "SELECT Getons, Vat, Sex FROM Products WHERE ID = ?", {id});
    ASSERT_TRUE(q.next());
    // The blank VAT went in as 21 and the emptied list as 0, the same conversions as
    // VatTextToStore and SexToStore make.
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 21.0);
    EXPECT_EQ(q.value(2).toInt(), 0);
}

TEST_F(DeskWindowTest, EditorShowsThePagesItsSettingsAskFor) {
    const int drinks = InsertProductType(*data_, "Drinks");
    struct Case {
        bool movement, analyt, horeca, extra;
    };
    // The second case turns each setting round, so each of the four pages is seen both shown and
    // hidden, while composite and reductions stay in both.
    for (const Case c : {Case{true, false, true, false}, Case{false, true, false, true}}) {
        ws().MovementVis = c.movement;
        ws().AnalytVis = c.analyt;
        ws().HorecaVis = c.horeca;
        ws().ExtraVis = c.extra;
        TfrmEdProd form(*data_, 0, drinks, true, 21.0, 3);
        EXPECT_EQ(form.pageShown(form.tsMovement), c.movement);
        EXPECT_EQ(form.pageShown(form.tsBookkeeping), c.analyt);
        EXPECT_EQ(form.pageShown(form.tsHoreca), c.horeca);
        EXPECT_EQ(form.pageShown(form.tsExtra), c.extra);
        EXPECT_TRUE(form.pageShown(form.tsComposite));
        EXPECT_TRUE(form.pageShown(form.tsReductions));
        form.reject();
    }
    // The open tables say they are not part of this version; the label key of a product without
    // a barcode prints nothing and says nothing.
    ws() = WorkstationSettings();
    std::vector<int> boxes;
    recordBoxes(boxes);
    TfrmEdProd form(*data_, 0, drinks, true, 21.0, 3);
    // Tab walks the product page as it reads.
    EXPECT_EQ(nextTabStop(form.fields->DBEdName), form.fields->DBEdCode);
    // The chain is followed by focus policy alone, so this works although the form is never shown.
    EXPECT_EQ(nextTabStop(form.fields->DBEdCode), form.fields->cbType);
    EXPECT_EQ(nextTabStop(form.fields->cbSubGroup), form.fields->sbSubGroup);
    EXPECT_EQ(nextTabStop(form.fields->DBEdPricePur), form.fields->DBEdVatPur);
    form.sbLabelPrint->click();
    form.sbOpenTables->click();
    // The single 501 belongs to the open tables; a box from the label key would stand before it.
    EXPECT_EQ(boxes, (std::vector<int>{501}));
}

TEST_F(DeskWindowTest, ANewProductGivenUpAfterItsDetailsLeavesNothing) {
    const int drinks = InsertProductType(*data_, "Drinks");
    const int water = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Water"}, {"PriceInclVAT", 1.5}, {"Vat", 9.0}}, true);
    // The dialogs are replaced by functions that answer at once, so the add-on and the reduction
    // come in through the editor's own path without a window.
    ProductEditorDialogs dialogs;
    dialogs.chooseAddon = [&](TData&, QWidget*) { return std::optional<ChosenProduct>(ChosenProduct{water, "Water"}); };
    // Writes the reduction under the product number the editor passes in, which must therefore
    // exist by then although nothing has been saved.
    dialogs.editReduction = [&](QWidget*, int product, std::optional<int>) {
        execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (?, 1, 10)", {product});
        return true;
    };
    TfrmEdProd form(*data_, 0, drinks, true, 21.0, 3, nullptr, dialogs);
    form.fields->DBEdName->setText("Menu");
    form.fields->addAddon();
    form.fields->addReduction();
    // A detail row needs a product to hang on, so the first one added makes the editor store a
    // provisional product. Its number is there before any save.
    const int provisional = form.productId();
    ASSERT_GT(provisional, 0);
    AddCompositeComponent(*data_, provisional, kComponentProduct, water, "Water", false);
    // Stored, yet offered nowhere while it is being made.
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Products WHERE COALESCE(Deleted, 0) = 0"), 1);
    // Giving up has to remove the product, the add-on and reduction made through the editor, and
    // also the component written behind its back. Water is the one product left.
    form.reject();
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Products"), 1);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Addons"), 0);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Compositeproducts"), 0);
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM StatRed"), 0);
}

TEST_F(DeskWindowTest, ComponentsSetThePriceAndLockItInBothModes) {
    const int drinks = InsertProductType(*data_, "Drinks");
    const int cola = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    const int water = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Water"}, {"PriceInclVAT", 1.5}, {"Vat", 9.0}}, true);
    const int menu = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Menu"}}, true);
    AddCompositeComponent(*data_, menu, kComponentProduct, cola, "Cola", false);
    AddCompositeComponent(*data_, menu, kComponentProduct, water, "Water", false);
    // Marked as zero price, so Fitness adds nothing to the sum.
    AddCompositeComponent(*data_, menu, kComponentInscriptionType, 7, "Fitness", true);
    TfrmEdProd form(*data_, menu, 0, true, 21.0, 3);
    ProductFields& f = *form.fields;
    // Cola 2.50 and Water 1.50 make 4.00, although Menu itself was inserted without a price.
    EXPECT_EQ(f.DBEdPriceInclVat->text(), QStringLiteral("4.00"));
    for (const bool incl : {true, false}) {
        f.setPriceMode(incl);
        for (QLineEdit* e : {f.DBEdPrice, f.DBEdPriceInclVat, f.DBEdPricePur, f.DBEdPriceInclVatPur}) EXPECT_TRUE(e->isReadOnly());
    }
    // The third column flips a product's zero price, never an inscription type's.
    f.componentClicked(1, 2);
    // Rows and columns count from 0, so the click hit Water: 4.00 - 1.50 leaves 2.50, and the X
    // marks the zero price.
    EXPECT_EQ(f.DBEdPriceInclVat->text(), QStringLiteral("2.50"));
    EXPECT_EQ(f.dbgComponents->item(1, 2)->text(), QStringLiteral("X"));
    f.componentClicked(2, 2);
    EXPECT_EQ(f.dbgComponents->item(2, 2)->text(), QStringLiteral("X"));
    // The removal works on the current row, here Cola. With Water flipped to zero, its 2.50 was
    // all that remained of the price.
    f.dbgComponents->setCurrentCell(0, 0);
    f.removeComponent();
    EXPECT_EQ(f.DBEdPriceInclVat->text(), QStringLiteral("0.00"));
    // Saving writes no price of its own over the computed one.
    f.cbBookkeeping[0]->addItem("8000", 8000);
    f.cbBookkeeping[0]->setCurrentIndex(f.cbBookkeeping[0]->count() - 1);
    form.bbSaveClick();
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Compositeproducts"), 2);
    QSqlQuery q = execSql(d(), "SELECT PriceInclVAT FROM Products WHERE ID = ?", {menu});
    ASSERT_TRUE(q.next());
    // Had the save posted a price from its fields or from the opening, the 4.00 of the start could
    // have come back.
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money());
}

TEST_F(DeskWindowTest, ComponentsComeFromTheProductAndTypePickers) {
    const int drinks = InsertProductType(*data_, "Drinks");
    const int cola = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    // Numbers 7 and 4 are set by hand so that the component rows can be compared with them further
    // down.
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Active, Deleted) VALUES (7, 'Fitness', ?, ?)", {true, false});
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name, Active, Deleted, AmountInclVAT, VATPercent) VALUES (4, 'Gold', ?, ?, 12.10, 21)",
            {true, false});
    // Each picker chooses its first row.
    setTypeDialogRunner([](QDialog& dialog) {
        // The runner gets each dialog in place of a user, presses its button and hands back the
        // result. The product picker needs a row selected first, so the two kinds are told apart
        // by their class.
        if (auto* types = qobject_cast<TfrmSelInsTypes*>(&dialog)) types->bbSelClick();
        else if (auto* products = qobject_cast<TfrmselProd1*>(&dialog)) {
            products->DBGrid1->selectRow(0);
            products->bbOK->click();
        }
        return dialog.result();
    });
    TfrmEdProd form(*data_, 0, drinks, true, 21.0, 3);
    ProductFields& f = *form.fields;
    f.DBEdName->setText("Menu");
    f.addComponent(kComponentProduct);
    f.addComponent(kComponentInscriptionType);
    f.addComponent(kComponentMembershipType);
    // Emptied again, so that dialogs opened by a later test do not go through this runner.
    setTypeDialogRunner({});
    QSqlQuery q = execSql(d(), "SELECT PType, productID, Qty, ZeroPrice, Name FROM Compositeproducts WHERE prodNo = ? ORDER BY ID",
                          {form.productId()});
    struct Row {
        int kind, id;
        bool zero;
        const char* name;
    };
    // Ordered by ID, the rows come in the order they were added. The stored kinds are 0, 1 and 3,
    // and both type components start at zero price while the product does not.
    for (const Row r : {Row{0, cola, false, "Cola"}, Row{1, 7, true, "Fitness"}, Row{3, 4, true, "Gold"}}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), r.kind);
        EXPECT_EQ(q.value(1).toInt(), r.id);
        EXPECT_EQ(q.value(2).toInt(), 1);
        EXPECT_EQ(q.value(3).toBool(), r.zero) << r.name;
        EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(r.name));
    }
    // Counted: the product; the membership only once its zero price is flipped off.
    EXPECT_EQ(f.DBEdPriceInclVat->text(), QStringLiteral("2.50"));
    f.componentClicked(2, 2);
    // Row 2 is Gold: 2.50 + 12.10 = 14.60. Fitness still counts for nothing.
    EXPECT_EQ(f.DBEdPriceInclVat->text(), QStringLiteral("14.60"));
    // The form is never shown, so isVisible() would be false for any label; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(f.lbCompositePrice->isHidden());
}

TEST_F(DeskWindowTest, EnterMovesAlongThePriceBoxAndNeverSaves) {
    const int drinks = InsertProductType(*data_, "Drinks");
    TfrmEdProd form(*data_, 0, drinks, true, 21.0, 3);
    form.show();
    ProductFields& f = *form.fields;
    f.DBEdName->setText("Cola");
    // Incl. mode: purchase excl. is read-only and out of the way, so the walk starts at its VAT.
    struct Step {
        QLineEdit* from;
        QWidget* to;
    };
    // Each step starts by setting the focus itself, so one wrong move does not spoil those after
    // it.
    for (const Step s : {Step{f.DBEdVatPur, f.DBEdPriceInclVatPur}, Step{f.DBEdPriceInclVatPur, f.DBEdVat},
                         Step{f.DBEdVat, f.DBEdPriceInclVat}, Step{f.DBEdPriceInclVat, f.cbStockPlace}}) {
        s.from->setFocus();
        QTest::keyClick(s.from, Qt::Key_Return);
        // focusWidget() of the form gives the field holding focus inside it, even if the desktop
        // has not made the window active.
        EXPECT_EQ(form.focusWidget(), s.to) << s.from->objectName().toStdString();
    }
    f.setPriceMode(false);
    f.DBEdPriceInclVatPur->setFocus();
    // Key_Enter is the key of the number pad, Key_Return the main one; both have to move on. In
    // this mode the sales price without VAT is open again, so the walk goes there instead of to
    // the VAT.
    QTest::keyClick(f.DBEdPriceInclVatPur, Qt::Key_Enter);
    EXPECT_EQ(form.focusWidget(), f.DBEdPrice);
    EXPECT_TRUE(form.isVisible());
    // In a dialog Enter may press the default button. The form still open and no row stored show
    // that it did not.
    EXPECT_EQ(count(d(), "SELECT COUNT(*) FROM Products"), 0);
}

TEST_F(DeskWindowTest, MovementPageListsTheMonthsDocumentsAndOpensOne) {
    const int drinks = InsertProductType(*data_, "Drinks");
    const int cola = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    // Two documents alike but for their date, the current one first. The second lies a month
    // before the start of the period and must stay out of the list.
    for (const QDate& date : {QDate::currentDate(), QDate::currentDate().addMonths(-2)}) {
        execSql(d(), "INSERT INTO Invoices (InvType, InvNoStr, InvCompany, RegDate, ClientID) VALUES (2, 'F1', 'Acme', ?, 7)", {date});
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, Qty, PriceInclVatTot) VALUES ((SELECT MAX(ID) FROM Invoices), 0, ?, 2, 5)",
                {cola});
    }
    std::vector<std::pair<int, int>> opened;
    ProductEditorDialogs dialogs;
    dialogs.openDocument = [&](QWidget*, int document, int type) { opened.emplace_back(document, type); };
    TfrmEdProd form(*data_, cola, 0, true, 21.0, 3, nullptr, dialogs);
    EXPECT_EQ(form.dtFrom->date(), QDate::currentDate().addMonths(-1));
    form.pcProduct->setCurrentWidget(form.tsMovement);
    EXPECT_EQ(form.dbgDocuments->rowCount(), 0) << "offers first";
    // The tab number is also the document type here: tab 2 lists the rows stored with InvType 2.
    form.tcDocuments->setCurrentIndex(2);
    ASSERT_EQ(form.dbgDocuments->rowCount(), 1);
    EXPECT_EQ(form.dbgDocuments->item(0, 3)->text(), QStringLiteral("2"));
    form.openDocument(0);
    // Today's document was inserted first, so it has the lowest ID; opening the older one by
    // mistake would give the other number.
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{count(d(), "SELECT MIN(ID) FROM Invoices"), 2}}));
}

// Two desks on one product: a field the other desk changed since this editor opened is not
// overwritten unseen; the user is told, what he typed stays, and saving again writes it. A field
// only the other desk changed keeps that desk's value.
TEST_F(DeskWindowTest, AnEditorSaveNeverOverwritesUnseenWhatAnotherDeskChanged) {
    execSql(d(), "INSERT INTO Products (Type, Name, Code, Price, PriceInclVAT, Vat, BkNr) VALUES (1, 'Cola', 'C1', 2.07, 2.5, 21.0, 8000)");
    const int id = scalar(d(), "SELECT ID FROM Products WHERE Name = 'Cola'").toInt();
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return 6; });
    TfrmEdProd form(*data_, id, 0, true, 21.0, 3);
    // Stands for the other desk and has to come after the editor was opened, which still holds
    // Cola and C1 as the values it read.
    execSql(d(), "UPDATE Products SET Name = 'Cola zero', Code = 'C2' WHERE ID = ?", {id});

    form.fields->DBEdName->setText("Cola light");
    form.bbSaveClick();
    // The name in the database is neither the one read on opening nor the one typed, so the save
    // stops with 5290 before writing.
    EXPECT_EQ(boxes, std::vector<int>{5290});
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Products WHERE ID = ?", {id}).toString(), "Cola zero");
    EXPECT_EQ(form.fields->DBEdName->text(), "Cola light");

    form.bbSaveClick();
    QSqlQuery q = execSql(d(), "SELECT Name, Code FROM Products WHERE ID = ?", {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Cola light");
    // Code was never touched in this editor, so C2 stays, although C1 was what it read when it
    // opened.
    EXPECT_EQ(q.value(1).toString(), "C2");
}
