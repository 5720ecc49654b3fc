/*
 * Lets the user find and choose one product from a filtered list. The search order and the filter
 * lists decide what reload() reads into products_; the grid's model is rebuilt from that vector,
 * and a row number in the grid serves as the index into it. Typing in the search field only moves
 * the selection within what was loaded. choose() keeps the selected product's number and name, and
 * callers read them after the dialog was accepted. The same list can be printed or exported as a
 * spreadsheet.
 */
#include "pos/ui/product_picker_form.h"

#include "core/ui/dialog_buttons.h"
#include "core/base/money.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "pos/pos_log.h"
#include "pos/ui/restaurant_ticket_print.h"

#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QToolButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgSpreadsheetFailed = 5323;  // %1: why

// A filter list: an empty first entry (nothing chosen), then the choices by name.
QComboBox* filterList(QWidget* owner, const char* name, const std::vector<PickerChoice>& choices) {
    auto* cb = new QComboBox(owner);
    cb->setObjectName(QLatin1String(name));
    cb->addItem(QString());
    for (const PickerChoice& c : choices) cb->addItem(c.name, c.id);
    return cb;
}

// Index 0 is the blank entry and -1 an empty combo box; both mean that this filter is not set.
std::optional<int> chosenIn(const QComboBox* cb) {
    if (cb->currentIndex() <= 0) return std::nullopt;
    return cb->currentData().toInt();
}

}  // namespace

