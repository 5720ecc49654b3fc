/*
 * Runs the self check-in screen, a frameless dialog that passes codes to SelfCheckin and draws
 * what that logic reports. The constructor builds the widgets, then fills a set of device
 * callbacks, then creates the locker step and at last the logic that uses both. Codes come from
 * the edit, from CheckinByCode() or through the logic's timer step. Changes come back through the
 * changed callback to showDisplay(), which redraws everything from the logic's display. Leaving by
 * Escape or by a window system close needs a staff code.
 */
#include "desk/ui/self_checkin_form.h"

#include "desk/fingerprint_hooks.h"

#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "core/users/users.h"
#include "desk/checkin_support.h"
#include "desk/desk_log.h"
#include "desk/locker_outputs.h"
#include "desk/lockers.h"
#include "desk/self_checkin.h"
#include "desk/ui/lockers_forms.h"
#include "core/ui/message_boxes.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "platform/chip_card.h"
#include "platform/door_opener.h"
#include "core/db/data_module.h"
#include "desk/desk_hooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace vd {

namespace {
TfrmCheckin* g_frmCheckin = nullptr;
// Used when no opener is set, so checkinDoorOpener() never returns null. hasCheckinDoorOpener() is
// the way to learn whether a real one was given.
RecordingDoorOpener g_noDoor;
DoorOpener* g_door = nullptr;

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// An empty text hides the label, so callers switch a line off by passing an empty string.
void showText(QLabel* l, const QString& text) {
    l->setText(text);
    l->setVisible(!text.isEmpty());
}
}  // namespace

DoorOpener* checkinDoorOpener() { return g_door ? g_door : &g_noDoor; }
// Just the pointer is kept. The caller has to keep the opener alive, or pass nullptr before
// destroying it.
void setCheckinDoorOpener(DoorOpener* door) { g_door = door; }
bool hasCheckinDoorOpener() { return g_door != nullptr; }

TfrmCheckin* TfrmCheckin::instance() { return g_frmCheckin; }

