#include "billing/ui/bookkeeping_list_form.h"

#include "billing/billing_log.h"
#include "billing/ui/bookkeeping_number_form.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <algorithm>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kMsgConfirmRemove = 5720;

QToolButton* listButton(const QString& name, const QString& text, int hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(GetCaption(hint));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}
}  // namespace

TfrmBookKeepNo::TfrmBookKeepNo(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmBookKeepNo"));
    setWindowTitle(GetCaption(462));
    auto* root = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    sbNew = listButton(QStringLiteral("sbNew"), QStringLiteral("+"), 27, this);
    sbEdit = listButton(QStringLiteral("sbEdit"), QStringLiteral("..."), 26, this);
    sbDel = listButton(QStringLiteral("sbDel"), QStringLiteral("-"), 34, this);
    tools->addWidget(sbNew);
    tools->addWidget(sbEdit);
    tools->addWidget(sbDel);
    tools->addStretch(1);
    root->addLayout(tools);

    model_ = new QStandardItemModel(this);
    model_->setColumnCount(2);
    model_->setHeaderData(0, Qt::Horizontal, GetCaption(462));
    model_->setHeaderData(1, Qt::Horizontal, GetCaption(217));
    DBGridBookNo = new QTableView(this);
    DBGridBookNo->setObjectName(QStringLiteral("DBGridBookNo"));
    DBGridBookNo->setModel(model_);
    DBGridBookNo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridBookNo->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridBookNo->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridBookNo->verticalHeader()->setVisible(false);
    DBGridBookNo->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(DBGridBookNo, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    bottom->addWidget(bbClose);
    root->addLayout(bottom);

    connect(sbNew, &QToolButton::clicked, this, [this] { sbNewClick(); });
    connect(sbEdit, &QToolButton::clicked, this, [this] { sbEditClick(); });
    connect(sbDel, &QToolButton::clicked, this, [this] { sbDelClick(); });
    // Enter or a double click edits the current number.
    connect(DBGridBookNo, &QTableView::activated, this, [this] { sbEditClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(DBGridBookNo, sbNew);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDel);
    setTabOrder(sbDel, bbClose);
    refresh(0);
    resize(480, 420);
    DBGridBookNo->setFocus();
}

int TfrmBookKeepNo::currentNumber() const {
    const int row = DBGridBookNo->currentIndex().row();
    return row >= 0 && row < int(numbers_.size()) ? numbers_[size_t(row)].id : 0;
}

void TfrmBookKeepNo::refresh(int current) {
    const int oldRow = DBGridBookNo->currentIndex().row();
    std::vector<BookkeepingNumber> numbers;
    if (!guarded([&] { numbers = ListBookkeepingNumbers(data_); }, kMsgReadFailed, lcBilling())) return;
    numbers_ = std::move(numbers);
    model_->removeRows(0, model_->rowCount());
    int select = -1;
    for (const BookkeepingNumber& n : numbers_) {
        auto* id = new QStandardItem(QString::number(n.id));
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (n.id == current) select = model_->rowCount();
        model_->appendRow({id, new QStandardItem(n.description)});
    }
    if (select < 0 && !numbers_.empty()) select = std::clamp(oldRow, 0, int(numbers_.size()) - 1);
    if (select >= 0) DBGridBookNo->setCurrentIndex(model_->index(select, 0));
}

void TfrmBookKeepNo::sbNewClick() {
    const int saved = NewBookkeepingNumber(data_, this, -1);
    if (saved > 0) refresh(saved);
}

void TfrmBookKeepNo::sbEditClick() {
    const int id = currentNumber();
    if (id <= 0) return;
    const int saved = EditBookkeepingNumber(data_, this, id);
    refresh(saved > 0 ? saved : id);
}

void TfrmBookKeepNo::sbDelClick() {
    const int id = currentNumber();
    if (id <= 0 || ConfirmDeleteMessage(kMsgConfirmRemove) != 6) return;
    guarded([&] { DeleteBookkeepingNumber(data_, id); }, kMsgSaveFailed, lcBilling());
    refresh(0);
}

}  // namespace vd
