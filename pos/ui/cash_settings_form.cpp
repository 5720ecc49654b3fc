/*
 * Runs the back-office screen for the product catalogue and the small editor for one product type.
 * Each grid row carries its database key in the first column, and that key links the two grids:
 * moving to another type row reloads the products, and the buttons act on the keys under the two
 * cursors. Other screens are reached through a set of callbacks built here over one shared
 * database object, which must outlive them. Database work in the screen's own methods runs inside
 * guarded, and a false result from it ends most methods before the grids are touched. Scanned
 * barcodes take stock in and move the cursors to the product they belong to.
 */
#include "pos/ui/cash_settings_form.h"
#include "pos/ui/catalogue_lists_forms.h"
#include "pos/ui/product_form.h"
#include "pos/ui/product_picker_form.h"
#include "pos/ui/product_wizard_form.h"
#include "pos/pos_hooks.h"
#include "ledger/product_reads.h"
#include "core/db/data_module.h"
#include "pos/ui/status_reduction_forms.h"

#include "core/base/money.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "pos/cash_layout_colors.h"
#include "pos/catalogue.h"
#include "pos/pos_log.h"
#include "pos/product_stock.h"
#include "pos/ui/product_form.h"
#include "pos/ui/product_picker_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// These numbers pick texts for ShowInfoMessage and ConfirmDeleteMessage, so changing one changes
// the text the user sees, not just a label in the code.
constexpr int kMsgTypeWithoutName = 8;
constexpr int kMsgConfirmDeleteType = 9;
constexpr int kMsgConfirmDeleteProduct = 10;
constexpr int kMsgTypeHasProducts = 5288;

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the barcode field, never to a button.
    b->setAutoDefault(false);
    return b;
}

// The grid is for display and choosing: cells can't be edited, and a click selects one whole row.
// The number of titles fixes the number of columns, so a new column needs both a title here and a
// setItem in the method that fills the rows.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The key is stored out of sight under Qt::UserRole. The callers give a real key for column 0 and
// leave the other columns at 0, since keyOfRow and selectKey look at column 0 alone.
QTableWidgetItem* cell(const QString& text, int key = 0, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, key);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
// A missing amount gives an empty cell, while a real zero is printed. The same goes for numberText
// below: a stock of 0 shows as "0", an unknown stock as nothing.
QString moneyText(const std::optional<Money>& m) { return m ? FormatMoney(*m) : QString(); }
QString numberText(const std::optional<int>& n) { return n ? QString::number(*n) : QString(); }

// Returns 0 when no row is current or the row has no first cell, so 0 means "nothing chosen" to
// the callers. The key comes from column 0 whichever column the cursor is in.
int keyOfRow(const QTableWidget* g) {
    const int row = g->currentRow();
    if (row < 0 || !g->item(row, 0)) return 0;
    return g->item(row, 0)->data(Qt::UserRole).toInt();
}
// Puts the cursor on the row with this key, or on the first row when no row has it; passing 0 is
// how callers ask for the first row. Each row must already have its column 0 item, because it is
// read without a null check. On dbgTypes the move can fire currentCellChanged and so reload the
// products, unless signals are blocked.
void selectKey(QTableWidget* g, int key) {
    for (int row = 0; row < g->rowCount(); ++row)
        if (g->item(row, 0)->data(Qt::UserRole).toInt() == key) {
            g->setCurrentCell(row, 0);
            return;
        }
    if (g->rowCount() > 0) g->setCurrentCell(0, 0);
}

}  // namespace