TfrmCheckin::TfrmCheckin(TData& data, DoorOpener* door, SoundPlayer* sound, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmCheckin"));
    setWindowFlag(Qt::FramelessWindowHint);
    // The background picture of the original screen is not shipped: a dark plain background under
    // the configured colours.
    setStyleSheet(QStringLiteral("QDialog#frmCheckin { background: #1e2a36; } QLabel { color: %1; } "
                                 "QPlainTextEdit { background: %2; }")
                      .arg(cssColor(ws().GridHeaderColor), cssColor(ws().PanelColor)));
    auto* grid = new QGridLayout(this);
    LbHello = label(this, "LbHello");
    QFont hello = LbHello->font();
    hello.setPointSize(20);
    LbHello->setFont(hello);
    LbHello->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ws().CheckinHelloColor)));
    grid->addWidget(LbHello, 0, 0, 1, 3);
    fcImPhoto = label(this, "fcImPhoto");
    fcImPhoto->setFixedSize(160, 200);
    fcImPhoto->setScaledContents(true);
    grid->addWidget(fcImPhoto, 1, 0, 6, 1);
    int row = 1;
    QFont big = font();
    big.setPointSize(16);
    // Creates a caption and its value label in one row and assigns them through references to the
    // member pointers. row is captured by reference and moves on with each call: the seven pairs
    // fill rows 1 to 7, and the reservations follow in row 8.
    auto pair = [&](QLabel*& caption, const char* cn, QLabel*& value, const char* vn) {
        caption = label(this, cn);
        value = label(this, vn);
        caption->setFont(big);
        value->setFont(big);
        grid->addWidget(caption, row, 1);
        grid->addWidget(value, row, 2);
        ++row;
    };
    pair(lbInscr, "lbInscr", lbName, "lbName");
    pair(lbEndDate, "lbEndDate", lbDate, "lbDate");
    pair(LbVisits, "LbVisits", LNVis, "LNVis");
    pair(lbMaxVisits, "lbMaxVisits", lbNMaxVis, "lbNMaxVis");
    pair(lbDuecap, "lbDuecap", lbDue, "lbDue");
    pair(lbCCCap, "lbCCCap", lbCC, "lbCC");
    pair(lbPoints, "lbPoints", lbPointsVal, "lbPointsVal");
    LbReserv = label(this, "LbReserv");
    grid->addWidget(LbReserv, row++, 1, 1, 2);
    lbInvalid = label(this, "lbInvalid");
    QFont invalid = lbInvalid->font();
    // A configured size of 0 or less is not a valid point size, so 28 is used instead.
    invalid.setPointSize(ws().FSize3 > 0 ? ws().FSize3 : 28);
    lbInvalid->setFont(invalid);
    lbInvalid->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ws().FColor33)));
    lbInvalid->setWordWrap(true);
    grid->addWidget(lbInvalid, row++, 0, 1, 3);
    mePers = new QPlainTextEdit(this);
    mePers->setObjectName(QStringLiteral("mePers"));
    meGroup = new QPlainTextEdit(this);
    meGroup->setObjectName(QStringLiteral("meGroup"));
    auto memoFont = [](QPlainTextEdit* m, int size, int color) {
        QFont f = m->font();
        // Without a positive size in the settings, the memo keeps its own font size.
        if (size > 0) f.setPointSize(size);
        m->setFont(f);
        m->setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(cssColor(color), cssColor(ws().PanelColor)));
    };
    memoFont(mePers, ws().FSize1, ws().FColor11);
    memoFont(meGroup, ws().FSize2, ws().FColor22);
    for (QPlainTextEdit* m : {mePers, meGroup}) {
        m->setReadOnly(true);
        // The messages must not take the keyboard focus, because typed codes have to arrive in
        // nEdbarCode.
        m->setFocusPolicy(Qt::NoFocus);
        m->setMaximumHeight(90);
    }
    grid->addWidget(mePers, row, 0, 1, 2);
    grid->addWidget(meGroup, row++, 2);
    nEdbarCode = new QLineEdit(this);
    nEdbarCode->setObjectName(QStringLiteral("nEdbarCode"));
    grid->addWidget(nEdbarCode, row, 0, 1, 2);
    if (ws().ShowBarcode) {
        QFont f = nEdbarCode->font();
        if (ws().FSize4 > 0) f.setPointSize(ws().FSize4);
        nEdbarCode->setFont(f);
        nEdbarCode->setStyleSheet(
            QStringLiteral("color: %1; background: %2;").arg(cssColor(ws().FColor44), cssColor(ws().CheckinNumberColor)));
    }
    fcDoor = new QPushButton(GetCaption(403), this);
    fcDoor->setObjectName(QStringLiteral("fcDoor"));
    fcDoor->setVisible(ws().AutCheckin);
    grid->addWidget(fcDoor, row++, 2);
    lbFSNo = label(this, "lbFSNo");
    grid->addWidget(lbFSNo, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Tcarrier = new QTimer(this);
    Tcarrier->setObjectName(QStringLiteral("Tcarrier"));
    // One start gives one timeout. Starting it again while it runs begins the wait anew, so the
    // latest request decides when the display resets.
    Tcarrier->setSingleShot(true);
    // With the fingerprint reader the screen keeps itself in front of other programs.
    TimerFocus = new QTimer(this);
    TimerFocus->setObjectName(QStringLiteral("TimerFocus"));
    TimerFocus->setInterval(2000);
    connect(TimerFocus, &QTimer::timeout, this, [this] {
        // activeWindow() is null when no window of this program is active. A dialog of its own,
        // such as the locker keypad, therefore keeps its place.
        if (ws().KELVO && !QApplication::activeWindow()) {
            raise();
            activateWindow();
        }
    });
    TimerFocus->start();
    connect(fcDoor, &QPushButton::clicked, this, [this] {
        if (doorButton) doorButton();
        // The click moves the focus to the button; it goes back so that the next code lands in the
        // edit.
        nEdbarCode->setFocus();
    });

    SelfCheckinDevices devices;
    devices.door = door;
    devices.sound = sound;
    devices.cardReader = CardReader();
    if (const auto& pole = data.hooks().get<DeskHooks>().checkinPoleDisplay) devices.pole = pole();
    // showDisplay() reads logic_, which is created further down, so this callback must not run
    // before that.
    devices.changed = [this] { showDisplay(); };
    TData* d = &data;
    devices.printFitnessTicket = [d](int member, std::optional<int> inscription) { PrintFitnessTicket(*d, member, inscription); };
    // Unattended: without a printer the ticket is only logged.
    devices.reservationTicketPrinter = workstationReservationTicketPrinter(WithoutPrinter::Log, this);
    // The logic chooses the delay in milliseconds, and the timeout then calls ResetIdleDisplay().
    devices.startReturnTimer = [this](int ms) { Tcarrier->start(ms); };
    // A locker terminal: the locker step's questions, keypad and opening.
    lbLocker = label(this, "lbLocker");
    fcLbLocker = label(this, "fcLbLocker");
    grid->addWidget(lbLocker, row, 0);
    grid->addWidget(fcLbLocker, row++, 1);
    lbLocker->hide();
    fcLbLocker->hide();
    LockerTerminal::Hooks lockerHooks;
    // A number above 0 shows the locker line with its caption in the member's language; 0 or less
    // hides it.
    lockerHooks.show = [this](int nr) {
        lbLocker->setText(GetCaptionNative(517, logic_->memberLanguage()));
        fcLbLocker->setText(QString::number(nr));
        lbLocker->setVisible(nr > 0);
        fcLbLocker->setVisible(nr > 0);
    };
    lockerHooks.askFreeOwn = [this](int nr) {
        const int lang = logic_->memberLanguage();
        return AskYesNo(GetMessageTextNative(270, lang).arg(nr), false, GetCaptionNative(1437, lang), GetCaptionNative(1438, lang)) == 6;
    };
    lockerHooks.pickLocker = [this, d](int gender) {
        // lockerMember_ was set by handleLocker before the locker step started, which is how the
        // keypad learns the member although this hook receives just the gender.
        TfrmselLockers keypad(*d, gender, lockerMember_, this);
        keypad.exec();
        return keypad.lockerId();
    };
    lockerHooks.open = [](const LockerRow& locker) {
        // With no opener set up in the program, the request is passed over silently.
        if (LockerOpener* opener = programLockerOpener()) opener->OpenLockerOutput(locker);
    };
    // Created before logic_, whose handleLocker and finishLocker callbacks use it without a null
    // check.
    lockers_ = std::make_unique<LockerTerminal>(data, std::move(lockerHooks));
    devices.handleLocker = [this](int member, int sex) {
        // Must be stored before the call below, since that call may open the keypad.
        lockerMember_ = member;
        return lockers_->HandleLockerAtCheckin(member, sex);
    };
    devices.finishLocker = [this](bool registered) { lockers_->finish(registered); };
    logic_ = std::make_unique<SelfCheckin>(data, devices);
    connect(Tcarrier, &QTimer::timeout, this, [this] { logic_->ResetIdleDisplay(); });
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([&] { logic_->Timer1Timer(); }, kMsgActionFailed, lcDesk()); });
    connect(nEdbarCode, &QLineEdit::returnPressed, this, [this] { nedBarcodeKeyPress(); });
    // The timer that drives Timer1Timer() runs just when there is a card reader and AutCheckin is
    // off.
    if (CardReader() && !ws().AutCheckin) Timer1->start();
    // Published once the logic exists, so a caller of instance() can hand over a code at once.
    g_frmCheckin = this;
    setCheckinScreenOpen(true);
    showDisplay();
    nEdbarCode->setFocus();
}

