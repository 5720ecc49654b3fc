/*
 * Shows the window where a staff member is identified and then clocked in or out, leaving the
 * clocking itself to a ClockingTerminal that the window owns. Input comes from the scan field, the
 * name and password fields, IdentifyByCode and a card poll; these paths call the terminal inside
 * guarded and then showState, which swaps the login fields for the action buttons. An action
 * reported as written returns the window to idle and minimises it. Becoming active again also
 * resets it, so a login left open doesn't pass to the next person.
 */
#include "desk/ui/clocking_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"
#include "desk/ui/staff_forms.h"
#include "platform/chip_card.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {
// Set by the constructor and cleared by the destructor; it doesn't own the window.
TfrmClocking* gClocking = nullptr;

// A flat button that looks like large text but still gives clicked. The parent owns it.
QPushButton* bigLabel(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { font-size: 26pt; font-weight: bold; color: white; }"));
    return b;
}
}  // namespace

// Null before the window is built and after it is destroyed, so callers have to check.
TfrmClocking* TfrmClocking::instance() { return gClocking; }

// The widgets come first, then the terminal, then the connections and timers, because the handlers
// use all of them.
TfrmClocking::TfrmClocking(TData& data, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmClocking"));
    setWindowTitle(GetCaption(1712));
    // CustomizeWindowHint drops the default title bar buttons. Only minimise is asked for, so the
    // window is put away rather than closed.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    setStyleSheet(QStringLiteral("TfrmClocking, QWidget#frmClocking { background-color: #202020; } QLabel { color: white; }"));
    // A QWidget subclass needs this attribute for Qt to paint the background given in its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    gClocking = this;

    DateLabel1 = new QLabel(this);
    DateLabel1->setObjectName(QStringLiteral("DateLabel1"));
    lbHello = new QLabel(this);
    lbHello->setObjectName(QStringLiteral("lbHello"));
    lbHello->setStyleSheet(QStringLiteral("font-size: 22pt;"));
    LbUsername = new QLabel(GetCaption(122), this);
    LbUsername->setObjectName(QStringLiteral("LbUsername"));
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    lbPassword = new QLabel(GetCaption(123), this);
    lbPassword->setObjectName(QStringLiteral("lbPassword"));
    edPassw = new QLineEdit(this);
    edPassw->setObjectName(QStringLiteral("edPassw"));
    edPassw->setEchoMode(QLineEdit::Password);
    lbLogin = bigLabel(this, "lbLogin", QStringLiteral("LOGIN"));
    LbCheckin = bigLabel(this, "LbCheckin", QStringLiteral("CHECKIN"));
    LbCheckinOverwork = bigLabel(this, "LbCheckinOverwork", GetCaption(1731));
    lbCheckout = bigLabel(this, "lbCheckout", QStringLiteral("CHECKOUT"));
    lbClose = bigLabel(this, "lbClose", GetCaption(92));
    edbarcode = new QLineEdit(this);
    edbarcode->setObjectName(QStringLiteral("edbarcode"));
    edbarcode->setFrame(false);
    // Black on black keeps a scanned code unreadable while the field stays visible and can hold
    // the focus.
    edbarcode->setStyleSheet(QStringLiteral("background-color: black; color: black;"));

    auto* login = new QGridLayout;
    login->addWidget(LbUsername, 0, 0);
    login->addWidget(edName, 0, 1);
    login->addWidget(lbPassword, 1, 0);
    login->addWidget(edPassw, 1, 1);
    login->addWidget(lbLogin, 2, 1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(DateLabel1);
    all->addWidget(lbHello);
    all->addLayout(login);
    for (QPushButton* b : {LbCheckin, LbCheckinOverwork, lbCheckout, lbClose}) all->addWidget(b);
    all->addStretch();
    all->addWidget(edbarcode);
    ApplyLanguageCharset(this);
    resize(520, 520);

    ClockingTerminal::Screens screens;
    screens.message = [](int m) { ShowInfoMessage(m); };
    // data is captured by reference and must outlive this window. If the read fails inside
    // guarded, the list stays empty and the dialog still opens.
    screens.chooseDepartment = [this, &data]() {
        std::vector<DepartmentChoice> list;
        guarded([&] { list = ClockingDepartmentChoices(data); }, kMsgReadFailed, lcDesk());
        TfrmSelDep choice(list, this);
        choice.exec();
        return choice.selectedDep();
    };
    terminal_ = std::make_unique<ClockingTerminal>(data, std::move(screens));
    // The reader is asked for at each poll instead of being stored, so setCardReader takes effect
    // at the next tick.
    reader_ = [] { return CardReader(); };

    // Return submits the scan; a blank field is ignored. The state is redrawn even after a
    // failure, and FocusBarcode empties the field for the next code.
    connect(edbarcode, &QLineEdit::returnPressed, this, [this] {
        const QString text = edbarcode->text();
        if (text.trimmed().isEmpty()) return;
        guarded([&] { terminal_->scannedText(text); }, kMsgReadFailed, lcDesk());
        showState();
        FocusBarcode();
    });
    const auto loginByName = [this] {
        guarded([&] { terminal_->loginByName(edName->text(), edPassw->text()); }, kMsgReadFailed, lcDesk());
        showState();
    };
    connect(edPassw, &QLineEdit::returnPressed, this, loginByName);
    // With both fields blank the button puts the window away. A name without a password still goes
    // to the terminal.
    connect(lbLogin, &QPushButton::clicked, this, [this, loginByName] {
        if (edName->text().trimmed().isEmpty() && edPassw->text().trimmed().isEmpty()) {
            ResetToIdle();
            showMinimized();
            return;
        }
        loginByName();
        FocusBarcode();
    });
    connect(LbCheckin, &QPushButton::clicked, this, [this] {
        // Stays false when the call throws, so afterAction then leaves the window open.
        bool written = false;
        guarded([&] { written = terminal_->clockIn(); }, kMsgSaveFailed, lcDesk());
        afterAction(written);
    });
    connect(LbCheckinOverwork, &QPushButton::clicked, this, [this] {
        bool written = false;
        guarded([&] { written = terminal_->clockInOvertime(); }, kMsgSaveFailed, lcDesk());
        afterAction(written);
    });
    connect(lbCheckout, &QPushButton::clicked, this, [this] {
        bool written = false;
        guarded([&] { written = terminal_->clockOut(); }, kMsgSaveFailed, lcDesk());
        afterAction(written);
    });
    connect(lbClose, &QPushButton::clicked, this, [this] {
        ResetToIdle();
        showMinimized();
    });

    TimerCard = new QTimer(this);
    TimerCard->setObjectName(QStringLiteral("TimerCard"));
    TimerCard->setInterval(500);
    connect(TimerCard, &QTimer::timeout, this, &TfrmClocking::TimerCardTimer);
    TimerCard->start();
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    // Called once by hand below, otherwise the label would be blank for the first second.
    const auto tick = [this] {
        DateLabel1->setText(QDateTime::currentDateTime().toString(QStringLiteral("d/M/yyyy    hh:mm:ss")));
    };
    connect(clock_, &QTimer::timeout, this, tick);
    tick();
    clock_->start();
    // The window isn't active yet, so this sets no focus; changeEvent does that on activation.
    ResetToIdle();
}

// The comparison matters if a second window was built meanwhile: destroying the older one must not
// clear the pointer to the newer.
TfrmClocking::~TfrmClocking() {
    if (gClocking == this) gClocking = nullptr;
}

// Login fields and action buttons are never shown together. The scan field isn't in either list
// and stays usable in both states.
void TfrmClocking::showState() {
    const bool identified = terminal_->state() == ClockingTerminal::State::Identified;
    lbHello->setText(terminal_->hello());
    for (QPushButton* b : {LbCheckin, LbCheckinOverwork, lbCheckout, lbClose}) b->setVisible(identified);
    for (QWidget* w : std::initializer_list<QWidget*>{LbUsername, edName, lbPassword, edPassw, lbLogin}) w->setVisible(!identified);
}

// The terminal is reset first because showState reads its state and greeting.
void TfrmClocking::ResetToIdle() {
    terminal_->resetToIdle();
    edName->clear();
    edPassw->clear();
    showState();
    FocusBarcode();
}

// Does nothing in the background, so text already in the scan field is then kept.
void TfrmClocking::FocusBarcode() {
    if (!isActiveWindow() || isMinimized()) return;
    edbarcode->clear();
    edbarcode->setFocus();
}

void TfrmClocking::IdentifyByCode(const QString& code) {
    guarded([&] { terminal_->identifyByCode(code); }, kMsgReadFailed, lcDesk());
    showState();
}

// A minimised window or a null reader skips the tick, so cards are read only while the terminal is
// open on screen.
void TfrmClocking::TimerCardTimer() {
    if (isMinimized() || !reader_) return;
    ChipCardReader* reader = reader_();
    if (!reader) return;
    guarded([&] { terminal_->cardTick(reader); }, kMsgReadFailed, lcDesk());
    showState();
}

// When nothing was written the window stays open in the terminal's current state, and the staff
// member can try again.
void TfrmClocking::afterAction(bool written) {
    showState();
    if (!written) return;
    ResetToIdle();
    showMinimized();
}

void TfrmClocking::changeEvent(QEvent* event) {
    // Coming back to the window starts again from idle.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ResetToIdle();
    QWidget::changeEvent(event);
}

}  // namespace vd
