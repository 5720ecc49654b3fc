/*
 * Drives the customer pole display and the cash drawer of a workstation. Display texts become byte
 * frames that go straight to the port the main window opened. A drawer kick is first planned from
 * the settings as a DrawerKick, without touching a device, and CashDrawer then opens the port and
 * sends it, with a timer pacing the serial repetitions. The program-wide functions share one
 * display and one drawer, created on first use and released at program end.
 */
#include "pos/pole_drawer.h"

#include "core/base/cp1252.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"
#include "desk/self_checkin.h"
#include "pos/pos_log.h"

#include <QDebug>
#include <QSerialPort>
#include <QTimer>

namespace vd {

namespace {
constexpr int kLineWidth = 20;
constexpr char kEsc = '\x1B';

// The drawer code's characters as the bytes they stand for: a decoded #nn or $hh is that byte;
// a character beyond one byte goes through the code page.
QByteArray codeBytes(const QString& code) {
    QByteArray out;
    for (const QChar c : code) {
        // The character U+001B stays the byte 1B, while the euro sign, U+20AC, becomes the byte 80
        // of the code page.
        if (c.unicode() < 0x100)
            out.append(char(c.unicode()));
        else
            out.append(toCp1252(QString(c)));
    }
    return out;
}
}  // namespace

// ----------------------------------------------------------------------------------------------
// Pole display

PoleDisplaySettings PoleDisplaySettings::from(const WorkstationSettings& s) {
    return {s.DisplayPort, s.DisplayLine1, s.DisplayLine2};
}

// "12.50" has 5 characters and gets 15 spaces in front. An empty text becomes 20 spaces, which is
// how a line is blanked.
QString PadPoleDisplayLine(const QString& text) {
    return text.size() >= kLineWidth ? text : QString(kLineWidth - text.size(), QLatin1Char(' ')) + text;
}

QByteArray PoleUpperLineFrame(const QString& text) {
    // A hex escape in a literal runs on as long as hex digits follow. Q ends the one for ESC; a
    // letter from A to F in its place would be taken into the number.
    return QByteArray("\x0C\x1BQA") + toCp1252(PadPoleDisplayLine(text)) + '\r';
}

QByteArray PoleLowerLineFrame(const QString& text) {
    return QByteArray("\x1BQB") + toCp1252(PadPoleDisplayLine(text)) + '\r';
}

// A new port starts with a clean failure flag, so its first failure is logged again.
void PoleDisplay::setPort(std::unique_ptr<DevicePort> port) {
    port_ = std::move(port);
    failureLogged_ = false;
}

// A display that is not configured is passed over without a log line. The port is not opened here;
// it has to arrive open through setPort.
bool PoleDisplay::send(const QByteArray& frame, bool clearFirst) {
    if (settings_.DisplayPort <= 0) return false;
    if (!port_ || !port_->isOpen()) {
        if (!failureLogged_) qCInfo(lcPos) << "pole display on COM" << settings_.DisplayPort << "is not open; it shows nothing";
        failureLogged_ = true;
        return false;
    }
    // Done for the upper line, which redraws the display anyway. The lower line skips it, because
    // the upper frame sent just before it may still be waiting in the buffer.
    if (clearFirst) port_->clearBuffers();
    if (!port_->write(frame)) {
        if (!failureLogged_) qCInfo(lcPos).noquote() << "pole display on COM" << settings_.DisplayPort << "refused a line:" << port_->errorString();
        failureLogged_ = true;
        return false;
    }
    return true;
}

void PoleDisplay::ShowPoleDisplayUpperLine(const QString& text) { send(PoleUpperLineFrame(text), true); }

void PoleDisplay::ShowPoleDisplayLowerLine(const QString& text) { send(PoleLowerLineFrame(text), false); }

// The upper line must go first: its frame begins with the form feed that clears the display and
// would wipe a lower line already shown.
void PoleDisplay::show(const QString& upper, const QString& lower) {
    ShowPoleDisplayUpperLine(upper);
    ShowPoleDisplayLowerLine(lower);
}

void PoleDisplay::ShowPoleDisplayWelcome() { show(settings_.DisplayLine1, settings_.DisplayLine2); }

void PoleDisplay::ClearPoleDisplay() { show(QString(), QString()); }

// ----------------------------------------------------------------------------------------------
// Cash drawer

CashDrawerSettings CashDrawerSettings::from(const WorkstationSettings& s) {
    return {s.Cashdrawer, s.CashdrawerType, s.CRinit, s.Repeat};
}

// Any number other than -1 counts as a serial drawer, even one outside 1 to 8. A setting of 0
// therefore still kicks, on the port remembered in DrawerPortState.
bool CashDrawerConfigured(const CashDrawerSettings& s) {
    return s.Cashdrawer != -1 || s.CashdrawerType == 2 || s.CashdrawerType == 3;
}

// Planning a serial kick also changes `state`, which carries port and line over to the next kick.
// The printer-port kinds return before that and leave it as it was.
std::optional<DrawerKick> PlanDrawerKick(const CashDrawerSettings& s, DrawerPortState& state) {
    if (!CashDrawerConfigured(s)) return std::nullopt;
    // ESC is put in front of the configured code, so CRinit must hold what follows it.
    const QByteArray code = kEsc + codeBytes(s.CRinit);
    DrawerKick kick;
    if (s.CashdrawerType == 2 || s.CashdrawerType == 3) {
        kick.printerPort = true;
        // Kind 2 gives LPT1 and kind 3 gives LPT2.
        kick.port = s.CashdrawerType - 1;
        kick.bursts = {code};
        return kick;
    }
    // Other kinds set nothing here. A kick of kind 0 after one of kind 1 on the same state
    // therefore still goes out at 1200 baud without parity.
    if (s.CashdrawerType == 1) state.line.baudRate = 1200, state.line.parity = SerialLine::Parity::None;
    if (s.CashdrawerType == 4) state.line.baudRate = 9600, state.line.parity = SerialLine::Parity::None;
    if (s.Cashdrawer >= 1 && s.Cashdrawer <= 8) state.comPort = s.Cashdrawer;
    kick.port = state.comPort;
    kick.line = state.line;
    // A Repeat of 2 gives two equal bursts; 0 or less gives none, and CashDrawer::send then just
    // opens and closes the port. Without a code there is one burst whatever Repeat says. The pulse
    // is built with its length of 5 because it contains a zero byte, at which a plain C string
    // would end.
    if (!s.CRinit.isEmpty()) {
        for (int i = 0; i < s.Repeat; ++i) kick.bursts.push_back(code);
    } else {
        // ESC alone for kind 1; else ESC p 0 5 50, the drawer pulse of ESC/POS receipt printers.
        kick.bursts = {s.CashdrawerType == 1 ? QByteArray(1, kEsc) : QByteArray("\x1Bp\x00\x05\x32", 5)};
    }
    return kick;
}

std::optional<DrawerKick> PlanCashCountDrawerKick(const CashDrawerSettings& s) {
    if (!CashDrawerConfigured(s)) return std::nullopt;
    DrawerPortState fresh;
    CashDrawerSettings reduced = s;
    if (s.CashdrawerType != 2 && s.CashdrawerType != 3) {
        // An empty code steers PlanDrawerKick into its branch for the plain pulse, which also
        // leaves Repeat without effect.
        reduced.CRinit.clear();
        if (s.CashdrawerType == 4) reduced.CashdrawerType = 0;  // the form knows no 9600-baud kind
    }
    return PlanDrawerKick(reduced, fresh);
}

std::unique_ptr<DevicePort> WorkstationDrawerPort(const DrawerKick& kick) {
    if (kick.printerPort) return std::make_unique<PrinterPortFile>(ws().printerPortDevice(kick.port));
    return std::make_unique<SerialDevicePort>(ws().comPortDevice(kick.port), kick.line);
}

CashDrawer::CashDrawer(PortFactory ports, QObject* parent)
    : QObject(parent), ports_(ports ? std::move(ports) : PortFactory(&WorkstationDrawerPort)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kBurstGapMs);
    connect(timer_, &QTimer::timeout, this, [this] { nextBurst(); });
}

