#include "reservations/ui/reservations_to_pay_form.h"

#include "core/db/data_module.h"
#include "core/db/db_log.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/xlsx_export.h"
#include "ledger/pos_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
QLabel* makeLabel(QWidget* parent, const char* name, int caption) {
    auto* l = new QLabel(GetCaption(caption), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
}  // namespace

TfrmReservPay::TfrmReservPay(TData& data, bool racketOnly, bool oneClient, int clientType, int clientNumber, QWidget* owner,
                             std::function<QDateTime()> clock)
    : QDialog(owner), data_(data), clock_(std::move(clock)) {
    filter_.racketOnly = racketOnly;
    filter_.oneClient = oneClient;
    filter_.clientType = clientType;
    filter_.clientNumber = clientNumber;
    setObjectName(QStringLiteral("frmReservPay"));
    setWindowTitle(GetCaption(584));
    resize(860, 520);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    const QDate today = clock_().date();
    lbFrom = makeLabel(this, "lbFrom", 114);
    dtpFrom = new QDateEdit(today.addMonths(-1), this);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpFrom->setCalendarPopup(true);
    lbFrom->setBuddy(dtpFrom);
    lbUntil = makeLabel(this, "lbUntil", 115);
    dtpTo = new QDateEdit(today, this);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    dtpTo->setCalendarPopup(true);
    lbUntil->setBuddy(dtpTo);
    chbToday = new QCheckBox(GetCaption(239), this);
    chbToday->setObjectName(QStringLiteral("chbToday"));
    lbStatus = makeLabel(this, "lbStatus", 86);
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    for (int caption : {240, 168, 203}) cbStatus->addItem(GetCaption(caption));
    lbStatus->setBuddy(cbStatus);
    btSelect = new QPushButton(GetCaption(176), this);
    btSelect->setObjectName(QStringLiteral("btSelect"));
    // The client-kind box is kept for its settings but does not take part in the selection.
    lbCliens = makeLabel(this, "lbCliens", 413);
    cbCliens = new QComboBox(this);
    cbCliens->setObjectName(QStringLiteral("cbCliens"));
    for (int caption : {240, 24, 409}) cbCliens->addItem(GetCaption(caption));
    lbCliens->hide();
    cbCliens->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{lbFrom, dtpFrom, lbUntil, dtpTo, chbToday, lbStatus, cbStatus, btSelect}) top->addWidget(w);
    top->addStretch();
    root->addLayout(top);

    dxDBG = new QTableWidget(0, 8, this);
    dxDBG->setObjectName(QStringLiteral("dxDBG"));
    int c = 0;
    for (int caption : {378, 51, 172, 483, 566, 139, 171, 86}) dxDBG->setHorizontalHeaderItem(c++, new QTableWidgetItem(GetCaption(caption)));
    dxDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBG->verticalHeader()->hide();
    dxDBG->horizontalHeader()->setStretchLastSection(true);
    dxDBG->setContextMenuPolicy(Qt::ActionsContextMenu);
    Excel1 = new QAction(QStringLiteral("->Excel"), dxDBG);
    Excel1->setObjectName(QStringLiteral("Excel1"));
    dxDBG->addAction(Excel1);
    root->addWidget(dxDBG, 1);

    auto* bottom = new QHBoxLayout;
    fcbPay = new QPushButton(GetCaption(140), this);
    fcbPay->setObjectName(QStringLiteral("fcbPay"));
    fcbClose = new QPushButton(GetCaption(92), this);
    fcbClose->setObjectName(QStringLiteral("fcbClose"));
    bottom->addWidget(fcbPay);
    bottom->addStretch();
    bottom->addWidget(fcbClose);
    root->addLayout(bottom);

    setTabOrder(dtpFrom, dtpTo);
    setTabOrder(dtpTo, chbToday);
    setTabOrder(chbToday, cbStatus);
    setTabOrder(cbStatus, btSelect);
    setTabOrder(btSelect, dxDBG);
    setTabOrder(dxDBG, fcbPay);
    setTabOrder(fcbPay, fcbClose);

    askXlsx_ = [this] { return AskXlsxPath(this); };
    connect(btSelect, &QPushButton::clicked, this, &TfrmReservPay::btSelectClick);
    connect(chbToday, &QCheckBox::clicked, this, &TfrmReservPay::chbTodayClick);
    connect(fcbPay, &QPushButton::clicked, this, &TfrmReservPay::fcbPayClick);
    connect(fcbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(Excel1, &QAction::triggered, this, &TfrmReservPay::Excel1Click);
    ApplyLanguageCharset(this);

    cbStatus->setCurrentIndex(static_cast<int>(ReservPayState::ToPay));
    cbCliens->setCurrentIndex(0);
    chbToday->setChecked(true);
    chbTodayClick();
    btSelectClick();
}

void TfrmReservPay::chbTodayClick() {
    dtpFrom->setEnabled(!chbToday->isChecked());
    dtpTo->setEnabled(!chbToday->isChecked());
}

void TfrmReservPay::btSelectClick() {
    filter_.todayOnly = chbToday->isChecked();
    filter_.today = clock_().date();
    filter_.from = dtpFrom->date();
    filter_.until = dtpTo->date();
    filter_.state = static_cast<ReservPayState>(qBound(0, cbStatus->currentIndex(), 2));
    rows_.clear();
    guarded([&] { rows_ = ReadReservationsToPay(data_, filter_); }, kMsgReadFailed, lcDb());
    fill();
}

void TfrmReservPay::fill() {
    const int keep = dxDBG->currentRow();
    dxDBG->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const ReservPayRow& r = rows_[i];
        const QStringList cells = {r.cliName,
                                   r.phoneNo,
                                   QLocale().toString(r.resDate, QLocale::ShortFormat),
                                   r.startTime.toString(QStringLiteral("HH:mm")),
                                   r.resName,
                                   QString::number(r.qtyCalc),
                                   FormatMoney(r.priceTot),
                                   r.statusStr};
        for (int c = 0; c < cells.size(); ++c) dxDBG->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (keep >= 0 && keep < dxDBG->rowCount()) dxDBG->selectRow(keep);
    else if (dxDBG->rowCount() > 0) dxDBG->selectRow(0);
}

void TfrmReservPay::fcbPayClick() {
    const int row = dxDBG->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const int lineId = rows_[row].id;
    // The line as it stands now: another desk may have paid or cancelled it meanwhile.
    ReservPayStep step;
    if (!guarded([&] { step = ReservPayStepFor(data_, lineId); }, kMsgReadFailed, lcDb())) return;
    if (step.pay) {
        const auto& payLine = data_.hooks().get<PosDialogHooks>().payReservationLine;
        if (!payLine) {
            ShowInfoMessage(501);  // the payment screen is not part of this version
            return;
        }
        guarded([&] { payLine(data_, this, lineId, step.force); }, kMsgSaveFailed, lcDb());
    }
    btSelectClick();
}

void TfrmReservPay::Excel1Click() { ExportSheetAsked(askXlsx_, SheetOfView(*dxDBG, GetCaption(584))); }

}  // namespace vd
