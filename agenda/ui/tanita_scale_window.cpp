/*
 * Shows what a body-composition scale answers to the start commands for one member.
 * ShowTanitaScale finds or makes the one shared window, hands it the member's data and has it
 * send. The bytes that come back pass through the receiver set in the constructor to append, which
 * adds them to the memo and to received_. The window owns the scale, so the port closes with it.
 */
#include "agenda/ui/tanita_scale_window.h"

#include "core/base/date_routines.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCaptionSend = 5420;
constexpr int kCaptionClose = 92;

// The QPointer turns null by itself when the window is deleted, by whatever path, so
// ShowTanitaScale never meets a dangling address here.
QPointer<TanitaScaleWindow>& openWindow() {
    static QPointer<TanitaScaleWindow> window;
    return window;
}
}  // namespace

TanitaScaleWindow::TanitaScaleWindow(std::unique_ptr<TanitaScale> scale, QWidget* parent)
    : QDialog(parent), scale_(std::move(scale)) {
    setObjectName(QStringLiteral("TanitaScaleWindow"));
    setWindowTitle(GetCaption(kCaptionScaleWindow));
    resize(480, 360);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTabChangesFocus(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    btSend = new QPushButton(GetCaption(kCaptionSend), this);
    btSend->setObjectName(QStringLiteral("btSend"));
    btClose = new QPushButton(GetCaption(kCaptionClose), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Enter in the memo sends nothing again by accident.
    btSend->setAutoDefault(false);
    btClose->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSend);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    setTabOrder(Memo1, btSend);
    setTabOrder(btSend, btClose);
    Memo1->setFocus();

    connect(btSend, &QPushButton::clicked, this, &TanitaScaleWindow::btSendClick);
    connect(btClose, &QPushButton::clicked, this, &TanitaScaleWindow::btCloseClick);
    // scale_ is owned by the unique_ptr; a QObject parent would delete it a second time.
    scale_->setParent(nullptr);
    scale_->setReceiver([this](const QByteArray& bytes) { append(bytes); });
    connect(scale_.get(), &TanitaScale::sent, this, &TanitaScaleWindow::commandsSent);
    connect(scale_.get(), &TanitaScale::replyArrived, this, &TanitaScaleWindow::replyArrived);
    connect(scale_.get(), &TanitaScale::failed, this,
            [this](int message) { ShowMessagePlan(scale_->messagePlan(message)); });
}

TanitaScaleWindow::~TanitaScaleWindow() {
    // The receiver holds a raw this, so it is taken away before the port closes and the members
    // go.
    scale_->setReceiver({});
    scale_->close();
}

void TanitaScaleWindow::setMember(int sex, const QDate& birthDate, int lengthCm) {
    sex_ = sex;
    birthDate_ = birthDate;
    lengthCm_ = lengthCm;
}

// The memo and received_ are emptied together so that both hold the answer to this send only.
// Message 0 means the commands went out; any other number is shown as a box.
bool TanitaScaleWindow::SendTanitaCommands() {
    Memo1->clear();
    received_.clear();
    const int message = scale_->SendTanitaCommands(TanitaCommands(sex_, GetAge(birthDate_), lengthCm_));
    if (message) ShowMessagePlan(scale_->messagePlan(message));
    return message == 0;
}

void TanitaScaleWindow::btSendClick() { SendTanitaCommands(); }

void TanitaScaleWindow::btCloseClick() {
    // With WA_DeleteOnClose the destructor runs later, from the event loop, so the port is closed
    // here without waiting for it.
    scale_->close();
    close();
}

void TanitaScaleWindow::append(const QByteArray& bytes) {
    const QString text = QString::fromLatin1(bytes);
    received_ += text;
    // insertPlainText writes at the cursor, which a click in the memo may have moved. An answer
    // can come in pieces, and this joins them without a line break between.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->insertPlainText(text);
}

TanitaScaleWindow* ShowTanitaScale(QWidget* parent, int sex, const QDate& birthDate, int lengthCm,
                                   TanitaScale::LinkFactory makeLink) {
    QPointer<TanitaScaleWindow>& window = openWindow();
    // The delete also empties the QPointer, so the next test makes a window on the new port.
    if (window && window->scale().port() != ws().TanitaPort) delete window.data();  // the port was changed
    if (!window) {
        auto* created = new TanitaScaleWindow(std::make_unique<TanitaScale>(ws().TanitaPort, std::move(makeLink)), parent);
        created->setAttribute(Qt::WA_DeleteOnClose);
        window = created;
    }
    window->setMember(sex, birthDate, lengthCm);
    if (!window->SendTanitaCommands()) {
        // A window that was already open and reused is deleted here too when its send fails.
        delete window.data();
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace vd
