#include "billing/ui/cash_day_tab.h"
#include "billing/ui/overview_grids.h"
#include "ledger/booked_payments.h"
#include "core/ui/xlsx_export.h"

#include "billing/billing_log.h"
#include "billing/pay_control.h"
#include "core/base/shared_codes.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"

#include <QAction>
#include <QFileDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

CashDayTab::CashDayTab(TData& data, const QDate& today, QWidget* parent) : QWidget(parent), data_(data) {
    setObjectName(QStringLiteral("tsCashTrans"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    fcWeekMinus = new QToolButton(this);
    fcWeekMinus->setObjectName(QStringLiteral("fcWeekMinus"));
    fcWeekMinus->setText(QStringLiteral("<"));
    fcWeekMinus->setFocusPolicy(Qt::StrongFocus);
    DTP = new QDateEdit(today, this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    fcWeekPlus = new QToolButton(this);
    fcWeekPlus->setObjectName(QStringLiteral("fcWeekPlus"));
    fcWeekPlus->setText(QStringLiteral(">"));
    fcWeekPlus->setFocusPolicy(Qt::StrongFocus);
    top->addWidget(fcWeekMinus);
    top->addWidget(DTP);
    top->addWidget(fcWeekPlus);

    rgshow = new QGroupBox(this);
    rgshow->setObjectName(QStringLiteral("rgshow"));
    auto* showRow = new QHBoxLayout(rgshow);
    const int showCaptions[3] = {1193, 1194, 1165};
    for (int i = 0; i < 3; ++i) {
        rgshowItems[i] = new QRadioButton(GetCaption(showCaptions[i]), rgshow);
        rgshowItems[i]->setObjectName(QStringLiteral("rgshow%1").arg(i));
        showRow->addWidget(rgshowItems[i]);
    }
    rgshowItems[0]->setChecked(true);
    top->addWidget(rgshow);

    lbPaymethod = new QLabel(GetCaption(1032), this);
    DBCBpaymethod = new QComboBox(this);
    DBCBpaymethod->setObjectName(QStringLiteral("DBCBpaymethod"));
    lbPaymethod->setBuddy(DBCBpaymethod);
    BitBtn4 = new QPushButton(QStringLiteral("X"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(false);
    top->addWidget(lbPaymethod);
    top->addWidget(DBCBpaymethod);
    top->addWidget(BitBtn4);
    top->addStretch(1);

    transModel_ = new QStandardItemModel(this);
    dxDBTrans = readOnlyGrid(QStringLiteral("dxDBTrans"), transModel_, {217, 83, 406, 1032}, this);
    dxDBTrans->horizontalHeader()->setStretchLastSection(false);
    dxDBTrans->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    outer->addWidget(dxDBTrans, 3);

    auto* totals = new QHBoxLayout;
    btChange = new QPushButton(GetCaption(772), this);
    btChange->setObjectName(QStringLiteral("btChange"));
    btChange->setAutoDefault(false);
    DBCBChange = new QComboBox(this);
    DBCBChange->setObjectName(QStringLiteral("DBCBChange"));
    DBCBChange->hide();
    edTot = new QLineEdit(this);
    edTot->setObjectName(QStringLiteral("edTot"));
    edTot->setReadOnly(true);
    edTot->setAlignment(Qt::AlignRight);
    totals->addWidget(btChange);
    totals->addWidget(DBCBChange);
    totals->addStretch(1);
    totals->addWidget(edTot);
    outer->addLayout(totals);

    orderModel_ = new QStandardItemModel(this);
    DBGrid3 = readOnlyGrid(QStringLiteral("DBGrid3"), orderModel_, {217, 139, 171}, this);
    DBGrid3->hide();
    outer->addWidget(DBGrid3, 2);

    guarded(
        [&] {
            for (const PayControlChoice& c : PayControlPaymentMethods(data_)) {
                DBCBpaymethod->addItem(c.text, c.id);
                // Only methods settled at the till: the club card, the monthly debit, the basket,
                // points and tokens keep books of their own that a change would leave wrong.
                if (!PaymentMethodKeepsOwnBooks(data_, c.id)) DBCBChange->addItem(c.text, c.id);
            }
        },
        kMsgReadFailed, lcBilling());
    // Cash to start with: what the till is counted against.
    DBCBpaymethod->setCurrentIndex(DBCBpaymethod->findData(pmCash));

    connect(DTP, &QDateEdit::dateChanged, this, [this] { DTPChange(); });
    connect(fcWeekMinus, &QToolButton::clicked, this, [this] { fcWeekMinusClick(); });
    connect(fcWeekPlus, &QToolButton::clicked, this, [this] { fcWeekPlusClick(); });
    for (QRadioButton* item : rgshowItems)
        connect(item, &QRadioButton::toggled, this, [this](bool on) {
            if (on) DTPChange();
        });
    connect(DBCBpaymethod, &QComboBox::activated, this, [this] { DTPChange(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(btChange, &QPushButton::clicked, this, [this] { btChangeClick(); });
    connect(DBCBChange, &QComboBox::activated, this, [this] { DBCBChangeClick(); });
    connect(dxDBTrans->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showOrderLines(); });
    // The grid's pop-up menu (right mouse button or the keyboard's menu key).
    actExcel = new QAction(QStringLiteral("->Excel"), dxDBTrans);
    actExcel->setObjectName(QStringLiteral("CashTransExcel"));
    actPrint = new QAction(GetCaption(30), dxDBTrans);
    actPrint->setObjectName(QStringLiteral("CashTransPrint"));
    dxDBTrans->setContextMenuPolicy(Qt::ActionsContextMenu);
    dxDBTrans->addAction(actExcel);
    dxDBTrans->addAction(actPrint);
    connect(actExcel, &QAction::triggered, this, [this] { ExcelClick(); });
    connect(actPrint, &QAction::triggered, this, [this] { PrintClick(); });
    askExportFile = [this] { return AskXlsxPath(this); };
    setTabOrder(fcWeekMinus, DTP);
    setTabOrder(DTP, fcWeekPlus);
}

CashDayShow CashDayTab::show() const {
    if (rgshowItems[1]->isChecked()) return CashDayShow::WithoutTakeAway;
    if (rgshowItems[2]->isChecked()) return CashDayShow::TakeAwayOnly;
    return CashDayShow::All;
}

void CashDayTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loaded_) DTPChange();
}

void CashDayTab::DTPChange() {
    DBGrid3->hide();
    if (!isVisible()) return;
    busy_ = true;
    const int method = DBCBpaymethod->currentIndex() < 0 ? 0 : DBCBpaymethod->currentData().toInt();
    CashDayList list;
    const bool read = guarded([&] { list = ListDayBookings(data_, DTP->date(), method, show()); }, kMsgReadFailed, lcBilling());
    // A day that could not be read shows nothing, never the day shown before under the new date.
    list_ = read ? std::move(list) : CashDayList{};
    loaded_ = true;
    transModel_->removeRows(0, transModel_->rowCount());
    for (const CashDayBooking& b : list_.rows)
        transModel_->appendRow({gridCell(b.name), gridCell(b.number, true), gridCell(FormatMoney(b.amountPaid), true), gridCell(b.paymentStr)});
    edTot->setText(FormatMoney(list_.total));
    DBCBChange->hide();
    busy_ = false;
    if (!list_.rows.empty()) dxDBTrans->setCurrentIndex(transModel_->index(0, 0));
    showOrderLines();
}

void CashDayTab::fcWeekMinusClick() { DTP->setDate(DTP->date().addDays(-1)); }

void CashDayTab::fcWeekPlusClick() { DTP->setDate(DTP->date().addDays(1)); }

void CashDayTab::BitBtn4Click() {
    DBCBpaymethod->setCurrentIndex(-1);
    DTPChange();
}

void CashDayTab::showOrderLines() {
    if (busy_) return;
    orderModel_->removeRows(0, orderModel_->rowCount());
    const int row = dxDBTrans->currentIndex().row();
    std::optional<std::vector<BookingOrderLine>> lines;
    if (row >= 0 && row < int(list_.rows.size())) {
        const CashDayBooking& b = list_.rows[size_t(row)];
        guarded([&] { lines = OrderLinesOfBooking(data_, b.type, b.subsOrderNo); }, kMsgReadFailed, lcBilling());
    }
    DBGrid3->setVisible(lines.has_value());
    if (!lines) return;
    for (const BookingOrderLine& l : *lines)
        orderModel_->appendRow({gridCell(l.productName), gridCell(QLocale().toString(l.quantity), true), gridCell(FormatMoney(l.priceInclVat), true)});
}

void CashDayTab::btChangeClick() {
    if (list_.rows.empty()) return;
    DBCBChange->setCurrentIndex(-1);
    DBCBChange->show();
    DBCBChange->setFocus();
}

void CashDayTab::DBCBChangeClick() {
    const int row = dxDBTrans->currentIndex().row();
    if (DBCBChange->currentIndex() < 0 || row < 0 || row >= int(list_.rows.size())) return;
    CashDayBooking& b = list_.rows[size_t(row)];
    const int method = DBCBChange->currentData().toInt();
    BookedMethodChangeResult result;
    if (!guarded([&] { result = ChangeBookedPaymentMethod(data_, b.id, b.paymentMethod, method); }, kMsgSaveFailed, lcBilling()))
        return;
    DBCBChange->hide();
    if (const int message = CashDayMethodChangeMessage(result.outcome)) {
        ShowInfoMessage(message);
        return;
    }
    // The row shows its new method; the list and its total stay as loaded until the next load.
    b.paymentMethod = method;
    b.paymentStr = DBCBChange->currentText();
    transModel_->setItem(row, 3, gridCell(b.paymentStr));
    dxDBTrans->setFocus();
}

void CashDayTab::ExcelClick() { ExportSheetAsked(askExportFile, CashDaySheet(list_)); }

void CashDayTab::PrintClick() {
    TableReport report = TableReportOf(*transModel_, GetCaption(1276));
    report.subtitle << QLocale().toString(DTP->date(), QLocale::LongFormat);
    if (DBCBpaymethod->currentIndex() >= 0) report.subtitle << DBCBpaymethod->currentText();
    report.summary << QStringLiteral("%1: %2").arg(GetCaption(138), edTot->text());
    PreviewTableReport(report, QStringLiteral("CashTransReport"), this);
}

}  // namespace vd