// The callbacks hold `data` by reference, except chooseAddon, which is handed its own. The object
// must therefore live as long as any dialog that keeps these callbacks.
ProductEditorDialogs DefaultProductEditorDialogs(TData& data) {
    ProductEditorDialogs d;
    // One dialog serves all the code lists, and the caption tells them apart; a list that is not
    // one of the three tested gets 1072. Closing without a choice gives nullopt, so the caller can
    // tell it from an id.
    d.chooseCode = [&data](QWidget* parent, ProductCodeList list) -> std::optional<int> {
        const int caption = list == ProductCodeList::SubGroups ? 1066
                            : list == ProductCodeList::Brands  ? 1067
                            : list == ProductCodeList::StockPlaces ? 1071
                                                                   : 1072;
        TFrmProdCombos form(data, list, GetCaption(caption), parent);
        if (form.exec() != QDialog::Accepted) return std::nullopt;
        return form.chosenId();
    };
    // The reduction form needs the product's type, which the caller doesn't pass, so it is read
    // from the product first. A product that isn't found gives type 0, and a call without a status
    // passes status 0.
    d.editReduction = [&data](QWidget* parent, int productId, std::optional<int> status) {
        const auto product = ReadProduct(data, productId);
        const int type = product ? product->value(QStringLiteral("Type")).toInt() : 0;
        TfrmReductionProd form(data, productId, type, status.value_or(0), parent);
        return form.exec() == QDialog::Accepted;
    };
    // The hook is looked up when the dialog is asked for, not when this callback is made, so a
    // hook filled in later still works. While it is empty the user gets message 501 and nothing
    // opens; openDocument below follows the same rule.
    d.newBookkeepingNumber = [&data](QWidget* parent, const BookkeepingNumberStart& start) {
        const auto& open = data.hooks().get<PosHooks>().newBookkeepingNumber;
        if (!open) {
            ShowInfoMessage(501);
            return;
        }
        open(parent, start.prodType);
    };
    // The picker is limited to add-on groups by its filter. Both an accepted result and a positive
    // id are needed, so accepting with no product counts as no choice.
    d.chooseAddon = [](TData& data, QWidget* parent) -> std::optional<ChosenProduct> {
        ProductPickerFilter flags;
        flags.addonGroupOnly = true;
        TfrmselProd1 picker(data, parent, flags);
        if (picker.exec() != QDialog::Accepted || picker.productId() <= 0) return std::nullopt;
        return ChosenProduct{picker.productId(), PickerProductName(data, picker.productId())};
    };
    d.openDocument = [&data](QWidget* parent, int documentId, int docType) {
        const auto& open = data.hooks().get<PosHooks>().openSalesDocument;
        if (!open) {
            ShowInfoMessage(501);
            return;
        }
        open(parent, documentId, docType);
    };
    // The result of exec is ignored on purpose: savedType stays 0 until a save has succeeded, so
    // it alone tells whether there is a new type to return.
    d.newType = [&data](QWidget* parent) -> std::optional<int> {
        TfrmEdType form(data, 0, parent);
        form.exec();
        if (form.savedType() <= 0) return std::nullopt;
        return form.savedType();
    };
    return d;
}

CashSettingsScreens DefaultCashSettingsScreens(TData& data, const WorkstationSettings& settings, int userNumber) {
    CashSettingsScreens s;
    // The price mode and VAT rate are copied out of `settings`, so the callbacks don't depend on
    // the lifetime of that object. Later changes to the settings reach the editors only after the
    // screens are built again.
    const bool priceInclVat = settings.PriceInclVat;
    const double vat = settings.VAT;
    s.editProduct = [&data, priceInclVat, vat, userNumber](QWidget* parent, int productId, int type) {
        TfrmEdProd form(data, productId, type, priceInclVat, vat, userNumber, parent, DefaultProductEditorDialogs(data));
        return form.exec() == QDialog::Accepted;
    };
    // The wizard's outcome is not reported to the caller, which is why the button's handler
    // reloads the products after each run.
    s.wizard = [&data, priceInclVat, vat](QWidget* parent, int type) {
        TfrmWzProd form(data, type, priceInclVat, vat, parent, DefaultProductEditorDialogs(data));
        form.exec();
    };
    s.reductions = [&data](QWidget* parent, int productId) {
        TfrmStatReduct form(data, productId, parent);
        form.exec();
    };
    s.stockAlarm = [&data](QWidget* parent) {
        TfrmStockSet form(data, parent);
        form.exec();
    };
    s.vendors = [&data](QWidget* parent) {
        TfrmVendors form(data, AddressList::Vendors, parent);
        form.exec();
    };
    return s;
}

