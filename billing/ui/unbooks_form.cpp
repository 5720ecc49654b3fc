#include "billing/ui/unbooks_form.h"
#include "billing/ui/overview_grids.h"

#include "billing/billing_log.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

namespace {
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }
}  // namespace

TfrmUnbooks::TfrmUnbooks(TData& data, int memberNumber, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmUnbooks"));
    setWindowTitle(GetCaption(740));
    model_ = new QStandardItemModel(this);
    model_->setColumnCount(7);
    int column = 0;
    for (const int c : {170, 172, 171, 742, 743, 122, 22}) model_->setHeaderData(column++, Qt::Horizontal, GetCaption(c));
    dbgUnbook = new QTableView(this);
    dbgUnbook->setObjectName(QStringLiteral("dbgUnbook"));
    dbgUnbook->setModel(model_);
    dbgUnbook->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgUnbook->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgUnbook->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgUnbook->verticalHeader()->setVisible(false);
    dbgUnbook->horizontalHeader()->setStretchLastSection(true);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setDefault(true);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgUnbook, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bbClose);
    layout->addLayout(bottom);

    guarded([&] { rows_ = ListUnbookedPayments(data, memberNumber); }, kMsgReadFailed, lcBilling());
    for (const UnbookedPaymentRow& r : rows_)
        model_->appendRow({gridCell(r.name), gridCell(dateText(r.tDate)), gridCell(FormatMoney(r.amount), true), gridCell(dateText(r.uDate)),
                           gridCell(r.uTime.isValid() ? QLocale().toString(r.uTime, QLocale::ShortFormat) : QString()),
                           gridCell(r.userName), gridCell(r.commentStr)});
    if (!rows_.empty()) dbgUnbook->setCurrentIndex(model_->index(0, 0));
    resize(760, 360);
}

}  // namespace vd