// Stops the timer and closes the port if a kick is still under way.
CashDrawer::~CashDrawer() { cancel(); }

// The port is held between calls just while a serial kick waits for its timer; the other ways out
// of send and nextBurst go through finish, which drops it.
bool CashDrawer::busy() const { return bool(port_); }

void CashDrawer::cancel() {
    timer_->stop();
    finish();
}

// Also resets the plan and the burst counter, so anything needed from them or from the port must
// be read before this call.
void CashDrawer::finish() {
    if (port_) port_->close();
    port_.reset();
    kick_ = {};
    next_ = 0;
}

bool CashDrawer::sendBurst(const QByteArray& burst) {
    // Over a serial line a byte at a time, as the drawer expects; a byte the port refuses ends
    // the kick. A printer port takes the code in one write.
    std::vector<QByteArray> pieces;
    if (kick_.printerPort)
        pieces.push_back(burst);
    else
        for (const char b : burst) pieces.emplace_back(1, b);
    for (const QByteArray& piece : pieces) {
        if (!port_->write(piece)) {
            qCInfo(lcPos).noquote() << "cash drawer: a byte was not sent:" << port_->errorString();
            return false;
        }
    }
    return true;
}

DrawerKickResult CashDrawer::OpenCashDrawer(const CashDrawerSettings& settings) {
    // The remembered port and line are updated by the planning, even if the port then fails to
    // open.
    return send(PlanDrawerKick(settings, state_));
}

