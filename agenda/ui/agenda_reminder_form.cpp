/*
 * Collects reminder texts in a small window and feeds it from a timer. When the check run on a
 * tick raises an alert, the text joins the window's list and the window comes to the front. The
 * list is messages_ and the shown text an index into it, current_; adding, browsing and deleting
 * change these two and then call update_(), which redraws the label and keys from them.
 */
#include "agenda/ui/agenda_reminder_form.h"

#include "agenda/agenda_log.h"
#include "core/ui/error_boundary.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

TAgendaAlertWindow::TAgendaAlertWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("AdvAlertWindow"));
    setFixedSize(300, 100);
    auto* root = new QVBoxLayout(this);
    lbText = new QLabel(this);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setWordWrap(true);
    // Plain text keeps a message that happens to contain tags from being read as rich text.
    lbText->setTextFormat(Qt::PlainText);
    lbText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    root->addWidget(lbText, 1);
    auto* bar = new QHBoxLayout;
    btPrevious = new QPushButton(QStringLiteral("<"), this);
    btPrevious->setObjectName(QStringLiteral("btPrevious"));
    lbPosition = new QLabel(this);
    lbPosition->setObjectName(QStringLiteral("lbPosition"));
    btNext = new QPushButton(QStringLiteral(">"), this);
    btNext->setObjectName(QStringLiteral("btNext"));
    btDelete = new QPushButton(QStringLiteral("X"), this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    for (QPushButton* b : {btPrevious, btNext, btDelete}) b->setFixedWidth(28);
    bar->addWidget(btPrevious);
    bar->addWidget(lbPosition);
    bar->addWidget(btNext);
    bar->addStretch();
    bar->addWidget(btDelete);
    root->addLayout(bar);
    connect(btPrevious, &QPushButton::clicked, this, &TAgendaAlertWindow::showPrevious);
    connect(btNext, &QPushButton::clicked, this, &TAgendaAlertWindow::showNext);
    connect(btDelete, &QPushButton::clicked, this, &TAgendaAlertWindow::deleteCurrent);
    update_();
}

void TAgendaAlertWindow::addMessage(const QString& text) {
    messages_ << text;
    current_ = int(messages_.size()) - 1;
    update_();
}

void TAgendaAlertWindow::showAlerts() {
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() and bottom() name the last pixel inside the area, hence the + 1: with an
        // area of 1920 by 1040 at 0,0 the window goes to 1919 - 300 + 1 = 1620 and 1039 - 100 + 1
        // = 940.
        move(area.right() - width() + 1, area.bottom() - height() + 1);
    }
    show();
    raise();
}

void TAgendaAlertWindow::deleteCurrent() {
    if (current_ < 0) return;
    messages_.removeAt(current_);
    // The index stays, so the following message moves into view; only past the end does it step
    // back. Deleting index 2 of 3 messages gives 1, deleting the sole message gives -1, the mark
    // of an empty list.
    if (current_ >= int(messages_.size())) current_ = int(messages_.size()) - 1;
    update_();
    if (messages_.isEmpty()) hide();
}

void TAgendaAlertWindow::showNext() {
    if (current_ + 1 < int(messages_.size())) ++current_;
    update_();
}

void TAgendaAlertWindow::showPrevious() {
    if (current_ > 0) --current_;
    update_();
}

QString TAgendaAlertWindow::currentText() const { return current_ >= 0 ? messages_[current_] : QString(); }

QString TAgendaAlertWindow::positionText() const {
    return QStringLiteral("%1 of %2").arg(current_ + 1).arg(messages_.size());
}

void TAgendaAlertWindow::update_() {
    lbText->setText(currentText());
    // For an empty list positionText() would give "0 of 0", so the label is blanked instead.
    lbPosition->setText(messages_.isEmpty() ? QString() : positionText());
    btPrevious->setEnabled(current_ > 0);
    btNext->setEnabled(current_ + 1 < int(messages_.size()));
    btDelete->setEnabled(current_ >= 0);
}

TfrmReminder::TfrmReminder(TData& data, TAgendaAlertWindow* alerts, SoundPlayer* sound, QObject* parent,
                           AgendaReminder::Clock clock)
    : QObject(parent) {
    setObjectName(QStringLiteral("frmReminder"));
    AgendaReminder::Alert alert;
    // Without a window the alert stays empty. The lambda holds the bare pointer, so the window
    // must live as long as checks can run.
    if (alerts)
        alert = [alerts](const QString& text) {
            alerts->addMessage(text);
            alerts->showAlerts();
        };
    reminder_ = std::make_unique<AgendaReminder>(data, std::move(alert), sound, std::move(clock));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kAgendaReminderIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmReminder::Timer1Timer);
    // Started last, since Timer1Timer() uses reminder_ without a null check. The first check comes
    // one interval after construction.
    Timer1->start();
}

void TfrmReminder::Timer1Timer() {
    guarded([&] { reminder_->check(); }, kMsgReadFailed, lcAgenda());
}

}  // namespace vd
