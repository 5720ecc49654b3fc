#include "billing/ui/document_payments_form.h"
#include "billing/ui/overview_grids.h"

#include "billing/billing_log.h"
#include "core/ui/xlsx_export.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

TfrmOverviewInv::TfrmOverviewInv(TData& data, int documentId, QWidget* parent)
    : QDialog(parent), data_(data), documentId_(documentId) {
    setObjectName(QStringLiteral("frmOverviewInv"));
    model_ = new QStandardItemModel(this);
    model_->setColumnCount(3);
    int column = 0;
    for (const int c : {172, 406, 212}) model_->setHeaderData(column++, Qt::Horizontal, GetCaption(c));
    dbgPay = new QTableView(this);
    dbgPay->setObjectName(QStringLiteral("dbgPay"));
    dbgPay->setModel(model_);
    dbgPay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPay->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPay->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPay->verticalHeader()->setVisible(false);
    dbgPay->horizontalHeader()->setStretchLastSection(true);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setDefault(true);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    Excel1 = new QAction(QStringLiteral("->Excel"), dbgPay);
    Excel1->setObjectName(QStringLiteral("Excel1"));
    dbgPay->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgPay->addAction(Excel1);
    connect(Excel1, &QAction::triggered, this, [this] { Excel1Click(); });
    askExportFile = [this] { return AskXlsxPath(this); };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgPay, 1);
    layout->addWidget(lbTotal);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bbClose);
    layout->addLayout(bottom);

    QString title;
    guarded(
        [&] {
            title = DocumentNumberText(data_, documentId_);
            rows_ = ListDocumentPayments(data_, documentId_);
        },
        kMsgReadFailed, lcBilling());
    setWindowTitle(title);
    for (const DocumentPaymentRow& r : rows_)
        model_->appendRow({gridCell(r.date.isValid() ? QLocale().toString(r.date, QLocale::ShortFormat) : QString()),
                           gridCell(FormatMoney(r.amountPaid), true), gridCell(r.paymethodStr)});
    lbTotal->setText(FormatMoney(DocumentPaymentsTotal(rows_)));
    if (!rows_.empty()) dbgPay->setCurrentIndex(model_->index(0, 0));
    resize(420, 320);
}

TfrmOverviewInv* TfrmOverviewInv::CreateForInvoice(QWidget* owner, TData& data, int documentId) {
    return new TfrmOverviewInv(data, documentId, owner);
}

void TfrmOverviewInv::Excel1Click() { ExportSheetAsked(askExportFile, DocumentPaymentsSheet(rows_, windowTitle())); }

void ShowDocumentPayments(TData& data, int documentId, QWidget* owner) {
    TfrmOverviewInv* form = TfrmOverviewInv::CreateForInvoice(owner, data, documentId);
    form->exec();
    delete form;
}

}  // namespace vd