TfrmselProd1::TfrmselProd1(TData& data, QWidget* owner, const ProductPickerFilter& flags)
    : QDialog(owner), data_(data) {
    // Only the two fixed restrictions are taken from the caller. Type, brand, sub group and
    // supplier come from the lists on the screen, so values for them in `flags` have no effect.
    flags_.addonGroupOnly = flags.addonGroupOnly;
    flags_.serviceOnly = flags.serviceOnly;
    setObjectName(QStringLiteral("frmselProd1"));
    setWindowTitle(GetCaption(402));
    auto* layout = new QVBoxLayout(this);

    auto* search = new QHBoxLayout;
    auto* lbSearchBy = new QLabel(GetCaption(71), this);
    cbSearchBy = new QComboBox(this);
    cbSearchBy->setObjectName(QStringLiteral("cbSearchBy"));
    // The entries must stay in the order of ProductSearchBy, since the index is cast to it: code,
    // name, barcode.
    for (int caption : {1093, 143, 61}) cbSearchBy->addItem(GetCaption(caption));
    lbSearchBy->setBuddy(cbSearchBy);
    auto* lbSearch = new QLabel(GetCaption(28), this);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    lbSearch->setBuddy(edSearch);
    search->addWidget(lbSearchBy);
    search->addWidget(cbSearchBy);
    search->addWidget(lbSearch);
    search->addWidget(edSearch, 1);
    layout->addLayout(search);

    // A failed read leaves the lists empty, and the dialog still opens with just the blank entry
    // in each filter.
    PickerFilterLists lists;
    guarded([&] { lists = LoadPickerFilterLists(data_); }, kMsgReadFailed, lcPos());
    auto* filters = new QGridLayout;
    struct FilterRow {
        int caption;
        const char* list;
        const char* clear;
        const std::vector<PickerChoice>* choices;
        QComboBox** cb;
        QToolButton** sb;
    };
    // The rows hold pointers to the member variables, so the loop below both creates the widgets
    // and sets the members. The pointers to the choices are good only while `lists` exists, that
    // is, during construction.
    const FilterRow rows[] = {{146, "cbType", "sbClearType", &lists.types, &cbType, &sbClearType},
                              {1067, "cbBrand", "sbClearBrand", &lists.brands, &cbBrand, &sbClearBrand},
                              {1066, "cbSubGroup", "sbClearSubGroup", &lists.subGroups, &cbSubGroup, &sbClearSubGroup},
                              {151, "cbSupplier", "sbClearSupplier", &lists.suppliers, &cbSupplier, &sbClearSupplier}};
    int at = 0;
    for (const FilterRow& r : rows) {
        auto* label = new QLabel(GetCaption(r.caption), this);
        *r.cb = filterList(this, r.list, *r.choices);
        label->setBuddy(*r.cb);
        *r.sb = new QToolButton(this);
        (*r.sb)->setObjectName(QLatin1String(r.clear));
        (*r.sb)->setText(QStringLiteral("X"));
        (*r.sb)->setToolTip(GetCaption(r.caption));
        (*r.sb)->setFocusPolicy(Qt::NoFocus);  // the keyboard empties a list by choosing its blank entry
        // Two filters share a grid row, each taking three columns for label, list and clear
        // button. For at = 3 that is row 1 and columns 3, 4 and 5.
        filters->addWidget(label, at / 2, (at % 2) * 3);
        filters->addWidget(*r.cb, at / 2, (at % 2) * 3 + 1);
        filters->addWidget(*r.sb, at / 2, (at % 2) * 3 + 2);
        filters->setColumnStretch((at % 2) * 3 + 1, 1);
        // A copy of the pointer for the clear button's handler, because `rows` is gone when the
        // button is clicked.
        QComboBox* cb = *r.cb;
        // activated() comes only from a choice by the user, not from setCurrentIndex(). That is
        // why the clear handler below has to reload by itself.
        connect(cb, &QComboBox::activated, this, [this] { reload(); });
        connect(*r.sb, &QToolButton::clicked, this, [this, cb] {
            cb->setCurrentIndex(0);
            reload();
        });
        ++at;
    }
    layout->addLayout(filters);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({GetCaption(1093), GetCaption(143), GetCaption(61), GetCaption(149),
                                       GetCaption(148), GetCaption(150), GetCaption(1087)});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    miExcel = new QAction(GetCaption(2317), DBGrid1);
    miExcel->setObjectName(QStringLiteral("miExcel"));
    DBGrid1->addAction(miExcel);
    layout->addWidget(DBGrid1, 1);

    auto* extra = new QHBoxLayout;
    bbPrint = new QPushButton(GetCaption(30), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbTables = new QPushButton(GetCaption(1380), this);
    bbTables->setObjectName(QStringLiteral("bbTables"));
    extra->addWidget(bbPrint);
    extra->addWidget(bbTables);
    extra->addStretch(1);
    layout->addLayout(extra);

    const DialogButtons keys = addOkCancelRow(layout, this, GetCaption(176));
    bbOK = keys.ok;
    bbCancel = keys.cancel;

    // Each call links one pair, so the chain has to be built from front to back. The clear buttons
    // are left out because they take no focus.
    setTabOrder(cbSearchBy, edSearch);
    setTabOrder(edSearch, cbType);
    setTabOrder(cbType, cbBrand);
    setTabOrder(cbBrand, cbSubGroup);
    setTabOrder(cbSubGroup, cbSupplier);
    setTabOrder(cbSupplier, DBGrid1);
    setTabOrder(DBGrid1, bbPrint);
    setTabOrder(bbPrint, bbTables);
    setTabOrder(bbTables, bbOK);
    setTabOrder(bbOK, bbCancel);

    // The rows are read again for the new search field before the jump, which looks up the text in
    // products_ by that same field. Connected after the entries were added, so filling the box
    // does not reload.
    connect(cbSearchBy, &QComboBox::currentIndexChanged, this, [this] {
        reload();
        jumpToSearchText();
    });
    connect(edSearch, &QLineEdit::textChanged, this, [this] { jumpToSearchText(); });
    connect(edSearch, &QLineEdit::returnPressed, this, [this] { choose(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { choose(); });
    connect(bbOK, &QPushButton::clicked, this, [this] { choose(); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbPrint, &QPushButton::clicked, this, [this] { bbPrintClick(); });
    // The products on open restaurant tables, in the preview.
    connect(bbTables, &QPushButton::clicked, this, [this] { PreviewOpenTablesProducts(data_, this); });
    connect(miExcel, &QAction::triggered, this, [this] { miExcelClick(); });

    resize(820, 460);
    ApplyLanguageCharset(this);
    // The first fill comes last, as it needs the filter lists, the model and the grid.
    reload();
    edSearch->setFocus();
}

// Reads the products for the current search field and filters and rebuilds the grid, keeping the
// selected product selected when it is still listed. If a filter drops it, the first row is
// selected; an empty result selects nothing.
void TfrmselProd1::reload() {
    // The number is copied out before the list is cleared, since current() returns a pointer into
    // products_.
    const int keep = current() ? current()->id : 0;
    products_.clear();
    guarded([&] { products_ = LoadPickerProducts(data_, ProductSearchBy(cbSearchBy->currentIndex()), filter()); },
            kMsgReadFailed, lcPos());
    model_->setRowCount(0);
    int keepRow = products_.empty() ? -1 : 0;
    for (size_t i = 0; i < products_.size(); ++i) {
        const PickerProduct& p = products_[i];
        QList<QStandardItem*> row;
        for (const QString& text : {p.code, p.name, p.barcode, FormatMoney(p.price), FormatMoney(p.priceInclVat),
                                    QString::number(p.stock), FormatMoney(p.stockValuePurchase)})
            row << new QStandardItem(text);
        // From column 3 on the cells hold amounts and the stock figure, which are aligned to the
        // right.
        for (int c = 3; c < row.size(); ++c) row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(row);
        if (p.id == keep) keepRow = int(i);
    }
    if (keepRow >= 0) DBGrid1->selectRow(keepRow);
}

void TfrmselProd1::jumpToSearchText() {
    const int row = NearestPickerProduct(products_, ProductSearchBy(cbSearchBy->currentIndex()), edSearch->text());
    // With no match the selection stays where it was.
    if (row < 0) return;
    DBGrid1->selectRow(row);
    DBGrid1->scrollTo(model_->index(row, 0));
}

// Relies on the grid showing the model directly and unsorted, so that grid row and vector index
// agree. Turning on sorting would make it return the wrong product. The pointer is valid until the
// next reload().
const PickerProduct* TfrmselProd1::current() const {
    if (!DBGrid1 || !DBGrid1->selectionModel()) return nullptr;
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    const int r = rows.first().row();
    return r >= 0 && r < int(products_.size()) ? &products_[size_t(r)] : nullptr;
}

// Shared by OK, a double click and Enter in the search field. Without a selected row it does
// nothing and the dialog stays open. Number and name are copied, so they do not depend on the list
// afterwards.
void TfrmselProd1::choose() {
    const PickerProduct* p = current();
    if (!p) return;
    chosen_ = p->id;
    chosenName_ = p->name;
    accept();
}

ProductPickerFilter TfrmselProd1::filter() const {
    ProductPickerFilter f = flags_;
    f.type = chosenIn(cbType);
    f.brand = chosenIn(cbBrand);
    f.subGroup = chosenIn(cbSubGroup);
    f.supplier = chosenIn(cbSupplier);
    return f;
}

// Takes the rows as the grid shows them and adds the purchase stock value of the products loaded,
// so the total follows the filters. An empty list gives no report, and the print key then does
// nothing.
std::optional<TableReport> TfrmselProd1::stockList() const {
    if (products_.empty()) return std::nullopt;
    TableReport report = TableReportOf(*model_, GetCaption(1132));
    report.summary << FormatMoney(PickerStockValueTotal(products_));
    return report;
}

void TfrmselProd1::bbPrintClick() {
    if (const std::optional<TableReport> report = stockList()) PreviewTableReport(*report, QStringLiteral("TQRinventary"), this);
}

// The titles come from the grid's header, the rows from products_ and not from the formatted
// cells. On failure the reason replaces %1 in the message and the result is false.
bool TfrmselProd1::exportSpreadsheet(const QString& path) {
    QStringList titles;
    for (int c = 0; c < model_->columnCount(); ++c) titles << model_->headerData(c, Qt::Horizontal).toString();
    QString why;
    if (WriteXlsx(path, {PickerSheet(products_, titles, GetCaption(402))}, &why)) return true;
    MessageBoxPlan plan = planErrorMessage(kMsgSpreadsheetFailed);
    plan.text = plan.text.arg(why);
    ShowMessagePlan(plan);
    return false;
}

void TfrmselProd1::miExcelClick() {
    QString path = QFileDialog::getSaveFileName(this, GetCaption(2317), QString(), QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty()) return;
    // "stock" becomes "stock.xlsx", while "STOCK.XLSX" is kept as typed.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    exportSpreadsheet(path);
}

// The choice counts only after an accepted dialog; otherwise the number is 0 and the name below is
// empty.
int TfrmselProd1::productId() const { return result() == QDialog::Accepted ? chosen_ : 0; }

QString TfrmselProd1::productName() const { return result() == QDialog::Accepted ? chosenName_ : QString(); }

}  // namespace vd
