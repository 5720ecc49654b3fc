/*
 * Lists the purchases of one member in a modal dialog and prints them as a ticket. A change of the
 * date or of the all-days box runs RefreshList, which reads rows_ afresh and fills the grid and
 * the total from it. sbPrintClick builds its ticket from the same rows_ without a new read, so the
 * paper shows what the list shows. Reading and printing each run inside guarded with their own
 * failure message.
 */
#include "pos/ui/todays_purchases_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "pos/pos_log.h"
#include "pos/ui/ticket_print.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A missing balance gives an empty cell, so it can be told from a balance of zero, which is shown
// as an amount.
QString optionalMoney(const std::optional<Money>& m) { return m ? FormatMoney(*m) : QString(); }

}  // namespace

TfrmTodayList::TfrmTodayList(TData& data, int memberNo, QWidget* parent) : QDialog(parent), data_(data), member_(memberNo) {
    setObjectName(QStringLiteral("frmTodayList"));
    ApplyLanguageCharset(this);
    setWindowTitle(GetCaption(1249));
    lbdate = new QLabel(GetCaption(172), this);
    lbdate->setObjectName(QStringLiteral("lbdate"));
    DTP = new QDateEdit(QDate::currentDate(), this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    lbdate->setBuddy(DTP);
    cbAll = new QCheckBox(GetCaption(240), this);
    cbAll->setObjectName(QStringLiteral("cbAll"));
    sbprint = new QPushButton(GetCaption(30), this);
    sbprint->setObjectName(QStringLiteral("sbprint"));
    sbprint->setToolTip(GetCaption(30));
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    QStringList headers;
    // The captions stand in the order of the column numbers 0 to 9 that RefreshList fills; a
    // column moved or added here must be moved or added there too.
    for (int c : {1029, 143, 139, 144, 1250, 1251, 212, 172, 1754, 922}) headers << GetCaption(c);
    dxDBGrid = makeReadOnlyGrid(this, "dxDBGrid", headers);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setAlignment(Qt::AlignRight);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(lbdate);
    top->addWidget(DTP);
    top->addWidget(cbAll);
    top->addStretch(1);
    top->addWidget(sbprint);
    top->addWidget(bbClose);
    root->addLayout(top);
    root->addWidget(dxDBGrid, 1);
    root->addWidget(lbTotal);
    setTabOrder(DTP, cbAll);
    setTabOrder(cbAll, dxDBGrid);
    setTabOrder(dxDBGrid, sbprint);
    setTabOrder(sbprint, bbClose);
    // Wide enough for its ten columns, club-card balances included, without a scroll bar.
    resize(1180, 480);

    connect(DTP, &QDateEdit::dateChanged, this, &TfrmTodayList::RefreshList);
    connect(cbAll, &QCheckBox::toggled, this, [this](bool all) {
        // The date stays in the disabled field, so unticking the box goes back to the day chosen
        // before.
        DTP->setEnabled(!all);
        RefreshList();
    });
    // The lambda drops the checked flag that clicked sends, so sbPrintClick runs with its default,
    // unset sink.
    connect(sbprint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    // The widgets got their first values before the signals were connected, so the first fill has
    // to be started by hand.
    RefreshList();
}

void TfrmTodayList::RefreshList() {
    // Emptied before the read, so that a failed read leaves an empty grid and total instead of the
    // rows of the former choice.
    rows_.clear();
    const std::optional<QDate> day = cbAll->isChecked() ? std::nullopt : std::optional<QDate>(DTP->date());
    guarded([&] { rows_ = ReadTodaysPurchases(data_, member_, day); }, kMsgReadFailed, lcPos());
    dxDBGrid->setRowCount(int(rows_.size()));
    const QLocale locale;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const TodaysPurchase& r = rows_[size_t(i)];
        dxDBGrid->setItem(i, 0, cell(QString::number(r.orderNo), true));
        dxDBGrid->setItem(i, 1, cell(r.productName));
        dxDBGrid->setItem(i, 2, cell(TicketQuantityText(r.amount), true));
        dxDBGrid->setItem(i, 3, cell(FormatMoney(r.partPrice), true));
        dxDBGrid->setItem(i, 4, cell(optionalMoney(r.ccBefore), true));
        dxDBGrid->setItem(i, 5, cell(optionalMoney(r.ccAfter), true));
        dxDBGrid->setItem(i, 6, cell(r.payMethodName));
        dxDBGrid->setItem(i, 7, cell(r.date.isValid() ? locale.toString(r.date, QLocale::ShortFormat) : QString()));
        dxDBGrid->setItem(i, 8, cell(r.bookTime.isValid() ? r.bookTime.toString(QStringLiteral("HH:mm")) : QString()));
        dxDBGrid->setItem(i, 9, cell(r.userName));
    }
    if (!rows_.empty()) dxDBGrid->selectRow(0);
    lbTotal->setText(TicketMask00(TodaysPurchasesTotal(rows_)));
}

bool TfrmTodayList::sbPrintClick(const TicketSink& sink) {
    bool printed = false;
    guarded(
        [&] {
            const TicketLayout t = BuildTodaysPurchasesTicket(data_, member_, rows_, StandardTicketContext(member_));
            // This return leaves the lambda and not the method: printed stays false and the first
            // row is still selected below.
            if (t.isEmpty()) return;
            const TicketSink out = sink ? sink : workstationTicketSink(this);
            printed = out(t);
        },
        kMsgActionFailed, lcPos());
    if (!rows_.empty()) dxDBGrid->selectRow(0);
    return printed;
}

void ShowTodaysPurchases(TData& data, int memberNo, QWidget* parent) {
    if (memberNo <= 0) return;
    // exec returns when the dialog is closed, so the dialog can live on the stack and needs data
    // just for that time.
    TfrmTodayList list(data, memberNo, parent);
    list.exec();
}

}  // namespace vd