DrawerKickResult CashDrawer::send(std::optional<DrawerKick> kick) {
    // Comes before the check for a plan, so a call without one also stops a kick that is still
    // running.
    cancel();
    if (!kick) return DrawerKickResult::NotConfigured;
    kick_ = std::move(*kick);
    port_ = ports_(kick_);
    const QString where = kick_.printerPort ? QStringLiteral("LPT%1").arg(kick_.port) : QStringLiteral("COM%1").arg(kick_.port);
    if (!port_ || !port_->open()) {
        // The error text is read before finish destroys the port.
        qCWarning(lcPos).noquote() << "cash drawer: cannot open" << where << (port_ ? port_->errorString() : QString());
        finish();
        return DrawerKickResult::PortNotOpened;
    }
    if (kick_.printerPort) {
        // The plan for a printer port holds exactly one burst, so front() is valid. The result is
        // kept in a variable because the port is closed before it is returned.
        const bool sent = sendBurst(kick_.bursts.front());
        finish();
        return sent ? DrawerKickResult::Sent : DrawerKickResult::WriteFailed;
    }
    port_->clearBuffers();
    // Guards the front() below against a plan without bursts.
    if (kick_.bursts.empty()) {
        finish();
        return DrawerKickResult::Sent;
    }
    // Burst 0 goes out right here, so the timer continues with 1. With two bursts the second
    // follows after about 50 ms, and the port closes at about 100 ms, when next_ is 2.
    next_ = 1;
    if (!sendBurst(kick_.bursts.front())) {
        finish();
        return DrawerKickResult::WriteFailed;
    }
    timer_->start();
    return DrawerKickResult::Sent;
}

void CashDrawer::nextBurst() {
    if (!port_) return;
    // The port is closed one gap after the last burst, not right behind it. A refused byte ends
    // the kick here with a log line, since the caller already has its Sent.
    if (next_ >= kick_.bursts.size() || !sendBurst(kick_.bursts[next_++])) {
        finish();
        return;
    }
    timer_->start();
}

// ----------------------------------------------------------------------------------------------
// Program-wide

namespace {
// Holding the object through a pointer lets ReleasePoleAndDrawer destroy it at a chosen moment
// instead of at static destruction.
std::unique_ptr<PoleDisplay>& poleInstance() {
    static std::unique_ptr<PoleDisplay> p;
    return p;
}
PoleDisplay& pole() {
    std::unique_ptr<PoleDisplay>& p = poleInstance();
    if (!p) p = std::make_unique<PoleDisplay>();
    // Settings are taken over at each call, so changed idle texts show without a restart. The port
    // stays the one that was attached.
    p->setSettings(PoleDisplaySettings::from(ws()));
    return *p;
}
std::unique_ptr<CashDrawer>& drawerInstance() {
    static std::unique_ptr<CashDrawer> d;
    return d;
}

class ProgramCheckinPole : public CheckinPoleDisplay {
public:
    void showLines(const QString& upper, const QString& lower) override { PoleShow(upper, lower); }
    void showWelcome() override { PoleWelcome(); }
};
}  // namespace