TfrmCheckin::~TfrmCheckin() {
    // The fingerprint server closes its identification window with the screen.
    if (ws().KELVO && fingerprintClientHooks().deactivate) fingerprintClientHooks().deactivate();
    // A screen that is no longer the current one leaves both the pointer and the open flag alone.
    if (g_frmCheckin == this) {
        g_frmCheckin = nullptr;
        setCheckinScreenOpen(false);
    }
}

bool TfrmCheckin::CheckinByCode(qint64 code, int entrance) {
    // Stays false if the logic throws, so a failure counts as not accepted.
    bool accepted = false;
    guarded([&] { accepted = logic_->CheckinByCode(code, entrance); }, kMsgActionFailed, lcDesk());
    return accepted;
}

void TfrmCheckin::nedBarcodeKeyPress() {
    const QString text = nEdbarCode->text();
    // The text is taken out and the edit emptied before the logic runs. The second clear below
    // removes what was entered meanwhile, for instance while a locker dialog ran its own event
    // loop.
    nEdbarCode->clear();
    guarded([&] { logic_->nedBarcodeKeyPress(text); }, kMsgActionFailed, lcDesk());
    nEdbarCode->clear();
    // A disabled edit cannot take the focus, so its state is checked after the logic has run.
    if (nEdbarCode->isEnabled()) nEdbarCode->setFocus();
}

bool TfrmCheckin::StaffMayLeave(TData& data, const QString& code) { return StaffCodeMayLeaveTerminal(data, code); }