// Builds the widgets, then the tab order, then the connections, and loads the data last. The
// screens are moved into the member, so code below must test screens_ and not the parameter.
TfrmCashSettings::TfrmCashSettings(TData& data, CashSettingsScreens screens, int userNumber, QWidget* parent)
    : QDialog(parent), data_(data), screens_(std::move(screens)), userNumber_(userNumber) {
    setObjectName(QStringLiteral("frmCashSettings"));
    setWindowTitle(GetCaption(145));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    root->addLayout(top);
    sbStockAlarm = button(this, "sbStockAlarm", GetCaption(147));
    sbVendors = button(this, "sbVendors", GetCaption(160));
    top->addWidget(sbStockAlarm);
    top->addWidget(sbVendors);
    top->addStretch(1);

    auto* lists = new QHBoxLayout;
    root->addLayout(lists, 1);
    auto* types = new QGroupBox(GetCaption(146), this);
    auto* typeBox = new QVBoxLayout(types);
    dbgTypes = grid(this, "dbgTypes", {GetCaption(223)});
    typeBox->addWidget(dbgTypes, 1);
    auto* typeKeys = new QHBoxLayout;
    sbNewType = button(this, "sbNewType", GetCaption(27));
    sbEditType = button(this, "sbEditType", GetCaption(26));
    sbDelType = button(this, "sbDelType", GetCaption(34));
    for (QPushButton* b : {sbNewType, sbEditType, sbDelType}) typeKeys->addWidget(b);
    typeBox->addLayout(typeKeys);
    lists->addWidget(types, 1);

    auto* products = new QGroupBox(GetCaption(145), this);
    auto* productBox = new QVBoxLayout(products);
    dbgProducts = grid(this, "dbgProducts",
                       {GetCaption(217), GetCaption(148), GetCaption(149), GetCaption(118), GetCaption(150), GetCaption(147),
                        GetCaption(151)});
    productBox->addWidget(dbgProducts, 1);
    auto* productKeys = new QHBoxLayout;
    sbNewProd = button(this, "sbNewProd", GetCaption(27));
    sbEditProd = button(this, "sbEditProd", GetCaption(26));
    sbDelProd = button(this, "sbDelProd", GetCaption(34));
    sbReduct = button(this, "sbReduct", GetCaption(857));
    sbSearch = button(this, "sbSearch", GetCaption(28));
    sbWizard = button(this, "sbWizard", GetCaption(1845));
    sbWizard->setToolTip(GetCaption(1845));
    for (QPushButton* b : {sbNewProd, sbEditProd, sbDelProd, sbReduct, sbSearch, sbWizard}) productKeys->addWidget(b);
    productBox->addLayout(productKeys);
    lists->addWidget(products, 3);

    auto* receipt = new QHBoxLayout;
    root->addLayout(receipt);
    edBarcode = new QLineEdit(this);
    edBarcode->setObjectName(QStringLiteral("edBarcode"));
    edBarcode->setMaxLength(20);
    // The fields that show the last scan are read-only and refuse focus, so neither a click nor
    // the Tab key can take the cursor into them and away from where codes are typed.
    auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    edCounter = readOnly("edCounter");
    edScanName = readOnly("edScanName");
    edScanStock = readOnly("edScanStock");
    receipt->addWidget(new QLabel(GetCaption(61), this));
    receipt->addWidget(edBarcode, 2);
    receipt->addWidget(edCounter);
    receipt->addWidget(edScanName, 2);
    receipt->addWidget(new QLabel(GetCaption(150), this));
    receipt->addWidget(edScanStock);
    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom);
    bottom->addStretch(1);
    bbClose = button(this, "bbClose", GetCaption(92));
    bottom->addWidget(bbClose);

    setTabOrder(dbgTypes, sbNewType);
    setTabOrder(sbNewType, sbEditType);
    setTabOrder(sbEditType, sbDelType);
    setTabOrder(sbDelType, dbgProducts);
    setTabOrder(dbgProducts, sbNewProd);
    setTabOrder(sbNewProd, sbEditProd);
    setTabOrder(sbEditProd, sbDelProd);
    setTabOrder(sbDelProd, sbReduct);
    setTabOrder(sbReduct, sbSearch);
    setTabOrder(sbSearch, sbWizard);
    setTabOrder(sbWizard, edBarcode);
    setTabOrder(edBarcode, sbStockAlarm);
    setTabOrder(sbStockAlarm, sbVendors);
    setTabOrder(sbVendors, bbClose);

    // A button whose screen is missing is greyed out here, and its click handler tests the
    // callback again before calling it. The product editor has no such line: sbNewProdClick and
    // sbEditProdClick return without doing anything when it is empty.
    sbWizard->setEnabled(bool(screens_.wizard));
    sbReduct->setEnabled(bool(screens_.reductions));
    sbStockAlarm->setEnabled(bool(screens_.stockAlarm));
    sbVendors->setEnabled(bool(screens_.vendors));

    // The signal also fires when the cursor moves sideways within a row. Comparing the row numbers
    // avoids reading the products again for the same type.
    connect(dbgTypes, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous) loadProducts(0);
    });
    connect(dbgTypes, &QTableWidget::cellDoubleClicked, this, &TfrmCashSettings::sbEditTypeClick);
    connect(dbgProducts, &QTableWidget::cellDoubleClicked, this, &TfrmCashSettings::sbEditProdClick);
    connect(sbNewType, &QPushButton::clicked, this, &TfrmCashSettings::sbNewTypeClick);
    connect(sbEditType, &QPushButton::clicked, this, &TfrmCashSettings::sbEditTypeClick);
    connect(sbDelType, &QPushButton::clicked, this, &TfrmCashSettings::sbDelTypeClick);
    connect(sbNewProd, &QPushButton::clicked, this, &TfrmCashSettings::sbNewProdClick);
    connect(sbEditProd, &QPushButton::clicked, this, &TfrmCashSettings::sbEditProdClick);
    connect(sbDelProd, &QPushButton::clicked, this, &TfrmCashSettings::sbDelProdClick);
    connect(sbSearch, &QPushButton::clicked, this, &TfrmCashSettings::sbSearchClick);
    connect(sbReduct, &QPushButton::clicked, this, [this] {
        if (const int id = currentProduct(); id && screens_.reductions) screens_.reductions(this, id);
    });
    connect(sbWizard, &QPushButton::clicked, this, [this] {
        const int type = currentType();
        if (!type || !screens_.wizard) return;
        screens_.wizard(this, type);
        // currentProduct() is evaluated before loadProducts empties the grid, so the cursor
        // returns to the product it was on. Splitting the call so that the key is read later would
        // lose it.
        loadProducts(currentProduct());
    });
    connect(sbStockAlarm, &QPushButton::clicked, this, [this] {
        if (screens_.stockAlarm) screens_.stockAlarm(this);
    });
    connect(sbVendors, &QPushButton::clicked, this, [this] {
        if (screens_.vendors) screens_.vendors(this);
    });
    // Enter in the field runs the scan. The dialog's own keyPressEvent covers Enter pressed while
    // another widget has the focus and does not use it.
    connect(edBarcode, &QLineEdit::returnPressed, this, &TfrmCashSettings::scanBarcode);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    loadTypes(0);
    ApplyLanguageCharset(this);
    resize(900, 560);
    edBarcode->setFocus();
}