void AttachPoleDisplayPort(QSerialPort* port) {
    // The request-to-send line is raised on an open port before the display gets it.
    if (port && port->isOpen()) port->setRequestToSend(true);
    pole().setPort(port ? std::make_unique<SerialDevicePort>(port) : nullptr);
}

void PoleShow(const QString& upper, const QString& lower) { pole().show(upper, lower); }
void PoleClear() { pole().ClearPoleDisplay(); }
void PoleWelcome() { pole().ShowPoleDisplayWelcome(); }
void ShowPoleDisplayUpperLine(const QString& text) { pole().ShowPoleDisplayUpperLine(text); }
void ShowPoleDisplayLowerLine(const QString& text) { pole().ShowPoleDisplayLowerLine(text); }

namespace {
CashDrawerNotice& drawerNotice() {
    static CashDrawerNotice notice;
    return notice;
}

CashDrawer& drawer() {
    std::unique_ptr<CashDrawer>& d = drawerInstance();
    if (!d) d = std::make_unique<CashDrawer>();
    return *d;
}

// Passes the result through unchanged and calls the notice when there is a message and a notice is
// installed.
DrawerKickResult told(DrawerKickResult result, const CashDrawerSettings& s) {
    const int message = CashDrawerNoticeFor(result, s.CashdrawerType == 2 || s.CashdrawerType == 3);
    if (message != 0 && drawerNotice()) drawerNotice()(message);
    return result;
}
}  // namespace

void SetCashDrawerNotice(CashDrawerNotice notice) { drawerNotice() = std::move(notice); }

int CashDrawerNoticeFor(DrawerKickResult result, bool printerPort) {
    if (result == DrawerKickResult::PortNotOpened) return printerPort ? kMsgDrawerPrinterPortFailed : kMsgCannotOpenComport;
    if (result == DrawerKickResult::WriteFailed && printerPort) return kMsgDrawerPrinterPortFailed;
    return 0;
}

DrawerKickResult OpenCashDrawer() {
    const CashDrawerSettings s = CashDrawerSettings::from(ws());
    return told(drawer().OpenCashDrawer(s), s);
}

DrawerKickResult OpenCashDrawerFromCashCount() {
    const CashDrawerSettings s = CashDrawerSettings::from(ws());
    // Shares the one drawer, so it replaces a kick under way, but its plan does not touch the port
    // and line remembered for normal kicks.
    return told(drawer().send(PlanCashCountDrawerKick(s)), s);
}

CheckinPoleDisplay* programCheckinPoleDisplay() {
    // The object is static and belongs to this function, so callers must not delete it.
    static ProgramCheckinPole display;
    return &display;
}

void ReleasePoleAndDrawer() {
    // Destroying the drawer cancels its kick and closes its port. A later call to one of the
    // functions above would create a new device.
    drawerInstance().reset();
    poleInstance().reset();
}

void PoleDrawerFrameModule::install(AppContext& context) {
    // The desk's reader ports open the display port with the main window's other ports (an
    // earlier job of the same moment); the display then shows its idle texts.
    context.login.add(LoginMoment::MainWindow, [] {
        // Without reader ports or without a display port, null is attached and the welcome text
        // goes nowhere.
        ReaderPorts* ports = deskReaderPorts();
        AttachPoleDisplayPort(ports ? ports->port(QStringLiteral("CommDisplay")) : nullptr);
        PoleWelcome();
    });
    // The handler already registered is fetched before the new one is set, and runs first, so its
    // work at exit is kept.
    const CommandTable::Handler before = context.commands.handler(QStringLiteral("beforeExit"));
    context.commands.setHandler(QStringLiteral("beforeExit"), [before] {
        if (before) before();
        PoleWelcome();
    });
    context.login.add(LoginMoment::ProgramEnd, [] { ReleasePoleAndDrawer(); });
}

}  // namespace vd
