/*
 * Lets the user edit a product's reductions per member status, either one status with four age
 * bands or all statuses in a grid. Both dialogs take the same path: the constructor reads the
 * stored values into a member and copies them into widgets; the save button gathers the texts
 * again, hands them to a save function and calls accept() only when message number 0 comes back.
 * Database work runs inside guarded, and a false result on saving leaves the dialog open with its
 * input. The one-row dialog also keeps the row as last seen, so that another workstation's change
 * is reported before it is overwritten.
 */
#include "pos/ui/status_reduction_forms.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "memberships/inscription_types.h"
#include "pos/catalogue.h"
#include "pos/pos_log.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapReduction = 461, kCapSave = 29, kCapCancel = 31, kCapClose = 92, kCapStatus = 86,
              kCapAgeBands = 1153, kCapFrom = 114, kCapTo = 115, kCapProductPrice = 858, kCapCalculate = 859,
              kCapPrice = 144;

// The validator is a child of the field and is deleted with it. It filters what is typed; a text
// set by the constructor is not held back by it.
QLineEdit* field(QWidget* parent, const QString& name, const QString& pattern) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}
// Takes 100, 12,5 or 7.25 as well as an empty field. The pattern limits the shape and not the
// value: 999 fits too, so the text still goes through ReadReductionTexts on saving.
const QString kPercentPattern = QStringLiteral("\\d{0,3}([.,]\\d{0,2})?");
const QString kAgePattern = QStringLiteral("\\d{0,3}");

