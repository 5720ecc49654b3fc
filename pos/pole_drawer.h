#pragma once
// The two small devices of a point of sale: the customer pole display (two lines of 20
// characters on a serial port) and the cash drawer (a kick code on a serial port or a printer
// port). The classes work on any DevicePort, so tests give them recording ports; the program-
// wide functions at the end are what the screens call: they read the workstation settings at
// each call and reuse the one display port the main window opened. The display never shows a
// message (a missing display is one log line); a drawer kick that cannot reach its port is told
// to the cashier through the drawer notice the forms install.
#include "core/frame/frame_module.h"
#include "platform/device_port.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSerialPort;
class QTimer;

namespace vd {

class CheckinPoleDisplay;
struct WorkstationSettings;

// ----------------------------------------------------------------------------------------------
// Pole display

struct PoleDisplaySettings {
    int DisplayPort = -1;  // COM number; 0 or less: no display
    QString DisplayLine1, DisplayLine2;  // the idle texts
    static PoleDisplaySettings from(const WorkstationSettings& s);
};

// The text right-aligned in 20 characters; a longer text stays whole.
QString PadPoleDisplayLine(const QString& text);
// The frames of one line: the upper one clears the display first (form feed); the text is sent
// padded, one byte a character in code page 1252.
QByteArray PoleUpperLineFrame(const QString& text);
QByteArray PoleLowerLineFrame(const QString& text);

class PoleDisplay {
public:
    void setSettings(PoleDisplaySettings settings) { settings_ = std::move(settings); }
    // The display's port (not owned when it wraps the main window's port); empty: none.
    void setPort(std::unique_ptr<DevicePort> port);
    bool hasPort() const { return bool(port_); }

    // Shows the text on the upper line and blanks the lower one.
    void ShowPoleDisplayUpperLine(const QString& text);
    // Shows the text on the lower line; the upper line stays.
    void ShowPoleDisplayLowerLine(const QString& text);
    void ShowPoleDisplayWelcome();
    void ClearPoleDisplay();
    // Both lines: the upper, then the lower.
    void show(const QString& upper, const QString& lower);

private:
    bool send(const QByteArray& frame, bool clearFirst);

    PoleDisplaySettings settings_;
    std::unique_ptr<DevicePort> port_;
    bool failureLogged_ = false;  // one log line per port, not one per key press
};

// ----------------------------------------------------------------------------------------------
// Cash drawer

struct CashDrawerSettings {
    int Cashdrawer = -1;      // COM 1..8 of a serial drawer; -1: none
    int CashdrawerType = 0;   // 1: 1200 baud no parity; 2, 3: LPT1, LPT2; 4: 9600 no parity; else 19200 even
    QString CRinit;           // the drawer code, already decoded (#nn, $hh)
    int Repeat = 2;           // times the code goes over a serial line
    static CashDrawerSettings from(const WorkstationSettings& s);
};

// A drawer is there: a serial port or a printer-port kind.
bool CashDrawerConfigured(const CashDrawerSettings& s);

// Where one kick goes and what it sends.
struct DrawerKick {
    bool printerPort = false;
    int port = 0;             // COM number, or LPT number for a printer port
    SerialLine line;          // serial only
    // Serial: each burst goes out a byte at a time, the next one 50 ms later; the port closes
    // 50 ms after the last. Printer port: one burst, written at once.
    std::vector<QByteArray> bursts;
};

// The serial port component of the drawer keeps what a kick set on it: the port number stays
// when the setting names no COM 1..8 (COM2 at start), the line of kinds 1 and 4 stays.
struct DrawerPortState {
    int comPort = 2;
    SerialLine line{19200, SerialLine::Parity::Even, true, true};
};

// The kick the settings ask for; nothing when no drawer is configured.
std::optional<DrawerKick> PlanDrawerKick(const CashDrawerSettings& s, DrawerPortState& state);
// The cash-count form's kick with its own fresh port: the printer-port kinds as above; over the
// serial line ESC and the pulse (ESC alone for kind 1) at 19200 baud even parity (1200 baud no
// parity for kind 1), never the code and never repeated.
std::optional<DrawerKick> PlanCashCountDrawerKick(const CashDrawerSettings& s);

enum class DrawerKickResult {
    NotConfigured,  // nothing to do
    Sent,           // sent, or (serial) the first burst sent and the rest on its way
    PortNotOpened,
    WriteFailed,
};

// Kicks the drawer. A serial kick sends its first burst at once and the repetitions from a
// timer, so the screen never waits; a new kick while one is under way closes the port and
// starts again, as a fresh open of the drawer's port would.
class CashDrawer : public QObject {
public:
    using PortFactory = std::function<std::unique_ptr<DevicePort>(const DrawerKick&)>;
    static constexpr int kBurstGapMs = 50;

    // `ports` opens the device of a kick; empty: the workstation's COM and printer ports.
    explicit CashDrawer(PortFactory ports = {}, QObject* parent = nullptr);
    ~CashDrawer() override;

    DrawerKickResult OpenCashDrawer(const CashDrawerSettings& settings);
    // Sends a planned kick (the cash-count form's); nothing: NotConfigured.
    DrawerKickResult send(std::optional<DrawerKick> kick);
    // A serial kick still sending its repetitions.
    bool busy() const;
    // Stops a kick under way and closes its port.
    void cancel();
    const DrawerPortState& portState() const { return state_; }

private:
    void nextBurst();
    bool sendBurst(const QByteArray& burst);
    void finish();

    PortFactory ports_;
    DrawerPortState state_;
    std::unique_ptr<DevicePort> port_;
    DrawerKick kick_;
    std::size_t next_ = 0;
    QTimer* timer_ = nullptr;
};

// The device a drawer kick opens on this workstation: the COM or printer port's configured
// device (section "Ports" of the settings).
std::unique_ptr<DevicePort> WorkstationDrawerPort(const DrawerKick& kick);

// ----------------------------------------------------------------------------------------------
// Program-wide: the screens' calls (main thread)

// The display port the main window opened (CommDisplay, 9600 baud 8N1); null: none.
void AttachPoleDisplayPort(QSerialPort* port);
void PoleShow(const QString& upper, const QString& lower);
void PoleClear();
void PoleWelcome();
void ShowPoleDisplayUpperLine(const QString& text);
void ShowPoleDisplayLowerLine(const QString& text);
// Kicks this workstation's drawer as its settings say. A serial port that cannot be opened, or a
// printer port that cannot be written, is told to the cashier through the drawer notice.
DrawerKickResult OpenCashDrawer();
// The cash-count form's kick (PlanCashCountDrawerKick) on this workstation's drawer.
DrawerKickResult OpenCashDrawerFromCashCount();
// Message numbers of a kick that did not reach the drawer.
inline constexpr int kMsgCannotOpenComport = 5030;
inline constexpr int kMsgDrawerPrinterPortFailed = 5031;
// How the program tells the cashier (a message box, installed by the forms); empty: only logged.
using CashDrawerNotice = std::function<void(int messageNumber)>;
void SetCashDrawerNotice(CashDrawerNotice notice);
// The message a kick's result asks for (0: none): a serial port that did not open, a printer
// port that did not open or refused the code. A serial byte refused ends the kick silently.
int CashDrawerNoticeFor(DrawerKickResult result, bool printerPort);
// The self check-in screen's display (the program's pole display).
CheckinPoleDisplay* programCheckinPoleDisplay();
// Releases both devices (program end).
void ReleasePoleAndDrawer();

// Plugs the devices in: after the main window opened its ports the display shows its idle texts
// (also when the exit button is used); at program end both are released.
class PoleDrawerFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