int TfrmCashSettings::currentType() const { return keyOfRow(dbgTypes); }
int TfrmCashSettings::currentProduct() const { return keyOfRow(dbgProducts); }

// Reads the types first and replaces the rows afterwards, so a failed read leaves the list as it
// was. A type that is no longer in the list, or 0, puts the cursor on the first one.
void TfrmCashSettings::loadTypes(int selectType) {
    std::vector<ProductTypeRow> rows;
    if (!guarded([&] { rows = ReadProductTypes(data_); }, kMsgReadFailed, lcPos())) return;
    // Filling the grid and moving its cursor would fire currentCellChanged and load products for
    // rows on the way. With the signals blocked, that handler can't run, so loadProducts must be
    // called explicitly at the end.
    const QSignalBlocker block(dbgTypes);
    dbgTypes->setRowCount(0);
    for (const ProductTypeRow& t : rows) {
        const int row = dbgTypes->rowCount();
        dbgTypes->insertRow(row);
        dbgTypes->setItem(row, 0, cell(t.name, t.type));
    }
    selectKey(dbgTypes, selectType);
    loadProducts(0);
}

// Shows the products of the type under the cursor in dbgTypes, so that cursor must be set first.
// With no type nothing is read, and the empty `rows` clears the grid.
void TfrmCashSettings::loadProducts(int selectProduct) {
    std::vector<TypeProductRow> rows;
    const int type = currentType();
    if (type && !guarded([&] { rows = ReadTypeProducts(data_, type); }, kMsgReadFailed, lcPos())) return;
    dbgProducts->setRowCount(0);
    for (const TypeProductRow& p : rows) {
        const int row = dbgProducts->rowCount();
        dbgProducts->insertRow(row);
        dbgProducts->setItem(row, 0, cell(p.name, p.id));
        dbgProducts->setItem(row, 1, cell(moneyText(p.priceInclVat), 0, true));
        dbgProducts->setItem(row, 2, cell(moneyText(p.price), 0, true));
        dbgProducts->setItem(row, 3, cell(p.vat ? formatDecimalNumber(*p.vat) : QString(), 0, true));
        dbgProducts->setItem(row, 4, cell(numberText(p.stock), 0, true));
        dbgProducts->setItem(row, 5, cell(numberText(p.stockMin), 0, true));
        dbgProducts->setItem(row, 6, cell(p.supplier));
    }
    selectKey(dbgProducts, selectProduct);
}

