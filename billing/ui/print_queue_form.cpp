#include "billing/ui/print_queue_form.h"

#include "billing/billing_log.h"
#include "billing/ui/document_print_ui.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kKindReminders = 5;
constexpr int kKindSlips = 6;

QCheckBox* box(const char* name, int caption, QWidget* parent) {
    auto* b = new QCheckBox(GetCaption(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TfrmprintQueue::TfrmprintQueue(TData& data, int kind, int batchId, QWidget* owner, PrintQueueFormHooks hooks)
    : QDialog(owner), Kind(kind), BatchID(batchId), data_(data), hooks_(hooks) {
    setObjectName(QStringLiteral("frmprintQueue"));
    setWindowTitle(GetCaption(1037));
    chbOffers = box("chbOffers", 1041, this);
    chbOrders = box("chbOrders", 867, this);
    chbInvoices = box("chbInvoices", 868, this);
    chbNotes = box("chbNotes", 869, this);
    chbReminders = box("chbReminders", 1056, this);
    cbAcceptGyro = box("cbAcceptGyro", 1141, this);
    cbContract = box("cbContract", 534, this);
    chbReminders->setChecked(Kind == kKindReminders);
    cbAcceptGyro->setChecked(Kind == kKindSlips);
    lbdate = new QLabel(GetCaption(172), this);
    lbdate->setObjectName(QStringLiteral("lbdate"));
    DTPdate = new QDateEdit(hooks_.today.isValid() ? hooks_.today : QDate::currentDate(), this);
    DTPdate->setObjectName(QStringLiteral("DTPdate"));
    DTPdate->setCalendarPopup(true);
    lbdate->setBuddy(DTPdate);
    lbWait = new QLabel(GetCaption(744), this);
    lbWait->setObjectName(QStringLiteral("lbWait"));
    lbWait->hide();
    bbPrint = new QPushButton(GetCaption(30), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbPrint->setDefault(true);
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    connect(bbPrint, &QPushButton::clicked, this, [this] { bbPrintClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    boxes->addWidget(chbOffers, 0, 0);
    boxes->addWidget(chbOrders, 1, 0);
    boxes->addWidget(chbInvoices, 2, 0);
    boxes->addWidget(chbNotes, 3, 0);
    boxes->addWidget(chbReminders, 0, 1);
    boxes->addWidget(cbAcceptGyro, 1, 1);
    boxes->addWidget(cbContract, 2, 1);
    layout->addLayout(boxes);
    auto* date = new QHBoxLayout;
    date->addWidget(lbdate);
    date->addWidget(DTPdate);
    date->addStretch(1);
    layout->addLayout(date);
    layout->addWidget(lbWait);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbPrint);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    bbPrint->setFocus();
}

TfrmprintQueue::~TfrmprintQueue() = default;

PrintQueueChoice TfrmprintQueue::choice() const {
    PrintQueueChoice c;
    c.offers = chbOffers->isChecked();
    c.orders = chbOrders->isChecked();
    c.invoices = chbInvoices->isChecked();
    c.notes = chbNotes->isChecked();
    c.reminders = chbReminders->isChecked();
    c.acceptGiro = cbAcceptGyro->isChecked();
    c.contract = cbContract->isChecked();
    c.batchId = BatchID;
    return c;
}

void TfrmprintQueue::bbPrintClick() {
    if (busy_) return;
    busy_ = true;
    bbClose->setEnabled(false);
    bbPrint->setEnabled(false);
    lbWait->show();
    QApplication::processEvents();
    DocumentOutput* out = hooks_.output;
    if (!out) {
        own_ = std::make_unique<WorkstationDocumentOutput>(workstationDocumentOutput(data_, this));
        out = own_.get();
    }
    // A run that goes to paper asks for its printer once, before the first document.
    if (!ws().Preview1 && !out->showsOnly()) {
        QPrinter printer(QPrinter::HighResolution);
        bool chosen = false;
        if (hooks_.choosePrinter) {
            chosen = hooks_.choosePrinter(printer);
        } else if (own_) {
            QPrintDialog dialog(&printer, this);
            dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
            dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
            chosen = dialog.exec() == QDialog::Accepted;
        } else {
            chosen = true;
        }
        if (!chosen) {
            lbWait->hide();
            bbClose->setEnabled(true);
            bbPrint->setEnabled(true);
            busy_ = false;
            return;
        }
        if (own_) own_->usePrinterOf(printer);
    }
    {
        QProgressDialog progress(GetCaption(1037), GetCaption(31), 0, 100, this);
        progress.setObjectName(QStringLiteral("Gauge"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        const QDate today = hooks_.today.isValid() ? hooks_.today : QDate::currentDate();
        guarded([&] {
            run_ = RunPrintQueue(data_, *out, choice(), DTPdate->date(), today, [&progress](int done, int total) {
                progress.setValue(total > 0 ? done * 100 / total : 100);
                QApplication::processEvents();
                return !progress.wasCanceled();
            });
        }, kMsgActionFailed, lcBilling());
    }
    if (run_.notPrinted > 0) ShowErrorMessage(kMsgDocumentNotPrinted);
    if (run_.contracts > 0 && hooks_.contractsPrinted) hooks_.contractsPrinted(DTPdate->date());
    lbWait->hide();
    bbClose->setEnabled(true);
    if (Kind == 0) accept();
}

}  // namespace vd
