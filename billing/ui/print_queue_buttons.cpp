#include "billing/ui/print_queue_buttons.h"

#include "billing/bank_batches.h"
#include "billing/billing_log.h"
#include "billing/payment_reminders.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace vd {

namespace {

constexpr int kDocPaymentSlips = 9;
constexpr int kKindReminders = 5;
constexpr int kKindSlips = 6;
constexpr int kMsgPrintWaiting = 299;  // %1 rows wait: print them?
constexpr int kMsgReprintSlips = 328;
constexpr int kMsgEmptyQueue = 297;
constexpr int kMsgEmptyQueueSure = 298;
constexpr int kCaptionSlipsQueued = 918;

QString levelCaption(int level) { return level == 4 ? GetCaption(1051) : GetCaption(1604) + QStringLiteral(" %1").arg(level); }

QPushButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

PrintQueueButtons::PrintQueueButtons(TData& data, PrintQueueButtonHooks hooks, QWidget* parent)
    : QWidget(parent), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("pnPrintQueue"));
    btGiro = button("btGiro", GetCaption(1603), this);
    btR1 = button("btR1", levelCaption(1), this);
    btR2 = button("btR2", levelCaption(2), this);
    btR3 = button("btR3", levelCaption(3), this);
    btLawyer = button("btLawyer", levelCaption(4), this);
    cbMonthlypayments = new QCheckBox(GetCaption(1664), this);
    cbMonthlypayments->setObjectName(QStringLiteral("cbMonthlypayments"));
    btReprint = button("btReprint", GetCaption(1830), this);
    fcEmpty = button("fcEmpty", GetCaption(1618), this);

    popuprepr = new QMenu(this);
    popuprepr->setObjectName(QStringLiteral("popuprepr"));
    const auto item = [this](const char* name, int level) {
        QAction* a = popuprepr->addAction(levelCaption(level));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, level] { Lawyer1Click(level); });
        return a;
    };
    R11 = item("R11", 1);
    R21 = item("R21", 2);
    R31 = item("R31", 3);
    Lawyer1 = item("Lawyer1", 4);
    int level = 1;
    for (QPushButton* b : {btR1, btR2, btR3, btLawyer}) {
        connect(b, &QPushButton::clicked, this, [this, level] { btR1Click(level); });
        // The menu of printing a level again, by the mouse's right button or the menu key.
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint& at) { popuprepr->exec(b->mapToGlobal(at)); });
        ++level;
    }
    connect(btGiro, &QPushButton::clicked, this, [this] { btGiroClick(); });
    connect(btReprint, &QPushButton::clicked, this, [this] { btReprintClick(); });
    connect(fcEmpty, &QPushButton::clicked, this, [this] { fcEmptyClick(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{btGiro, btR1, btR2, btR3, btLawyer, cbMonthlypayments, btReprint, fcEmpty})
        layout->addWidget(w);
}

void PrintQueueButtons::askAndPrint(int count, int kind, int batchId) {
    if (AskYesNo(GetMessageText(kMsgPrintWaiting).arg(count), false) != 6) return;
    TfrmprintQueue form(data_, kind, batchId, this, hooks_.form);
    form.bbPrintClick();
}

void PrintQueueButtons::btR1Click(int level) {
    const int batch = hooks_.batchId ? hooks_.batchId() : 0;
    if (batch == 0) return;
    const QDate today = hooks_.form.today.isValid() ? hooks_.form.today : QDate::currentDate();
    int count = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool queued = guarded([&] {
        QueuePaymentReminders(data_, kDocPaymentSlips, level, cbMonthlypayments->isChecked(), batch, today);
        count = CountQueueRows(data_, batch, level);
    }, kMsgSaveFailed, lcBilling());
    QApplication::restoreOverrideCursor();
    if (queued) askAndPrint(count, kKindReminders, batch);
}

void PrintQueueButtons::btGiroClick() {
    const int batch = hooks_.batchId ? hooks_.batchId() : 0;
    if (batch == 0) return;
    int count = 0;
    if (!guarded([&] { count = CountQueueRows(data_, batch, 0); }, kMsgReadFailed, lcBilling())) return;
    askAndPrint(count, kKindSlips, batch);
}

void PrintQueueButtons::Lawyer1Click(int level) {
    const int batch = hooks_.batchId ? hooks_.batchId() : 0;
    if (batch == 0) return;
    if (!guarded([&] { LowerReminderLevel(data_, batch, level); }, kMsgSaveFailed, lcBilling())) return;
    btR1Click(level);
}

void PrintQueueButtons::btReprintClick() {
    const int batch = hooks_.batchId ? hooks_.batchId() : 0;
    if (batch == 0 || !hooks_.batchType || hooks_.batchType() != kBatchAcceptGiro) return;
    if (ConfirmMessage(kMsgReprintSlips) != 6) return;
    if (guarded([&] { ReprintBatchSlips(data_, batch); }, kMsgSaveFailed, lcBilling())) AskYesNo(GetCaption(kCaptionSlipsQueued), true);
}

void PrintQueueButtons::fcEmptyClick() {
    if (ConfirmMessage(kMsgEmptyQueue) != 6 || ConfirmMessage(kMsgEmptyQueueSure) != 6) return;
    guarded([&] { EmptyPrintQueue(data_); }, kMsgSaveFailed, lcBilling());
}

}  // namespace vd