// The types are loaded again only when the type differs. That load puts the product cursor on the
// first row, so selectKey has to come after it.
void TfrmCashSettings::showProduct(int type, int productId) {
    if (type != currentType()) loadTypes(type);
    selectKey(dbgProducts, productId);
}

// Serves both new (0) and edit. The cursor goes to savedType() and not to `type`, because for a
// new type the key is known only after the save. Cancelling leaves the grids untouched.
void TfrmCashSettings::editType(int type) {
    TfrmEdType form(data_, type, this);
    if (form.exec() == QDialog::Accepted) loadTypes(form.savedType());
}

void TfrmCashSettings::sbNewTypeClick() { editType(0); }

void TfrmCashSettings::sbEditTypeClick() {
    if (const int type = currentType()) editType(type);
}

void TfrmCashSettings::sbDelTypeClick() {
    const int type = currentType();
    // Any answer other than 6 keeps the type. The key is tested first, so no question is asked
    // when no type is under the cursor.
    if (!type || ConfirmDeleteMessage(kMsgConfirmDeleteType) != 6) return;
    TypeDelete result = TypeDelete::NotFound;
    if (!guarded([&] { result = DeleteProductType(data_, type); }, kMsgSaveFailed, lcPos())) return;
    // Products that are still sold keep their type: they would otherwise vanish from every list.
    if (result == TypeDelete::HasProducts) ShowInfoMessage(kMsgTypeHasProducts);
    // The list is read again whatever the answer of DeleteProductType was, so the grid shows what
    // is stored now. The cursor goes to the first type.
    loadTypes(0);
}

void TfrmCashSettings::sbNewProdClick() {
    const int type = currentType();
    if (!type || !screens_.editProduct) return;
    // Id 0 asks the editor for a new product of this type. The editor reports just true or false,
    // not the new id, so the cursor stays on the product it was on before.
    if (screens_.editProduct(this, 0, type)) loadProducts(currentProduct());
}