QPushButton* button(QWidget* parent, const char* name, int caption) {
    auto* b = new QPushButton(GetCaption(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
// An unset value becomes an empty field, which keeps it apart from a stored 0, shown as 0.
QString text(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
// QString::number writes a decimal point whatever the locale and drops trailing zeros: 12.50 shows
// as 12.5 and 20.00 as 20, both of which the percent pattern takes.
QString text(const std::optional<double>& v) { return v ? QString::number(*v) : QString(); }

// The reduction column takes up to two digits, as the grid's reductions are whole percents.
class PercentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class makes a line edit for cells that hold strings, as the grid's do; an
        // editor of another kind passes through without a validator.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), line));
        return editor;
    }
};

}  // namespace

// --- one row ------------------------------------------------------------------------------------

TfrmReductionProd::TfrmReductionProd(TData& data, int productId, int productType, int status, QWidget* owner)
    : QDialog(owner), data_(data), productId_(productId), productType_(productType) {
    // The widgets are made before the reading, because the reading fills the status list. A status
    // above 0 opens an existing row; with 0 the fields stay empty and loaded_ stays unset, which
    // is how the save tells a new row from an edited one.
    setObjectName(QStringLiteral("frmReductionProd"));
    setWindowTitle(GetCaption(kCapReduction));
    Status = new QComboBox(this);
    Status->setObjectName(QStringLiteral("Status"));
    Reduction = field(this, QStringLiteral("Reduction"), kPercentPattern);
    for (size_t k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        From[k] = field(this, QStringLiteral("From") + n, kAgePattern);
        To[k] = field(this, QStringLiteral("To") + n, kAgePattern);
        R[k] = field(this, QStringLiteral("R") + n, kPercentPattern);
    }
    guarded([&] {
        // The status ID travels as the item's data. Both the preselection below and bbSaveClick go
        // by that ID, not by the name or the position in the list.
        for (const IdName& s : listMemberStatuses(data)) Status->addItem(s.Name, s.ID);
        if (status > 0) loaded_ = ReadProductReduction(data, productId, status);
    }, kMsgReadFailed, lcPos());
    if (status > 0) {
        // An existing row keeps its status.
        if (!loaded_) {
            // A row that was not found or could not be read is edited as an empty one with the
            // requested status, so the fields below can use loaded_ without testing it.
            loaded_ = ProductReduction{};
            loaded_->status = status;
        }
        // A status absent from the list is added under its number, so status 12 appears as 12.
        // Without this findData would give -1, nothing would be selected and the save would send
        // status 0.
        if (Status->findData(status) < 0) Status->addItem(QString::number(status), status);
        Status->setCurrentIndex(Status->findData(status));
        Status->setEnabled(false);
        Reduction->setText(text(loaded_->reduction));
        for (size_t k = 0; k < 4; ++k) {
            From[k]->setText(text(loaded_->from[k]));
            To[k]->setText(text(loaded_->to[k]));
            R[k]->setText(text(loaded_->r[k]));
        }
    }
    bbSave = button(this, "bbSave", kCapSave);
    bbClose = button(this, "bbClose", kCapCancel);
    bbSave->setDefault(true);
    connect(bbSave, &QPushButton::clicked, this, &TfrmReductionProd::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(GetCaption(kCapStatus), Status);
    form->addRow(GetCaption(kCapReduction) + QStringLiteral("%"), Reduction);
    auto* bands = new QGridLayout;
    bands->addWidget(new QLabel(GetCaption(kCapAgeBands), this), 0, 0);
    bands->addWidget(new QLabel(GetCaption(kCapFrom), this), 0, 1);
    bands->addWidget(new QLabel(GetCaption(kCapTo), this), 0, 2);
    bands->addWidget(new QLabel(GetCaption(kCapReduction) + QStringLiteral("%"), this), 0, 3);
    QWidget* previous = Reduction;
    setTabOrder(Status, Reduction);
    for (size_t k = 0; k < 4; ++k) {
        const int line = int(k) + 1;
        bands->addWidget(new QLabel(QString::number(line), this), line, 0);
        bands->addWidget(From[k], line, 1);
        bands->addWidget(To[k], line, 2);
        bands->addWidget(R[k], line, 3);
        // Chains the fields line by line: Reduction, From1, To1, R1, From2 and so on, until the
        // last R leads to the save button.
        for (QWidget* w : {static_cast<QWidget*>(From[k]), static_cast<QWidget*>(To[k]), static_cast<QWidget*>(R[k])}) {
            setTabOrder(previous, w);
            previous = w;
        }
    }
    setTabOrder(previous, bbSave);
    setTabOrder(bbSave, bbClose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(bands);
    all->addLayout(buttons);
}

// Texts are checked first and stored second, so a text that cannot be read never reaches the
// database. Except after a successful save, the dialog stays open with what was typed.
void TfrmReductionProd::bbSaveClick() {
    ReductionTexts typed;
    typed.reduction = Reduction->text();
    for (size_t k = 0; k < 4; ++k) {
        typed.from[k] = From[k]->text();
        typed.to[k] = To[k]->text();
        typed.r[k] = R[k]->text();
    }
    ProductReduction row;
    // With no status chosen the row carries 0, and the functions below decide what that means.
    row.status = Status->currentIndex() >= 0 ? Status->currentData().toInt() : 0;
    if (const int message = ReadReductionTexts(typed, row)) {
        ShowErrorMessage(message);
        return;
    }
    int message = 0;
    // loaded_ goes along with the new row as the state this screen last saw. A false result from
    // guarded means the save itself failed; a message number is an answer from a save that ran.
    if (!guarded([&] { message = SaveProductReduction(data_, productId_, productType_, loaded_, row); },
                 kMsgSaveFailed, lcPos()))
        return;
    if (message == kMsgReductionChanged) {
        // What was typed here stays; the other workstation's row counts as seen, so saving again
        // writes it over.
        ShowInfoMessage(message);
        guarded([&] {
            // If the row is no longer found, or the reading fails, loaded_ keeps its former
            // content.
            if (auto stored = ReadProductReduction(data_, productId_, loaded_->status)) loaded_ = stored;
        }, kMsgReadFailed, lcPos());
        return;
    }
    if (message) {
        ShowErrorMessage(message);
        return;
    }
    accept();
}

// --- every status of a product ------------------------------------------------------------------

TfrmStatReduct::TfrmStatReduct(TData& data, int productId, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmStatReduct"));
    setWindowTitle(GetCaption(kCapReduction));
    // Set before the loading, so that the grid still belongs to this product when nothing could be
    // loaded; a successful load replaces the whole structure.
    grid_.productId = productId;
    guarded([&] {
        if (auto loaded = LoadReductionGrid(data, productId)) grid_ = *loaded;
    }, kMsgReadFailed, lcPos());

    edPriceInclVat = new QLineEdit(grid_.priceInclVat ? FormatMoney(*grid_.priceInclVat) : QString(), this);
    edPriceInclVat->setObjectName(QStringLiteral("edPriceInclVat"));
    edPriceInclVat->setReadOnly(true);
    edPriceInclVat->setFocusPolicy(Qt::NoFocus);

    sgReductions = new QTableWidget(int(grid_.lines.size()), 3, this);
    sgReductions->setObjectName(QStringLiteral("sgReductions"));
    sgReductions->setHorizontalHeaderLabels(
        {GetCaption(kCapStatus), GetCaption(kCapReduction) + QStringLiteral(" %"), GetCaption(kCapPrice)});
    sgReductions->verticalHeader()->hide();
    sgReductions->setItemDelegateForColumn(1, new PercentDelegate(sgReductions));
    sgReductions->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then leaves the grid for the buttons instead of walking from cell to cell.
    sgReductions->setTabKeyNavigation(false);
    for (int row = 0; row < int(grid_.lines.size()); ++row) {
        const ReductionGridLine& line = grid_.lines[size_t(row)];
        auto* name = new QTableWidgetItem(line.name);
        // Enabled without the editable flag: the name can be seen but not changed. The reduction
        // item below keeps the default flags and is the one column that can be typed in.
        name->setFlags(Qt::ItemIsEnabled);
        auto* price = new QTableWidgetItem(line.price);
        price->setFlags(Qt::ItemIsEnabled);  // the price follows the reduction
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sgReductions->setItem(row, 0, name);
        sgReductions->setItem(row, 1, new QTableWidgetItem(line.reduction));
        sgReductions->setItem(row, 2, price);
    }
    if (!grid_.lines.empty()) sgReductions->setCurrentCell(0, 1);
    // Connected after the filling, so that the loaded prices stand until a reduction is edited.
    // showLinePrice changes column 2, which raises this signal again; the column test ends it
    // there.
    connect(sgReductions, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 1) showLinePrice(item->row());
    });

    bbCalculate = button(this, "bbCalculate", kCapCalculate);
    bbSave = button(this, "bbSave", kCapSave);
    bbClose = button(this, "bbClose", kCapClose);
    bbSave->setDefault(true);
    connect(bbCalculate, &QPushButton::clicked, this, &TfrmStatReduct::bbCalculateClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmStatReduct::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* head = new QFormLayout;
    head->addRow(GetCaption(kCapProductPrice), edPriceInclVat);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbCalculate);
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(head);
    all->addWidget(sgReductions);
    all->addLayout(buttons);
    setTabOrder(sgReductions, bbCalculate);
    setTabOrder(bbCalculate, bbSave);
    setTabOrder(bbSave, bbClose);
}

// Changes the display alone. grid_ keeps the loaded reductions, and the typed ones are collected
// from the cells when saving.
void TfrmStatReduct::showLinePrice(int row) {
    QTableWidgetItem* reduction = sgReductions->item(row, 1);
    QTableWidgetItem* price = sgReductions->item(row, 2);
    if (!reduction || !price) return;
    // A text the field would not take leaves the price empty; the save names it.
    price->setText(GridLinePrice(grid_.priceInclVat, reduction->text()).value_or(QString()));
}

// Recalculates the current row, not the whole grid; currentRow is -1 when no cell is current.
void TfrmStatReduct::bbCalculateClick() {
    const int row = sgReductions->currentRow();
    if (row >= 0) showLinePrice(row);
}

void TfrmStatReduct::bbSaveClick() {
    // Works on a copy, so a refused or failed save leaves grid_ as it was loaded. Table rows serve
    // as indexes into lines, which holds as long as the table is not sorted; otherwise reductions
    // would land on the wrong status.
    ReductionGrid typed = grid_;
    for (int row = 0; row < int(typed.lines.size()); ++row) typed.lines[size_t(row)].reduction = sgReductions->item(row, 1)->text();
    int message = 0;
    if (!guarded([&] { message = SaveReductionGrid(data_, typed); }, kMsgSaveFailed, lcPos())) return;
    if (message) {
        ShowErrorMessage(message);
        return;
    }
    accept();
}

}  // namespace vd
