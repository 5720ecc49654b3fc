#include "pos/ui/product_picker_form.h"

#include "core/ui/dialog_buttons.h"
#include "core/base/money.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "pos/pos_log.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

TfrmselProd1::TfrmselProd1(TData& data, QWidget* owner, const ProductPickerFilter& filter)
    : QDialog(owner), data_(data), filter_(filter) {
    setObjectName(QStringLiteral("frmselProd1"));
    setWindowTitle(GetCaption(402));
    auto* layout = new QVBoxLayout(this);

    auto* search = new QHBoxLayout;
    auto* lbSearchBy = new QLabel(GetCaption(71), this);
    cbSearchBy = new QComboBox(this);
    cbSearchBy->setObjectName(QStringLiteral("cbSearchBy"));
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
    layout->addWidget(DBGrid1, 1);

    const DialogButtons keys = addOkCancelRow(layout, this, GetCaption(176));
    bbOK = keys.ok;
    bbCancel = keys.cancel;

    setTabOrder(cbSearchBy, edSearch);
    setTabOrder(edSearch, DBGrid1);
    setTabOrder(DBGrid1, bbOK);
    setTabOrder(bbOK, bbCancel);

    connect(cbSearchBy, &QComboBox::currentIndexChanged, this, [this] {
        reload();
        jumpToSearchText();
    });
    connect(edSearch, &QLineEdit::textChanged, this, [this] { jumpToSearchText(); });
    connect(edSearch, &QLineEdit::returnPressed, this, [this] { choose(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { choose(); });
    connect(bbOK, &QPushButton::clicked, this, [this] { choose(); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(820, 460);
    ApplyLanguageCharset(this);
    reload();
    edSearch->setFocus();
}

void TfrmselProd1::reload() {
    const int keep = current() ? current()->id : 0;
    products_.clear();
    guarded([&] { products_ = LoadPickerProducts(data_, ProductSearchBy(cbSearchBy->currentIndex()), filter_); },
            kMsgReadFailed, lcPos());
    model_->setRowCount(0);
    int keepRow = products_.empty() ? -1 : 0;
    for (size_t i = 0; i < products_.size(); ++i) {
        const PickerProduct& p = products_[i];
        QList<QStandardItem*> row;
        for (const QString& text : {p.code, p.name, p.barcode, FormatMoney(p.price), FormatMoney(p.priceInclVat),
                                    QString::number(p.stock), FormatMoney(p.stockValuePurchase)})
            row << new QStandardItem(text);
        for (int c = 3; c < row.size(); ++c) row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(row);
        if (p.id == keep) keepRow = int(i);
    }
    if (keepRow >= 0) DBGrid1->selectRow(keepRow);
}

void TfrmselProd1::jumpToSearchText() {
    const int row = NearestPickerProduct(products_, ProductSearchBy(cbSearchBy->currentIndex()), edSearch->text());
    if (row < 0) return;
    DBGrid1->selectRow(row);
    DBGrid1->scrollTo(model_->index(row, 0));
}

const PickerProduct* TfrmselProd1::current() const {
    if (!DBGrid1 || !DBGrid1->selectionModel()) return nullptr;
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    const int r = rows.first().row();
    return r >= 0 && r < int(products_.size()) ? &products_[size_t(r)] : nullptr;
}

void TfrmselProd1::choose() {
    const PickerProduct* p = current();
    if (!p) return;
    chosen_ = p->id;
    chosenName_ = p->name;
    accept();
}

int TfrmselProd1::productId() const { return result() == QDialog::Accepted ? chosen_ : 0; }

QString TfrmselProd1::productName() const { return result() == QDialog::Accepted ? chosenName_ : QString(); }

}  // namespace vd