void TfrmCashSettings::sbEditProdClick() {
    const int id = currentProduct();
    if (!id || !screens_.editProduct) return;
    // The stored row is read before the editor opens because the price comparison at the end needs
    // the old value. If the product can't be read, or is gone, the editor isn't opened.
    std::optional<QVariantMap> before;
    if (!guarded([&] { before = ReadProduct(data_, id); }, kMsgReadFailed, lcPos()) || !before) return;
    screens_.editProduct(this, id, currentType());
    std::optional<QVariantMap> after;
    bool reduced = false;
    // What changed is judged from the stored row and not from the editor's result.
    // HasStatusReductions is asked only when the product still exists.
    guarded([&] {
        after = ReadProduct(data_, id);
        reduced = after && HasStatusReductions(data_, id);
    }, kMsgReadFailed, lcPos());
    // The editor may have moved the product to another type, so the cursor follows the type now
    // stored. If the product couldn't be read again, the current type is kept.
    const int type = after ? valueOf(*after, QStringLiteral("Type")).toInt() : currentType();
    loadTypes(type);
    selectKey(dbgProducts, id);
    if (!after) return;
    const QVariant was = valueOf(*before, QStringLiteral("PriceInclVAT")), now = valueOf(*after, QStringLiteral("PriceInclVAT"));
    // Null is compared apart from the amount, so a price going from none to 0.00 counts as a
    // change whatever Money::fromVariant makes of null. From 2.50 to 2.50 is no change; from 2.50
    // to 2.75 is one.
    const bool priceChanged = was.isNull() != now.isNull() || Money::fromVariant(was) != Money::fromVariant(now);
    // The reduced prices follow the new price in the save; the grid shows them to check.
    if (priceChanged && reduced && screens_.reductions) screens_.reductions(this, id);
}

void TfrmCashSettings::sbDelProdClick() {
    const int id = currentProduct();
    if (!id || ConfirmDeleteMessage(kMsgConfirmDeleteProduct) != 6) return;
    if (!guarded([&] { SoftDeleteProduct(data_, id, userNumber_); }, kMsgSaveFailed, lcPos())) return;
    loadProducts(0);
}

void TfrmCashSettings::sbSearchClick() {
    TfrmselProd1 picker(data_, this);
    if (picker.exec() != QDialog::Accepted || picker.productId() <= 0) return;
    const int id = picker.productId();
    // The picker covers products of other types too, so the product's own type is read to know
    // which type to show. A product that can't be found any more leaves the cursors where they
    // are.
    std::optional<QVariantMap> row;
    if (!guarded([&] { row = ReadProduct(data_, id); }, kMsgReadFailed, lcPos()) || !row) return;
    showProduct(valueOf(*row, QStringLiteral("Type")).toInt(), id);
}

// Takes in stock for one scanned code and counts repeated scans of it. Scanning A, A, B shows 1,
// 2, 1, because a different code sets the counter back to 0 before it is raised. After a code no
// product carries, lastBarcode_ is empty, so scanning A again starts at 1.
void TfrmCashSettings::scanBarcode() {
    const QString code = edBarcode->text().trimmed();
    if (code != lastBarcode_) scans_ = 0;
    std::optional<StockReceipt> r;
    const bool read = guarded([&] { r = ReceiveStockByBarcode(data_, code); }, kMsgSaveFailed, lcPos());
    // The field is emptied before the result is looked at, so the next code can't be appended to
    // this one, even when the save failed.
    edBarcode->clear();
    if (!read) return;
    if (!r) {
        // A barcode no product carries: the fields are cleared, nothing is said.
        scans_ = 0;
        lastBarcode_.clear();
        edCounter->clear();
        return;
    }
    lastBarcode_ = code;
    ++scans_;
    edCounter->setText(QString::number(scans_));
    edScanName->setText(r->name);
    edScanStock->setText(numberText(r->stock));
    if (r->type != currentType() || r->productId != currentProduct()) showProduct(r->type, r->productId);
    else loadProducts(r->productId);
    edBarcode->setFocus();
}