// Asks for a staff code and returns whether the screen may be left. askStaffCode, when set,
// replaces the input dialog. Cancelling the dialog leaves the code empty, which counts as a
// refusal.
bool TfrmCheckin::staffLeaves() {
    QString code;
    if (askStaffCode) {
        code = askStaffCode();
    } else {
        QInputDialog ask(this);
        ask.setObjectName(QStringLiteral("askStaffCode"));
        ask.setWindowTitle(GetCaption(1337));
        ask.setLabelText(GetCaption(861));
        ask.setTextEchoMode(QLineEdit::Password);
        if (ask.exec() == QDialog::Accepted) code = ask.textValue();
    }
    bool allowed = false;
    // A code of blanks is refused without a lookup. If the lookup throws, allowed keeps its false,
    // so an error does not open the way out.
    guarded([&] { allowed = !code.trimmed().isEmpty() && StaffMayLeave(data_, code); }, kMsgActionFailed, lcDesk());
    if (!allowed) {
        qCInfo(lcDesk) << "the check-in screen stays: no staff code with the right to leave it";
        nEdbarCode->setFocus();
    }
    return allowed;
}

// QDialog answers Enter by clicking its default button, and push buttons in a dialog can take that
// role on their own. Returning early keeps a code ended with Enter from also pressing fcDoor.
void TfrmCheckin::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the code edit.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    // Behind the screen lies the logged-in main window: a member at the terminal never gets there.
    if (event->key() == Qt::Key_Escape) {
        if (staffLeaves()) reject();
        // The event must not reach QDialog, which would close the screen on Escape whatever the
        // answer was.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmCheckin::closeEvent(QCloseEvent* event) {
    // A close asked for by the window system (a key of the window manager) is a way out like
    // Escape; the program's own closing is not asked.
    if (event->spontaneous() && !staffLeaves()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Redraws all parts from the logic's display, so it can be called after any change without knowing
// what changed.
void TfrmCheckin::showDisplay() {
    const CheckinDisplay& d = logic_->display();
    LbHello->setText(d.greeting);
    const bool idle = d.state == CheckinDisplay::State::Idle;
    // Back to idle: the fingerprint server opens its identification window for the next member.
    if (idle && !idleShown_ && ws().KELVO && fingerprintClientHooks().activateMatching)
        fingerprintClientHooks().activateMatching(ws().XKELVOCheckin, ws().YKELVOCheckin);
    // Remembers the state so that the matching is started on the change to idle alone. Idle, busy,
    // idle starts it again at the second idle, while two idle redraws in a row do not.
    idleShown_ = idle;
    if (idle) {
        lbLocker->hide();
        fcLbLocker->hide();
    }
    // These captions are suppressed while idle, even if the display still carries their text.
    showText(lbInscr, idle ? QString() : d.inscrCaption);
    showText(lbName, d.inscrName);
    showText(lbEndDate, idle ? QString() : d.endDateCaption);
    showText(lbDate, d.endDate);
    // The four visit labels depend on showVisits together, so a caption does not stand without
    // permission for its value.
    showText(LbVisits, d.showVisits ? d.visitsCaption : QString());
    showText(LNVis, d.showVisits ? d.visits : QString());
    showText(lbMaxVisits, d.showVisits ? d.maxVisitsCaption : QString());
    showText(lbNMaxVis, d.showVisits ? d.maxVisits : QString());
    showText(lbDuecap, d.dueCaption);
    showText(lbDue, d.due);
    showText(lbCCCap, d.clubCardCaption);
    showText(lbCC, d.clubCard);
    showText(lbPoints, d.pointsCaption);
    showText(lbPointsVal, d.points);
    showText(LbReserv, d.reservations);
    showText(lbInvalid, d.refusal);
    showText(lbFSNo, d.cardCode);
    mePers->setPlainText(d.personalMessage);
    // A personal message of blanks alone is hidden too, whereas the group message is hidden just
    // when it is completely empty.
    mePers->setVisible(!d.personalMessage.trimmed().isEmpty());
    meGroup->setPlainText(d.groupMessage);
    meGroup->setVisible(!d.groupMessage.isEmpty());
    const QPixmap photo = d.photoPath.isEmpty() ? QPixmap() : QPixmap(d.photoPath);
    fcImPhoto->setPixmap(photo);
    fcImPhoto->setVisible(!photo.isNull());
    // Paints at once and does not wait for the event loop, so the new state is visible even while
    // the check-in step that reported it is still running.
    repaint();
}

}  // namespace vd