// Taking the key here keeps it from QDialog, which would use Enter to press a default button.
// Other keys still go there, so Escape closes the screen as usual.
void TfrmCashSettings::keyPressEvent(QKeyEvent* event) {
    // Enter anywhere on the screen leads to the barcode field: a scanner ends each code with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        edBarcode->setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Loads the type when `type` is not 0, or starts blank with the default colours. Save is off until
// something is changed. The handlers that turn it on are connected after the fields are filled,
// because setChecked fires toggled and would otherwise enable Save during loading.
TfrmEdType::TfrmEdType(TData& data, int type, QWidget* parent) : QDialog(parent), data_(data), type_(type) {
    setObjectName(QStringLiteral("frmEdType"));
    setWindowTitle(GetCaption(134));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    DBEdName = new QLineEdit(this);
    DBEdName->setObjectName(QStringLiteral("DBEdName"));
    DBEdName->setMaxLength(32);
    DBCBAddOnGroup = new QCheckBox(GetCaption(1105), this);
    DBCBAddOnGroup->setObjectName(QStringLiteral("DBCBAddOnGroup"));
    sbColor = new QPushButton(GetCaption(813), this);
    sbColor->setObjectName(QStringLiteral("sbColor"));
    sbFontColor = new QPushButton(GetCaption(814), this);
    sbFontColor->setObjectName(QStringLiteral("sbFontColor"));
    form->addRow(GetCaption(223), DBEdName);
    form->addRow(QString(), DBCBAddOnGroup);
    auto* colours = new QHBoxLayout;
    colours->addWidget(sbColor);
    colours->addWidget(sbFontColor);
    form->addRow(QString(), colours);
    const SaveCloseButtons keys = addSaveCloseRow(root, this, 92);
    bbSave = keys.save;
    bbClose = keys.close;

    // Types show the first colour pair of the register until one is chosen.
    color_ = cashRegisterColors().button[0];
    fontColor_ = cashRegisterColors().font[0];
    if (type_) {
        std::optional<ProductTypeRow> row;
        guarded([&] { row = ReadProductType(data_, type_); }, kMsgReadFailed, lcPos());
        if (row) {
            DBEdName->setText(row->name);
            DBCBAddOnGroup->setChecked(row->addOnGroup);
            // Each stored colour replaces its default on its own, so a type may show its own
            // background with the default text colour.
            if (row->color) color_ = *row->color;
            if (row->fontColor) fontColor_ = *row->fontColor;
        }
    }
    bbSave->setEnabled(false);
    paintSample();

    connect(DBEdName, &QLineEdit::textEdited, this, [this] { bbSave->setEnabled(true); });
    connect(DBCBAddOnGroup, &QCheckBox::toggled, this, [this] { bbSave->setEnabled(true); });
    connect(sbColor, &QPushButton::clicked, this, [this] {
        // The members hold Windows colour values and the dialog works with QColor, so the colour
        // is converted both ways. A cancelled dialog returns an invalid QColor, which leaves the
        // present colour alone.
        const QColor c = QColorDialog::getColor(colorFromWindows(color_), this);
        if (c.isValid()) chooseColor(colorToWindows(c));
    });
    connect(sbFontColor, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(colorFromWindows(fontColor_), this);
        if (c.isValid()) chooseFontColor(colorToWindows(c));
    });
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdType::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    DBEdName->setFocus();
}

void TfrmEdType::chooseColor(int color) {
    color_ = color;
    // The flag records that the colour was picked here and not just shown as a default or loaded;
    // bbSaveClick passes on a colour only when its flag is set.
    ColorChosen = true;
    bbSave->setEnabled(true);
    paintSample();
}

void TfrmEdType::chooseFontColor(int color) {
    fontColor_ = color;
    FontColorChosen = true;
    bbSave->setEnabled(true);
    paintSample();
}

// Both buttons get both colours, so each one shows how the type's button will look with the
// present pair.
void TfrmEdType::paintSample() {
    const QString style = QStringLiteral("background-color: %1; color: %2;")
                              .arg(cssColor(color_), cssColor(fontColor_));
    sbColor->setStyleSheet(style);
    sbFontColor->setStyleSheet(style);
}

void TfrmEdType::bbSaveClick() {
    // The test trims the text, so a name of spaces alone is refused. The name handed on for saving
    // is the text as typed.
    if (DBEdName->text().trimmed().isEmpty()) {
        ShowInfoMessage(kMsgTypeWithoutName);
        DBEdName->setFocus();
        return;
    }
    ProductTypeRow row{type_, DBEdName->text(), DBCBAddOnGroup->isChecked(), std::nullopt, std::nullopt};
    // The colours start as nullopt, which keeps the default pair on display from being passed on
    // as if the user had picked it.
    if (ColorChosen) row.color = color_;
    if (FontColorChosen) row.fontColor = fontColor_;
    // saved_ gets its key from a completed save. When the save fails the dialog stays open with
    // the input, and savedType() still returns its earlier value.
    if (!guarded([&] { saved_ = SaveProductType(data_, row); }, kMsgSaveFailed, lcPos())) return;
    accept();
}

}  // namespace vd
